/*
 * Converts a "label|patterns|" filter string into Qt name filters, two parts at a time.
 */
#include "image_filter.h"

#include <QString>

QStringList QtNameFilters(const std::string& filter) {
    const QStringList parts = QString::fromUtf8(filter.c_str()).split(QLatin1Char('|'));
    QStringList filters;
    // A last part without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i].trimmed();
        const QString patterns = parts[i + 1].trimmed();
        if (label.isEmpty() || patterns.isEmpty()) break;  // "||" ends the list
        // Qt reads the patterns from the label's last parentheses.
        if (label.endsWith(QLatin1Char(')'))) {
            // Drops the label's own list, so "Jpeg (*.jpg;*.jpeg)" becomes "Jpeg" before the
            // pair's patterns are added as "(*.jpg *.jpeg)".
            const qsizetype open = label.lastIndexOf(QLatin1Char('('));
            if (open >= 0) label = label.left(open).trimmed();
        }
        QString blankSeparated = patterns;
        blankSeparated.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << label + QStringLiteral(" (") + blankSeparated + QLatin1Char(')');
    }
    return filters;
}
