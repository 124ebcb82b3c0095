#include "parsing/xmp_packet.h"

#include <expat.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <random>
#include <string_view>

#include "parsing/xmp_key_index.h"
#include "parsing/xmp_limits.h"
#include "parsing/xmp_namespaces.h"

namespace vkb {

namespace {

// Expat hands names as "URI\1local\1prefix" (the prefix when the packet
// used one): \1 is no character of an XML 1.0 document, not even as a
// reference, so it cannot occur in a namespace name and splitting at it
// is exact.
constexpr char kSeparator = '\x01';

// The largest packet after which the parser is kept for the next one.
constexpr size_t kMaxKeptParserPacketBytes = size_t{256} << 10;

struct Name {
    std::string_view uri;  // empty for an attribute without a namespace
    std::string_view local;
    std::string_view prefix;
};

Name SplitName(std::string_view name) {
    Name split;
    const size_t first = name.find(kSeparator);
    if (first == std::string_view::npos) {
        split.local = name;
        return split;
    }
    split.uri = name.substr(0, first);
    std::string_view rest = name.substr(first + 1);
    const size_t second = rest.find(kSeparator);
    if (second != std::string_view::npos) {
        split.prefix = rest.substr(second + 1);
        rest = rest.substr(0, second);
    }
    split.local = rest;
    return split;
}

bool IsRdf(const Name& name, std::string_view local) {
    return name.uri == kRdfNamespace && name.local == local;
}

// Appends "prefix:local", the prefix the conventional one for the
// namespace where the table knows it.
void AppendKey(std::string& to, const Name& name) {
    std::string_view prefix = ConventionalPrefix(name.uri);
    if (prefix.empty()) prefix = name.prefix.empty() ? std::string_view("ns") : name.prefix;
    to.append(prefix).append(1, ':').append(name.local);
}

// What an open element is in the RDF of a packet.
enum class FrameKind {
    kOuter,        // x:xmpmeta, rdf:RDF: around the descriptions
    kDescription,  // a top-level rdf:Description: its children and attributes are properties
    kValue,        // a property, a struct's field or an array's rdf:li: a value or a node holding one
    kArray,        // rdf:Bag, rdf:Seq, rdf:Alt
    kStruct,       // the fields of a struct (rdf:Description or rdf:parseType="Resource")
    kSkipped,      // what RDF does not put here, with all it holds
};

// An open element. Its path (kValue, kArray: the property's key; kStruct,
// kDescription: the prefix of its fields) is the first pathEnd bytes of the
// reader's one path, which each child extends: a frame holds no string.
struct Frame {
    FrameKind kind = FrameKind::kOuter;
    uint32_t pathEnd = 0;
    std::string_view lang;     // kValue: an Alt item's xml:lang, in the packet's arena
    bool inArray = false;      // a Bag or Seq lies on the way here
    bool alt = false;          // kArray: an Alt; kValue: an Alt's item
    bool hasChildren = false;  // kValue: a node or field was found, so the text is only white space
    bool valueGiven = false;   // kValue: an attribute gave its value (rdf:resource, field attributes)
};

// A property while the packet is read: its items are gathered in the order
// they come, whatever property they are of, and put together at the end.
struct PropertyFacts {
    std::string_view key;
    uint32_t items = 0;
    bool array = false;
    bool alt = false;
};

struct PendingItem {
    uint32_t property;
    XmpItem item;
};

// Expat draws a hash salt from the system's random source for each parser
// it makes; that cost 3.4 of the 36 us of a parse of Nikon_D70.jpg's
// packet. One salt drawn per process keeps the parser's hash tables
// unpredictable to a packet's writer without a draw per packet. 0 where
// the system has no random device: expat then draws its own, as before.
unsigned long HashSalt() {
    static const unsigned long salt = []() -> unsigned long {
        try {
            std::random_device source;
            // Two shifts of 16: as wide as the type is, 32 or 64 bits.
            const unsigned long drawn = (static_cast<unsigned long>(source()) << 16 << 16) ^ source();
            return drawn | 1;  // expat takes 0 for "draw one"
        } catch (const std::exception&) {
            return 0;
        }
    }();
    return salt;
}

// One packet's read, through a parser made or reset for it.
class PacketReader {
public:
    explicit PacketReader(XML_Parser parser) : parser_(parser) {}

    XmpPacket Read(std::span<const uint8_t> bytes) {
        XML_Parser parser = parser_;
        if (parser == nullptr) {
            packet_.damage = "no memory for the XML parser";
            return std::move(packet_);
        }
        if (const unsigned long salt = HashSalt(); salt != 0) XML_SetHashSalt(parser, salt);
        XML_SetUserData(parser, this);
        XML_SetReturnNSTriplet(parser, 1);
        XML_SetElementHandler(parser, &PacketReader::Start, &PacketReader::End);
        XML_SetCharacterDataHandler(parser, &PacketReader::Text);
        // A packet never needs a DTD: an entity declared in one is a way to
        // grow a few bytes into gigabytes, so the first one ends the parse,
        // and nothing outside the packet is ever fetched.
        XML_SetEntityDeclHandler(parser, &PacketReader::EntityDeclaration);
        XML_SetExternalEntityRefHandler(parser, &PacketReader::ExternalEntity);
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

        const bool cut = bytes.size() > kMaxXmpPacketBytes;
        const size_t size = std::min(bytes.size(), kMaxXmpPacketBytes);
        const auto status =
            XML_Parse(parser, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(size), XML_TRUE);
        if (status != XML_STATUS_OK && packet_.damage.empty() && !rootClosed_) {
            // Writers pad a packet after its root, and some end it with
            // NULs: what follows the root is no damage to its properties.
            packet_.damage = XML_ErrorString(XML_GetErrorCode(parser));
            packet_.damage += " at line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                              std::to_string(XML_GetCurrentColumnNumber(parser));
        }
        if (cut && !rootClosed_)
            packet_.damage = "packet longer than 16 MiB: only its first 16 MiB read (" + packet_.damage + ")";
        GatherItems();
        return std::move(packet_);
    }

private:
    static void Start(void* self, const XML_Char* name, const XML_Char** attributes) {
        static_cast<PacketReader*>(self)->OnStart(name, attributes);
    }
    static void End(void* self, const XML_Char* /*name*/) { static_cast<PacketReader*>(self)->OnEnd(); }
    static void Text(void* self, const XML_Char* text, int length) {
        static_cast<PacketReader*>(self)->OnText(std::string_view(text, static_cast<size_t>(length)));
    }
    static void EntityDeclaration(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<PacketReader*>(self)->Stop("entity declaration: entities are not expanded");
    }
    static int ExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                              const XML_Char*) {
        return XML_STATUS_ERROR;
    }

    void Stop(std::string why) {
        if (packet_.damage.empty()) packet_.damage = std::move(why);
        XML_StopParser(parser_, XML_FALSE);
    }

    std::string_view PathOf(const Frame& frame) const {
        return std::string_view(path_).substr(0, frame.pathEnd);
    }

    void OnStart(const XML_Char* rawName, const XML_Char** attributes) {
        if (++elements_ > kMaxXmpElements) return Stop("more than 100000 elements");
        if (stack_.size() >= static_cast<size_t>(kMaxXmpDepth)) return Stop("elements nested deeper than 64");
        const Name name = SplitName(rawName);
        Frame frame;
        if (stack_.empty()) {
            frame.kind = IsRdf(name, "Description") ? FrameKind::kDescription : FrameKind::kOuter;
            path_.clear();
        } else {
            Frame& parent = stack_.back();
            path_.resize(parent.pathEnd);
            frame.inArray = parent.inArray;
            switch (parent.kind) {
                case FrameKind::kOuter:
                    frame.kind = IsRdf(name, "Description") ? FrameKind::kDescription : FrameKind::kOuter;
                    break;
                case FrameKind::kDescription:
                case FrameKind::kStruct:
                    frame.kind = FrameKind::kValue;
                    AppendKey(path_, name);
                    break;
                case FrameKind::kValue:
                    parent.hasChildren = true;
                    if (IsRdf(name, "Bag") || IsRdf(name, "Seq")) {
                        frame.kind = FrameKind::kArray;
                        frame.inArray = true;
                    } else if (IsRdf(name, "Alt")) {
                        frame.kind = FrameKind::kArray;
                        frame.alt = true;
                    } else if (IsRdf(name, "Description")) {
                        frame.kind = FrameKind::kStruct;
                        path_ += '/';
                    } else {
                        frame.kind = FrameKind::kSkipped;
                    }
                    break;
                case FrameKind::kArray:
                    frame.kind = IsRdf(name, "li") ? FrameKind::kValue : FrameKind::kSkipped;
                    frame.alt = parent.alt;
                    break;
                case FrameKind::kSkipped:
                    frame.kind = FrameKind::kSkipped;
                    break;
            }
        }
        frame.pathEnd = static_cast<uint32_t>(path_.size());
        if (frame.kind == FrameKind::kValue) text_.clear();
        if (frame.kind == FrameKind::kDescription || frame.kind == FrameKind::kStruct ||
            frame.kind == FrameKind::kValue)
            ReadAttributes(frame, attributes);
        stack_.push_back(frame);
    }

    // A description's attributes are properties (fields of a struct);
    // a value element's are its language, its resource, its parse type or,
    // as a shorthand, the fields of the struct it is.
    void ReadAttributes(Frame& frame, const XML_Char** attributes) {
        for (; attributes[0] != nullptr; attributes += 2) {
            const Name name = SplitName(attributes[0]);
            const std::string_view value = attributes[1];
            if (name.uri == kXmlNamespace) {
                if (name.local == "lang") frame.lang = packet_.texts.StoreText(value);
                continue;
            }
            if (name.uri == kRdfNamespace) {
                if (frame.kind != FrameKind::kValue) continue;
                if (name.local == "resource") {
                    Add(PathOf(frame), value, frame);
                    frame.valueGiven = true;
                } else if (name.local == "parseType" && value == "Resource") {
                    frame.kind = FrameKind::kStruct;
                    path_ += '/';
                    ++frame.pathEnd;
                }
                continue;
            }
            if (name.uri.empty()) continue;  // unqualified: no property of RDF
            // The field's key is built behind the frame's path and taken
            // back after.
            if (frame.kind == FrameKind::kValue) {
                path_ += '/';
                AppendKey(path_, name);
                Add(path_, value, frame);
                frame.valueGiven = true;
            } else {
                AppendKey(path_, name);
                Add(path_, value, frame);
            }
            path_.resize(frame.pathEnd);
        }
    }

    void OnEnd() {
        if (stack_.empty()) return;
        const Frame frame = stack_.back();
        stack_.pop_back();
        if (frame.kind == FrameKind::kValue && !frame.hasChildren && !frame.valueGiven) {
            path_.resize(frame.pathEnd);
            Add(path_, text_, frame);
        }
        if (stack_.empty()) rootClosed_ = true;
    }

    // The text of the innermost value: no other frame's text is ever used
    // (a value with a child is a node), so one buffer holds it.
    void OnText(std::string_view text) {
        if (stack_.empty()) return;
        const Frame& frame = stack_.back();
        if (frame.kind != FrameKind::kValue || frame.hasChildren) return;
        if (text_.size() >= kMaxXmpValueBytes) return;
        const size_t room = kMaxXmpValueBytes - text_.size();
        // Cut at a character's start, so that the text stays UTF-8.
        size_t take = std::min(room, text.size());
        while (take < text.size() && take > 0 && (static_cast<uint8_t>(text[take]) & 0xC0) == 0x80) --take;
        text_.append(text.substr(0, take));
    }

    // One value of the property `key`, as the frame that holds it says.
    void Add(std::string_view key, std::string_view text, const Frame& where) {
        const size_t hash = XmpKeyIndex::Hash(key);
        uint32_t found = index_.Find(key, hash, [this](uint32_t i) { return properties_[i].key; });
        if (found == XmpKeyIndex::kAbsent) {
            if (properties_.size() >= kMaxXmpProperties) return Stop("more than 65535 properties");
            found = static_cast<uint32_t>(properties_.size());
            properties_.push_back({packet_.texts.StoreText(key)});
            index_.Insert(hash, found);
        }
        PropertyFacts& property = properties_[found];
        property.array = property.array || where.inArray;
        property.alt = property.alt || where.alt;
        if (property.items >= kMaxXmpItems) return;
        ++property.items;
        pending_.push_back({found,
                            {packet_.texts.StoreText(text.substr(0, kMaxXmpValueBytes)),
                             where.alt ? where.lang : std::string_view()}});
    }

    // Each property's items together, in their order: a counting sort of
    // the items by property.
    void GatherItems() {
        std::vector<uint32_t> next(properties_.size());
        uint32_t at = 0;
        for (size_t i = 0; i < properties_.size(); ++i) {
            next[i] = at;
            at += properties_[i].items;
        }
        packet_.items.resize(pending_.size());
        for (const PendingItem& pending : pending_) packet_.items[next[pending.property]++] = pending.item;
        packet_.properties.reserve(properties_.size());
        const XmpItem* first = packet_.items.data();
        for (const PropertyFacts& property : properties_) {
            packet_.properties.push_back(
                {property.key, {first, property.items}, property.array, property.alt});
            first += property.items;
        }
    }

    XML_Parser parser_;
    XmpPacket packet_;
    std::vector<Frame> stack_;
    std::string path_;  // the innermost frame's path, and the key being built behind it
    std::string text_;  // the innermost value's text so far
    std::vector<PropertyFacts> properties_;
    std::vector<PendingItem> pending_;
    XmpKeyIndex index_;
    size_t elements_ = 0;
    bool rootClosed_ = false;
};

}  // namespace

XmpPacket ParseXmpPacket(std::span<const uint8_t> bytes) {
    XmpParser parser;
    return parser.Parse(bytes);
}

XmpParser::~XmpParser() {
    if (parser_ != nullptr) XML_ParserFree(parser_);
}

XmpPacket XmpParser::Parse(std::span<const uint8_t> bytes) {
    if (parser_ != nullptr && !XML_ParserReset(parser_, nullptr)) {
        XML_ParserFree(parser_);
        parser_ = nullptr;
    }
    if (parser_ == nullptr) parser_ = XML_ParserCreateNS(nullptr, kSeparator);
    XmpPacket packet = PacketReader(parser_).Read(bytes);
    // A reset parser keeps the pools its names and attributes took: after
    // a packet larger than real ones it is freed, so that a context never
    // holds what a hostile packet made it take.
    if (bytes.size() > kMaxKeptParserPacketBytes && parser_ != nullptr) {
        XML_ParserFree(parser_);
        parser_ = nullptr;
    }
    return packet;
}

std::string_view XmpFirstText(const XmpPacket& packet, std::string_view key) {
    for (const XmpProperty& property : packet.properties)
        if (property.key == key && !property.items.empty()) return property.items.front().text;
    return {};
}

}  // namespace vkb
