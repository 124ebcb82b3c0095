/*
 * Paints the borrowed thumbnail after the base widget; a null or empty image adds nothing.
 */
#include "client_area.h"

#include <QPainter>

void ClientArea::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (m_thumbnail == nullptr || m_thumbnail->isNull()) return;
    QPainter painter(this);
    painter.drawImage(kThumbnailOrigin, *m_thumbnail);
}
