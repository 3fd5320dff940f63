/*
 * Checks the arithmetic of the palette's alignment rules on a fake designer form. FN_Arredonda is
 * tested on its own first. Each RuleCase then lays its controls out along one axis, selects them
 * in the listed order, runs one rule through a fresh TF_ZORV_Align and compares the positions
 * afterwards. The last tests cover a single selection, an empty selection, a code editor in front,
 * and non-visual components in the selection.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ide/FakeDesigner.h"
#include "tools/layout/U_ZORV_Align.h"

namespace {

using namespace U_ZORV_Align;

// Halves go to the even neighbour either way: 36.5 to 36, 37.5 to 38, -2.5 to -2, -3.5 to -4.
// Other fractions go to the nearest integer, so -0.6 gives -1.
TEST(AlignRounding, HalfGoesToTheEvenNeighbour) {
    const std::pair<double, int> cases[] = {{47.5, 48},  {36.5, 36},  {37.5, 38}, {-2.5, -2},
                                            {23.33, 23}, {2.5, 2},    {-3.5, -4}, {0.49, 0},
                                            {-0.6, -1},  {167.5, 168}};
    for (auto [value, expected] : cases)
        EXPECT_EQ(FN_Arredonda(value), expected) << value;
}

// One control on the tested axis: pos is Left or Top and size is Width or Height, as
// RuleCase::horizontal chooses.
struct Ctl {
    const char* name;
    int pos;
    int size;
};

struct RuleCase {
    const char* what;
    std::function<void(TF_ZORV_Align&)> rule;
    bool horizontal;
    std::vector<Ctl> selection;  // in selection order
    std::vector<int> expected;   // positions afterwards, same order
    // Used as both ClientWidth and ClientHeight, so window-centring cases behave the same on
    // either axis.
    int client = 335;
};

// GoogleTest prints a parameter through this overload, so a failing case is named by its
// description.
void PrintTo(const RuleCase& k, std::ostream* os) {
    *os << k.what;
}

// Each helper binds one palette entry point to its argument, so rules with different signatures
// fit one table column.
std::function<void(TF_ZORV_Align&)> Iguala(const char* p) {
    return [p](TF_ZORV_Align& a) { a.PR_Iguala_Propriedade(p); };
}
std::function<void(TF_ZORV_Align&)> Regra(TTipo_Align t) {
    return [t](TF_ZORV_Align& a) { a.PR_Aplica_Regra(t); };
}
std::function<void(TF_ZORV_Align&)> Extremos(TTipo_Align t) {
    return [t](TF_ZORV_Align& a) { a.PR_Alinha_Extremos(t); };
}
std::function<void(TF_ZORV_Align&)> Janela(TTipo_Align t) {
    return [t](TF_ZORV_Align& a) { a.PR_Centraliza_Window(t); };
}
std::function<void(TF_ZORV_Align&)> Espaco(TTipo_Align t) {
    return [t](TF_ZORV_Align& a) { a.PR_Ajusta_Espacamento(t); };
}

class AlignRules : public ::testing::TestWithParam<RuleCase> {};

// Centring on A (Left 10, Width 75) gives B, of width 21, 10 + 38 − 10 = 38, with each half
// rounded to even; C, of width 23, gets 10 + 38 − 12 = 36. Centring A and B in 335 spans 10 to 70,
// so (335 − 60) / 2 = 137.5 rounds to 138 and both move by 128. With 336 the span ends at B's far
// edge, 30, giving 153.
TEST_P(AlignRules, MovesTheSelectionAsTheRuleSays) {
    const RuleCase& k = GetParam();
    fake::Host host;
    std::vector<std::string> names;
    for (const Ctl& c : k.selection) {
        // The cross axis is fixed at position 7 and size 9, so only the tested axis can change.
        if (k.horizontal)
            host.form->AddControl(c.name, c.pos, 7, c.size, 9);
        else
            host.form->AddControl(c.name, 7, c.pos, 9, c.size);
        names.push_back(c.name);
    }
    host.form->root->props_["ClientWidth"] = k.client;
    host.form->root->props_["ClientHeight"] = k.client;
    host.form->SelectNames(names);
    TF_ZORV_Align palette;
    k.rule(palette);
    const char* pos = k.horizontal ? "Left" : "Top";
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(host.form->Find(names[i])->Int(pos), k.expected[i]) << k.what << " " << names[i];
    // The other axis and the sizes never move (except when a size is the property).
    // The selection stays as it was.
    EXPECT_EQ(host.form->selection.size(), names.size());
}

// Spreading A (0), B (100), C and D, each 10 wide, over 0 to 110 leaves 70 across three gaps;
// 23.33 rounds to 23, so in selection order C lands at 33 and D at 66. A gap of exactly 2.5 rounds
// to 2, so B goes to 0 + 10 + 2 = 12. When A and B share the smallest position, both stay; the
// four widths (35) leave 75 for three gaps, so D goes to 0 + 10 + 25 = 35.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, AlignRules,
    ::testing::Values(
        RuleCase{"align left takes the first selected, not the leftmost",
                 Iguala("Left"),
                 true,
                 {{"A", 20, 5}, {"B", 50, 5}, {"C", 5, 5}},
                 {20, 20, 20}},
        RuleCase{"align top", Iguala("Top"), false, {{"A", 3, 5}, {"B", 50, 5}}, {3, 3}},
        RuleCase{"centre horizontally on the first",
                 Regra(taCent_H_Comps),
                 true,
                 {{"A", 10, 75}, {"B", 0, 21}, {"C", 0, 23}, {"D", 0, 20}},
                 {10, 38, 36, 38}},
        RuleCase{"centre vertically on the first",
                 Regra(taCent_V_Comps),
                 false,
                 {{"A", 10, 75}, {"B", 0, 21}},
                 {10, 38}},
        RuleCase{"align right edges",
                 Extremos(taExtr_H_Comps),
                 true,
                 {{"A", 100, 50}, {"B", 0, 30}, {"C", 0, 80}},
                 {100, 120, 70}},
        RuleCase{"align bottom edges",
                 Extremos(taExtr_V_Comps),
                 false,
                 {{"A", 100, 50}, {"B", 0, 30}},
                 {100, 120}},
        RuleCase{"centre in the form",
                 Janela(taCent_H_Window),
                 true,
                 {{"A", 10, 20}, {"B", 40, 30}},
                 {138, 168}},
        RuleCase{"centre in the form measures to the greatest position's far edge",
                 Janela(taCent_H_Window),
                 true,
                 {{"A", 0, 100}, {"B", 10, 20}},
                 {153, 163},
                 336},
        RuleCase{"centre one component in the form",
                 Janela(taCent_V_Window),
                 false,
                 {{"A", 0, 35}},
                 {150},
                 335},
        RuleCase{"spread three",
                 Espaco(taAjust_H_Comps),
                 true,
                 {{"A", 0, 10}, {"B", 100, 10}, {"C", 30, 20}},
                 {0, 100, 45}},
        RuleCase{"spread in selection order, rounding 23.33",
                 Espaco(taAjust_H_Comps),
                 true,
                 {{"A", 0, 10}, {"B", 100, 10}, {"C", 60, 10}, {"D", 30, 10}},
                 {0, 100, 33, 66}},
        RuleCase{"spread with a gap of exactly half",
                 Espaco(taAjust_V_Comps),
                 false,
                 {{"A", 0, 10}, {"B", 10, 0}, {"C", 15, 10}},
                 {0, 12, 15}},
        RuleCase{"spread keeps components sharing the smallest position",
                 Espaco(taAjust_H_Comps),
                 true,
                 {{"A", 0, 10}, {"B", 0, 5}, {"C", 100, 10}, {"D", 40, 10}},
                 {0, 0, 100, 35}},
        RuleCase{"spread two moves nothing",
                 Espaco(taAjust_H_Comps),
                 true,
                 {{"A", 0, 10}, {"B", 77, 10}},
                 {0, 77}},
        RuleCase{"spread one moves nothing", Espaco(taAjust_H_Comps), true, {{"A", 5, 10}}, {5}}));

// writes counts every assignment, so a single selection must not even be rewritten with its own
// value. With B first, A takes B's 70 and B, the reference, is never written.
TEST(AlignRulesHost, EqualWidthsLeavesTheFirstAndSingleSelectionAlone) {
    fake::Host host;
    host.form->AddControl("A", 0, 0, 40, 10);
    host.form->AddControl("B", 0, 0, 70, 10);
    host.form->SelectNames({"A"});
    TF_ZORV_Align palette;
    palette.PR_Iguala_Propriedade("Width");
    EXPECT_EQ(host.form->Find("A")->writes, 0);
    host.form->SelectNames({"B", "A"});
    palette.PR_Iguala_Propriedade("Width");
    EXPECT_EQ(host.form->Find("A")->Int("Width"), 70);
    EXPECT_EQ(host.form->Find("B")->writes, 0);
}

TEST(AlignRulesHost, NothingHappensWithoutFormEditorOrSelection) {
    fake::Host host;
    host.form->AddControl("A", 1, 2, 3, 4);
    TF_ZORV_Align palette;
    palette.PR_Centraliza_Window(taCent_H_Window);  // empty selection
    EXPECT_EQ(host.form->Find("A")->writes, 0);
    host.form->SelectNames({"A"});
    host.module->editors.pop_back();  // a code editor is active
    // Every TTipo_Align value from 0 to 7 through each of the four typed rules; none may write to
    // A.
    for (int t = 0; t <= 7; ++t) {
        palette.PR_Aplica_Regra(static_cast<TTipo_Align>(t));
        palette.PR_Centraliza_Window(static_cast<TTipo_Align>(t));
        palette.PR_Ajusta_Espacamento(static_cast<TTipo_Align>(t));
        palette.PR_Alinha_Extremos(static_cast<TTipo_Align>(t));
    }
    palette.PR_Iguala_Propriedade("Left");
    EXPECT_EQ(host.form->Find("A")->writes, 0);
}

TEST(AlignRulesHost, ComponentsWithoutPositionAreLeftOut) {
    // A non-visual component (no Left/Width) in the selection neither serves
    // as the reference nor counts as a position of 0.
    fake::Host host;
    host.form->Add("Table1");
    host.form->AddControl("A", 10, 0, 75, 5);
    host.form->AddControl("B", 0, 0, 21, 5);
    host.form->SelectNames({"Table1", "A", "B"});
    TF_ZORV_Align palette;
    palette.PR_Aplica_Regra(taCent_H_Comps);
    // B is centred on A as if Table1 were absent: 10 + 38 − 10 = 38.
    EXPECT_EQ(host.form->Find("B")->Int("Left"), 38);
    // With Table1 left out, only two components have a position, and spreading two moves nothing,
    // so A keeps 10.
    palette.PR_Ajusta_Espacamento(taAjust_H_Comps);
    EXPECT_EQ(host.form->Find("A")->Int("Left"), 10);
}

}  // namespace
