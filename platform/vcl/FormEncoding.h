#pragma once
// Small text helpers shared by the form-file readers and writers.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Text.h"
#include "platform/vcl/FormFile.h"

namespace vcl::form_encoding {

// The smallest of Int8/16/32/64 that holds value.
inline DfmType SmallestIntegerType(std::int64_t value) {
    return value >= INT8_MIN && value <= INT8_MAX     ? DfmType::Int8
           : value >= INT16_MIN && value <= INT16_MAX ? DfmType::Int16
           : value >= INT32_MIN && value <= INT32_MAX ? DfmType::Int32
                                                      : DfmType::Int64;
}

inline bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The code point at text[i], advancing i; a byte that starts no valid UTF-8
// sequence is read as Windows-1252, as rtl::DecodeUtf8 does.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    }
    bool valid = len != 0 && i + len <= text.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        valid = (b & 0xC0) == 0x80;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (!valid || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return rtl::Win1252ToCodePoint(b0);
    }
    i += len;
    return cp;
}

// Windows-1252 bytes (names and strings of old files) to UTF-8.
inline void AppendWin1252(std::string& out, std::string_view bytes) {
    if (IsAscii(bytes)) {
        out.append(bytes);
    } else {
        out += rtl::Win1252ToUtf8(bytes);
    }
}

inline std::string FromWin1252(std::string_view bytes) {
    std::string out;
    AppendWin1252(out, bytes);
    return out;
}

// UTF-8 to Windows-1252; *lossless tells whether every character had a byte.
inline std::string ToWin1252(std::string_view utf8, bool* lossless = nullptr) {
    if (IsAscii(utf8)) {
        if (lossless)
            *lossless = true;
        return std::string(utf8);
    }
    return rtl::Utf8ToWin1252(utf8, lossless);
}

}  // namespace vcl::form_encoding
