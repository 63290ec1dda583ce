#pragma once

namespace desktop {

// The reverse-DNS id of the application: its desktop entry, icon and AppStream data, its
// settings, and the folder of the user's data.
inline constexpr char applicationId[] = "io.github.molanyinyuan.Reader";

} // namespace desktop
