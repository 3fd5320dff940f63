#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/PngImage.h"

namespace {

// Written by ui/icons/draw_icons.py.
std::string Fixture(const char* name) {
    return rtl::ReadFileBytes(std::string(ZORV_SOURCE_DIR) + "/tests/platform/vcl/png/" + name);
}

struct DecodeCase {
    const char* file;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

class PngDecode : public testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecode, ExpandsToRgbaRowByRow) {
    const DecodeCase& c = GetParam();
    const vcl::TImage image = vcl::ReadPng(Fixture(c.file), c.file);
    EXPECT_EQ(image.Width, c.width);
    EXPECT_EQ(image.Height, c.height);
    EXPECT_EQ(image.Pixels, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PngDecode,
    testing::Values(
        // 8-bit RGBA, alpha kept as it is (not premultiplied).
        DecodeCase{"rgba-2x2.png", 2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF}},
        // 2-bit palette with a transparent entry 0, three pixels a row.
        DecodeCase{"palette-3x2.png",
                   3,
                   2,
                   {0x00000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000}},
        // 16-bit grey, reduced to 8 bits a channel.
        DecodeCase{"grey16-2x2.png", 2, 2, {0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF404040}}),
    [](const testing::TestParamInfo<DecodeCase>& param) {
        std::string name = param.param.file;
        return name.substr(0, name.find('-'));
    });

// Damage that must raise the platform's error naming the source, not crash.
TEST(PngImage, BadDataRaisesAnErrorNamingTheSource) {
    const std::string good = Fixture("rgba-2x2.png");
    std::string bad_crc = good;
    bad_crc[good.size() - 20] ^= 0x55;  // inside IDAT: its CRC no longer matches
    std::string bad_size = good;
    bad_size[16] = 0x7F;  // a width of over two billion pixels
    const std::string cases[] = {
        "",
        "GIF89a and more bytes",
        good.substr(0, 8),
        good.substr(0, good.size() / 2),
        bad_crc,
        bad_size,
    };
    for (const std::string& bytes : cases) {
        try {
            vcl::ReadPng(bytes, "menu/99-broken.png");
            ADD_FAILURE() << "decoded " << bytes.size() << " bad bytes";
        } catch (const rtl::Exception& e) {
            EXPECT_NE(std::string(e.what()).find("menu/99-broken.png"), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
