/*
 * Tests the designer helper functions against the fake host. Each test gets a fresh Host installed
 * as BorlandIDEServices. It then changes the module, selection or properties and checks form
 * editor lookup, selection and typed property access. A missing module, editor or component yields
 * a null or empty result, while services lacking module services throw EIntfCastError.
 */
#include <gtest/gtest.h>

#include "ide/U_Funcoes_IOTA.h"
#include "tests/ide/FakeDesigner.h"

namespace {

using namespace U_Funcoes_IOTA;
using toolsapi::BorlandIDEServices;

class FuncoesIotaTest : public ::testing::Test {
  protected:
    fake::Host host;
};

TEST_F(FuncoesIotaTest, ActiveFormEditorIsTheModulesFormEditorNotItsSourceEditor) {
    EXPECT_EQ(GetActiveFormEditor(), host.form);
    EXPECT_EQ(GetFormEditorFromModule(host.module), host.form);
    // A null module gives a null form editor instead of an error.
    EXPECT_EQ(GetFormEditorFromModule(nullptr), nullptr);
}

TEST_F(FuncoesIotaTest, NoFormEditorForAUnitWithoutFormOrWithoutModule) {
    // With the form editor removed, no form editor and no designer is found, and with no current
    // module the selection helper returns null.
    host.module->editors.pop_back();  // only the source editor is left
    EXPECT_EQ(GetActiveFormEditor(), nullptr);
    EXPECT_EQ(GetActiveFormDesigner(), nullptr);
    host.services->current = nullptr;
    EXPECT_EQ(GetActiveFormEditor(), nullptr);
    EXPECT_EQ(FN_Seleciona_Componente("Button1"), nullptr);
}

TEST_F(FuncoesIotaTest, MissingModuleServicesRaiseTheInterfaceCastError) {
    // Bare implements no module services, so the cast fails. A null services pointer raises the
    // same error type.
    struct Bare : toolsapi::IBorlandIDEServices {};
    BorlandIDEServices = std::make_shared<Bare>();
    EXPECT_THROW(GetActiveFormEditor(), toolsapi::EIntfCastError);
    BorlandIDEServices.reset();
    EXPECT_THROW(GetActiveFormEditor(), toolsapi::EIntfCastError);
    try {
        BorlandIDEServices = std::make_shared<Bare>();
        GetActiveFormEditor();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Interface not supported");
    }
}

TEST_F(FuncoesIotaTest, SelectedComponentsInSelectionOrder) {
    host.form->AddControl("A", 0, 0, 1, 1);
    host.form->AddControl("B", 0, 0, 1, 1);
    host.form->AddControl("C", 0, 0, 1, 1);
    // The result follows the order of selection, C then A then B, not the order of creation.
    host.form->SelectNames({"C", "A", "B"});
    EXPECT_EQ(FN_Selected_Components(host.form), (std::vector<std::string>{"C", "A", "B"}));
    host.form->selection.clear();
    EXPECT_TRUE(FN_Selected_Components(host.form).empty());
    EXPECT_TRUE(FN_Selected_Components(nullptr).empty());
}

TEST_F(FuncoesIotaTest, SelectingAnUnknownNameKeepsTheSelection) {
    auto a = host.form->AddControl("A", 0, 0, 1, 1);
    host.form->AddControl("B", 0, 0, 1, 1);
    host.form->SelectNames({"A", "B"});
    // An unknown name returns null and keeps both selected controls, while "b" matches B
    // case-insensitively, replaces the selection with B alone and returns B's live TComponent.
    EXPECT_EQ(FN_Seleciona_Componente("Nope"), nullptr);
    EXPECT_EQ(host.form->selection.size(), 2u);
    EXPECT_EQ(FN_Seleciona_Componente("b"), &host.form->Find("B")->live_);
    EXPECT_EQ(FN_Selected_Components(host.form), (std::vector<std::string>{"B"}));
    EXPECT_EQ(GetTComponent(a), &a->live_);
    EXPECT_EQ(GetTComponent(nullptr), nullptr);
}

TEST_F(FuncoesIotaTest, PropertyReadsByKind) {
    auto c = host.form->Add("Check1");
    c->props_["Checked"] = false;
    c->props_["Caption"] = std::string("Opções");
    c->props_["Left"] = 42;
    struct Case {
        const char* prop;
        tTipo_Prop kind;
        rtl::Variant expected;
    };
    // Each kind reads with a buffer of its own type. A missing property yields that kind's cleared
    // value (0, "" or false), not an unassigned variant.
    const Case cases[] = {
        {"Left", tpInteger, rtl::Variant(42)},
        {"Caption", tpString, rtl::Variant("Opções")},
        // A false Boolean is a false variant, not an empty one.
        {"Checked", tpBoolean, rtl::Variant(false)},
        // Not published: the cleared buffer.
        {"Nope", tpInteger, rtl::Variant(0)},
        {"Nope", tpString, rtl::Variant("")},
        {"Nope", tpBoolean, rtl::Variant(false)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FN_Pega_Propriedade(host.form, "Check1", k.prop, k.kind), k.expected) << k.prop;
    }
    // An unknown component name or a null editor gives an unassigned variant.
    EXPECT_TRUE(FN_Pega_Propriedade(host.form, "Nobody", "Left", tpInteger).IsUnassigned());
    EXPECT_TRUE(FN_Pega_Propriedade(nullptr, "Check1", "Left", tpInteger).IsUnassigned());
}

TEST_F(FuncoesIotaTest, PropertyWritesConvertTheVariant) {
    auto c = host.form->Add("Edit1");
    c->props_["Left"] = 0;
    c->props_["Text"] = std::string();
    c->props_["Enabled"] = true;
    auto comp = FN_Pega_IOTA_Component(host.form, "Edit1");
    // The variant is converted to the property's type: "17" becomes 17 and 5 becomes "5".
    PR_Seta_Propriedade(comp, "Left", rtl::Variant("17"), tpInteger);
    PR_Seta_Propriedade(comp, "Text", rtl::Variant(5), tpString);
    PR_Seta_Propriedade(comp, "Enabled", rtl::Variant(false), tpBoolean);
    // A refused write and a null component are both ignored without an exception.
    PR_Seta_Propriedade(comp, "Nope", rtl::Variant(1), tpInteger);  // refused, ignored
    PR_Seta_Propriedade(nullptr, "Left", rtl::Variant(1), tpInteger);
    EXPECT_EQ(c->Int("Left"), 17);
    EXPECT_EQ(std::get<std::string>(c->props_["Text"]), "5");
    EXPECT_EQ(std::get<bool>(c->props_["Enabled"]), false);
    EXPECT_EQ(FN_Pega_IOTA_Component(nullptr, "Edit1"), nullptr);
}

}  // namespace
