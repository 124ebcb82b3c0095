/*
 * Picks the dialog font and measures it, giving the pixel sizes from which dialog units are
 * converted.
 */
#include "dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

QFont DialogFont() {
    static const QString kFamily = QStringLiteral("IPAGothic");
    QFont font;
    if (QFontDatabase::families().contains(kFamily)) font.setFamily(kFamily);
    font.setPointSize(9);
    return font;
}

DialogUnits DialogUnits::Of(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average over the 52 Latin letters, rounded to the nearest pixel.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    // Rounds letters / 52 in integers: 338 / 26 = 13, and (13 + 1) / 2 = 7 for an average of 6.5.
    units.charWidth = std::max(1, (letters / 26 + 1) / 2);
    units.charHeight = std::max(1, metrics.height());
    return units;
}
