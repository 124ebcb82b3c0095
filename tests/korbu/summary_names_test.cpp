// korbu keeps the names of the record's summary fields for -t and the
// table's headings before it has read a file: they must be the library's,
// in the library's order, or a field would be chosen by a name the record
// does not use.
#include <gtest/gtest.h>

#include "listings/summary.h"
#include "record/summary.h"

TEST(SummaryNames, KorbusAreTheRecordsInItsOrder) {
    ASSERT_EQ(korbu::kSummaryFieldCount, vkb::kSummaryFieldCount);
    for (size_t i = 0; i < vkb::kSummaryFieldCount; ++i)
        EXPECT_EQ(korbu::kSummaryFieldNames[i], vkb::kSummaryFieldNames[i]) << i;
}
