#pragma once

// Reads a page template source, langres/<lang>/form_<id>.html, into the
// bytes of its HTML_FORM block, by the rule the resource compiler follows:
// each segment begins with a line "@@slot K SIZE"; its text is the lines up
// to the next marker or the end of the file, joined with "\n" without the
// line break of the last; it is written with zero bytes up to SIZE, which
// must hold the text and its zero byte. Slots without a marker are empty;
// markers come in ascending slot order.

#include <string>

#include "writer_fixture.h"

namespace vkbtest {

struct FormSource {
    TemplateImage image;
    std::string error;  // empty when the source follows the rule
};

FormSource ReadFormSource(const std::string& path);

// The path of a form source in the project's langres folder.
std::string FormSourcePath(const std::string& language, int id);

}  // namespace vkbtest
