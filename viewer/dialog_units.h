#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The viewer's dialog font: 9-point IPAGothic where it is installed, else the
// default family at 9 points.
QFont DialogFont();

// Dialog units of a font, converted to pixels as dialog templates are laid
// out: x = units * average character width / 4, y = units * character height / 8.
struct DialogUnits {
    int charWidth = 4;   // average width of the Latin letters, pixels
    int charHeight = 8;  // pixels

    static DialogUnits Of(const QFont& font);

    int X(int units) const { return units * charWidth / 4; }
    int Y(int units) const { return units * charHeight / 8; }
    QRect Rect(int x, int y, int width, int height) const { return QRect(X(x), Y(y), X(width), Y(height)); }
    QSize Size(int width, int height) const { return QSize(X(width), Y(height)); }
};
