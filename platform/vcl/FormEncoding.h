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

// Windows-1252 bytes (names and strings of old files) to UTF-8.
inline void AppendWin1252(std::string& out, std::string_view bytes) {
    if (IsAscii(bytes)) {
        out.append(bytes);
    } else {
        out += rtl::Win1252ToUtf8(bytes);
    }
}

// As AppendWin1252 into an empty string, inline for the usual ASCII name.
inline void AssignWin1252(std::string& out, std::string_view bytes) {
    if (IsAscii(bytes)) {
        out.assign(bytes.data(), bytes.size());
    } else {
        out.clear();
        AppendWin1252(out, bytes);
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
