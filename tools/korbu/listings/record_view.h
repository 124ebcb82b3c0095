#pragma once

// The record of a file as the library hands it out (vkbContextRecord): one
// JSON object, taken apart where it stands, without copies, so that korbu
// can choose among its members (-t) and lay them out as a table. The
// members keep their JSON texts: what korbu writes of them is what the
// library wrote.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korbu {

// One member of a JSON object: its name and the JSON text of its value.
struct JsonMember {
    std::string_view name;
    std::string_view value;
};

// One field of the record's summary: "make", or "latitude" of the "gps"
// object.
struct SummaryMember {
    std::string_view name;
    std::string_view value;
    std::string_view object;  // the object it is a field of ("gps", "location"); empty at the top
};

// One entry of the record, with the members korbu looks at.
struct RecordEntry {
    std::string_view text;   // the entry's whole object
    uint32_t directory = 0;  // directory.id: the kind of the directory
    uint16_t tag = 0;
    std::string_view key;     // the key, as a JSON string
    uint16_t type = 0;        // type.code
    std::string_view value;   // the value text, as a JSON string
    std::string_view values;  // the decoded values, empty when the entry has none
    std::string_view raw;     // the bytes in hexadecimal, as a JSON string
};

class RecordView {
public:
    // Takes `record` apart; false when it is not one JSON object whose
    // summary and entries are as the library writes them. The views are
    // into `record`, which must outlive them.
    bool Parse(std::string_view record);

    // The members of the object, in its order.
    const std::vector<JsonMember>& members() const { return members_; }
    // The summary's fields in order, those of the "gps" object among them.
    const std::vector<SummaryMember>& summary() const { return summary_; }
    const std::vector<RecordEntry>& entries() const { return entries_; }

    // The JSON text of the member `name`; empty when there is none.
    std::string_view Member(std::string_view name) const;
    // The JSON text of the summary field `name` ("make", "gps.latitude",
    // "location.city").
    std::string_view SummaryField(std::string_view name) const;
    // The JSON text of the member `name` of the record's "result" ("code",
    // "message"); empty when there is none.
    std::string_view ResultMember(std::string_view name) const;

private:
    std::vector<JsonMember> members_;
    std::vector<SummaryMember> summary_;
    std::vector<RecordEntry> entries_;
};

// The text a JSON value stands for, as a cell or a listing shows it: a
// string unescaped, any other value (a number, null) as it is written.
void AppendJsonText(std::string& out, std::string_view json);

}  // namespace korbu
