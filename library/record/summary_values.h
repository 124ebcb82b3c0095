#pragma once

// What every part of the summary sets its fields with, and the digits its
// dates are read from: one definition for the Exif, metadata, camera and
// video fields alike.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "record/summary.h"

namespace vkb::summary_values {

// A text field; an empty text leaves the field absent.
inline void SetText(SummaryValue& value, std::string_view text) {
    if (text.empty()) return;
    value.form = SummaryValue::Form::kText;
    value.text.assign(text);
}

// A number field; nothing, or a real that is not finite, leaves it absent.
inline void SetReal(SummaryValue& value, std::optional<double> real) {
    if (!real || !std::isfinite(*real)) return;
    value.form = SummaryValue::Form::kReal;
    value.real = *real;
}

inline void SetInteger(SummaryValue& value, std::optional<int64_t> integer) {
    if (!integer) return;
    value.form = SummaryValue::Form::kInteger;
    value.integer = *integer;
}

inline bool Present(const SummaryValue& value) {
    return value.form != SummaryValue::Form::kAbsent;
}

// Digits of `text` from `at`, `n` of them, as a number; -1 when not digits.
inline int Digits(std::string_view text, size_t at, size_t n) {
    if (text.size() < at + n) return -1;
    int value = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace vkb::summary_values
