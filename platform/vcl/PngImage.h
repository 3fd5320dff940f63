#pragma once
// Reading PNG images into TImage. Any colour type and bit depth is expanded
// to 8-bit RGBA (0xAARRGGBB, not premultiplied); bad data raises an error
// naming where the bytes came from, never crashes.

#include <cstddef>
#include <string_view>

#include "platform/vcl/ImgList.h"

namespace vcl {

// Larger images are refused as bad data rather than decoded: what the
// package draws is icons, and a forged header must not claim gigabytes.
inline constexpr int kPngMaxSide = 4096;

// Decodes the PNG in data[0, size). source names it in error messages (a
// file name, or an embedded resource's name). Raises rtl::Exception.
TImage ReadPng(const unsigned char* data, std::size_t size, std::string_view source);
TImage ReadPng(std::string_view bytes, std::string_view source);

}  // namespace vcl
