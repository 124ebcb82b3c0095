/*
 * Puts the viewer's questions to the user through Qt's modal boxes and file dialogs, converting
 * between UTF-8 strings and QString. A dialog that gives no path becomes an empty optional.
 */
#include "qt_prompter.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

#include "image_filter.h"

namespace {

const QString kCaption = QStringLiteral("TestKorbu");

}  // namespace

// m_owner is a QPointer, so once the window is destroyed it reads as null and the box opens
// without a parent.
Prompter::Answer QtPrompter::AskYesNoCancel(const std::string& text) {
    const auto button =
        QMessageBox::question(m_owner, kCaption, QString::fromStdString(text),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes) return Answer::Yes;
    if (button == QMessageBox::No) return Answer::No;
    return Answer::Cancel;
}

void QtPrompter::ShowMessage(const std::string& text) {
    QMessageBox::information(m_owner, kCaption, QString::fromStdString(text), QMessageBox::Ok);
}

std::optional<Prompter::ChosenFile> QtPrompter::ChooseFile(const std::string& filter) {
    const QStringList filters = QtNameFilters(filter);
    // value(0) gives an empty string for an empty filter list, where indexing would be out of
    // range.
    QString selected = filters.value(0);
    const QString path = QFileDialog::getOpenFileName(m_owner, QString(), QString(),
                                                      filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo info(path);
    // The path is made absolute, so it stays valid if the working directory changes.
    return ChosenFile{info.fileName().toStdString(), info.absoluteFilePath().toStdString()};
}

std::optional<std::string> QtPrompter::ChooseFolder(const std::string& title) {
    QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Some systems have no desktop folder; the dialog then starts in the home directory.
    if (!QDir(start).exists()) start = QDir::homePath();
    const QString folder = QFileDialog::getExistingDirectory(m_owner, QString::fromStdString(title), start,
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    // Normalises the path: "/a/b/../c/" becomes "/a/c".
    return QDir::cleanPath(folder).toStdString();
}

void QtPrompter::RunModal(QDialog& dialog) {
    dialog.exec();
}
