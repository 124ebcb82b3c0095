// The rows of both listings: kind labels, and raw entries in either byte order.
#include <QTest>

#include <algorithm>
#include <vector>

#include "listing_rows.h"

namespace {

// Exchanges the two bytes: 0x0102 becomes 0x0201.
uint16_t Swap16(uint16_t v) {
    return static_cast<uint16_t>(v >> 8 | v << 8);
}

// A raw entry as the library delivers it from a file of the given order:
// head fields as stored, value bytes as stored.
RawRowResult Deliver(bool bigEndian, uint16_t tag, uint16_t type, uint32_t count,
                     const std::vector<uint8_t>& stored) {
    // The head is swapped for big-endian files, as a little-endian host would see fields copied
    // unchanged from the file: tag 0x0100 arrives as 0x0001. RawRow has to swap it back. The value
    // bytes are not touched, so each test row must list them in its file's own order.
    RawEntryRequest head{bigEndian ? uint16_t{VKB_BYTE_ORDER_MM} : uint16_t{VKB_BYTE_ORDER_II},
                         bigEndian ? Swap16(tag) : tag, bigEndian ? Swap16(type) : type, 0,
                         bigEndian ? __builtin_bswap32(count) : count};
    // Left-overs of an earlier, longer entry lie past the delivered bytes.
    std::vector<uint8_t> area(65536, 0xEE);
    // The stored bytes must not exceed the 65536 bytes of the area, as nothing here checks it.
    std::copy(stored.begin(), stored.end(), area.begin());
    return RawRow(head, area);
}

}  // namespace

// Lets the test data tables carry byte vectors as a column type.
Q_DECLARE_METATYPE(std::vector<uint8_t>)

class ListingRowsTest : public QObject {
    Q_OBJECT

private slots:
    // The trailing spaces belong to the labels and are compared exactly; "Thumb." has two of them
    // and "Inter." none.
    void kindLabels_data() {
        QTest::addColumn<uint>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("Tiff") << uint{VKB_KIND_TIFF} << "Tiff  ";
        QTest::newRow("Exif") << uint{VKB_KIND_EXIF} << "Exif  ";
        QTest::newRow("GPS") << uint{VKB_KIND_GPS} << "GPS   ";
        QTest::newRow("Thumbnail") << uint{VKB_KIND_THUMBNAIL} << "Thumb.  ";
        QTest::newRow("Interoperability") << uint{VKB_KIND_INTEROPERABILITY} << "Inter.";
        // A kind the code does not know shares the interoperability label.
        QTest::newRow("unknown") << 77u << "Inter.";
    }
    void kindLabels() {
        QFETCH(uint, kind);
        QFETCH(QString, label);
        QCOMPARE(QString::fromUtf8(KindLabel(kind)), label);
    }

    void renderedRow() {
        const ListRow row = RenderedRow(VKB_KIND_EXIF, 0x829D, "F値", "F7.1");
        // Tags print as four lower-case hex digits: 0x829D gives 0x829d, and the shorter 0x10F
        // below is padded to 0x010f.
        QCOMPARE(row, (ListRow{"Exif  ", "0x829d", "F値", "F7.1"}));
        QCOMPARE(RenderedRow(VKB_KIND_TIFF, 0x10F, "", "")[1], std::string("0x010f"));
    }

    void rawRows_data() {
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<uint>("tag");
        QTest::addColumn<uint>("type");
        QTest::addColumn<uint>("count");
        QTest::addColumn<std::vector<uint8_t>>("stored");
        QTest::addColumn<QStringList>("columns");
        using Bytes = std::vector<uint8_t>;
        // BYTE values print as two-digit hex, while SHORT values in the next row print as
        // decimals.
        QTest::newRow("BYTE") << false << 0x0000u << 1u << 2u << Bytes{0x12, 0x34}
                              << QStringList{"0x0000", "BYTE", "2", "0x12,0x34"};
        QTest::newRow("SHORT") << false << 0x0102u << 3u << 3u << Bytes{1, 0, 2, 0, 3, 0}
                               << QStringList{"0x0102", "SHORT", "3", "1,2,3"};
        // Bytes 01 08 read high byte first: 1 * 256 + 8 = 264. Read in the wrong order they would
        // give 2049.
        QTest::newRow("SHORT big endian")
            << true << 0x0100u << 3u << 1u << Bytes{0x01, 0x08} << QStringList{"0x0100", "SHORT", "1", "264"};
        // Each RATIONAL takes eight bytes, numerator then denominator, so a count of 2 consumes
        // sixteen.
        QTest::newRow("RATIONAL pair")
            << false << 0x011Au << 5u << 2u << Bytes{72, 0, 0, 0, 1, 0, 0, 0, 96, 0, 0, 0, 1, 0, 0, 0}
            << QStringList{"0x011a", "RATIONAL", "2", "72/1,96/1"};
        QTest::newRow("RATIONAL big endian, no trailing separator")
            << true << 0x829Au << 5u << 1u << Bytes{0, 0, 0, 1, 0, 0, 0, 200}
            << QStringList{"0x829a", "RATIONAL", "1", "1/200"};
        // The bytes form 0x80000000, which is printed as a signed 32-bit number although LONG is
        // unsigned.
        QTest::newRow("LONG past 2^31 is negative") << false << 0x0111u << 4u << 1u << Bytes{0, 0, 0, 0x80}
                                                    << QStringList{"0x0111", "LONG", "1", "-2147483648"};
        // The count of 6 includes the closing zero byte, which does not appear in the text.
        QTest::newRow("ASCII in full") << false << 0x010Fu << 2u << 6u << Bytes{'C', 'a', 'n', 'o', 'n', 0}
                                       << QStringList{"0x010f", "ASCII", "6", "Canon"};
        // There is no closing zero, so the text must end at the count; reading on would pick up
        // the 0xEE left-overs behind the value.
        QTest::newRow("ASCII big endian, tag unswapped")
            << true << 0x010Fu << 2u << 4u << Bytes{'A', 'B', 'C', 'D'}
            << QStringList{"0x010f", "ASCII", "4", "ABCD"};
        // Printed as hex bytes even when they are readable digits: '0' is 0x30.
        QTest::newRow("UNDEFINED") << false << 0x9000u << 7u << 4u << Bytes{'0', '2', '2', '1'}
                                   << QStringList{"0x9000", "UNDEFINED", "4", "0x30,0x32,0x32,0x31"};
        // Both halves are signed: four 0xFF bytes are -1, over 3.
        QTest::newRow("SRATIONAL negative")
            << false << 0x9204u << 10u << 1u << Bytes{0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}
            << QStringList{"0x9204", "SRATIONAL", "1", "-1/3"};
        // 0xFFFFFFFE is -2 as a signed number.
        QTest::newRow("SLONG big endian") << true << 0x0001u << 9u << 1u << Bytes{0xFF, 0xFF, 0xFF, 0xFE}
                                          << QStringList{"0x0001", "SLONG", "1", "-2"};
        // The library delivers the bytes of the signed and real types too.
        QTest::newRow("SBYTE") << false << 0x0001u << 6u << 3u << Bytes{0xFB, 0x05, 0x80}
                               << QStringList{"0x0001", "SBYTE", "3", "-5,5,-128"};
        // 0xFFFE is -2 in 16 bits, so the sign must be taken at the element's own width.
        QTest::newRow("SSHORT big endian") << true << 0x0001u << 8u << 2u << Bytes{0xFF, 0xFE, 0x00, 0x05}
                                           << QStringList{"0x0001", "SSHORT", "2", "-2,5"};
        // 0x3FC00000 is 1.5 exactly. 0x3DCCCCCD is the float nearest 0.1, and is printed as 0.1
        // without the digits a double would show.
        QTest::newRow("FLOAT, shortest")
            << false << 0x0001u << 11u << 2u << Bytes{0x00, 0x00, 0xC0, 0x3F, 0xCD, 0xCC, 0xCC, 0x3D}
            << QStringList{"0x0001", "FLOAT", "2", "1.5,0.1"};
        // 0xBFD0 holds the sign and the exponent 1021, so the value is -(2 to the power 1021 -
        // 1023) = -0.25.
        QTest::newRow("DOUBLE big endian")
            << true << 0x0001u << 12u << 1u << Bytes{0xBF, 0xD0, 0, 0, 0, 0, 0, 0}
            << QStringList{"0x0001", "DOUBLE", "1", "-0.25"};
        // A type without an element size is said once, however many
        // elements it claims: a count of 2^32 - 1 once cost minutes and
        // 64 KiB of text per entry.
        QTest::newRow("type 0, largest count")
            << false << 0x0001u << 0u << 0xFFFFFFFFu << Bytes{}
            << QStringList{"0x0001", "0", "-1", "(4294967295 values of type 0)"};
        // A single value takes the singular "value", where the row above has "values".
        QTest::newRow("type 13, one value") << true << 0x0001u << 13u << 1u << Bytes{}
                                            << QStringList{"0x0001", "13", "1", "(1 value of type 13)"};
        // The area is full of 0xEE here, so the empty column shows that no element is read when
        // the count is 0.
        QTest::newRow("count 0 is empty")
            << false << 0x0001u << 3u << 0u << Bytes{} << QStringList{"0x0001", "SHORT", "0", ""};
    }
    void rawRows() {
        QFETCH(bool, bigEndian);
        QFETCH(uint, tag);
        QFETCH(uint, type);
        QFETCH(uint, count);
        QFETCH(std::vector<uint8_t>, stored);
        QFETCH(QStringList, columns);
        // The value passes through Deliver, so each table row tests the swapping of the head and
        // the decoding of the bytes together.
        const RawRowResult result =
            Deliver(bigEndian, static_cast<uint16_t>(tag), static_cast<uint16_t>(type), count, stored);
        QStringList got;
        for (const std::string& text : result.row) got << QString::fromStdString(text);
        QCOMPARE(got, columns);
        QCOMPARE(result.bigEndian, bigEndian);
    }

    // A value longer than the text holds is cut at 65535 characters.
    void longValueIsCut() {
        // Each byte prints as five characters, "0xab,", so 65536 bytes would need 327680.
        std::vector<uint8_t> stored(65536, 0xAB);
        const RawRowResult result = Deliver(false, 0x927C, 7, 65536, stored);
        // The cut falls between values: 65535 / 5 = 13107 whole values, and the dropped last
        // character is a comma.
        QCOMPARE(result.row[3].size(), size_t{65534});  // 65535, then the last character dropped
        QCOMPARE(result.row[3].substr(0, 10), std::string("0xab,0xab,"));
    }

    void countPast2To31IsSigned() {
        // Only the count column is checked, since the claimed count goes far beyond the bytes in
        // the area.
        const RawRowResult result = Deliver(false, 0x0001, 1, 0x80000000u, {});
        QCOMPARE(result.row[2], std::string("-2147483648"));
    }

    void byteOrderLabels() {
        QCOMPARE(QString(ByteOrderLabel(true)), QString("Big endian"));
        QCOMPARE(QString(ByteOrderLabel(false)), QString("Little endian"));
    }
};

QTEST_MAIN(ListingRowsTest)
#include "listing_rows_test.moc"
