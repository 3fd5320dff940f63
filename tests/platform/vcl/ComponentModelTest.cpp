// Classes, controls and forms as objects: ancestry, run-time type access,
// defaults, tab lists, ownership and parenting.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ClassCatalog.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Creates a catalog class by name under the owner and names it. If a parent is given, it is set
// through the TControl interface. The result is cast to T, so it comes back null when the class is
// not a T.
template <typename T = rtl::TComponent>
T* Make(const char* cls, rtl::TComponent* owner, const char* name,
        vcl::TWinControl* parent = nullptr) {
    rtl::TComponent* c = vcl::CreateComponent(cls, owner);
    EXPECT_NE(c, nullptr) << cls;
    c->SetName(name);
    if (parent)
        dynamic_cast<vcl::TControl*>(c)->SetParent(parent);
    return dynamic_cast<T*>(c);
}

std::vector<std::string> TabNames(const vcl::TWinControl& parent) {
    std::vector<std::string> names;
    for (const vcl::TWinControl* c : parent.TabList())
        names.push_back(c->Name());
    return names;
}

// One ancestry question for the class catalog: whether cls inherits from ancestor, and the answer
// expected.
struct Ancestry {
    const char* cls;
    const char* ancestor;
    bool expected;
};

class CatalogAncestry : public ::testing::TestWithParam<Ancestry> {};

TEST_P(CatalogAncestry, ClassTests) {
    const Ancestry& a = GetParam();
    // Each case registers the catalog itself before the lookup, as the other catalog tests here
    // do.
    vcl::RegisterClassCatalog();
    const rtl::TClassInfo* info = rtl::FindClassInfo(a.cls);
    ASSERT_NE(info, nullptr) << a.cls;
    EXPECT_EQ(info->InheritsFrom(a.ancestor), a.expected) << a.cls << " / " << a.ancestor;
}

// Cases mix yes and no answers. Labels and speed buttons fall outside TWinControl, a data source
// is not a dataset, and data-access classes from several libraries share TDataSet or
// TCustomConnection.
INSTANTIATE_TEST_SUITE_P(
    Palette, CatalogAncestry,
    ::testing::Values(
        Ancestry{"TLabel", "TCustomLabel", true}, Ancestry{"TDBText", "TCustomLabel", true},
        Ancestry{"TLabel", "TWinControl", false}, Ancestry{"TSpeedButton", "TWinControl", false},
        Ancestry{"TEdit", "TWinControl", true}, Ancestry{"TDBEdit", "TCustomEdit", true},
        Ancestry{"TBitBtn", "TButton", true}, Ancestry{"TRadioGroup", "TCustomGroupBox", true},
        Ancestry{"TDBGrid", "TCustomGrid", true}, Ancestry{"TPageControl", "TWinControl", true},
        Ancestry{"THotKey", "TWinControl", true}, Ancestry{"TForm", "TCustomForm", true},
        Ancestry{"TFrame", "TWinControl", true}, Ancestry{"TTimer", "TControl", false},
        Ancestry{"TClientDataSet", "TDataSet", true}, Ancestry{"TTable", "TDataSet", true},
        Ancestry{"TSQLQuery", "TDataSet", true}, Ancestry{"TADOTable", "TDataSet", true},
        Ancestry{"TIBQuery", "TDataSet", true}, Ancestry{"TDataSource", "TDataSet", false},
        Ancestry{"TSQLConnection", "TCustomConnection", true},
        Ancestry{"TADOConnection", "TCustomConnection", true},
        Ancestry{"TIBDatabase", "TCustomConnection", true},
        Ancestry{"TDatabase", "TCustomConnection", true},
        Ancestry{"TSmallintField", "TField", true}));

TEST(Catalog, DatasetsPublishActiveAndConnectionsConnected) {
    vcl::RegisterClassCatalog();
    int datasets = 0;
    int connections = 0;
    for (const rtl::TClassInfo* cls : rtl::TClassRegistry::Instance().Classes()) {
        const std::string& name = cls->ClassName();
        // Abstract bases are skipped by name: any name starting with TCustom (rfind at position 0
        // tests the prefix), plus the listed dataset and connection bases. Classes the catalog
        // inferred are skipped too.
        const bool abstract = name.rfind("TCustom", 0) == 0 || name == "TDataSet" ||
                              name == "TBDEDataSet" || name == "TDBDataSet" ||
                              name == "TIBCustomDataSet" || name == "TDispatchConnection";
        if (abstract || cls->Inferred())
            continue;
        if (cls->InheritsFrom("TDataSet")) {
            ++datasets;
            const rtl::TPropInfo* active = cls->FindProperty("Active");
            ASSERT_NE(active, nullptr) << name;
            EXPECT_TRUE(active->IsBoolean()) << name;
        }
        // TLocalConnection is left out of the Connected check.
        if (cls->InheritsFrom("TCustomConnection") && name != "TLocalConnection") {
            ++connections;
            EXPECT_NE(cls->FindProperty("Connected"), nullptr) << name;
        }
    }
    // Minimum counts stop the test from passing because the loop matched few classes.
    EXPECT_GE(datasets, 15);
    EXPECT_GE(connections, 8);
}

TEST(Catalog, UnknownClassesAreNotMade) {
    EXPECT_EQ(vcl::CreateComponent("TNoSuchThing", nullptr), nullptr);
}

// Expected defaults for one class when nothing is stored; windowed marks classes that derive from
// TWinControl.
struct Defaults {
    const char* cls;
    int width, height;
    bool tab_stop;
    bool windowed;
};

class ClassDefaults : public ::testing::TestWithParam<Defaults> {};

TEST_P(ClassDefaults, ReadWithoutStoredValues) {
    const Defaults& d = GetParam();
    std::unique_ptr<rtl::TComponent> c(vcl::CreateComponent(d.cls, nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->ClassName(), d.cls);
    EXPECT_EQ(rtl::GetPropValue(c.get(), "Left").AsInteger(), 0);
    EXPECT_EQ(rtl::GetPropValue(c.get(), "Width").AsInteger(), d.width);
    EXPECT_EQ(rtl::GetPropValue(c.get(), "Height").AsInteger(), d.height);
    EXPECT_TRUE(rtl::GetPropValue(c.get(), "Visible").AsBoolean());
    EXPECT_EQ(rtl::ObjectInheritsFrom(c.get(), "TWinControl"), d.windowed);
    // Only windowed classes publish TabOrder, and only for them is TabStop checked, through both
    // type access and the typed getter.
    EXPECT_EQ(rtl::IsPublishedProp(c.get(), "TabOrder"), d.windowed);
    if (d.windowed) {
        EXPECT_EQ(rtl::GetPropValue(c.get(), "TabStop").AsBoolean(), d.tab_stop);
        EXPECT_EQ(dynamic_cast<vcl::TWinControl&>(*c).TabStop(), d.tab_stop);
    }
}

INSTANTIATE_TEST_SUITE_P(Palette, ClassDefaults,
                         ::testing::Values(Defaults{"TButton", 75, 25, true, true},
                                           Defaults{"TEdit", 121, 21, true, true},
                                           Defaults{"TCheckBox", 97, 17, true, true},
                                           Defaults{"TPanel", 185, 41, false, true},
                                           Defaults{"TGroupBox", 185, 105, false, true},
                                           Defaults{"TDBGrid", 320, 120, true, true},
                                           Defaults{"TLabel", 65, 17, false, false},
                                           Defaults{"TShape", 65, 65, false, false}));

// On an unpublished or absent property, TrySetPropValue returns false while SetPropValue throws
// EPropertyError.
TEST(Control, PropertiesTheClassDoesNotPublish) {
    std::unique_ptr<vcl::TControl> label(
        dynamic_cast<vcl::TControl*>(vcl::CreateComponent("TLabel", nullptr)));
    EXPECT_FALSE(rtl::IsPublishedProp(label.get(), "TabOrder"));
    EXPECT_FALSE(rtl::TrySetPropValue(label.get(), "TabOrder", rtl::Variant(0)));
    EXPECT_THROW(rtl::SetPropValue(label.get(), "Text", rtl::Variant("x")), rtl::EPropertyError);
    std::unique_ptr<rtl::TComponent> edit(vcl::CreateComponent("TEdit", nullptr));
    EXPECT_EQ(rtl::GetPropInfo(edit.get(), "Caption"), nullptr);  // an edit has Text
    EXPECT_NE(rtl::GetPropInfo(edit.get(), "Text"), nullptr);
    // A value of the wrong kind is refused, not stored.
    EXPECT_FALSE(rtl::TrySetPropValue(edit.get(), "Left", rtl::Variant("left")));
    EXPECT_FALSE(rtl::TrySetPropValue(edit.get(), "Align", rtl::Variant("alSideways")));
    EXPECT_EQ(rtl::GetPropValue(edit.get(), "Left").AsInteger(), 0);
    // A non-visual component has no position for the designer.
    std::unique_ptr<rtl::TComponent> table(vcl::CreateComponent("TTable", nullptr));
    EXPECT_FALSE(rtl::IsPublishedProp(table.get(), "Left"));
}

TEST(Control, TypedAccessAndObservers) {
    vcl::TForm form(nullptr);
    // The variable is named edit but holds a panel parented to the form.
    auto* edit = Make<vcl::TWinControl>("TPanel", &form, "Panel1", &form);
    std::vector<std::string> heard;
    edit->AddChangeObserver([&](rtl::TComponent&, const std::string& p) { heard.push_back(p); });
    edit->SetBounds(1, 2, 3, 4);
    edit->SetAlign(vcl::TAlign::alClient);
    edit->SetEnabled(false);
    edit->SetHint("dica");
    EXPECT_EQ(edit->Left() + edit->Top() + edit->Width() + edit->Height(), 10);
    EXPECT_EQ(edit->Align(), vcl::TAlign::alClient);
    EXPECT_FALSE(edit->Enabled());
    EXPECT_EQ(rtl::GetStrProp(edit, "Hint"), "dica");
    // Each changed property fires one notification with its name, so SetBounds gives four, in the
    // order Left, Top, Width, Height.
    EXPECT_THAT(heard, ElementsAre("Left", "Top", "Width", "Height", "Align", "Enabled", "Hint"));
    // An unset object property reads as null.
    EXPECT_EQ(rtl::GetObjectProp(edit, "PopupMenu"), nullptr);
}

// TabOrder writes: the control moves within its parent's tab list.
struct TabMove {
    // Index of the edit, among E0 to E4, whose TabOrder is written.
    int control;
    // Order written. Values past either end land at that end, as the 99 and -3 cases show.
    int order;
    // Tab list expected afterwards, first tab stop first.
    std::vector<std::string> expected;
};

class TabOrderMoves : public ::testing::TestWithParam<TabMove> {};

TEST_P(TabOrderMoves, MoveWithinParent) {
    const TabMove& m = GetParam();
    vcl::TForm form(nullptr);
    auto* panel = Make<vcl::TWinControl>("TPanel", &form, "P", &form);
    std::vector<vcl::TWinControl*> edits;
    for (int i = 0; i < 5; ++i)
        edits.push_back(
            Make<vcl::TWinControl>("TEdit", &form, ("E" + std::to_string(i)).c_str(), panel));
    Make("TLabel", &form, "L", panel);  // a graphic control is not in the tab list
    rtl::SetPropValue(edits[static_cast<std::size_t>(m.control)], "TabOrder",
                      rtl::Variant(m.order));
    EXPECT_THAT(TabNames(*panel), ElementsAreArray(m.expected));
    // After the move, each edit's TabOrder equals its index in the list, so the values stay dense
    // from 0.
    for (int i = 0; i < 5; ++i) {
        const auto& name = m.expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(rtl::GetOrdProp(form.FindComponent(name), "TabOrder"), i) << name;
    }
    // The panel is the form's only windowed child, so its own TabOrder stays 0.
    EXPECT_EQ(panel->TabOrder(), 0);
}

// For example, moving E3 to 0 puts it first and pushes E0, E1 and E2 back by one. Writing E2's
// current order 2 changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TabOrderMoves,
                         ::testing::Values(TabMove{3, 0, {"E3", "E0", "E1", "E2", "E4"}},
                                           TabMove{0, 2, {"E1", "E2", "E0", "E3", "E4"}},
                                           TabMove{1, 4, {"E0", "E2", "E3", "E4", "E1"}},
                                           TabMove{1, 99, {"E0", "E2", "E3", "E4", "E1"}},
                                           TabMove{4, -3, {"E4", "E0", "E1", "E2", "E3"}},
                                           TabMove{2, 2, {"E0", "E1", "E2", "E3", "E4"}}));

// Writing 0 to D, A, then C gives D A B C X, then A D B C X, then C A D B X.
TEST(TabOrder, WritingZeroFromLastToFirstGivesThatOrderAheadOfTheRest) {
    vcl::TForm form(nullptr);
    std::vector<vcl::TWinControl*> e;
    for (const char* n : {"A", "B", "C", "D", "X"})
        e.push_back(Make<vcl::TWinControl>("TEdit", &form, n, &form));
    // Wanted order: C, A, D; B and X are not part of it.
    for (const char* n : {"D", "A", "C"})
        rtl::SetPropValue(form.FindComponent(n), "TabOrder", rtl::Variant(0));
    EXPECT_THAT(TabNames(form), ElementsAre("C", "A", "D", "B", "X"));
}

TEST(TabOrder, AControlKeepsAnOrderWrittenBeforeItHasAParent) {
    vcl::TForm form(nullptr);
    Make("TEdit", &form, "A", &form);
    Make("TEdit", &form, "B", &form);
    auto* c = Make<vcl::TWinControl>("TEdit", &form, "C");
    // An order set before the control has a parent is kept, and applied when the control joins the
    // form's tab list.
    c->SetTabOrder(0);
    EXPECT_EQ(c->TabOrder(), 0);
    c->SetParent(&form);
    EXPECT_THAT(TabNames(form), ElementsAre("C", "A", "B"));
}

// Deleting Panel1 also frees Inner, Edit1 and Label1, which sit under it, and the form's owned
// list drops all four, leaving only Edit2.
TEST(Lifetime, ParentFreesItsControlsAndOwnerForgetsThem) {
    auto form = std::make_unique<vcl::TForm>(nullptr);
    auto* panel = Make<vcl::TWinControl>("TPanel", form.get(), "Panel1", form.get());
    auto* inner = Make<vcl::TWinControl>("TPanel", form.get(), "Inner", panel);
    Make("TEdit", form.get(), "Edit1", inner);
    Make("TLabel", form.get(), "Label1", panel);
    Make("TEdit", form.get(), "Edit2", form.get());
    EXPECT_EQ(form->ComponentCount(), 5);
    EXPECT_EQ(vcl::GetParentForm(dynamic_cast<vcl::TControl*>(form->FindComponent("Edit1"))),
              form.get());
    delete panel;
    EXPECT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(form->FindComponent("Edit1"), nullptr);
    EXPECT_THAT(TabNames(*form), ElementsAre("Edit2"));
    EXPECT_EQ(form->ControlCount(), 1);
    // A control freed by its owner leaves its parent (owned elsewhere).
    auto other_owner = std::make_unique<rtl::TComponent>(nullptr);
    // Owned by another component but parented to the form. Freeing that owner removes it from the
    // form's controls, taking the count from 2 to 1.
    auto* stranger = Make<vcl::TControl>("TButton", other_owner.get(), "Stranger", form.get());
    EXPECT_EQ(form->ControlCount(), 2);
    other_owner.reset();
    EXPECT_EQ(form->ControlCount(), 1);
    (void)stranger;
}

TEST(Lifetime, ParentCyclesAreRefused) {
    vcl::TForm form(nullptr);
    auto* outer = Make<vcl::TWinControl>("TPanel", &form, "Outer", &form);
    auto* inner = Make<vcl::TWinControl>("TPanel", &form, "Inner", outer);
    // Making a control's own child, or the control itself, its parent is refused, and the old
    // parent stays.
    EXPECT_THROW(outer->SetParent(inner), rtl::EComponentError);
    EXPECT_THROW(outer->SetParent(outer), rtl::EComponentError);
    EXPECT_EQ(outer->Parent(), &form);
}

TEST(Form, ClientSizeFollowsTheFrame) {
    vcl::TForm form(nullptr);
    form.SetWidth(696);
    form.SetHeight(480);
    // A frame of 696 by 480 gives a client area of 688 by 453. Setting ClientHeight to 300 then
    // gives Height 327, which is 27 more.
    EXPECT_EQ(form.ClientWidth(), 688);
    EXPECT_EQ(form.ClientHeight(), 453);
    EXPECT_EQ(rtl::GetOrdProp(&form, "ClientWidth"), 688);
    rtl::SetOrdProp(&form, "ClientHeight", 300);
    EXPECT_EQ(form.Height(), 327);
    // Client size is not what the form stores; its Width and Height are.
    EXPECT_FALSE(form.StoresClientSize());
    rtl::SetEnumProp(&form, "BorderStyle", "bsDialog");
    // Under bsDialog the client width is 696 minus 6, and the client height of the 327-high frame
    // becomes 302.
    EXPECT_EQ(form.ClientWidth(), 690);  // 3-pixel fixed borders
    EXPECT_EQ(form.ClientHeight(), 302);
    rtl::SetEnumProp(&form, "BorderStyle", "bsNone");
    // With bsNone the client height equals the whole Height.
    EXPECT_EQ(form.ClientHeight(), 327);
}

TEST(Form, ActiveControlMustBeAWindowedControlOfTheForm) {
    vcl::TForm form(nullptr);
    form.SetName("Form1");
    auto* edit = Make<vcl::TWinControl>("TEdit", &form, "Edit1", &form);
    // Loose has no parent, Label1 is not windowed, and Edit9 belongs to another form. Each is
    // refused as the active control.
    auto* loose = Make<vcl::TWinControl>("TEdit", &form, "Loose");
    Make("TLabel", &form, "Label1", &form);
    vcl::TForm other(nullptr);
    auto* foreign = Make<vcl::TWinControl>("TEdit", &other, "Edit9", &other);
    form.SetActiveControl(edit);
    EXPECT_EQ(form.ActiveControl(), edit);
    EXPECT_EQ(rtl::GetObjectProp(&form, "ActiveControl"), edit);
    EXPECT_THROW(form.SetActiveControl(foreign), rtl::EComponentError);
    EXPECT_THROW(form.SetActiveControl(loose), rtl::EComponentError);
    // Setting by name through the property interface also refuses the label and leaves Edit1
    // active.
    EXPECT_FALSE(rtl::TrySetPropValue(&form, "ActiveControl", rtl::Variant("Label1")));
    EXPECT_EQ(form.ActiveControl(), edit);
    // Freeing the control clears the reference.
    delete edit;
    EXPECT_EQ(form.ActiveControl(), nullptr);
    EXPECT_EQ(rtl::GetStrProp(&form, "ActiveControl"), "");
    // Clearing with null is accepted.
    form.SetActiveControl(nullptr);
}

TEST(SubObjects, ItemsAndColumnsThroughGetObjectProp) {
    vcl::TForm form(nullptr);
    auto* group = Make("TRadioGroup", &form, "rg_Modo", &form);
    auto* items = dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(group, "Items"));
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items, rtl::GetObjectProp(group, "Items"));  // the same list every time
    items->Add("Um");
    items->Add("Dois");
    items->Clear();
    items->Add("Tr\xC3\xAAs");
    EXPECT_EQ(items->Count(), 1);
    auto* grid = Make("TDBGrid", &form, "DBG_Lista", &form);
    auto* columns = dynamic_cast<rtl::TCollection*>(rtl::GetObjectProp(grid, "Columns"));
    ASSERT_NE(columns, nullptr);
    // Add on the grid's collection creates an item that casts to TColumn.
    auto* column = dynamic_cast<vcl::TColumn*>(columns->Add());
    ASSERT_NE(column, nullptr);
    column->SetTitleCaption("Nome");
    EXPECT_EQ(dynamic_cast<vcl::TColumn*>(columns->Items(0))->TitleCaption(), "Nome");
    // A radio group's Columns is a number, a grid's a collection.
    EXPECT_EQ(rtl::PropType(group, "Columns"), rtl::TTypeKind::tkInteger);
    EXPECT_EQ(rtl::GetOrdProp(group, "Columns"), 1);
}

// A TClientDataSet made directly, not through the catalog, still answers ancestry queries by class
// name. It publishes Active, false by default, and a FileName that reads back as written.
TEST(DataSet, AClientDataSetMadeInCodeIsATDataSetWithActive) {
    vcl::RegisterClassCatalog();
    db::TClientDataSet cds(nullptr);
    EXPECT_TRUE(rtl::ObjectInheritsFrom(&cds, "TDataSet"));
    EXPECT_FALSE(rtl::ObjectInheritsFrom(&cds, "TCustomConnection"));
    EXPECT_FALSE(rtl::GetPropValue(&cds, "Active").AsBoolean());
    rtl::SetStrProp(&cds, "FileName", "c:\\dados.xml");
    EXPECT_EQ(rtl::GetStrProp(&cds, "FileName"), "c:\\dados.xml");
}

}  // namespace
