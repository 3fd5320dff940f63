// `zorv menu` on a fresh installation root: the IDE's menu with "&ZORV" built
// by the package's start-up timer, as a tree and as JSON.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ZorvRunner.h"

namespace {

using Result = zorvtest::ZorvResult;
using ZorvMenuCli = zorvtest::ZorvCliTest;

// Splits on '\n' with getline, which drops each newline, so a trailing newline adds no empty last
// line: "a\nb\n" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Child items are indented by two spaces per level, so the lines with no leading space are the
// top-level menus.
TEST_F(ZorvMenuCli, TreeShowsZorvAtIndexEightWithItsItems) {
    const Result r = Run("menu");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> top;
    std::vector<std::string> lines = Lines(r.out);
    for (const std::string& line : lines)
        if (!line.empty() && line[0] != ' ')
            top.push_back(line);
    // Twelve top-level menus are expected, with &ZORV at index 8 and &Tools directly after it.
    ASSERT_EQ(top.size(), 12u);
    EXPECT_EQ(top[8], "&ZORV  name=FMenuZORV  shortcut=  image=-1  handler=no");
    EXPECT_EQ(top[9].substr(0, 6), "&Tools");

    // The match is on the whole line, so the leading spaces in each expected string fix the item's
    // depth: two for a child of a top-level menu, four for a grandchild.
    auto has = [&](const std::string& wanted) {
        for (const std::string& line : lines)
            if (line == wanted)
                return true;
        return false;
    };
    EXPECT_TRUE(
        has("  Paleta de &Alinhamento  name=FMenuZORVAlign  shortcut=Ctrl+Alt+A  "
            "image=-1  glyph=7  handler=yes"));
    EXPECT_TRUE(has("  &IDE  name=FMenuIDE  shortcut=  image=-1  glyph=9  handler=no"));
    EXPECT_TRUE(
        has("    &Lista de componentes  name=FMenuListaCompsForm  shortcut=  image=-1  "
            "glyph=12  handler=yes"));
    EXPECT_TRUE(has("  -"));  // the package's separators carry no name
    EXPECT_TRUE(has("  &Save  name=FileSaveItem  shortcut=Ctrl+S  image=3  handler=yes"));
}

TEST_F(ZorvMenuCli, JsonListsTopLevelMenusWithNestedItems) {
    const Result r = Run("menu --json");
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.front(), '[');
    // The output must end with the closing bracket followed by exactly one newline.
    EXPECT_EQ(r.out.substr(r.out.size() - 2), "]\n");
    // This matches &ZORV by its text up to its first item, so keys must come in this order with no
    // whitespace, and the items must be nested inline under "items".
    const std::string zorv =
        R"({"caption":"&ZORV","name":"FMenuZORV","shortcut":"","image":-1,"handler":false,)"
        R"("items":[{"caption":"&Fechar DataSets","name":"FMenuZORVCloseDataSets",)"
        R"("shortcut":"Ctrl+Alt+X","image":-1,"glyph":1,"handler":true,"items":[]},)";
    const auto at = r.out.find(zorv);
    ASSERT_NE(at, std::string::npos) << r.out;
    // find returns npos when nothing matches, and npos is larger than any position, so a missing
    // &Database fails EXPECT_LT; a missing &Tools would pass EXPECT_GT.
    EXPECT_LT(r.out.find(R"({"caption":"&Database")"), at);
    EXPECT_GT(r.out.find(R"({"caption":"&Tools")"), at);
    EXPECT_NE(r.out.find(R"({"caption":"-","name":"","shortcut":"","image":-1,"handler":false,)"
                         R"("items":[]})"),
              std::string::npos);
    EXPECT_NE(r.out.find(R"("caption":"C&onfiguração")"), std::string::npos);
    // Eleven IDE menus and ZORV: as many top-level objects as depth-1 openings.
    int depth = 0;
    int top = 0;
    bool in_string = false;
    // Counts the objects opened at depth 1, the direct elements of the outer array, and skips
    // brackets inside strings; a backslash skips the next character so an escaped quote does not
    // end the string. Example: for [{"a":[{}]}] the first '{' is seen at depth 1, so top becomes
    // 1, and the inner '{' at depth 3 is not counted; depth returns to 0.
    for (std::size_t i = 0; i < r.out.size(); ++i) {
        const char c = r.out[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '"')
            in_string = true;
        else if (c == '[' || c == '{') {
            if (c == '{' && depth == 1)
                ++top;
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(top, 12);
}

}  // namespace
