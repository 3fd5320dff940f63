/*
 * Escapes text for zorv's two output forms. TsvText keeps a value on one tab-separated line, and
 * JsonString wraps a value as a quoted JSON literal. Both copy byte by byte, so any byte they do
 * not list, such as a UTF-8 multibyte sequence, passes through unchanged.
 */
#include "apps/zorv/TextOutput.h"

#include <fmt/format.h>

namespace zorv_cli {

std::string TsvText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            // The backslash is doubled so that a literal backslash followed by t (written \\t)
            // stays distinct from an escaped tab (written \t).
            case '\\': out += "\\\\"; break;
            default: out += c;
        }
    }
    return out;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned char>(c));
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace zorv_cli
