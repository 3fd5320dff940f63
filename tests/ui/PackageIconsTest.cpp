/*
 * Checks the two icon sets the package draws, the 16-pixel menu set and the 24-pixel palette set,
 * through one parameterised suite. Each IconSet supplies a count, a size, a per-index drawing
 * function and a list loader, and both tests run once for each set.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ui/PackageIcons.h"

namespace {

struct IconSet {
    const char* name;
    int count;
    int size;
    vcl::TImage (*icon)(int);
    void (*load)(vcl::TImageList&);
};

class PackageIcons : public testing::TestWithParam<IconSet> {};

// Every image is drawn, at the set's size, with something visible in it, and
// no two are alike: the menu tells its entries (and the palette entry's two
// states, 7 and 8) apart by comparing glyphs.
TEST_P(PackageIcons, EveryIndexHoldsItsOwnImage) {
    const IconSet& set = GetParam();
    std::vector<vcl::TImage> seen;
    for (int i = 0; i < set.count; ++i) {
        SCOPED_TRACE(i);
        const vcl::TImage image = set.icon(i);
        ASSERT_EQ(image.Width, set.size);
        ASSERT_EQ(image.Height, set.size);
        ASSERT_EQ(image.Pixels.size(), static_cast<std::size_t>(set.size * set.size));
        std::set<std::uint32_t> colours(image.Pixels.begin(), image.Pixels.end());
        // Requiring at least three distinct colours rules out a blank image or a plain two-tone
        // fill.
        EXPECT_GE(colours.size(), 3u);
        for (const vcl::TImage& earlier : seen)
            EXPECT_NE(image, earlier);
        seen.push_back(image);
    }
    // Indices outside 0 to count - 1, on either side, give an empty image rather than a drawing.
    EXPECT_TRUE(set.icon(-1).Empty());
    EXPECT_TRUE(set.icon(set.count).Empty());
}

TEST_P(PackageIcons, LoadFillsTheListInIndexOrder) {
    const IconSet& set = GetParam();
    vcl::TImageList list;
    // A solid image is added first, so the count check shows that load replaces the list's
    // contents instead of appending to them.
    list.AddSolid(0xFF000000u);
    set.load(list);
    ASSERT_EQ(list.Count(), set.count);
    EXPECT_EQ(list.Width(), set.size);
    vcl::TImage last;
    // The last slot matching icon(count - 1) shows that the images are stored in index order.
    ASSERT_TRUE(list.GetBitmap(set.count - 1, last));
    EXPECT_EQ(last, set.icon(set.count - 1));
}

// The name field becomes each test's suffix, for example
// Sets/PackageIcons.EveryIndexHoldsItsOwnImage/menu.
INSTANTIATE_TEST_SUITE_P(
    Sets, PackageIcons,
    testing::Values(IconSet{"menu", zorv_icons::kMenuIconCount, 16, zorv_icons::MenuIcon,
                            zorv_icons::LoadMenuIcons},
                    IconSet{"palette", zorv_icons::kPaletteIconCount, 24, zorv_icons::PaletteIcon,
                            zorv_icons::LoadPaletteIcons}),
    [](const testing::TestParamInfo<IconSet>& param) { return std::string(param.param.name); });

}  // namespace
