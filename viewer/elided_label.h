#pragma once

#include <QLabel>
#include <QString>

// A one-line label that shortens a text too long for it in the middle, with
// an ellipsis, so that both the start and the end of a path stay visible.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString m_fullText;
};
