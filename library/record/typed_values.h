#pragma once

// The values of entries as numbers and strings: what the bytes of each TIFF
// type mean in the file's byte order. The record's "values" and its summary
// read entries through here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <span>

#include "exif/byte_order.h"
#include "exif/entry.h"

namespace vkb {

// How the elements of a type are read.
enum class ElementForm {
    kNone,            // no element this tool decodes (unknown types)
    kBytes,           // BYTE, UNDEFINED: given as raw bytes only
    kAscii,           // ASCII: text up to the first NUL
    kUnsigned,        // SHORT, LONG
    kSigned,          // SBYTE, SSHORT, SLONG
    kRational,        // RATIONAL: two LONGs, numerator and denominator
    kSignedRational,  // SRATIONAL: two SLONGs
    kFloat,           // FLOAT: IEEE 754 single precision
    kDouble,          // DOUBLE: IEEE 754 double precision
};

struct TypeFacts {
    ElementForm form;
    uint32_t size;  // bytes per element
};

// Types 1 to 12; every other code is ElementForm::kNone of size 0.
TypeFacts FactsOfType(uint16_t type);

// The bytes of `count` elements of `type`, as far as `limit` allows: what
// raw mode delivers of an entry.
size_t ValueBytes(uint16_t type, uint32_t count, size_t limit);

// The value bytes of an entry as raw mode hands them out: the bytes the
// store holds, then zeros up to `size`, which is ValueBytes of the type and
// count within the 65536 bytes of the raw field.
struct RawValue {
    ByteOrder order = ByteOrder::kLittle;
    uint16_t type = 0;
    uint32_t count = 0;
    std::span<const uint8_t> stored;
    size_t size = 0;

    uint8_t At(size_t i) const { return i < stored.size() ? stored[i] : 0; }
};

// The raw field's room: what raw mode delivers of a value at most.
inline constexpr size_t kRawFieldSize = 65536;

// The value of a stored entry, its type and count in host order.
RawValue RawValueOf(const Entry& entry);

// One number of a value.
struct Number {
    enum class Form { kInteger, kFloat, kDouble, kNull } form = Form::kNull;
    int64_t integer = 0;  // kInteger
    double real = 0;      // kFloat (exactly the float's value), kDouble

    // The value as a double: nothing for kNull or a value that is not finite.
    bool Real(double& out) const;
};

// How many numbers the entry's delivered bytes hold: its count, or fewer
// when the bytes were cut. 0 for types that are not numeric.
size_t NumberCount(const RawValue& value);

// Number `index` (< NumberCount): integers as integers, signed where the
// type is; a rational as numerator ÷ denominator, null when the denominator
// is 0; FLOAT and DOUBLE as they are, null when not finite (JSON has no
// infinities and no NaN).
Number NumberAt(const RawValue& value, size_t index);

// An ASCII value's text: its bytes up to the first NUL (or all of them).
std::string_view AsciiText(const RawValue& value);

// `number` as JSON writes it: integers in decimal, reals in the shortest
// form that reads back as the same value, null as "null". WriteNumber writes
// at `at`, which has room for kNumberRoom bytes, and returns the end.
inline constexpr size_t kNumberRoom = 32;
char* WriteInteger(char* at, int64_t value);
char* WriteNumber(char* at, const Number& number);
void AppendNumber(std::string& out, const Number& number);

}  // namespace vkb
