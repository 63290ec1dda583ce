#include "desktop/appicon.h"

#include <QPainter>
#include <QPainterPath>

namespace desktop {

namespace {

QPainterPath wave(QPointF from, QPointF c1, QPointF c2, QPointF to) {
    QPainterPath path(from);
    path.cubicTo(c1, c2, to);
    return path;
}

} // namespace

QImage applicationIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0); // drawn on the SVG's 256-unit square
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1f, 0x3a, 0x5f));
    p.drawRoundedRect(QRectF(16, 16, 224, 224), 44, 44);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 26, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave({52, 132}, {92, 88}, {132, 172}, {204, 116}));
    p.setPen(QPen(Qt::white, 20, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave({52, 188}, {88, 156}, {124, 216}, {172, 184}));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc0, 0x39, 0x2b));
    p.drawRoundedRect(QRectF(160, 40, 48, 48), 6, 6);
    return image;
}

} // namespace desktop
