#pragma once

#include <QDialog>

#include "library_link.h"

class QLabel;
class QPushButton;

// The About box: the versions of the viewer, the library and the two
// language modules, as the library's version query reports them.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(LibraryLink& link, QWidget* parent = nullptr);

    QString versionText() const;
    QLabel* versionLabel() const { return m_versionLabel; }
    QPushButton* okButton() const { return m_ok; }

private:
    LibraryLink* m_pLink;
    QLabel* m_versionLabel = nullptr;
    QPushButton* m_ok = nullptr;
};
