#pragma once

#include <QDialog>
#include <QIcon>
#include <cstdint>

#include "dialog_units.h"
#include "library_link.h"
#include "main_dialog_logic.h"
#include "main_view.h"
#include "prompter.h"

class ClientArea;
class ElidedLabel;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QTreeWidget;

// The viewer's main dialog: the menu, the entry list, the path and status
// labels and the thumbnail. Its logic lives in MainDialogLogic.
class CTestKorbuDlg : public QDialog, public MainView {
    Q_OBJECT

public:
    CTestKorbuDlg(LibraryLink& link, Prompter& prompter, QWidget* parent = nullptr,
                  MainDialogLogic::Clock clock = MainDialogLogic::DefaultClock);
    ~CTestKorbuDlg() override;

    // Asks for the language and binds the library, then runs the dialog.
    int DoModal();
    // The initialisation DoModal runs before showing the dialog.
    void OnInitDialog();

    // A window command, as the window's own menu sends it.
    bool OnSysCommand(uint32_t id);

    MainDialogLogic& logic() { return m_logic; }
    QTreeWidget* entryList() const { return m_entryList; }
    ElidedLabel* pathLabel() const { return m_pathLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    ClientArea* clientArea() const { return m_client; }
    QMenuBar* menuBar() const { return m_menuBar; }
    // The window's own menu: the About entry beside the window's commands.
    QMenu* windowMenu() const { return m_windowMenu; }
    // The menu action of a command id; null for none.
    QAction* commandAction(uint32_t id) const;
    const DialogUnits& units() const { return m_units; }

    // MainView
    void SetColumns(const ListColumns& columns) override;
    int RowCount() const override;
    void ClearRows() override;
    void InsertRowAtTop(const ListRow& row) override;
    void SetPathLabel(const std::string& text) override;
    void SetStatusLabel(const std::string& text) override;
    void ThumbnailChanged() override;
    void ShowAboutBox() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenu();
    void BuildControls();
    QSize ClientSize() const;

    LibraryLink& m_link;
    Prompter& m_prompter;
    MainDialogLogic m_logic;
    DialogUnits m_units;
    QIcon m_hIcon;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_windowMenu = nullptr;
    ClientArea* m_client = nullptr;
    QTreeWidget* m_entryList = nullptr;
    ElidedLabel* m_pathLabel = nullptr;
    QLabel* m_statusLabel = nullptr;
};
