#pragma once

#include "parsing/directory_walk.h"
#include "platform/text_source.h"

namespace vkb {

// What an Open does with each entry the walk reads: names it from the
// language module (while one is loaded) and gives it its value text.
class OpenVisitor : public DirectoryVisitor {
public:
    OpenVisitor(const TextSource* texts, uint32_t options) : texts_(texts), options_(options) {}

    bool WantsValues(IfdKind /*kind*/) const override { return texts_ != nullptr; }
    int32_t OnEntry(const EntryFacts& facts, Entry& entry, ValueArray* values) override;

private:
    const TextSource* texts_;
    uint32_t options_;
};

// The text string 65513: the value text of an entry whose value cannot be read.
inline constexpr uint16_t kNoValueTextId = 65513;

}  // namespace vkb
