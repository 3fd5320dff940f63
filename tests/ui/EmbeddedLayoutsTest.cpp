/*
 * Tests the registry of built-in form layouts and how they are applied. Lookup finds a layout by
 * unit name, with case not counting, and the same layout is found for "f_zorv_resource" as for its
 * unit. A test table is registered once. Two form classes model the package's pattern: the
 * ancestor creates components in its constructor and then loads its layout, which fills those
 * components by name; the descendant's constructor then applies an inherited layout over the
 * result. Inherited objects that the ancestor lacks, or that have a different class, raise
 * rtl::Exception.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rtl/Errors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "ui/EmbeddedLayouts.h"

namespace zorv_layout {
extern const TEmbeddedLayoutTable kTestLayouts;
}

namespace {

using ::testing::HasSubstr;

// The static local is initialised only once, so the test table is registered once however many
// tests call this.
void RegisterTestLayouts() {
    static const bool registered = [] {
        zorv_layout::RegisterLayouts(zorv_layout::kTestLayouts);
        return true;
    }();
    (void)registered;
}

// A dialog and a descendant built the way the package's dialogs are: each
// constructor makes its components, then applies its own layout.
class TF_Test_Ancestor : public vcl::TForm {
  public:
    // The class name is a parameter so the descendant can pass its own name to TForm. Components
    // are created before LoadLayout so the layout fills them rather than creating new ones.
    explicit TF_Test_Ancestor(rtl::TComponent* owner, std::string class_name = "TF_Test_Ancestor")
        : vcl::TForm(owner, std::move(class_name)) {
        pnl_Back = new vcl::TPanel(this);
        pnl_Back->SetName("pnl_Back");
        bbtn_Ok = new vcl::TButton(this);
        bbtn_Ok->SetName("bbtn_Ok");
        zorv_layout::LoadLayout(*this, "U_Test_Ancestor");
    }
    vcl::TPanel* pnl_Back;
    vcl::TButton* bbtn_Ok;
};

class TF_Test_Descendant : public TF_Test_Ancestor {
  public:
    // The ancestor constructor has already loaded the ancestor layout, so this layout applies on
    // top of it.
    explicit TF_Test_Descendant(rtl::TComponent* owner)
        : TF_Test_Ancestor(owner, "TF_Test_Descendant") {
        zorv_layout::LoadLayout(*this, "u_test_descendant");  // units ignore case
    }
};

TEST(EmbeddedLayouts, ThePackageLayoutsAreBuiltIn) {
    EXPECT_FALSE(zorv_layout::FindLayout("U_ZORV_Resource").empty());
    EXPECT_EQ(zorv_layout::FindLayout("f_zorv_resource"),
              zorv_layout::FindLayout("U_ZORV_Resource"));
    EXPECT_EQ(zorv_layout::LayoutTree("U_ZORV_Resource").name, "F_ZORV_Resource");
    EXPECT_TRUE(zorv_layout::FindLayout("U_No_Such_Unit").empty());
    try {
        zorv_layout::LayoutTree("U_No_Such_Unit");
        FAIL() << "no error for a unit without layout";
    } catch (const rtl::Exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("U_No_Such_Unit"));
    }
}

TEST(EmbeddedLayouts, AnAncestorLayoutFillsTheComponentsMadeInCode) {
    RegisterTestLayouts();
    TF_Test_Ancestor form(nullptr);
    EXPECT_EQ(form.Name(), "F_Test_Ancestor");
    // Two is the count of components made in code, so the layout reused pnl_Back and bbtn_Ok by
    // name.
    EXPECT_EQ(form.ComponentCount(), 2);  // reused, not made twice
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.bbtn_Ok->Caption(), "OK");
    EXPECT_EQ(form.bbtn_Ok->Left(), 100);
}

TEST(EmbeddedLayouts, AnInheritedLayoutOnlyAddsAndChanges) {
    RegisterTestLayouts();
    TF_Test_Descendant form(nullptr);
    EXPECT_EQ(form.Name(), "F_Test_Descendant");
    // Changed by the descendant.
    EXPECT_EQ(form.Caption(), "Descendant");
    EXPECT_EQ(form.bbtn_Ok->Caption(), "Gravar");
    // Kept from the ancestor.
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Left(), 10);
    EXPECT_EQ(form.bbtn_Ok->Hint(), "Confirma");
    EXPECT_EQ(form.bbtn_Ok->Left(), 100);
    EXPECT_EQ(form.pnl_Back->Height(), 160);
    // Added inside an inherited container, owned by the form.
    ASSERT_EQ(form.ComponentCount(), 3);
    auto* label = dynamic_cast<vcl::TLabel*>(form.FindComponent("lbl_Nome"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Parent(), form.pnl_Back);
    EXPECT_EQ(label->Caption(), "Nome");
}

TEST(EmbeddedLayouts, AnInheritedObjectMissingFromTheAncestorIsAnError) {
    RegisterTestLayouts();
    TF_Test_Ancestor form(nullptr);
    const vcl::DfmObject wrong = vcl::ReadFormFile(
                                     "inherited F_X: TF_X\n"
                                     "  inherited bbtn_Cancel: TButton\n"
                                     "    Caption = 'Cancelar'\n"
                                     "  end\n"
                                     "end\n",
                                     "U_X.dfm")
                                     .root;
    try {
        // The error must name both the file and the object that the ancestor lacks.
        zorv_layout::OverInherited(form, wrong, "U_X.dfm");
        FAIL() << "no error for an object the ancestor does not have";
    } catch (const rtl::Exception& e) {
        EXPECT_THAT(e.what(), HasSubstr("U_X.dfm"));
        EXPECT_THAT(e.what(), HasSubstr("bbtn_Cancel"));
    }
    // Same name, other class: not the ancestor's object either.
    const vcl::DfmObject other_class = vcl::ReadFormFile(
                                           "inherited F_X: TF_X\n"
                                           "  inherited bbtn_Ok: TLabel\n"
                                           "  end\n"
                                           "end\n",
                                           "U_X.dfm")
                                           .root;
    EXPECT_THROW(zorv_layout::OverInherited(form, other_class, "U_X.dfm"), rtl::Exception);
    // After both failures the button keeps the caption its ancestor layout gave it.
    EXPECT_EQ(form.bbtn_Ok->Caption(), "OK");
}

}  // namespace
