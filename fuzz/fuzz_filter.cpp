// Filter expressions: any text either parses or raises EDatabaseError naming
// it; what parses evaluates on rows with NULLs, texts, numbers and Booleans.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/ClientDataSet.h"
#include "platform/db/FilterExpression.h"

namespace {

// Matches the four field names in either case to row columns 0 to 3, each with a value kind; any
// other name resolves to nothing.
std::optional<db::FilterField> Resolve(std::string_view name) {
    if (name == "A" || name == "a")
        return db::FilterField{0, db::FilterValueKind::Text};
    if (name == "N" || name == "n")
        return db::FilterField{1, db::FilterValueKind::Number};
    if (name == "B" || name == "b")
        return db::FilterField{2, db::FilterValueKind::Boolean};
    if (name == "C" || name == "c")
        return db::FilterField{3, db::FilterValueKind::Text};
    return std::nullopt;
}

// Four rows of four cells, indexed like Resolve's columns; they mix NULLs, empty text, non-numeric
// text in the Number column and non-Boolean text in the Boolean column.
const std::optional<std::string_view> kRows[][4] = {
    {"Alpha", "10", "TRUE", std::nullopt},
    {"", "-3.5", "FALSE", "x%_"},
    {std::nullopt, "abc", "maybe",
     "Op\xC3\xA7\xC3\xB5"
     "es"},
    {"\xE3\x80", std::nullopt, std::nullopt, ""},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        // Parsing and every Matches call may raise EDatabaseError, which ends the input quietly;
        // match results are discarded, since only crashes matter here.
        const db::FilterExpression expression(text, Resolve);
        for (const auto& row : kRows) {
            (void)expression.Matches([&row](int index) { return row[index]; });
        }
    } catch (const db::EDatabaseError&) {
    }
    return 0;
}
