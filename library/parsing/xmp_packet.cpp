#include "parsing/xmp_packet.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "parsing/xmp_limits.h"
#include "parsing/xmp_namespaces.h"

namespace vkb {

namespace {

// Expat hands names as "URI\1local\1prefix" (the prefix when the packet
// used one): \1 is no character of an XML 1.0 document, not even as a
// reference, so it cannot occur in a namespace name and splitting at it
// is exact.
constexpr char kSeparator = '\x01';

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

// "prefix:local", the prefix the conventional one for the namespace where
// the table knows it.
std::string KeyOf(const Name& name) {
    std::string_view prefix = ConventionalPrefix(name.uri);
    if (prefix.empty()) prefix = name.prefix.empty() ? std::string_view("ns") : name.prefix;
    std::string key(prefix);
    key += ':';
    key += name.local;
    return key;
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

struct Frame {
    FrameKind kind = FrameKind::kOuter;
    std::string path;  // kValue, kArray: the property's key; kStruct, kDescription: the prefix of its fields
    std::string text;  // kValue: the character data so far
    std::string lang;  // kValue: an Alt item's xml:lang
    bool inArray = false;      // a Bag or Seq lies on the way here
    bool alt = false;          // kArray: an Alt; kValue: an Alt's item
    bool hasChildren = false;  // kValue: a node or field was found, so the text is only white space
    bool valueGiven = false;   // kValue: an attribute gave its value (rdf:resource, field attributes)
};

class PacketReader {
public:
    PacketReader() : parser_(XML_ParserCreateNS(nullptr, kSeparator), &XML_ParserFree) {}

    XmpPacket Read(std::span<const uint8_t> bytes) {
        XML_Parser parser = parser_.get();
        if (parser == nullptr) {
            packet_.damage = "no memory for the XML parser";
            return std::move(packet_);
        }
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
        XML_StopParser(parser_.get(), XML_FALSE);
    }

    void OnStart(const XML_Char* rawName, const XML_Char** attributes) {
        if (++elements_ > kMaxXmpElements) return Stop("more than 100000 elements");
        if (stack_.size() >= static_cast<size_t>(kMaxXmpDepth)) return Stop("elements nested deeper than 64");
        const Name name = SplitName(rawName);
        Frame frame;
        if (stack_.empty()) {
            frame.kind = IsRdf(name, "Description") ? FrameKind::kDescription : FrameKind::kOuter;
        } else {
            Frame& parent = stack_.back();
            frame.inArray = parent.inArray;
            switch (parent.kind) {
                case FrameKind::kOuter:
                    frame.kind = IsRdf(name, "Description") ? FrameKind::kDescription : FrameKind::kOuter;
                    break;
                case FrameKind::kDescription:
                case FrameKind::kStruct:
                    frame.kind = FrameKind::kValue;
                    frame.path = parent.path + KeyOf(name);
                    break;
                case FrameKind::kValue:
                    parent.hasChildren = true;
                    frame.path = parent.path;
                    if (IsRdf(name, "Bag") || IsRdf(name, "Seq")) {
                        frame.kind = FrameKind::kArray;
                        frame.inArray = true;
                    } else if (IsRdf(name, "Alt")) {
                        frame.kind = FrameKind::kArray;
                        frame.alt = true;
                    } else if (IsRdf(name, "Description")) {
                        frame.kind = FrameKind::kStruct;
                        frame.path += '/';
                    } else {
                        frame.kind = FrameKind::kSkipped;
                    }
                    break;
                case FrameKind::kArray:
                    frame.kind = IsRdf(name, "li") ? FrameKind::kValue : FrameKind::kSkipped;
                    frame.path = parent.path;
                    frame.alt = parent.alt;
                    break;
                case FrameKind::kSkipped:
                    frame.kind = FrameKind::kSkipped;
                    break;
            }
        }
        if (frame.kind == FrameKind::kDescription || frame.kind == FrameKind::kStruct ||
            frame.kind == FrameKind::kValue)
            ReadAttributes(frame, attributes);
        stack_.push_back(std::move(frame));
    }

    // A description's attributes are properties (fields of a struct);
    // a value element's are its language, its resource, its parse type or,
    // as a shorthand, the fields of the struct it is.
    void ReadAttributes(Frame& frame, const XML_Char** attributes) {
        for (; attributes[0] != nullptr; attributes += 2) {
            const Name name = SplitName(attributes[0]);
            const std::string_view value = attributes[1];
            if (name.uri == kXmlNamespace) {
                if (name.local == "lang") frame.lang = value;
                continue;
            }
            if (name.uri == kRdfNamespace) {
                if (frame.kind != FrameKind::kValue) continue;
                if (name.local == "resource") {
                    Add(frame.path, value, frame);
                    frame.valueGiven = true;
                } else if (name.local == "parseType" && value == "Resource") {
                    frame.kind = FrameKind::kStruct;
                    frame.path += '/';
                }
                continue;
            }
            if (name.uri.empty()) continue;  // unqualified: no property of RDF
            if (frame.kind == FrameKind::kValue) {
                Add(frame.path + '/' + KeyOf(name), value, frame);
                frame.valueGiven = true;
            } else {
                Add(frame.path + KeyOf(name), value, frame);
            }
        }
    }

    void OnEnd() {
        if (stack_.empty()) return;
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.kind == FrameKind::kValue && !frame.hasChildren && !frame.valueGiven)
            Add(frame.path, frame.text, frame);
        if (stack_.empty()) rootClosed_ = true;
    }

    void OnText(std::string_view text) {
        if (stack_.empty()) return;
        Frame& frame = stack_.back();
        if (frame.kind != FrameKind::kValue || frame.hasChildren) return;
        if (frame.text.size() >= kMaxXmpValueBytes) return;
        const size_t room = kMaxXmpValueBytes - frame.text.size();
        // Cut at a character's start, so that the text stays UTF-8.
        size_t take = std::min(room, text.size());
        while (take < text.size() && take > 0 && (static_cast<uint8_t>(text[take]) & 0xC0) == 0x80) --take;
        frame.text.append(text.substr(0, take));
    }

    // One value of the property `key`, as the frame that holds it says.
    void Add(const std::string& key, std::string_view text, const Frame& where) {
        auto found = index_.find(key);
        if (found == index_.end()) {
            if (packet_.properties.size() >= kMaxXmpProperties) return Stop("more than 65535 properties");
            found = index_.emplace(key, packet_.properties.size()).first;
            packet_.properties.push_back({key, {}, false, false});
        }
        XmpProperty& property = packet_.properties[found->second];
        property.array = property.array || where.inArray;
        property.alt = property.alt || where.alt;
        if (property.items.size() >= kMaxXmpItems) return;
        property.items.push_back(
            {std::string(text.substr(0, kMaxXmpValueBytes)), where.alt ? where.lang : ""});
    }

    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser_;
    XmpPacket packet_;
    std::vector<Frame> stack_;
    std::unordered_map<std::string, size_t> index_;
    size_t elements_ = 0;
    bool rootClosed_ = false;
};

}  // namespace

XmpPacket ParseXmpPacket(std::span<const uint8_t> bytes) {
    PacketReader reader;
    return reader.Read(bytes);
}

std::string_view XmpFirstText(const XmpPacket& packet, std::string_view key) {
    for (const XmpProperty& property : packet.properties)
        if (property.key == key && !property.items.empty()) return property.items.front().text;
    return {};
}

}  // namespace vkb
