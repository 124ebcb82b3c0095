// The template store: the codes of the install step and of command 6, the
// placeholder checks, and the substitution that fills segments.
#include <gtest/gtest.h>

#include "vkbcore.h"
#include "writer_fixture.h"
#include "writers/saving.h"

namespace {

using vkbtest::BuildTemplate;
using vkbtest::HtmlSegments;
using vkbtest::OfficeSegments;
using vkbtest::Segments;
using vkbtest::TemplateImage;

// The code is returned unchecked because many tests expect a failure. The sizes travel beside the
// bytes, so a test can damage either one before calling.
int32_t Install(vkb::CSaving& saving, const TemplateImage& image) {
    return saving.InstallTemplate(image.Buffer(), image.bytes.size(), image.sizes);
}

TEST(InstallTemplate, AcceptsBothFormsAndTellsThemApart) {
    vkb::CSaving saving;
    // The HTML form leaves slots 8 and 9 empty, which makes 9 segments out of 11 slots; the office
    // form fills them all. That difference is what the two form checks must see.
    ASSERT_EQ(Install(saving, BuildTemplate(HtmlSegments(), 3)), VKB_OK);
    EXPECT_TRUE(saving.pageTemplate().IsHtmlForm());
    EXPECT_FALSE(saving.pageTemplate().IsOfficeForm());
    EXPECT_EQ(saving.pageTemplate().segmentCount, 9);
    EXPECT_EQ(saving.pageTemplate().Segment(vkb::kSlotHeader), "H[%s|%s]");

    // Installing into the same object replaces the template before it, so the HTML form must no
    // longer be reported.
    ASSERT_EQ(Install(saving, BuildTemplate(OfficeSegments())), VKB_OK);
    EXPECT_TRUE(saving.pageTemplate().IsOfficeForm());
    EXPECT_FALSE(saving.pageTemplate().IsHtmlForm());
    EXPECT_EQ(saving.pageTemplate().segmentCount, 11);
}

TEST(InstallTemplate, ASegmentWithoutItsZeroByteIsRefused) {
    vkb::CSaving saving;
    ASSERT_EQ(Install(saving, BuildTemplate(OfficeSegments())), VKB_OK);
    // First, middle and last slot, so a check that looked only at the end of the buffer would be
    // caught.
    for (int slot : {0, 5, 10}) {
        TemplateImage image = BuildTemplate(HtmlSegments());
        size_t end = 0;
        // Each size includes the segment's zero byte, so the sum through a slot points just past
        // that byte. With sizes of 285 and 226, slot 0 ends at byte 284 and slot 1 at byte 510.
        for (int k = 0; k <= slot; ++k) end += static_cast<size_t>(image.sizes[k]);
        image.bytes[end - 1] = ' ';
        EXPECT_EQ(Install(saving, image), VKB_E_TEMPLATE_FORM) << "slot " << slot;
    }
    // The office template was installed first and the damaged ones were HTML, so the form tells
    // which of them is still in place.
    EXPECT_TRUE(saving.pageTemplate().IsOfficeForm()) << "a failed install must keep the template before";
}

TEST(InstallTemplate, NegativeOrMismatchedSizesAreRefused) {
    vkb::CSaving saving;
    TemplateImage image = BuildTemplate(HtmlSegments());
    // -3 and +3: the sum still agrees with the buffer's length.
    image.sizes[1] -= 3;
    image.sizes[8] = 3;
    image.sizes[9] = -3;
    EXPECT_EQ(Install(saving, image), VKB_E_TEMPLATE_SIZES);
    image = BuildTemplate(HtmlSegments());
    // The sizes are intact this time; the buffer's stated length is one byte less than their sum.
    EXPECT_EQ(saving.InstallTemplate(image.Buffer(), image.bytes.size() - 1, image.sizes),
              VKB_E_TEMPLATE_SIZES);
    EXPECT_FALSE(saving.templateLoaded());
}

// The text replaces one slot of an otherwise good template, and `what` names the case when it
// fails. `office` picks the base: slots 8 and 9 are filled only in that form, and its page takes a
// different number of texts.
struct PlaceholderCase {
    const char* what;
    int slot;
    std::string text;
    bool office = false;
};

// Each case changes one segment of a good template and must give -406.
TEST(InstallTemplate, WrongPlaceholdersAreRefused) {
    // Two and 25 more make the 27 texts an HTML page needs. The cases go one over by adding a "%s"
    // and one under by dropping the first two characters.
    std::string page27 = "%s%s";
    for (int i = 0; i < 25; ++i) page27 += "%s";
    // The second group keeps the expected placeholders findable. "%s %s %n" in slot 1 has the two
    // %s of a header, so counting accepts it and only the strict parse sees the %n.
    const PlaceholderCase cases[] = {
        // what the counting and searching check finds
        {"one %s after the tag", 0, "%s %04x %s"},
        {"three %s after the tag", 0, "%s %04x %s %s %s"},
        {"no tag placeholder", 0, "%s %s %s"},
        {"no kind placeholder", 0, "%04x %s %s"},
        {"header with one %s", 1, "%s"},
        {"header with three %s", 1, "%s %s %s"},
        {"thumbnail out of order", 2, "%s %d %s %d"},
        {"thumbnail without its last %d", 2, "%d %s %s"},
        {"column headings with three", 3, "%s %s %s"},
        {"upper line with none", 4, "line"},
        {"lower line with two", 5, "%s%s"},
        {"footer with two", 6, "%s %s"},
        {"property with one", 7, "%s"},
        {"HTML page with 28", 10, page27 + "%s"},
        {"HTML page with 26", 10, page27.substr(2)},
        {"office page with 27", 10, page27, true},
        {"document property with two", 8, "%s %s", true},
        {"custom property with three", 9, "%s %s %s", true},
        // what only the strict parse finds
        {"%n", 1, "%s %s %n"},
        {"%p", 4, "%s %p"},
        {"%5s", 6, "%5s"},
        {"%-s", 6, "%-s"},
        {"%ls", 6, "%ls"},
        {"%i", 0, "%s %04x %s %s %i"},
        {"a lone % at the end", 7, "%s %s %"},
        {"an escaped %s that hides a placeholder", 1, "%s %%s"},
        {"a %s beyond the thumbnail's four", 2, "%d %s %s %d %s"},
        {"a %d beyond the thumbnail's four", 2, "%d %s %s %d %d"},
        {"a %d where the page wants texts", 10, page27.substr(2) + "%d"},
        {"a %x in a header", 1, "%s %x %s"},
        {"a tag written %u", 0, "%s %u %s %s"},
        {"a tag written %08x", 0, "%s %08x %s %s"},
    };
    for (const PlaceholderCase& c : cases) {
        Segments segments = c.office ? OfficeSegments() : HtmlSegments();
        segments[c.slot] = c.text;
        // A new object for each case, so that templateLoaded() can't be true because of an earlier
        // one.
        vkb::CSaving saving;
        EXPECT_EQ(Install(saving, BuildTemplate(segments)), VKB_E_PLACEHOLDERS) << c.what;
        EXPECT_FALSE(saving.templateLoaded()) << c.what;
    }
}

TEST(InstallTemplate, AcceptsTheTagPlaceholdersAndEscapedPercents) {
    // The tag may be written %04x, %x or %d. The last row has escaped percents at both ends, which
    // must not count as placeholders or upset the order of the four real ones.
    for (const char* row : {"%s %04x %s %s", "%s %x %s %s", "%s %d %s %s", "100%% %s|%d|%s|%s%%"}) {
        Segments segments = HtmlSegments();
        segments[0] = row;
        segments[1] = "width:100%% %s %s";
        vkb::CSaving saving;
        EXPECT_EQ(Install(saving, BuildTemplate(segments)), VKB_OK) << row;
    }
}

// Forms other than the two: checked up to the first empty slot, whose
// position holds the next segment; slot 8 there counts as the page.
TEST(InstallTemplate, OtherFormsAreCheckedUpToTheFirstEmptySlot) {
    // The other slots stay empty strings, so they take no bytes in the template.
    Segments onlyRow;
    onlyRow[0] = "%s %04x %s %s";
    vkb::CSaving saving;
    EXPECT_EQ(Install(saving, BuildTemplate(onlyRow)), VKB_E_PLACEHOLDERS);  // slot 1 finds nothing

    Segments rowAndHeader;
    rowAndHeader[0] = "%s %04x %s %s";
    // Slot 1 is empty, so this text starts where slot 1 would and needs just the two %s of a
    // header. By the rule for its own slot, %d %s %s %d, it would be refused.
    rowAndHeader[2] = "%s %s";  // found at slot 1's position, checked as a header
    ASSERT_EQ(Install(saving, BuildTemplate(rowAndHeader)), VKB_OK);
    EXPECT_FALSE(saving.pageTemplate().IsHtmlForm());
    EXPECT_FALSE(saving.pageTemplate().IsOfficeForm());
}

TEST(CheckTemplate, CountsOnlyWhatItLooksFor) {
    // The loose check alone lets through what the strict parse refuses.
    Segments segments = HtmlSegments();
    // Searching for "%s" finds two, the second inside "%%s". Read as a format, "%%" is a literal
    // percent followed by the letter s, which leaves one placeholder where a header needs two.
    segments[1] = "%s %%s";
    const TemplateImage image = BuildTemplate(segments);
    // The length is given because the image has zero bytes between its segments; a view made from
    // the pointer alone would end at the first of them.
    const std::string_view text(image.bytes.data(), image.bytes.size());
    EXPECT_TRUE(vkb::CheckTemplate(text, image.sizes));
    EXPECT_FALSE(vkb::ParseTemplateStrictly(text, image.sizes));
}

TEST(FillSegment, SubstitutesEachConversion) {
    using vkb::FormatArg;
    // The text argument itself looks like a format: it must come out as it is and not be read
    // again, or it would use up the numbers meant for later placeholders.
    const FormatArg args[] = {FormatArg::Text("%s%d"), FormatArg::Number(0x112), FormatArg::Number(0xA005),
                              FormatArg::Number(-5), FormatArg::Number(7)};
    std::string out = ">";
    // Arguments are taken from left to right and "%%" takes none: 0x112 fills %04x as 0112, 0xA005
    // fills %x as a005, and 7 is padded to 0007. The ">" must survive, since the text is appended.
    vkb::FillSegment(out, "[%s] %04x %x %d 100%% %04x", args);
    EXPECT_EQ(out, ">[%s%d] 0112 a005 -5 100% 0007");
}

// Command 6 without a module: every request that passes the size checks
// ends at the resource lookup.
TEST(LoadHtmlTemplate, ChecksTheRequestBeforeTheResource) {
    vkb::CSaving saving;
    // This template is here for the last check of the test: none of the failing requests may
    // remove or replace it.
    ASSERT_EQ(Install(saving, BuildTemplate(HtmlSegments())), VKB_OK);
    EXPECT_EQ(saving.LoadHtmlTemplate(nullptr, nullptr), VKB_E_FAILED);

    struct SizeCase {
        const char* what;
        int32_t total;
        // Sizes left out of the list are zero, so {4} means one part of 4 bytes and ten empty
        // ones.
        std::array<int32_t, 11> sizes;
        int32_t result;
    };
    // A total that agrees is not enough: all zeros and {-5} both match theirs and are still
    // refused. A sum of 4 does pass the size checks and fails only at the lookup, like the two
    // real forms, whose sizes add up to 1754 and 2183.
    const SizeCase cases[] = {
        {"all sizes 0", 0, {}, VKB_E_TEMPLATE_SIZES},
        {"one more than the total",
         1754,
         {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 495},
         VKB_E_TEMPLATE_SIZES},
        {"a negative size that keeps the sum",
         1754,
         {285, 226, 204, 347, 71, 3, 91, 33, -10, 10, 494},
         VKB_E_TEMPLATE_SIZES},
        {"negative sum", -5, {-5}, VKB_E_TEMPLATE_SIZES},
        {"sum below 5", 4, {4}, VKB_E_NO_TEMPLATE},
        {"the viewer's English HTML form",
         1754,
         {285, 226, 204, 347, 71, 3, 91, 33, 0, 0, 494},
         VKB_E_NO_TEMPLATE},
        {"the viewer's Japanese office form",
         2183,
         {285, 226, 204, 347, 71, 3, 91, 33, 19, 30, 874},
         VKB_E_NO_TEMPLATE},
    };
    for (const SizeCase& c : cases) {
        // The sizes start at zero and are copied in, because partSizes is a plain array and can't
        // be assigned from a std::array.
        HtmlFormRequest request{64000, c.total, {}};
        std::copy(c.sizes.begin(), c.sizes.end(), request.partSizes);
        EXPECT_EQ(saving.LoadHtmlTemplate(nullptr, &request), c.result) << c.what;
    }
    EXPECT_TRUE(saving.pageTemplate().IsHtmlForm()) << "failures must keep the installed template";
}

}  // namespace
