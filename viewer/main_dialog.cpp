/*
 * Builds the viewer's main window and serves as the view of MainDialogLogic. Menu actions pass
 * their command id to the logic, which answers through the MainView methods that fill the list,
 * the labels and the thumbnail area. The controls sit at fixed places computed from dialog units,
 * and the window's size follows the client area, which grows with the thumbnail.
 */
#include "main_dialog.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "about_dlg.h"
#include "client_area.h"
#include "elided_label.h"
#include "main_menu.h"
#include "program_icon.h"

namespace {

// Template of the main dialog, in dialog units.
constexpr int kDialogWidth = 550, kDialogHeight = 361;
constexpr int kMargin = 5;

// Exif recommends thumbnails of 160 x 120 pixels: the window leaves room for
// one beside the list from the start, so that it does not jump when a file
// is opened.
constexpr QSize kUsualThumbnail{160, 120};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The logic receives this dialog as its view before any widget exists, so its constructor must not
// call back into the view; the widgets are ready only after BuildControls.
CTestKorbuDlg::CTestKorbuDlg(LibraryLink& link, Prompter& prompter, QWidget* parent,
                             MainDialogLogic::Clock clock)
    : QDialog(parent),
      m_link(link),
      m_prompter(prompter),
      m_logic(link, *this, prompter, std::move(clock)),
      m_hIcon(ProgramIcon()) {
    setFont(DialogFont());
    // Needs the font set above and must precede BuildControls, which places the controls with
    // these units.
    m_units = DialogUnits::Of(font());
    setWindowTitle(QStringLiteral("TestKorbu"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    BuildMenu();
    BuildControls();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_client);
    // Ties the dialog to its layout's size hint: the user cannot resize it, but it follows when
    // ThumbnailChanged gives the client area a new size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CTestKorbuDlg::~CTestKorbuDlg() = default;

void CTestKorbuDlg::BuildMenu() {
    m_menuBar = new QMenuBar(this);
    QMenu* menu = nullptr;
    for (const MenuItem& item : kMainMenu) {
        // Starts a new menu whenever the title changes, so the items of one menu must stand
        // together in kMainMenu; a title that came back later would open a second menu.
        if (menu == nullptr || menu->title() != QString::fromUtf8(item.menu))
            menu = m_menuBar->addMenu(QString::fromUtf8(item.menu));
        // Id 0 marks a separator, which goes into the menu just chosen.
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        // commandAction finds the action again by this number.
        action->setData(item.id);
        if (item.id == ID_APP_ABOUT) action->setMenuRole(QAction::AboutRole);
        const uint32_t id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { m_logic.OnCommand(id); });
    }

    // Qt windows have no menu of their own: the About entry is offered in the
    // window's context menu instead, as a window command.
    m_windowMenu = new QMenu(this);
    QAction* about = m_windowMenu->addAction(QString::fromUtf8(kAboutEntryText));
    about->setData(IDM_ABOUTBOX);
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
}

void CTestKorbuDlg::BuildControls() {
    m_client = new ClientArea(this);
    // The client area keeps this pointer and copies nothing, so a new picture in the same image
    // object needs only ThumbnailChanged to appear.
    m_client->SetThumbnail(&m_logic.thumbnail());

    m_entryList = new QTreeWidget(m_client);
    m_entryList->setGeometry(m_units.Rect(5, 15, 430, 341));
    m_entryList->setRootIsDecorated(false);
    m_entryList->setUniformRowHeights(true);
    m_entryList->setSortingEnabled(false);
    m_entryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_entryList->setFrameShape(QFrame::StyledPanel);
    m_entryList->header()->setSectionsClickable(false);
    m_entryList->header()->setStretchLastSection(false);
    m_entryList->setColumnCount(0);

    m_pathLabel = new ElidedLabel(m_client);
    m_pathLabel->setGeometry(m_units.Rect(5, 3, 540, 9));
    m_pathLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pathLabel->setFullText(QStringLiteral("スタティック"));

    m_statusLabel = new QLabel(QStringLiteral("スタティック"), m_client);
    m_statusLabel->setGeometry(m_units.Rect(440, 345, 102, 8));
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Comes last because ClientSize needs both the units and the logic's thumbnail.
    m_client->setFixedSize(ClientSize());
}

QSize CTestKorbuDlg::ClientSize() const {
    // The template's size, widened where the thumbnail, drawn at its fixed
    // pixel place, would reach past it.
    const QImage& image = m_logic.thumbnail();
    // Takes the larger value in each direction: an image of 120 x 160 reserves 160 x 160.
    const QSize thumbnail = image.isNull() ? kUsualThumbnail : image.size().expandedTo(kUsualThumbnail);
    const QSize byTemplate = m_units.Size(kDialogWidth, kDialogHeight);
    // The thumbnail's origin is in pixels while the margin is in dialog units. With an average
    // character width of 6, the usual thumbnail needs 770 + 160 + 7 = 937 pixels, more than the
    // template's 550 * 6 / 4 = 825.
    const QSize byThumbnail(ClientArea::kThumbnailOrigin.x() + thumbnail.width() + m_units.X(kMargin),
                            ClientArea::kThumbnailOrigin.y() + thumbnail.height() + m_units.Y(kMargin));
    return byTemplate.expandedTo(byThumbnail);
}

// Initialises before showing anything, then centres the dialog on the primary screen; without a
// screen it skips the placing.
int CTestKorbuDlg::DoModal() {
    OnInitDialog();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Applies the layout's size first, since the centring below uses rect().
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
    return exec();
}

void CTestKorbuDlg::OnInitDialog() {
    setWindowIcon(m_hIcon);
    m_logic.Initialize();
}

bool CTestKorbuDlg::OnSysCommand(uint32_t id) {
    return m_logic.OnSysCommand(id);
}

// Searches only menus under the menu bar. The window menu belongs to the dialog, so its About
// entry is not found here. Separators are skipped because their missing data would read as id 0.
QAction* CTestKorbuDlg::commandAction(uint32_t id) const {
    for (QMenu* menu : m_menuBar->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->data().toUInt() == id) return action;
    return nullptr;
}

void CTestKorbuDlg::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once, unlike exec; the chosen action reports through its signal.
    m_windowMenu->popup(event->globalPos());
    event->accept();
}

void CTestKorbuDlg::SetColumns(const ListColumns& columns) {
    QStringList headings;
    for (const ListColumn& column : columns) headings << QString::fromUtf8(column.heading);
    m_entryList->setColumnCount(static_cast<int>(columns.size()));
    m_entryList->setHeaderLabels(headings);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // Widths are plain pixels, not dialog units, so they do not scale with the font.
        m_entryList->setColumnWidth(i, columns[i].width);
        m_entryList->headerItem()->setTextAlignment(i, Qt::AlignLeft | Qt::AlignVCenter);
    }
}

int CTestKorbuDlg::RowCount() const {
    return m_entryList->topLevelItemCount();
}

void CTestKorbuDlg::ClearRows() {
    m_entryList->clear();
}

// Each row goes above the earlier ones: inserting A, B, C shows C, B, A. Sorting is off, so that
// order stays. The tree takes ownership of the item.
void CTestKorbuDlg::InsertRowAtTop(const ListRow& row) {
    QStringList texts;
    for (const std::string& text : row) texts << Text(text);
    m_entryList->insertTopLevelItem(0, new QTreeWidgetItem(texts));
}

void CTestKorbuDlg::SetPathLabel(const std::string& text) {
    m_pathLabel->setFullText(Text(text));
}

void CTestKorbuDlg::SetStatusLabel(const std::string& text) {
    m_statusLabel->setText(Text(text));
}

void CTestKorbuDlg::ThumbnailChanged() {
    m_client->setFixedSize(ClientSize());
    // Asks for a repaint even when the size is unchanged, as with two thumbnails of equal
    // dimensions.
    m_client->update();
}

void CTestKorbuDlg::ShowAboutBox() {
    // Built anew for each call, so the versions are queried again every time; it lives on the
    // stack until RunModal returns.
    CAboutDlg box(m_link, this);
    m_prompter.RunModal(box);
}
