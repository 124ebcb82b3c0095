// The XMP reader on bare packets: the RDF forms writers use, keys by
// namespace rather than prefix, arrays and alternatives, the extension of
// a packet, and packets that are damaged or hostile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata_recorder.h"
#include "parsing/xmp_limits.h"
#include "parsing/xmp_reader.h"

namespace vkb {
namespace {

using vkbtest::Bytes;
using vkbtest::MetadataRecorder;

// The second argument lands inside the Description's start tag, so it can carry property
// attributes as well as namespace declarations. The dc and xmp prefixes are already declared. The
// body is inserted unescaped, which lets tests put broken markup in it, and the value of begin is
// a UTF-8 byte order mark.
std::string Packet(std::string_view body, std::string_view namespaces = {}) {
    std::string packet =
        "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'>"
        "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about=''"
        " xmlns:dc='http://purl.org/dc/elements/1.1/'"
        " xmlns:xmp='http://ns.adobe.com/xap/1.0/' ";
    packet += namespaces;
    packet += ">";
    packet += body;
    packet += "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
    return packet;
}

// Uses a new reader for each packet, so nothing carries over between calls. The test of the shared
// parser takes this as its reference.
MetadataRecorder Read(std::string_view packet) {
    MetadataRecorder recorder;
    XmpReader reader;
    reader.ReadMain(Bytes(packet), recorder);
    return recorder;
}

TEST(XmpReader, FormsOfRdfGiveOneEntryPerProperty) {
    struct Case {
        const char* what;
        std::string packet;
        const char* key;
        const char* value;
        // Each item followed by a NUL. The lengths are explicit because a string made from the
        // bare literal would stop at the first NUL. In the row of structs in a seq the literal is
        // split in two, since "\0" followed directly by "50" would be read as the single octal
        // escape \050.
        std::string raw;
        // Set for bags and seqs, even of one item. An alternative is no list, since its languages
        // become entries of their own.
        bool list;
    };
    // Items of an array are joined by ", " in the value. In an alternative, x-default or an item
    // without a language takes the plain key, and another language adds its code, as in
    // "dc:title-de". Members of a struct are keyed by their path with a slash. When structs are
    // items of an array, the same member of each is gathered into one entry: "35mm" and "50mm"
    // both end up under "xmp:Shots/xmp:Lens".
    const Case cases[] = {
        {"element", Packet("<xmp:Label>Red</xmp:Label>"), "xmp:Label", "Red", std::string("Red\0", 4), false},
        {"attribute", Packet("", "xmp:Rating='4'"), "xmp:Rating", "4", std::string("4\0", 2), false},
        {"entities in text", Packet("<xmp:Label>A &amp; B &#x263A;</xmp:Label>"), "xmp:Label",
         "A & B \xE2\x98\xBA", std::string("A & B \xE2\x98\xBA\0", 10), false},
        {"bag",
         Packet(
             "<dc:subject><rdf:Bag><rdf:li>lake</rdf:li><rdf:li>snow, peak</rdf:li></rdf:Bag></dc:subject>"),
         "dc:subject", "lake, snow, peak", std::string("lake\0snow, peak\0", 16), true},
        {"bag of one", Packet("<dc:subject><rdf:Bag><rdf:li>lake</rdf:li></rdf:Bag></dc:subject>"),
         "dc:subject", "lake", std::string("lake\0", 5), true},
        {"seq", Packet("<dc:creator><rdf:Seq><rdf:li>Ann</rdf:li><rdf:li>Bo</rdf:li></rdf:Seq></dc:creator>"),
         "dc:creator", "Ann, Bo", std::string("Ann\0Bo\0", 7), true},
        {"alt, x-default not first",
         Packet("<dc:title><rdf:Alt><rdf:li xml:lang='fr'>Lac</rdf:li>"
                "<rdf:li xml:lang='x-default'>Lake</rdf:li></rdf:Alt></dc:title>"),
         "dc:title", "Lake", std::string("Lake\0", 5), false},
        {"alt of one language",
         Packet("<dc:title><rdf:Alt><rdf:li xml:lang='de'>See</rdf:li></rdf:Alt></dc:title>"), "dc:title-de",
         "See", std::string("See\0", 4), false},
        {"alt item without a language",
         Packet("<dc:title><rdf:Alt><rdf:li>Lake</rdf:li></rdf:Alt></dc:title>"), "dc:title", "Lake",
         std::string("Lake\0", 5), false},
        {"resource", Packet("<xmp:BaseURL rdf:resource='https://example.org/'/>"), "xmp:BaseURL",
         "https://example.org/", std::string("https://example.org/\0", 21), false},
        {"struct by parseType",
         Packet("<Iptc4xmpCore:CreatorContactInfo rdf:parseType='Resource'>"
                "<Iptc4xmpCore:CiEmailWork>a@example.org</Iptc4xmpCore:CiEmailWork>"
                "</Iptc4xmpCore:CreatorContactInfo>",
                "xmlns:Iptc4xmpCore='http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/'"),
         "Iptc4xmpCore:CreatorContactInfo/Iptc4xmpCore:CiEmailWork", "a@example.org",
         std::string("a@example.org\0", 14), false},
        {"struct by description",
         Packet("<xmp:Thumb><rdf:Description><xmp:W>160</xmp:W></rdf:Description></xmp:Thumb>"),
         "xmp:Thumb/xmp:W", "160", std::string("160\0", 4), false},
        {"struct by attributes", Packet("<xmp:Thumb xmp:H='120'/>"), "xmp:Thumb/xmp:H", "120",
         std::string("120\0", 4), false},
        {"structs in a seq",
         Packet("<xmp:Shots><rdf:Seq><rdf:li><rdf:Description xmp:Lens='35mm'/></rdf:li>"
                "<rdf:li rdf:parseType='Resource'><xmp:Lens>50mm</xmp:Lens></rdf:li></rdf:Seq></xmp:Shots>"),
         "xmp:Shots/xmp:Lens", "35mm, 50mm",
         std::string("35mm\0"
                     "50mm\0",
                     10),
         true},
        // The key's prefix is the namespace's, whatever the packet calls it.
        {"own prefix of a known namespace",
         Packet("<ps:City>Kyoto</ps:City>", "xmlns:ps='http://ns.adobe.com/photoshop/1.0/'"),
         "photoshop:City", "Kyoto", std::string("Kyoto\0", 6), false},
        {"default namespace", Packet("<City xmlns='http://ns.adobe.com/photoshop/1.0/'>Nara</City>"),
         "photoshop:City", "Nara", std::string("Nara\0", 5), false},
        {"unknown namespace keeps the packet's prefix",
         Packet("<my:Mood>calm</my:Mood>", "xmlns:my='http://example.org/my/'"), "my:Mood", "calm",
         std::string("calm\0", 5), false},
        {"empty value", Packet("<xmp:Label></xmp:Label>"), "xmp:Label", "", std::string("\0", 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MetadataRecorder r = Read(c.packet);
        const auto* seen = r.Find(c.key);
        // On a missing key the message lists those found, which usually shows how the key came out
        // differently.
        ASSERT_NE(seen, nullptr) << ::testing::PrintToString(r.Keys());
        EXPECT_EQ(seen->value, c.value);
        EXPECT_EQ(seen->raw, c.raw);
        EXPECT_EQ(seen->list, c.list);
        EXPECT_EQ(seen->directory, kIfdXmp);
        EXPECT_EQ(seen->type, kTypeAscii);
        // The count is in bytes and includes the closing NULs, so the bag of "lake" and "snow,
        // peak" counts 5 + 11 = 16.
        EXPECT_EQ(seen->count, c.raw.size());
        // These packets are whole, so a note about stopping early would be wrong.
        EXPECT_EQ(r.Find(kXmpWarningKey), nullptr);
    }
}

TEST(XmpReader, AlternativesInOtherLanguagesFollowTheDefault) {
    // The default stands second in the packet, yet its entry has to come first. The other
    // languages follow in the packet's order, and the next property comes only after them.
    const MetadataRecorder r = Read(Packet(
        "<dc:title><rdf:Alt><rdf:li xml:lang='fr'>Lac</rdf:li><rdf:li xml:lang='x-default'>Lake</rdf:li>"
        "<rdf:li xml:lang='de-CH'>See</rdf:li></rdf:Alt></dc:title><xmp:Label>Red</xmp:Label>"));
    // The whole language code is kept in the key, region included.
    EXPECT_EQ(r.Keys(), (std::vector<std::string>{"dc:title", "dc:title-fr", "dc:title-de-CH", "xmp:Label"}));
    EXPECT_EQ(r.Value("dc:title-fr"), "Lac");
    EXPECT_EQ(r.Value("dc:title-de-CH"), "See");
    // Without a default, each language has its own key and none has the
    // property's alone.
    const MetadataRecorder none =
        Read(Packet("<dc:title><rdf:Alt><rdf:li xml:lang='fr'>Lac</rdf:li>"
                    "<rdf:li xml:lang='de'>See</rdf:li></rdf:Alt></dc:title>"));
    EXPECT_EQ(none.Keys(), (std::vector<std::string>{"dc:title-fr", "dc:title-de"}));
}

TEST(XmpReader, PropertiesInTheOrderOfThePacketAcrossDescriptions) {
    // The rating is an attribute and the label an element of the same Description: attributes come
    // first. The second Description continues the list and does not start it anew.
    std::string packet =
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
        "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='2'><xmp:Label>Blue</xmp:Label>"
        "</rdf:Description><rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'>"
        "<dc:format>image/jpeg</dc:format></rdf:Description></rdf:RDF></x:xmpmeta>";
    EXPECT_EQ(Read(packet).Keys(), (std::vector<std::string>{"xmp:Rating", "xmp:Label", "dc:format"}));
    // A packet without x:xmpmeta around its RDF is read the same.
    packet = packet.substr(packet.find("<rdf:RDF"));
    // The start of the wrapper is cut off above and its end tag here, because an end tag left
    // alone would make the packet malformed.
    packet = packet.substr(0, packet.find("</x:xmpmeta>"));
    EXPECT_EQ(Read(packet).Keys(), (std::vector<std::string>{"xmp:Rating", "xmp:Label", "dc:format"}));
}

TEST(XmpReader, PaddingAfterThePacketIsNoDamage) {
    std::string packet = Packet("<xmp:Label>Red</xmp:Label>");
    // Writers leave such room to edit a packet in place. The NULs added after the spaces are not
    // legal XML characters, so they must not reach the parser as content.
    packet += std::string(2048, ' ');
    packet += std::string(16, '\0');
    const MetadataRecorder r = Read(packet);
    EXPECT_EQ(r.Keys(), (std::vector<std::string>{"xmp:Label"}));
}

// A packet that is damaged or built to hurt keeps what came before the
// damage, and says that it stopped in a note after them.
TEST(XmpReader, DamagedAndHostilePacketsKeepWhatCameBefore) {
    // This property stands ahead of the damage in the packets below, so its entry shows that
    // earlier results survive.
    const std::string before = "<xmp:Label>Red</xmp:Label>";
    std::string deep;
    // These elements are never closed. The reader has to stop at its depth limit, long before it
    // would meet the end tags that do not match.
    for (int i = 0; i < 10000; ++i) deep += "<xmp:N>";
    std::string many;
    // The loop includes the limit itself and so makes one element too many, even without counting
    // those of the packet around them.
    for (size_t i = 0; i <= kMaxXmpElements; ++i) many += "<xmp:E/>";
    struct Case {
        const char* what;
        std::string packet;
        // An empty text means the packet is read whole and leaves no note.
        const char* why;          // in the note
        bool keepsBefore = true;  // a DTD comes before every property
    };
    // Entity c stands for ten of b and each b for ten of a, a hundred copies from one reference,
    // so the reader stops at the declaration, before a property is seen. A DTD that is only
    // referenced declares nothing and does no harm. Of the byte rows, C3 needs a continuation byte
    // and 28 is none, and C0 AF is an overlong form of "/". The unterminated packet is cut before
    // the Description's end tag.
    const Case cases[] = {
        {"billion laughs",
         "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'hahahahahahahahahahaha'>"
         "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>" +
             Packet(before + "<xmp:Nick>&c;</xmp:Nick>"),
         "entity declaration", false},
        {"external entity",
         "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>" +
             Packet(before + "<xmp:Nick>&e;</xmp:Nick>"),
         "entity declaration", false},
        {"external DTD only",
         "<?xml version='1.0'?><!DOCTYPE x SYSTEM 'file:///etc/passwd'>" + Packet(before), ""},
        {"undeclared entity", Packet(before + "<xmp:Nick>&e;</xmp:Nick>"), "undefined entity"},
        {"deep nesting", Packet(before + deep), "deeper than 64"},
        {"too many elements", Packet(before + many), "more than 100000 elements"},
        {"broken UTF-8", Packet(before + "<xmp:Nick>caf\xC3\x28</xmp:Nick>"), "not well-formed"},
        {"overlong UTF-8", Packet(before + "<xmp:Nick>\xC0\xAF</xmp:Nick>"), "not well-formed"},
        {"unterminated tag",
         Packet(before).substr(0, Packet(before).find("</rdf:Description>")) + "<xmp:Nick>x", "at line 1"},
        {"mismatched tag", Packet(before + "<xmp:Nick>x</xmp:Other>"), "mismatched tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MetadataRecorder r = Read(c.packet);
        ASSERT_FALSE(r.seen.empty());
        // A passwd file usually begins with "root:", so this text in a value would mean that the
        // external entity had been opened.
        for (const auto& seen : r.seen) EXPECT_EQ(seen.value.find("root:"), std::string::npos) << seen.value;
        // The element in which the parse fails must not appear with part of its value. In the row
        // with only an external DTD there is no such element.
        EXPECT_EQ(r.Value("xmp:Nick"), "<none>");
        if (*c.why == '\0') {
            // A DTD that is never read declares nothing: the packet is whole.
            EXPECT_EQ(r.Keys(), (std::vector<std::string>{"xmp:Label"}));
            continue;
        }
        if (c.keepsBefore) {
            EXPECT_EQ(r.seen.front().key, "xmp:Label");
            EXPECT_EQ(r.seen.front().value, "Red");
        } else {
            // Only the note is left, as the parse ended ahead of the first property.
            EXPECT_EQ(r.seen.size(), 1u);
        }
        const auto* note = r.Find(kXmpWarningKey);
        ASSERT_NE(note, nullptr);
        // Find returns the first match, so comparing addresses proves both that the note comes
        // last and that it is the only one.
        EXPECT_EQ(&r.seen.back(), note);
        EXPECT_NE(note->value.find(c.why), std::string::npos) << note->value;
    }
}

TEST(XmpReader, APacketPastItsLimitIsReadUpToIt) {
    // A value of more than 16 MiB: the properties before it are kept, the
    // rest of the packet is not read.
    std::string packet = Packet("<xmp:Label>Red</xmp:Label><xmp:Huge>" +
                                std::string(kMaxXmpPacketBytes, 'a') + "</xmp:Huge><xmp:After>x</xmp:After>");
    // The value alone is as long as the packet limit, so reading ends inside it. An element that
    // was not closed gives no entry, and the one after it is never reached.
    const MetadataRecorder r = Read(packet);
    EXPECT_EQ(r.Value("xmp:Label"), "Red");
    EXPECT_EQ(r.Find("xmp:Huge"), nullptr);
    EXPECT_EQ(r.Find("xmp:After"), nullptr);
    ASSERT_NE(r.Find(kXmpWarningKey), nullptr);
    // The note names the limit, so a reader of the output can tell this stop from malformed XML.
    EXPECT_NE(r.Value(kXmpWarningKey).find("16 MiB"), std::string::npos);
}

TEST(XmpReader, AValuePastItsLimitIsCutAtACharacter) {
    // "é" is two bytes: the cut falls inside one at an odd limit, and the
    // text is cut before it.
    std::string text = "a";
    while (text.size() < kMaxXmpValueBytes + 10) text += "\xC3\xA9";
    // After the leading "a", characters end at the odd lengths 1, 3, 5 and so on. An even limit
    // therefore falls between the two bytes of an "é", and the value must come out one byte
    // shorter than the limit.
    const MetadataRecorder r = Read(Packet("<xmp:Long>" + text + "</xmp:Long>"));
    const auto* seen = r.Find("xmp:Long");
    ASSERT_NE(seen, nullptr);
    EXPECT_LE(seen->value.size(), kMaxXmpValueBytes);
    // No more than one byte may be lost, since the longest character here has two.
    EXPECT_GE(seen->value.size(), kMaxXmpValueBytes - 1);
    EXPECT_EQ(seen->value, text.substr(0, seen->value.size()));
    // C3 is the first byte of "é"; as the last byte of the value it would be half a character.
    EXPECT_NE(static_cast<uint8_t>(seen->value.back()), 0xC3);
}

// A second packet as an extension carries it: a full RDF document of its own, but without the
// GUID, which is passed to the reader separately.
std::string Extension(std::string_view body) {
    return "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description xmlns:xmp='http://ns.adobe.com/xap/1.0/'>" +
           std::string(body) + "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

TEST(XmpReader, AnExtensionJoinsOnlyTheMainPacketThatNamesIt) {
    // The main packet names its extension by GUID in the xmpNote:HasExtendedXMP property. The
    // extension's entries are given only if its own GUID is the same.
    const std::string main = Packet("<xmp:Label>Red</xmp:Label>",
                                    "xmlns:xmpNote='http://ns.adobe.com/xmp/note/' "
                                    "xmpNote:HasExtendedXMP='0123456789ABCDEF0123456789ABCDEF'");
    const std::string extension = Extension("<xmp:Big>lots</xmp:Big>");
    struct Case {
        const char* what;
        bool extensionFirst;
        const char* guid;
        bool joined;
    };
    // The blocks may come in either order, so an extension read first has to be held until the
    // main packet shows whether it belongs. Letter case in the GUID makes no difference, and an
    // extension without a GUID is not joined on the assumption that it must be the right one.
    const Case cases[] = {
        {"after the main packet", false, "0123456789ABCDEF0123456789ABCDEF", true},
        {"before the main packet", true, "0123456789ABCDEF0123456789ABCDEF", true},
        {"in lowercase", false, "0123456789abcdef0123456789abcdef", true},
        {"another packet's", false, "FEDCBA9876543210FEDCBA9876543210", false},
        {"another packet's, first", true, "FEDCBA9876543210FEDCBA9876543210", false},
        {"no GUID", false, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetadataRecorder r;
        XmpReader reader;
        // One reader must take both packets, because the named GUID and a waiting extension are
        // remembered between the two calls.
        if (c.extensionFirst) reader.ReadExtension(Bytes(extension), c.guid, r);
        reader.ReadMain(Bytes(main), r);
        if (!c.extensionFirst) reader.ReadExtension(Bytes(extension), c.guid, r);
        // The main packet's own property appears in each row, whether or not the extension is
        // joined.
        EXPECT_EQ(r.Value("xmp:Label"), "Red");
        EXPECT_EQ(r.Find("xmp:Big") != nullptr, c.joined);
    }
    // A main packet that names no extension takes none.
    MetadataRecorder r;
    XmpReader reader;
    reader.ReadMain(Bytes(Packet("<xmp:Label>Red</xmp:Label>")), r);
    // Here both sides are empty, the named GUID and the one passed in. That must not count as a
    // match.
    reader.ReadExtension(Bytes(extension), "", r);
    EXPECT_EQ(r.Find("xmp:Big"), nullptr);
}

// A context keeps one parser for all its packets: a parse stopped by the
// reader (an entity declaration, nesting too deep), one stopped by the
// parser's own error, and one of a packet large enough that the parser is
// freed after it must each leave the next packet read as a fresh parser
// reads it.
TEST(XmpReader, OneParserReadsEachPacketAsAFreshOneDoes) {
    std::string deep;
    // A hundred levels are enough to pass the depth limit of 64.
    for (int i = 0; i < 100; ++i) deep += "<xmp:N>";
    // 300 KiB in one value, which makes this packet far larger than its neighbours.
    const std::string big(size_t{300} << 10, 'b');
    // Each packet that stops a parse or is very large has an ordinary one after it, where state
    // left behind would show. That could be an open element, a half-read text, a pending language
    // or an error that was not reset.
    const std::string packets[] = {
        Packet("<xmp:Label>Red</xmp:Label>", "xmp:Rating='4'"),
        "<?xml version='1.0'?><!DOCTYPE x [<!ENTITY a 'ha'>]>" + Packet("<xmp:Nick>&a;</xmp:Nick>"),
        Packet("<dc:title><rdf:Alt><rdf:li xml:lang='de'>Boote</rdf:li></rdf:Alt></dc:title>"),
        Packet("<xmp:Label>Red</xmp:Label>" + deep),
        Packet("<dc:subject><rdf:Bag><rdf:li>lake</rdf:li><rdf:li>snow</rdf:li></rdf:Bag></dc:subject>"),
        Packet("<xmp:Nick>x</xmp:Other>"),
        Packet("<xmp:Label>Blue</xmp:Label>"),
        Packet("<xmp:Big>" + big + "</xmp:Big>"),
        Packet("<xmp:Label>Green</xmp:Label>"),
    };
    // Declared outside the loop, so it outlives the readers that borrow it.
    XmpParser shared;
    for (const std::string& packet : packets) {
        SCOPED_TRACE(packet.substr(0, 200));
        MetadataRecorder kept;
        // The reader is new for each packet and only the parser is shared, so a difference from
        // the fresh result must come from the parser.
        XmpReader(&shared).ReadMain(Bytes(packet), kept);
        const MetadataRecorder fresh = Read(packet);
        ASSERT_FALSE(fresh.seen.empty());
        // Equal keys mean equal numbers of entries, which makes the indexing below valid. Notes
        // are among the entries, so their texts, with any position in them, must agree too.
        ASSERT_EQ(kept.Keys(), fresh.Keys());
        for (size_t i = 0; i < fresh.seen.size(); ++i) {
            EXPECT_EQ(kept.seen[i].value, fresh.seen[i].value);
            EXPECT_EQ(kept.seen[i].raw, fresh.seen[i].raw);
        }
    }
}

TEST(XmpReader, GuidsCompareWithoutCase) {
    // Only the case of letters is ignored. A GUID that is the beginning of a longer one is not the
    // same, and two empty ones do not match, so a missing GUID never identifies anything.
    EXPECT_TRUE(SameGuid("ABCDEF0123", "abcdef0123"));
    EXPECT_FALSE(SameGuid("ABCDEF0123", "ABCDEF0124"));
    EXPECT_FALSE(SameGuid("ABC", "ABCD"));
    EXPECT_FALSE(SameGuid("", ""));
}

}  // namespace
}  // namespace vkb
