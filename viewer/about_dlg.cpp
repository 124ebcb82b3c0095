/*
 * Builds the fixed-size About box from dialog-unit rectangles. The version text is fetched through
 * the library link and measured first; the extra room it needs then shifts or stretches the
 * button, the notice and the dialog itself. Nothing is laid out again later, so the order of these
 * steps matters.
 */
#include "about_dlg.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include "about_text.h"
#include "dialog_units.h"
#include "program_icon.h"

namespace {

constexpr const char* kNotice = "Exif metadata library vkbcore — test viewer";

}  // namespace

CAboutDlg::CAboutDlg(LibraryLink& link, QWidget* parent) : QDialog(parent), m_pLink(&link) {
    // Set before the units are taken, since they are derived from this font.
    setFont(DialogFont());
    const DialogUnits units = DialogUnits::Of(font());
    setWindowTitle(QStringLiteral("バージョン情報 TestKorbu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    const QRect iconRect = units.Rect(11, 17, 20, 20);
    icon->setGeometry(iconRect);
    icon->setPixmap(ProgramIcon().pixmap(std::min(iconRect.width(), iconRect.height())));

    m_versionLabel = new QLabel(QStringLiteral("TestKorbu32 Version 1.0"), this);
    m_versionLabel->setTextFormat(Qt::PlainText);
    m_versionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_versionLabel->setText(QString::fromStdString(AboutText(*m_pLink)));

    // The template's box, widened when the version lines need more room than
    // its text field gives them: a cut version number would be worse.
    QRect text = units.Rect(40, 15, 133, 60);
    // The oversized rectangle keeps the text from wrapping, and tabs are expanded because each
    // version line contains one.
    const QRect needed = QFontMetrics(font()).boundingRect(
        QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs, m_versionLabel->text());
    // Two units are added as slack. With an average character width of 6 the field is 133 * 6 / 4
    // = 199 pixels; a text of 220 needs 220 + 3 - 199 = 24 more.
    const int extraWidth = std::max(0, needed.width() + units.X(2) - text.width());
    text.setWidth(text.width() + extraWidth);
    text.setHeight(std::max(text.height(), needed.height()));
    m_versionLabel->setGeometry(text);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setGeometry(units.Rect(178, 7, 50, 16).translated(extraWidth, 0));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* notice = new QLabel(QString::fromUtf8(kNotice), this);
    const QRect noticeRect = units.Rect(7, 82, 221, 10);
    // Moves the notice down by as much as the text box grew in height, and widens it so that it
    // stays centred in the wider dialog.
    notice->setGeometry(noticeRect.adjusted(0, text.bottom() - units.Rect(40, 15, 133, 60).bottom(),
                                            extraWidth,
                                            text.bottom() - units.Rect(40, 15, 133, 60).bottom()));
    notice->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

    const QSize box = units.Size(235, 97);
    setFixedSize(box.width() + extraWidth, std::max(box.height(), notice->geometry().bottom() + units.Y(5)));
}

QString CAboutDlg::versionText() const {
    return m_versionLabel->text();
}
