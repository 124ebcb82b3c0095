/*
 * Keeps the full text apart from the shown one, so each resize shortens the original again, not an
 * already shortened text.
 */
#include "elided_label.h"

#include <QFontMetrics>

void ElidedLabel::setFullText(const QString& text) {
    m_fullText = text;
    setToolTip(text);
    Elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide() {
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, contentsRect().width()));
}
