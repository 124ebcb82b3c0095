#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "form_source.h"

namespace vkbrc {

struct FormSectionsItem {
    std::string module;  // the name clients look a module's forms up by: English, Japanese
    std::string folder;  // its source folder, shown in the comments
    std::map<uint16_t, FormSlotSizes> forms;
};

// A header with the slot sizes of every page template of each module, in the
// order given: the one table from which korbu, the viewer and the tests
// fill their LoadHtmlTemplate requests.
std::string FormSectionsHeader(const std::vector<FormSectionsItem>& items);

}  // namespace vkbrc
