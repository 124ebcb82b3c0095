#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// The main dialog's client area below its menu: it holds the controls and
// draws the thumbnail at its fixed place, unscaled.
class ClientArea : public QWidget {
public:
    static constexpr QPoint kThumbnailOrigin{770, 25};

    explicit ClientArea(QWidget* parent = nullptr) : QWidget(parent) {}

    void SetThumbnail(const QImage* image) { m_thumbnail = image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* m_thumbnail = nullptr;
};
