// The palette window as its layout builds it, and each button wired to its rule.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/ide/FakeDesigner.h"
#include "tools/layout/U_ZORV_Align.h"

namespace {

using namespace U_ZORV_Align;

// Names in the toolbar's index order, so the comparisons below check the order of the buttons as
// well as which ones exist.
std::vector<std::string> ButtonNames(const vcl::TToolBar& bar) {
    std::vector<std::string> names;
    for (int i = 0; i < bar.ButtonCount(); ++i)
        names.push_back(bar.Buttons(i)->Name());
    return names;
}

TEST(AlignPaletteLayout, ToolbarsHoldTheButtonsInTheirPlacesWithTheirImages) {
    TF_ZORV_Align palette;
    EXPECT_EQ(palette.Name(), "F_ZORV_Align");
    EXPECT_EQ(palette.ClassName(), "TF_ZORV_Align");
    EXPECT_EQ(palette.BorderStyle(), "bsToolWindow");
    EXPECT_EQ(palette.Caption(), "ZORV Align");
    EXPECT_EQ(palette.Position(), "poScreenCenter");  // the template's

    // The first bar mixes the two axes in its own order, e.g. tbtn_align_right comes fifth, after
    // tbtn_align_v_space, so any reordering of the layout fails here.
    EXPECT_EQ(ButtonNames(*palette.tlb_padrao),
              (std::vector<std::string>{
                  "tbtn_align_left", "tbtn_align_h_center", "tbtn_align_h_window",
                  "tbtn_align_v_space", "tbtn_align_right", "tbtn_align_top", "tbtn_align_v_center",
                  "tbtn_align_v_window", "tbtn_align_h_space", "tbtn_align_bottom"}));
    EXPECT_EQ(ButtonNames(*palette.tlb_adicionais),
              (std::vector<std::string>{"tbtn_equal_width", "tbtn_equal_height",
                                        "tbtn_relative_parent", "tbtn_relative_class"}));
    EXPECT_EQ(palette.tlb_padrao->Parent(), palette.pnl_Back);
    EXPECT_EQ(palette.tlb_adicionais->Parent(), palette.pnl_Back);
    EXPECT_LT(palette.tlb_padrao->Top(), palette.tlb_adicionais->Top());

    // Image indices do not follow the button order: tbtn_align_h_space takes 2 and
    // tbtn_align_h_window 3, while tbtn_align_v_space takes 8. For the two relative buttons these
    // are their first states, 14 and 12; their second images, 15 and 13, show up in the toggle
    // test below.
    const std::map<std::string, int> images = {
        {"tbtn_align_left", 0},       {"tbtn_align_h_center", 1}, {"tbtn_align_h_window", 3},
        {"tbtn_align_v_space", 8},    {"tbtn_align_right", 4},    {"tbtn_align_top", 5},
        {"tbtn_align_v_center", 6},   {"tbtn_align_v_window", 7}, {"tbtn_align_h_space", 2},
        {"tbtn_align_bottom", 9},     {"tbtn_equal_width", 10},   {"tbtn_equal_height", 11},
        {"tbtn_relative_parent", 14}, {"tbtn_relative_class", 12}};
    for (vcl::TToolBar* bar : {palette.tlb_padrao, palette.tlb_adicionais}) {
        EXPECT_EQ(bar->Images, palette.il_botoes);
        EXPECT_EQ(bar->IntProp("ButtonWidth"), 31);
        EXPECT_EQ(bar->IntProp("ButtonHeight"), 30);
        EXPECT_TRUE(bar->BoolProp("ShowHint"));
        for (int i = 0; i < bar->ButtonCount(); ++i) {
            vcl::TToolButton* button = bar->Buttons(i);
            SCOPED_TRACE(button->Name());
            EXPECT_EQ(button->ImageIndex(), images.at(button->Name()));
            // A button counts as a toggle only because its name holds "relative": those two must
            // be disabled with an empty hint, and every other button enabled with some hint.
            const bool toggle = button->Name().find("relative") != std::string::npos;
            EXPECT_EQ(button->Enabled(), !toggle);
            EXPECT_EQ(button->Hint().empty(), toggle);
            // OnClick is required on the disabled toggles too; their handlers are called directly
            // in DisabledToggleButtonsFlipTheirOwnImage.
            EXPECT_TRUE(button->OnClick);
        }
    }
    // The one hint checked word for word; the escaped bytes must match exactly.
    EXPECT_EQ(palette.tbtn_align_v_space->Hint(),
              "Igualar o espa\xC3\xA7o entre os componentes - Verticalmente");

    // 16 images: the 14 first-state indices of the map above (0 to 12 and 14) plus 13 and 15, the
    // toggles' second states.
    EXPECT_EQ(palette.il_botoes->Count(), 16);
    EXPECT_EQ(palette.il_botoes->Width(), 24);
    EXPECT_EQ(palette.il_botoes->Height(), 24);
}

TEST(AlignPaletteLayout, ButtonBarShowsOnlyTheWebLinkAndTheWindowHasItsPopupMenu) {
    TF_ZORV_Align palette;
    EXPECT_TRUE(palette.lbl_Http->Visible());
    EXPECT_FALSE(palette.lbl_Email->Visible());
    EXPECT_FALSE(palette.bbtn_Ok->Visible());
    EXPECT_FALSE(palette.bbtn_Cancel->Visible());
    // A hidden button keeps its place: bbtn_Cancel still has Left 77 and Width 75 while invisible.
    EXPECT_EQ(palette.bbtn_Cancel->Left(), 77);
    EXPECT_EQ(palette.bbtn_Cancel->Width(), 75);

    EXPECT_EQ(palette.PopupMenu(), palette.pm_opcoes);
    // ASSERT rather than EXPECT, so an empty menu stops the test before Items(0) is read.
    ASSERT_EQ(palette.pm_opcoes->Items()->Count(), 1);
    EXPECT_EQ(palette.pm_opcoes->Items()->Items(0), palette.mi_StayOnTop);
    EXPECT_EQ(palette.mi_StayOnTop->Caption, "Stay on Top");
    // With AutoCheck set, Click() toggles Checked itself, which the stay-on-top test relies on,
    // starting from unchecked.
    EXPECT_TRUE(palette.mi_StayOnTop->AutoCheck);
    EXPECT_FALSE(palette.mi_StayOnTop->Checked);
    EXPECT_TRUE(palette.mi_StayOnTop->OnClick);
    EXPECT_TRUE(palette.OnClose);
}

// Each click swaps a button between its two images, 14 and 15 for the parent button and 12 and 13
// for the class one, starting from the first, so three clicks end on the second.
TEST(AlignPaletteLayout, DisabledToggleButtonsFlipTheirOwnImage) {
    TF_ZORV_Align palette;
    std::vector<int> parent, klass;
    for (int i = 0; i < 3; ++i) {
        palette.tbtn_relative_parentClick(palette.tbtn_relative_parent);
        parent.push_back(palette.tbtn_relative_parent->ImageIndex());
        palette.tbtn_relative_classClick(palette.tbtn_relative_class);
        klass.push_back(palette.tbtn_relative_class->ImageIndex());
    }
    EXPECT_EQ(parent, (std::vector<int>{15, 14, 15}));
    EXPECT_EQ(klass, (std::vector<int>{13, 12, 13}));
    // An image index other than its two is taken back to the first state.
    palette.tbtn_relative_class->SetImageIndex(3);
    // The sender is nullptr, yet the image still changes: unlike mi_StayOnTopClick, this handler
    // does not depend on its sender.
    palette.tbtn_relative_classClick(nullptr);
    EXPECT_EQ(palette.tbtn_relative_class->ImageIndex(), 12);
}

TEST(AlignPaletteLayout, StayOnTopHidesAndShowsOnceWithTheStyleOfTheCheckMark) {
    TF_ZORV_Align palette;
    palette.Show();
    int hides = 0;
    // Attached after Show(), so only hides caused by the menu item are counted.
    palette.OnHide = [&](rtl::TComponent*) { ++hides; };
    // Each click hides the window once and sets FormStyle from the new Checked state; after the
    // first click the window is visible again.
    palette.mi_StayOnTop->Click();
    EXPECT_TRUE(palette.mi_StayOnTop->Checked);
    EXPECT_EQ(palette.FormStyle(), "fsStayOnTop");
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(palette.Visible());
    palette.mi_StayOnTop->Click();
    EXPECT_FALSE(palette.mi_StayOnTop->Checked);
    EXPECT_EQ(palette.FormStyle(), "fsNormal");
    EXPECT_EQ(hides, 2);
    // Without a sender the handler does nothing.
    palette.mi_StayOnTop->Checked = true;
    // Checked is true, yet with no sender the style stays fsNormal and no hide happens.
    palette.mi_StayOnTopClick(nullptr);
    EXPECT_EQ(palette.FormStyle(), "fsNormal");
    EXPECT_EQ(hides, 2);
}

// Left, Top, Width, Height of A, B and C after something ran on a fresh form
// where A, B and C are selected in that order.
std::vector<int> AfterRunning(const std::function<void(TF_ZORV_Align&)>& action) {
    // A fresh host on each call: three controls with distinct positions and sizes in a 335 by 301
    // client area, where every rule below is expected to change at least one of the twelve values
    // returned.
    fake::Host host;
    host.form->AddControl("A", 10, 20, 40, 30);
    host.form->AddControl("B", 50, 70, 60, 20);
    host.form->AddControl("C", 100, 5, 30, 50);
    host.form->root->props_["ClientWidth"] = 335;
    host.form->root->props_["ClientHeight"] = 301;
    host.form->SelectNames({"A", "B", "C"});
    TF_ZORV_Align palette;
    action(palette);
    // Twelve values, A's four, then B's, then C's.
    std::vector<int> state;
    for (const char* name : {"A", "B", "C"}) {
        for (const char* prop : {"Left", "Top", "Width", "Height"})
            state.push_back(host.form->Find(name)->Int(prop));
    }
    return state;
}

// Clicking each of the twelve non-toggle buttons must give the same twelve values as calling its
// rule directly on an identical fresh form.
TEST(AlignPaletteButtons, EachButtonRunsItsRuleOnTheSelection) {
    using Rule = std::function<void(TF_ZORV_Align&)>;
    struct Row {
        // A pointer to member, so the same row finds its button on each new palette that
        // AfterRunning creates.
        vcl::TToolButton* TF_ZORV_Align::*button;
        Rule rule;
    };
    const Row rows[] = {
        {&TF_ZORV_Align::tbtn_align_left, [](auto& p) { p.PR_Iguala_Propriedade("Left"); }},
        {&TF_ZORV_Align::tbtn_align_h_center, [](auto& p) { p.PR_Aplica_Regra(taCent_H_Comps); }},
        {&TF_ZORV_Align::tbtn_align_h_window,
         [](auto& p) { p.PR_Centraliza_Window(taCent_H_Window); }},
        {&TF_ZORV_Align::tbtn_align_v_space,
         [](auto& p) { p.PR_Ajusta_Espacamento(taAjust_V_Comps); }},
        {&TF_ZORV_Align::tbtn_align_right, [](auto& p) { p.PR_Alinha_Extremos(taExtr_H_Comps); }},
        {&TF_ZORV_Align::tbtn_align_top, [](auto& p) { p.PR_Iguala_Propriedade("Top"); }},
        {&TF_ZORV_Align::tbtn_align_v_center, [](auto& p) { p.PR_Aplica_Regra(taCent_V_Comps); }},
        {&TF_ZORV_Align::tbtn_align_v_window,
         [](auto& p) { p.PR_Centraliza_Window(taCent_V_Window); }},
        {&TF_ZORV_Align::tbtn_align_h_space,
         [](auto& p) { p.PR_Ajusta_Espacamento(taAjust_H_Comps); }},
        {&TF_ZORV_Align::tbtn_align_bottom, [](auto& p) { p.PR_Alinha_Extremos(taExtr_V_Comps); }},
        {&TF_ZORV_Align::tbtn_equal_width, [](auto& p) { p.PR_Iguala_Propriedade("Width"); }},
        {&TF_ZORV_Align::tbtn_equal_height, [](auto& p) { p.PR_Iguala_Propriedade("Height"); }},
    };
    // The baseline with no action, which every click must differ from.
    const std::vector<int> untouched = AfterRunning([](TF_ZORV_Align&) {});
    for (const Row& row : rows) {
        std::string name;
        const std::vector<int> clicked = AfterRunning([&](TF_ZORV_Align& p) {
            // Read inside the action, because the palette exists only during AfterRunning.
            name = (p.*row.button)->Name();
            (p.*row.button)->Click();
        });
        SCOPED_TRACE(name);
        EXPECT_NE(clicked, untouched);  // the fixture lets every rule move something
        EXPECT_EQ(clicked, AfterRunning(row.rule));
    }
}

}  // namespace
