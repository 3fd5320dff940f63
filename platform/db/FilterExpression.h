#pragma once
// Filter expressions of the client dataset:
//   comparisons  = <> != < > <= >=, LIKE / NOT LIKE with % and _,
//   IS NULL, IS NOT NULL, AND, OR, NOT, brackets,
//   'strings' (with '' for a quote), numbers, TRUE, FALSE, NULL,
//   field names (bare, [in brackets] or "in double quotes"),
//   UPPER(x), LOWER(x), TRIM(x).
// Comparisons of texts are case-sensitive; use UPPER() to ignore case. A
// comparison with NULL is unknown, and a row passes only when the whole
// expression is true.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

enum class FilterValueKind { Text, Number, Boolean };

struct FilterField {
    int index = 0;
    FilterValueKind kind = FilterValueKind::Text;
};

// Resolves a field name; nullopt for an unknown field.
using FilterFieldResolver = std::function<std::optional<FilterField>(std::string_view name)>;
// Reads a field of the row being tested; nullopt is NULL.
using FilterFieldReader = std::function<std::optional<std::string_view>(int index)>;

class FilterExpression {
public:
    // Parses and binds the field names; raises EDatabaseError naming the
    // expression for a syntax error or an unknown field.
    FilterExpression(std::string_view text, const FilterFieldResolver& resolve);
    ~FilterExpression();
    FilterExpression(FilterExpression&&) noexcept;
    FilterExpression& operator=(FilterExpression&&) noexcept;

    const std::string& Text() const { return text_; }
    // Whether the row passes.
    bool Matches(const FilterFieldReader& read) const;

    struct Node;

private:
    std::string text_;
    std::unique_ptr<Node> root_;
};

// LIKE matching: % any run of characters, _ one character (UTF-8 aware).
bool LikeMatch(std::string_view text, std::string_view pattern);

}  // namespace db
