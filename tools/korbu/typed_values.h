#pragma once

// The values of raw entries as numbers and strings: what the bytes of each
// TIFF type mean in the file's byte order. JSON's "values", the summary and
// the table's number cells all read entries through here.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "entry_reader.h"

namespace korbu {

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
size_t NumberCount(const RawRow& row);

// Number `index` (< NumberCount): integers as integers, signed where the
// type is; a rational as numerator ÷ denominator, null when the denominator
// is 0; FLOAT and DOUBLE as they are, null when not finite (JSON has no
// infinities and no NaN).
Number NumberAt(const RawRow& row, size_t index);

// An ASCII value's text: its bytes up to the first NUL (or all of them).
std::string_view AsciiText(const RawRow& row);

// `number` as JSON writes it: integers in decimal, reals in the shortest
// form that reads back as the same value, null as "null". WriteNumber writes
// at `at`, which has room for kNumberRoom bytes, and returns the end.
inline constexpr size_t kNumberRoom = 32;
char* WriteInteger(char* at, int64_t value);
char* WriteNumber(char* at, const Number& number);
void AppendNumber(std::string& out, const Number& number);

}  // namespace korbu
