// The three report requests as the viewer fills them, their file names and
// time texts, and the cutting of text fields.
#include <QTest>

#include <clocale>
#include <cstring>

#include "report_requests.h"
#include "text_fields.h"

namespace {

// The closing row's notice: the project's copyright and its licence.
constexpr const char* kNoticePattern =
    "Copyright 20\\d\\d(-20\\d\\d)? the vkbcore developers\\. Licensed under the Apache License 2\\.0\\.";

// Name, full path and folder all differ, so a builder that puts one in another's field is caught.
// Only the mode varies between tests.
ReportFacts Facts(DisplayMode mode) {
    ReportFacts facts;
    facts.mode = mode;
    facts.fileName = "IMG_0001.JPG";
    facts.filePath = "/photos/IMG_0001.JPG";
    facts.folder = "/out";
    facts.thumbnailPath = "/work/Thumbnail.jpg";
    facts.thumbnailName = "Thumbnail.jpg";
    facts.thumbnailWidth = 160;
    facts.thumbnailHeight = 120;
    return facts;
}

// Fixed texts, local time first and UTC second, keep the page tests independent of the clock and
// time zone. The day is padded to two places, hence the double space before 6.
const ReportTimes kTimes{"Mon May  6 07:08:09 2024", "2024-05-06T07:08:09Z"};

// Reads a request field as UTF-8 up to its zero byte, so the field must be terminated. The text is
// copied, so the result outlives the request it came from.
QString S(const char* field) {
    return QString::fromUtf8(field);
}

// Taking the array by reference keeps its length, so a comparison covers every slot, the unused
// ones included, and not just the first few.
template <size_t N>
QList<int> Ints(const int32_t (&values)[N]) {
    return QList<int>(std::begin(values), std::end(values));
}

}  // namespace

// Needed for DisplayMode to be a test column, since Qt carries column values in a QVariant.
Q_DECLARE_METATYPE(DisplayMode)

class ReportRequestsTest : public QObject {
    Q_OBJECT

private slots:
    // The digit in each name is the mode: 0 for Japanese, 1 for English, 2 for raw. Reports on one
    // picture in different modes therefore do not overwrite each other.
    void fileNames_data() {
        QTest::addColumn<DisplayMode>("mode");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("Japanese") << DisplayMode::Japanese
                                  << QStringList{"IMG_0001.JPG.0.csv", "IMG_0001.JPG.ooo.0.htm",
                                                 "IMG_0001.JPG.mso.0.htm"};
        QTest::newRow("English") << DisplayMode::English
                                 << QStringList{"IMG_0001.JPG.1.csv", "IMG_0001.JPG.ooo.1.htm",
                                                "IMG_0001.JPG.mso.1.htm"};
        QTest::newRow("Raw") << DisplayMode::Raw
                             << QStringList{"IMG_0001.JPG.2.csv", "IMG_0001.JPG.ooo.2.htm",
                                            "IMG_0001.JPG.mso.2.htm"};
    }
    void fileNames() {
        QFETCH(DisplayMode, mode);
        QFETCH(QStringList, names);
        const ReportFacts facts = Facts(mode);
        QCOMPARE(S(BuildCsvRequest(facts)->fileName), names[0]);
        QCOMPARE(S(BuildHtmlRequest(facts, kTimes)->fileName), names[1]);
        QCOMPARE(S(BuildOfficeRequest(facts, kTimes)->html.fileName), names[2]);
    }

    // The three words differ only in their second-lowest byte: 00 for CSV, 01 for HTML and 02 for
    // office. The dialog tests expect the same numbers from the library's record.
    void commandWords() {
        QCOMPARE(kCsvReportCommand, 0x10007u);
        QCOMPARE(kHtmlReportCommand, 0x10107u);
        QCOMPARE(kOfficeReportCommand, 0x10207u);
    }

    void csvRequest() {
        const auto request = BuildCsvRequest(Facts(DisplayMode::English));
        QCOMPARE(S(request->folder), QString("/out"));
        // The count tells how many label and value pairs are in use; the sixth label, checked
        // further down, must be empty.
        QCOMPARE(request->headerCount, 5);
        const QStringList labels{"File Name", "場所", "date", "作成者", "サイズ"};
        // Only the file name and the folder come from the facts. The other three values are fixed
        // texts that stay the same for each picture.
        const QStringList values{"IMG_0001.JPG", "/out", "2000/5/5", "MR.x", "200k"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(S(request->headerLabels[i]), labels[i]);
            QCOMPARE(S(request->headerValues[i]), values[i]);
        }
        QCOMPARE(request->headerLabels[5][0], '\0');
        const QStringList kinds{"Tiff", "Exif", "GPS", "Interoperability", "Thumbnail"};
        for (int i = 0; i < 5; ++i) QCOMPARE(S(request->kindNames[i]), kinds[i]);
    }

    // Raw mode uses the English texts throughout. The Japanese third line has no space after its
    // colon, unlike the English one, and the comparison is exact.
    void htmlRequest_data() {
        QTest::addColumn<DisplayMode>("mode");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line3");
        QTest::newRow("Japanese") << DisplayMode::Japanese << QStringList{"種別", "タグ", "名前", "値"}
                                  << "作成者"
                                  << "1: 作成者 MR.x"
                                  << "3:<font color=Red>色指定した</font>";
        QTest::newRow("English") << DisplayMode::English << QStringList{"kind", "tag", "name", "values"}
                                 << "Author"
                                 << "1: Author MR.x"
                                 << "3: <font color=Red>set color</font>";
        QTest::newRow("Raw") << DisplayMode::Raw << QStringList{"kind", "tag", "name", "values"} << "Author"
                             << "1: Author MR.x"
                             << "3: <font color=Red>set color</font>";
    }
    void htmlRequest() {
        QFETCH(DisplayMode, mode);
        QFETCH(QStringList, headings);
        QFETCH(QString, author);
        QFETCH(QString, line1);
        QFETCH(QString, line3);
        const auto request = BuildHtmlRequest(Facts(mode), kTimes);
        const HtmlReportRequest& page = *request;
        // Eleven parts, then thirteen empty slots, then 25 in the very last slot.
        QCOMPARE(Ints(page.layout), (QList<int>{1, 2, 5, 3, 4, 9, 10, 8, 11, 15, 12, 0, 0,
                                                0, 0, 0, 0, 0, 0, 0,  0, 0,  0,  0,  25}));
        // The count has to span all 25 slots, zeros included, because the last one is in use. With
        // 11 the final part would be left out.
        QCOMPARE(page.layoutCount, 25);
        QCOMPARE(S(page.title), QString("Test html"));
        QCOMPARE(page.propertyCount, 4);
        const QStringList names{author, "BPP", "GENERATOR", "FORM"};
        const QStringList values{"Velkor", "24", "Velkor Korbu dll", "xx.1234-oo"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(S(page.propertyNames[i]), names[i]);
            QCOMPARE(S(page.propertyValues[i]), values[i]);
        }
        // The first header has its hard space in front and the second has it behind.
        QCOMPARE(S(page.header1), QString("&nbsp;IMG_0001.JPG"));
        QCOMPARE(S(page.header2), QString("Mon May  6 07:08:09 2024&nbsp;"));
        QCOMPARE(S(page.thumbnailSource), QString("/work/Thumbnail.jpg"));
        QCOMPARE(S(page.thumbnailName), QString("Thumbnail.jpg"));
        QCOMPARE(page.thumbnailWidth, 160);
        QCOMPARE(page.thumbnailHeight, 120);
        for (int i = 0; i < 4; ++i) QCOMPARE(S(page.columnHeadings[i]), headings[i]);
        QCOMPARE(S(page.kindNames[3]), QString("Interoperability"));
        // All ten lines are compared, so the last four are required to be empty. The trailing
        // space in "2: " is part of the text.
        const QStringList upper{"0: /photos/IMG_0001.JPG", line1, "2: ", line3, "4:", "5:", "", "", "", ""};
        for (int i = 0; i < 10; ++i) QCOMPARE(S(page.upperLines[i]), upper[i]);
        // This line is a complete table row, not just a text. Its start and end are fixed, while
        // the notice in between is matched by pattern because its years may change.
        const QString notice = S(page.lowerLines[0]);
        QVERIFY(notice.startsWith("\t<TR>\n\t\t<TD COLSPAN=4 WIDTH=1000 HEIGHT=18 ALIGN=CENTER>\n"));
        QVERIFY(notice.endsWith("\t\t\t&nbsp;\n\t\t</TD>\n\t</TR>"));
        // The newlines on both sides make sure that the notice stands on a line of its own, after
        // nothing but tabs.
        QVERIFY(QRegularExpression("\n\t+" + QString(kNoticePattern) + "\n").match(notice).hasMatch());
        // Line breaks around the notice belong to the office page only.
        QVERIFY(!notice.contains("<br>"));
        QCOMPARE(S(page.lowerLines[9]), QString("\t<TR>\n\t\t\t<TD COLSPAN=4 WIDTH=1000 HEIGHT=18 ALIGN=LEFT "
                                                "BGCOLOR=#FF9900>&nbsp;</TD>\n\t</TR>"));
        // Only the first and the last of the ten lower lines are used on this page.
        for (int i = 1; i < 9; ++i) QCOMPARE(page.lowerLines[i][0], '\0');
        QCOMPARE(page.footer[0], '\0');
    }

    // The first heading is a hard space in both languages, so only the other three are translated.
    void officeRequest_data() {
        QTest::addColumn<DisplayMode>("mode");
        QTest::addColumn<QStringList>("headings");
        QTest::newRow("Japanese") << DisplayMode::Japanese << QStringList{"&nbsp;", "タグ", "名前", "値"};
        QTest::newRow("English") << DisplayMode::English << QStringList{"&nbsp;", "tag", "name", "values"};
    }
    void officeRequest() {
        QFETCH(DisplayMode, mode);
        QFETCH(QStringList, headings);
        const auto request = BuildOfficeRequest(Facts(mode), kTimes);
        const HtmlReportRequest& page = request->html;
        QCOMPARE(Ints(page.layout),
                 (QList<int>{1, 5, 10, 3, 4, 2, 9, 8, 15, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        // The ten parts stand together at the front, so the count is 10 here, against 25 on the
        // plain HTML page, where the last part sits in the final slot.
        QCOMPARE(page.layoutCount, 10);
        QCOMPARE(S(page.title), QString("&nbsp;Test html"));
        QCOMPARE(page.propertyCount, 2);
        QCOMPARE(S(page.propertyNames[0]), QString("GENERATOR"));
        QCOMPARE(S(page.propertyValues[0]), QString("Velkor Korbu dll"));
        QCOMPARE(S(page.propertyNames[1]), QString("FORM"));
        QCOMPARE(S(page.propertyValues[1]), QString("xx.1234-oo"));
        QCOMPARE(S(page.header2), QString("Mon May  6 07:08:09 2024&nbsp;"));
        QCOMPARE(S(page.thumbnailName), QString("Thumbnail.jpg"));
        for (int i = 0; i < 4; ++i) QCOMPARE(S(page.columnHeadings[i]), headings[i]);
        const QStringList upper{
            "0:\"&<>^~- \"",           "1: 作成者 MR.x",
            "2: 出力されない",         "3: <font color=Red>色指定した</font>",
            "4: /photos/IMG_0001.JPG", "5:&quot;&amp;&lt;&gt;&circ;&tilde;&zwnj;&ndash;&nbsp;&quot;"};
        for (int i = 0; i < 6; ++i) QCOMPARE(S(page.upperLines[i]), upper[i]);
        const QString notice = S(page.lowerLines[0]);
        // The same notice as on the HTML page, here with a line break before and after it.
        QVERIFY(QRegularExpression("\n\t+<br>\n\t+" + QString(kNoticePattern) + "\n\t+<br>\n")
                    .match(notice)
                    .hasMatch());
        // The coloured closing row of the HTML page is absent here; this page has a footer text
        // instead.
        QCOMPARE(page.lowerLines[9][0], '\0');
        QCOMPARE(S(page.footer), QString("footer"));

        QCOMPARE(request->documentPropertyCount, 4);
        const QStringList docNames{"Author", "LastAuthor", "LastSaved", "Category"};
        // LastSaved takes the UTC text, while the page header above uses the local one.
        const QStringList docValues{"Mr.X", "Mr.X", "2024-05-06T07:08:09Z", "EXIF informations"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(S(request->documentPropertyNames[i]), docNames[i]);
            QCOMPARE(S(request->documentPropertyValues[i]), docValues[i]);
        }
        QCOMPARE(request->customPropertyCount, 3);
        // Name, type and value sit in three parallel arrays and belong together by index: number 2
        // is a dateTime.tz holding the UTC text. Adding or moving a property means changing all
        // three alike.
        const QStringList customNames{"FORM", "数値", "日付", "有無"};
        const QStringList customTypes{"string", "float", "dateTime.tz", "boolean"};
        const QStringList customValues{"xx.1234-ms", "1234", "2024-05-06T07:08:09Z", "1"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(S(request->customPropertyNames[i]), customNames[i]);
            QCOMPARE(S(request->customPropertyTypes[i]), customTypes[i]);
            QCOMPARE(S(request->customPropertyValues[i]), customValues[i]);
        }
    }

    // Empty texts and zero sizes must pass through as they are, leaving the page without a
    // picture.
    void withoutThumbnail() {
        ReportFacts facts = Facts(DisplayMode::English);
        facts.thumbnailPath.clear();
        facts.thumbnailName.clear();
        facts.thumbnailWidth = facts.thumbnailHeight = 0;
        const auto request = BuildHtmlRequest(facts, kTimes);
        QCOMPARE(request->thumbnailSource[0], '\0');
        QCOMPARE(request->thumbnailName[0], '\0');
        QCOMPARE(request->thumbnailWidth, 0);
    }

    // A thumbnail path too long for its field would name another file once
    // cut: the page goes without the thumbnail instead.
    void thumbnailPathTooLongIsLeftOut() {
        ReportFacts facts = Facts(DisplayMode::English);
        // 1 + 300 + 14 = 315 characters, more than the source field can take.
        facts.thumbnailPath = "/" + std::string(300, 'd') + "/Thumbnail.jpg";
        const auto request = BuildOfficeRequest(facts, kTimes);
        QCOMPARE(request->html.thumbnailSource[0], '\0');
        // The name would fit by itself, but it is dropped together with the path, so the page does
        // not name a picture that it cannot show.
        QCOMPARE(request->html.thumbnailName[0], '\0');
    }

    void timeTexts() {
        // The day and month names in the local text depend on the locale, so it is pinned before
        // the texts are made.
        std::setlocale(LC_ALL, "C");
        const ReportTimes times = MakeReportTimes(1714979289);  // 2024-05-06 07:08:09 UTC
        QCOMPARE(QString::fromStdString(times.utc), QString("2024-05-06T07:08:09Z"));
        QVERIFY(!times.local.empty());
        // The local hour varies with the time zone of the machine, so only the year is compared. A
        // date in May is in the same year in each zone.
        QVERIFY(QString::fromStdString(times.local).contains("2024"));
        QVERIFY(times.local.size() <= 127);
    }

    // The field has 8 bytes, which leaves 7 for text. "ab場所" takes 2 + 3 + 3 = 8, so the last
    // character goes entirely and 5 bytes remain. "abcde場" is 5 + 3 = 8 and is cut to 5 as well,
    // although two more bytes were free.
    void fieldsAreCutAtWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("fits") << "abc"
                              << "abc";
        QTest::newRow("ASCII cut") << "abcdefgh"
                                   << "abcdefg";
        QTest::newRow("three-byte character cut whole") << "ab場所"
                                                        << "ab場";
        QTest::newRow("no half character") << "abcde場"
                                           << "abcde";
    }
    void fieldsAreCutAtWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        char field[8];
        // Filling the field beforehand means that a missing closing zero shows up as stray x
        // characters instead of being hidden by memory that happened to be zero.
        std::memset(field, 'x', sizeof field);
        CopyField(field, text.toStdString());
        QCOMPARE(QString::fromUtf8(field), kept);
    }
};

// Supplies main and runs the test slots. The .moc include after it brings in the generated code
// that a Q_OBJECT class in a .cpp file needs.
QTEST_MAIN(ReportRequestsTest)
#include "report_requests_test.moc"
