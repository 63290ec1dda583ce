#pragma once

#include "base/appid.h"

#include <QImage>

namespace desktop {

// The program's mark at size × size pixels: two waves of ink on an ink-blue tile and a
// red seal, the shapes of desktop/data/io.github.molanyinyuan.Reader.svg.
QImage applicationIcon(int size);

} // namespace desktop
