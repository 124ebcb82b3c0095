// CAboutDlg: the versions the library reports for the viewer, itself and
// the modules, and 0.0.0.0 where it cannot tell.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "about_dlg.h"
#include "fake_library.h"
#include "vkb_link.h"

// Checks the dialog's text over three sources: the real library, a link to a library that does not
// exist, and a fake with chosen versions. The last test checks the layout of the shown window.
class AboutDlgTest : public QObject {
    Q_OBJECT

private slots:
    void versionsFromTheLibrary() {
        CVkbLink link;
        QVERIFY(link.IsLoaded());
        CAboutDlg box(link);
        const QStringList lines = box.versionText().split('\n');
        QCOMPARE(lines.size(), 5);  // four lines, each ending in a line break
        QCOMPARE(lines[4], QString());
        QCOMPARE(lines[0], QString("TestKorbu32\tVersion 4.1600.14032.64444"));
        QCOMPARE(lines[1], QString("libvkbcore.so\tVersion 4.1600.14032.61010"));
        // The module lines are matched by form, so a new module version does not break the test,
        // unlike the exact numbers expected in the first two lines.
        const QRegularExpression form("^vkb4(jpn|enu)\\.dll\tVersion \\d+\\.\\d+\\.\\d+\\.\\d+$");
        QVERIFY(lines[2].startsWith("vkb4jpn.dll\t"));
        QVERIFY(lines[3].startsWith("vkb4enu.dll\t"));
        QVERIFY(form.match(lines[2]).hasMatch());
        QVERIFY(form.match(lines[3]).hasMatch());
        // Four zeros would also satisfy the pattern, so this line proves that the Japanese
        // module's version was really found.
        QVERIFY(!lines[2].endsWith("0.0.0.0"));
    }

    void missingLibraryShowsZeros() {
        // Loading fails here, yet the dialog must still be built and list all four names.
        CVkbLink link("libvkbcore-not-there.so");
        CAboutDlg box(link);
        QCOMPARE(box.versionText(), QString("TestKorbu32\tVersion 0.0.0.0\n"
                                            "libvkbcore.so\tVersion 0.0.0.0\n"
                                            "vkb4jpn.dll\tVersion 0.0.0.0\n"
                                            "vkb4enu.dll\tVersion 0.0.0.0\n"));
    }

    void uninstalledModuleShowsZeros() {
        FakeLibrary library;
        // vkb4jpn.dll is left out of the map on purpose. The other three have differing versions,
        // so a version shown on the wrong line fails the comparison.
        library.versions[u"TestKorbu32"] = {4, 1600, 14032, 64444};
        library.versions[u"libvkbcore.so"] = {4, 1600, 14032, 61010};
        library.versions[u"vkb4enu.dll"] = {1, 2, 3, 4};
        CAboutDlg box(library);
        QCOMPARE(box.versionText(), QString("TestKorbu32\tVersion 4.1600.14032.64444\n"
                                            "libvkbcore.so\tVersion 4.1600.14032.61010\n"
                                            "vkb4jpn.dll\tVersion 0.0.0.0\n"
                                            "vkb4enu.dll\tVersion 1.2.3.4\n"));
    }

    // The box as the template draws it: caption, default OK, the whole text
    // in view.
    void boxLayout() {
        CVkbLink link;
        CAboutDlg box(link);
        box.show();
        // Sizes are measured after the window is exposed, when the layout has been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.windowTitle(), QString("バージョン情報 TestKorbu"));
        QVERIFY(box.okButton()->isDefault());
        QLabel* label = box.versionLabel();
        // The text holds tabs, so they must be expanded for a true width. The huge rectangle keeps
        // the bounds from limiting the measurement.
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::TextExpandTabs, label->text());
        QVERIFY(label->width() >= needed.width());
        QVERIFY(label->height() >= needed.height());
        QVERIFY(box.rect().contains(label->geometry()));
        // The label may fit the box and still run under the button, hence a separate check.
        QVERIFY(!box.okButton()->geometry().intersects(label->geometry()));
        // Escape closes a QDialog by rejecting it, which hides the box.
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
    }
};

QTEST_MAIN(AboutDlgTest)
#include "about_dlg_test.moc"
