/*
 * Paints the icon with QPainter at three sizes and gathers the pixmaps in one QIcon, so that Qt
 * can pick the nearest size.
 */
#include "program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap Draw(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content; without this the corners outside the rounded square
    // could show garbage.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything is measured in sixteenths of the size. At 48 pixels edge is 3, so the square
    // spans 3 to 45 and the frame 12 to 36.
    const qreal edge = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2B, 0x57, 0x9A));
    painter.drawRoundedRect(QRectF(edge, edge, size - 2 * edge, size - 2 * edge), 3 * edge, 3 * edge);
    // A photograph's frame with a small mountain: the viewer shows photographs' data.
    painter.setBrush(QColor(0xF2, 0xF2, 0xF2));
    const QRectF frame(4 * edge, 4 * edge, 8 * edge, 8 * edge);
    painter.drawRect(frame);
    painter.setBrush(QColor(0x3C, 0x9D, 0x5D));
    const QPointF hill[] = {{frame.left(), frame.bottom()},
                            {frame.left() + 3 * edge, frame.top() + 3 * edge},
                            {frame.right(), frame.bottom()}};
    painter.drawPolygon(hill, 3);
    painter.setBrush(QColor(0xF5, 0xB7, 0x00));
    painter.drawEllipse(QPointF(frame.right() - 2 * edge, frame.top() + 2 * edge), edge, edge);
    return pixmap;
}

}  // namespace

// Needs an existing QGuiApplication, as QPixmap does.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) icon.addPixmap(Draw(size));
    return icon;
}
