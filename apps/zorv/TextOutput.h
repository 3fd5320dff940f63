#pragma once
// Escaping of values for zorv's two output forms: tab-separated lines and JSON.

#include <string>
#include <string_view>

namespace zorv_cli {

// A value on one tab-separated line: tab, CR, LF and backslash as \t \r \n \\.
std::string TsvText(std::string_view text);

// A JSON string literal (quotes included) of UTF-8 text.
std::string JsonString(std::string_view text);

}  // namespace zorv_cli
