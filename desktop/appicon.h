#pragma once

#include <QImage>

namespace desktop {

// The reverse-DNS id of the application: its desktop entry, icon and AppStream data.
inline constexpr char applicationId[] = "io.github.molanyinyuan.Reader";

// The program's mark at size × size pixels: two waves of ink on an ink-blue tile and a
// red seal, the shapes of desktop/data/io.github.molanyinyuan.Reader.svg.
QImage applicationIcon(int size);

} // namespace desktop
