#pragma once

// An XMP packet read into its properties: the RDF of the packet flattened
// to one property per leaf, keyed "prefix:Name", a struct's fields as
// "prefix:Struct/prefix:Field", with the items of arrays in their order.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exif/byte_arena.h"

struct XML_ParserStruct;  // expat's, behind XML_Parser

namespace vkb {

// Keys and texts view the packet's arena: they live as long as the packet.
struct XmpItem {
    std::string_view text;  // UTF-8, at most kMaxXmpValueBytes
    std::string_view lang;  // xml:lang of an Alt's item; empty elsewhere
};

struct XmpProperty {
    std::string_view key;  // "dc:subject", "Iptc4xmpCore:CreatorContactInfo/Iptc4xmpCore:CiEmailWork"
    std::span<const XmpItem> items;
    bool array = false;  // an rdf:Bag or rdf:Seq lies on its way (its value is a list)
    bool alt = false;    // its items are an rdf:Alt's: alternatives, not a list
};

struct XmpPacket {
    std::vector<XmpProperty> properties;  // in the order their first value was met
    // Why the parse stopped before the end of the packet; empty when it
    // did not. The properties are those read before.
    std::string damage;
    // What the properties view: the items of all of them, each property's
    // together, and the bytes of their keys and texts.
    std::vector<XmpItem> items;
    ByteArena texts;
};

// Reads `bytes` (UTF-8 or UTF-16 XML, as its parser detects) without ever
// expanding an entity or reading anything outside the packet.
XmpPacket ParseXmpPacket(std::span<const uint8_t> bytes);

// The XML parser of packets, kept to be reset for the next one, as a
// context keeps it from one Open to the next: making and freeing one per
// packet cost 3.8 of the 46.6 us of an Open of Nikon_D70.jpg.
class XmpParser {
public:
    XmpParser() = default;
    ~XmpParser();
    XmpParser(const XmpParser&) = delete;
    XmpParser& operator=(const XmpParser&) = delete;

    // As ParseXmpPacket.
    XmpPacket Parse(std::span<const uint8_t> bytes);

private:
    ::XML_ParserStruct* parser_ = nullptr;
};

// The first item's text of property `key`, or empty.
std::string_view XmpFirstText(const XmpPacket& packet, std::string_view key);

}  // namespace vkb
