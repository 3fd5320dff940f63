/*
 * Tests FilterExpression by compiling expressions against a fixed five-row table and listing which
 * rows pass. Resolve maps field names, ignoring case, to a column index and a value kind. Matching
 * gives Matches a callback that returns a cell as text, or nullopt for NULL, so comparisons, LIKE,
 * NULL tests and boolean logic all run over the same data. Malformed or over-deep expressions must
 * throw db::EDatabaseError from the constructor, and LikeMatch is also tested directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/db/FilterExpression.h"

namespace {

using db::FilterExpression;
using db::FilterField;
using db::FilterValueKind;
using ::testing::HasSubstr;

// Fields: NAME (text), QTY (number), OK (boolean), NOTE (text, often NULL).
struct Row {
    // nullopt stands for NULL. An empty string is a non-NULL value, which is what lets NOTE = ''
    // match row 2 alone.
    std::optional<std::string> name, qty, ok, note;
};

const std::vector<Row> kRows = {
    {"Alpha", "10", "TRUE", std::nullopt},
    {"alpha", "2", "FALSE", "x"},
    {"Beta", "-3.5", "TRUE", ""},
    {"O'Brien", std::nullopt, std::nullopt, "y"},
    {"Op\xC3\xA7\xC3\xB5"
     "es",
     "100", "FALSE", std::nullopt},
};

// Returns nullopt for any unknown name, and the constructor must reject it, as in UNKNOWN = 1. MY
// FIELD contains a space, so it can only be written in brackets, and it is an alias for column 0.
std::optional<FilterField> Resolve(std::string_view name) {
    // The cast to unsigned char keeps negative char values, for which std::toupper is undefined,
    // away from it.
    const std::string upper = [&] {
        std::string s(name);
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }();
    if (upper == "NAME")
        return FilterField{0, FilterValueKind::Text};
    if (upper == "QTY")
        return FilterField{1, FilterValueKind::Number};
    if (upper == "OK")
        return FilterField{2, FilterValueKind::Boolean};
    if (upper == "NOTE")
        return FilterField{3, FilterValueKind::Text};
    if (upper == "MY FIELD")
        return FilterField{0, FilterValueKind::Text};
    return std::nullopt;
}

// Indices of the rows the expression lets through, as a string "0 2 4".
std::string Matching(const std::string& text) {
    // Compiled once, then evaluated for each row.
    const FilterExpression expression(text, Resolve);
    std::string out;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        const bool pass = expression.Matches([&](int index) -> std::optional<std::string_view> {
            // This order must match the indices Resolve hands out: 0 name, 1 qty, 2 ok, 3 note.
            const std::optional<std::string>* cells[] = {&row.name, &row.qty, &row.ok, &row.note};
            const auto& cell = *cells[index];
            if (!cell)
                return std::nullopt;
            return std::string_view(*cell);
        });
        if (pass)
            out += (out.empty() ? "" : " ") + std::to_string(i);
    }
    return out;
}

// Row 3 has a NULL QTY and OK, and rows 0 and 4 have a NULL NOTE. Text compares by byte value, so
// NAME < 'B' excludes the lower-case name and the names starting with O. A quoted '10' still
// compares as a number against QTY, 1e2 equals 100, and OK = 'false' ignores the case of the
// literal. QTY = 'abc' and [Name] = NULL match no rows, not even the NULL ones.
TEST(FilterExpression, TableOfExpressions) {
    const struct {
        const char* expression;
        const char* rows;
    } cases[] = {
        {"NAME = 'Alpha'", "0"},  // case-sensitive
        {"name = 'Alpha'", "0"},  // field names are not
        {"UPPER(NAME) = 'ALPHA'", "0 1"},
        {"LOWER(NAME) = 'op\xC3\xA7\xC3\xB5"
         "es'",
         "4"},
        {"NAME <> 'Alpha'", "1 2 3 4"},
        {"NAME != 'Alpha'", "1 2 3 4"},
        {"NAME < 'B'", "0"},
        {"NAME >= 'a'", "1"},
        {"QTY > 5", "0 4"},  // numeric, not textual ("10" > "5")
        {"QTY <= 2", "1 2"},
        {"QTY = -3.5", "2"},
        {"QTY = 1e2", "4"},
        {"QTY >= '10'", "0 4"},
        {"NAME = 'O''Brien'", "3"},
        {"NAME LIKE 'A%'", "0"},
        {"NAME LIKE '%a'", "0 1 2"},
        {"NAME LIKE '%lph%'", "0 1"},
        {"NAME LIKE '_lpha'", "0 1"},
        {"NAME LIKE 'Op__es'", "4"},  // _ is one character, not one byte
        {"NAME NOT LIKE '%a'", "3 4"},
        {"NAME LIKE '%'", "0 1 2 3 4"},
        {"NOTE IS NULL", "0 4"},
        {"NOTE IS NOT NULL", "1 2 3"},
        {"NOTE = ''", "2"},
        {"OK = TRUE", "0 2"},
        {"OK", "0 2"},
        {"NOT OK", "1 4"},
        {"OK = 'false'", "1 4"},
        {"QTY > 0 AND OK", "0"},
        {"QTY > 50 OR NAME = 'Beta'", "2 4"},
        {"NOT (QTY > 50 OR NAME = 'Beta')", "0 1"},  // NULL QTY stays unknown
        {"(NAME = 'Alpha' OR NAME = 'alpha') AND NOT (QTY = 2)", "0"},
        {"NAME = 'Beta' OR QTY > 5 AND OK", "0 2"},  // AND binds tighter
        {"0 = 1", ""},
        {"1 = 1", "0 1 2 3 4"},
        {"[MY FIELD] = 'Beta'", "2"},
        {"\"NAME\" = 'Beta'", "2"},
        {"[Name] = NULL", ""},
        {"QTY = 'abc'", ""},
        {"TRIM('  Beta ') = NAME", "2"},
        {"  NAME='Beta'  ", "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Matching(c.expression), c.rows) << c.expression;
    }
}

// Each message must quote the whole expression in double quotes, the empty one included.
TEST(FilterExpression, BadExpressionsNameTheExpression) {
    const char* cases[] = {
        "",
        "NAME =",
        "NAME = 'open",
        "(NAME = 'a'",
        "NAME = 'a')",
        "NAME == 'a'",
        "AND NAME = 'a'",
        "NAME IS 'a'",
        "NAME NOT 'a'",
        "[NAME",
        "NAME = 'a' OR",
        "FOO(NAME) = 1",
        "NAME = 'a' #",
        "- NAME",
        "UNKNOWN = 1",
        "NAME = !",
        "[] = 1",
    };
    for (const char* text : cases) {
        try {
            FilterExpression expression(text, Resolve);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const db::EDatabaseError& e) {
            EXPECT_THAT(e.Message(), HasSubstr(std::string("\"") + text + "\"")) << text;
        }
    }
}

TEST(FilterExpression, DeepNestingIsRefusedNotACrash) {
    // 100000 nested parentheses and 5000 stacked NOTs must each be refused with EDatabaseError
    // instead of crashing the process.
    const std::string deep = std::string(100000, '(') + "1 = 1" + std::string(100000, ')');
    EXPECT_THROW(FilterExpression(deep, Resolve), db::EDatabaseError);
    const std::string nots = [] {
        std::string s;
        for (int i = 0; i < 5000; ++i)
            s += "NOT ";
        return s + "OK";
    }();
    EXPECT_THROW(FilterExpression(nots, Resolve), db::EDatabaseError);
}

TEST(FilterExpression, LikeMatching) {
    // '%' matches the empty string, while '_' needs exactly one character. '%bc%bc' has to find a
    // second bc after the first, and a%b matches because % may stand for a literal %.
    EXPECT_TRUE(db::LikeMatch("", "%"));
    EXPECT_FALSE(db::LikeMatch("", "_"));
    EXPECT_TRUE(db::LikeMatch("abcabc", "%bc%bc"));
    EXPECT_FALSE(db::LikeMatch("abcab", "%bc%bc"));
    EXPECT_TRUE(db::LikeMatch("a%b", "a%b"));
    EXPECT_FALSE(db::LikeMatch("ab", "abc"));
}

}  // namespace
