/*
 * Turns the stored bytes of a TIFF entry into numbers and text, and writes numbers as JSON.
 * RawValueOf brings type and count into host order and builds the RawValue that the readers take.
 * NumberCount gives the bound for the index passed to NumberAt, which loads the bytes in the
 * entry's own order and converts them by the type's form, while AsciiText reads text from the same
 * RawValue. Whatever has no finite value becomes a null Number, which WriteNumber prints as
 * "null".
 */
#include "record/typed_values.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vkb {

namespace {

// Indexed by type code.
constexpr TypeFacts kTypes[13] = {
    {ElementForm::kNone, 0},     {ElementForm::kBytes, 1},          {ElementForm::kAscii, 1},
    {ElementForm::kUnsigned, 2}, {ElementForm::kUnsigned, 4},       {ElementForm::kRational, 8},
    {ElementForm::kSigned, 1},   {ElementForm::kBytes, 1},          {ElementForm::kSigned, 2},
    {ElementForm::kSigned, 4},   {ElementForm::kSignedRational, 8}, {ElementForm::kFloat, 4},
    {ElementForm::kDouble, 8},
};

// Bytes 01 02 give 258 in big-endian order and 513 in little-endian. Bytes past the stored ones
// come from At as zeros, so a short value still loads.
uint64_t Load(const RawValue& raw, size_t at, size_t size) {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        const size_t significance = raw.order == ByteOrder::kBig ? size - 1 - i : i;
        value |= uint64_t{raw.At(at + i)} << (8 * significance);
    }
    return value;
}

// Moves the value's sign bit up to bit 63, then shifts back so that it fills the upper bits:
// 0xFFFE of size 2 shifts by 48 and returns as -2. A size of 0 would shift by 64, which is
// undefined, so `size` must be 1 to 8.
int64_t SignExtend(uint64_t value, size_t size) {
    const unsigned shift = 64 - 8 * static_cast<unsigned>(size);
    return static_cast<int64_t>(value << shift) >> shift;
}

Number Real(double value, Number::Form form) {
    if (!std::isfinite(value)) return {};
    return {form, 0, value};
}

// The test comes before the division, so 0/0 and 5/0 both give null. Doubles hold 32-bit
// numerators and denominators exactly; only the quotient is rounded.
Number Fraction(double numerator, double denominator) {
    if (denominator == 0) return {};
    return Real(numerator / denominator, Number::Form::kDouble);
}

// The two decimal digits of 0 to 99.
constexpr auto kDecimalPairs = [] {
    // The pair for n starts at 2 * n: 42 puts '4' at 84 and '2' at 85.
    std::array<char, 200> table{};
    for (int n = 0; n < 100; ++n) {
        table[2 * n] = static_cast<char>('0' + n / 10);
        table[2 * n + 1] = static_cast<char>('0' + n % 10);
    }
    return table;
}();

}  // namespace

// Writes no terminator; the caller takes the length from the returned end. `at` needs 24 bytes of
// room, the bound handed to to_chars. The limit of 100000000 keeps the fast path within the eight
// bytes of `digits`.
char* WriteInteger(char* at, int64_t value) {
    // Tags, counts and small values are most of a line's numbers: written
    // two digits at a time, from the end.
    if (value < 0 || value >= 100000000) return std::to_chars(at, at + 24, value).ptr;
    auto v = static_cast<uint32_t>(value);
    char digits[8];
    char* p = digits + 8;
    // 12345 stores "45", then "23", and leaves 1 for the single-digit branch below, which avoids a
    // leading zero and also writes 0 as "0".
    while (v >= 100) {
        p -= 2;
        std::memcpy(p, &kDecimalPairs[2 * (v % 100)], 2);
        v /= 100;
    }
    if (v >= 10) {
        p -= 2;
        std::memcpy(p, &kDecimalPairs[2 * v], 2);
    } else {
        *--p = static_cast<char>('0' + v);
    }
    const size_t n = static_cast<size_t>(digits + 8 - p);
    std::memcpy(at, p, n);
    return at + n;
}

TypeFacts FactsOfType(uint16_t type) {
    return type < 13 ? kTypes[type] : kTypes[0];
}

RawValue RawValueOf(const Entry& entry) {
    RawValue value;
    value.order = static_cast<ByteOrder>(entry.byteOrder);
    value.type = StoredToHost16(entry.rawType, entry.byteOrder);
    value.count = StoredToHost32(entry.rawCount, entry.byteOrder);
    value.stored = entry.rawValue;
    // Needs the type and count already converted above. `stored` is only a span, so the entry's
    // bytes must outlive the returned value.
    value.size = ValueBytes(value.type, value.count, kRawFieldSize);
    return value;
}

size_t ValueBytes(uint16_t type, uint32_t count, size_t limit) {
    // Multiplied in 64 bits: 536870912 rationals of 8 bytes are 2^32 bytes, which 32 bits would
    // wrap to 0.
    const uint64_t size = uint64_t{FactsOfType(type).size} * count;
    return size < limit ? static_cast<size_t>(size) : limit;
}

bool Number::Real(double& out) const {
    switch (form) {
        case Form::kInteger:
            out = static_cast<double>(integer);
            return true;
        case Form::kFloat:
        case Form::kDouble:
            out = real;
            return true;
        case Form::kNull:
            break;
    }
    // `out` keeps its old content here, so callers must check the result first.
    return false;
}

size_t NumberCount(const RawValue& row) {
    const TypeFacts facts = FactsOfType(row.type);
    switch (facts.form) {
        case ElementForm::kNone:
        case ElementForm::kBytes:
        case ElementForm::kAscii:
            return 0;
        default:
            break;
    }
    // The switch has already returned for kNone, whose size of 0 would divide by zero. A count of
    // 10000 rationals cut to 65536 bytes gives 8192.
    const size_t whole = row.size / facts.size;
    return whole < row.count ? whole : row.count;
}

Number NumberAt(const RawValue& row, size_t index) {
    const TypeFacts facts = FactsOfType(row.type);
    const size_t at = index * facts.size;
    switch (facts.form) {
        case ElementForm::kUnsigned:
            return {Number::Form::kInteger, static_cast<int64_t>(Load(row, at, facts.size)), 0};
        case ElementForm::kSigned:
            return {Number::Form::kInteger, SignExtend(Load(row, at, facts.size), facts.size), 0};
        case ElementForm::kRational:
            return Fraction(static_cast<double>(Load(row, at, 4)), static_cast<double>(Load(row, at + 4, 4)));
        case ElementForm::kSignedRational:
            return Fraction(static_cast<double>(SignExtend(Load(row, at, 4), 4)),
                            static_cast<double>(SignExtend(Load(row, at + 4, 4), 4)));
        case ElementForm::kFloat:
            // bit_cast needs a source of the float's four bytes, hence the narrowing. Widening the
            // float to double is exact, so WriteNumber can turn it back into the same float.
            return Real(std::bit_cast<float>(static_cast<uint32_t>(Load(row, at, 4))), Number::Form::kFloat);
        case ElementForm::kDouble:
            return Real(std::bit_cast<double>(Load(row, at, 8)), Number::Form::kDouble);
        case ElementForm::kNone:
        case ElementForm::kBytes:
        case ElementForm::kAscii:
            break;
    }
    return {};
}

std::string_view AsciiText(const RawValue& row) {
    // The zeros past the stored bytes end the text there.
    const auto* begin = reinterpret_cast<const char*>(row.stored.data());
    // `size` is in bytes and `count` in elements; they differ for types wider than one byte, and
    // the smaller one bounds the text.
    size_t size = row.size < row.count ? row.size : row.count;
    if (size > row.stored.size()) size = row.stored.size();
    // An empty span may have a null pointer, so memchr is skipped when there is nothing to search.
    // The view returned points into the stored bytes.
    const void* nul = size > 0 ? std::memchr(begin, 0, size) : nullptr;
    return {begin, nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - begin) : size};
}

char* WriteNumber(char* at, const Number& number) {
    char* const end = at + kNumberRoom;
    switch (number.form) {
        case Number::Form::kInteger:
            return std::to_chars(at, end, number.integer).ptr;
        // A FLOAT is written as the shortest decimal that reads back as the
        // same float: 0.1, not the 0.100000001490116 of its double.
        case Number::Form::kFloat:
            return std::to_chars(at, end, static_cast<float>(number.real)).ptr;
        // Below 9.0e15, which is under 2^53, a whole double converts to int64_t exactly. Negative
        // zero, as from 0/-5, takes this path too and is written "0".
        case Number::Form::kDouble:
            // Whole numbers (72/1, most rationals of a file) as integers:
            // "100000", which the shortest form would write "1e+05".
            if (number.real == std::trunc(number.real) && std::fabs(number.real) < 9.0e15)
                return WriteInteger(at, static_cast<int64_t>(number.real));
            return std::to_chars(at, end, number.real).ptr;
        case Number::Form::kNull:
            break;
    }
    std::memcpy(at, "null", 4);
    return at + 4;
}

void AppendNumber(std::string& out, const Number& number) {
    // Left uninitialised: only the characters up to the end WriteNumber returns are appended.
    char digits[kNumberRoom];
    out.append(digits, WriteNumber(digits, number));
}

}  // namespace vkb
