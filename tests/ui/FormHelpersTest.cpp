/*
 * Tests helpers from U_ZORV_Func that filter forms and layout tools use. In a filter form, a check
 * box and the input controls that share its Tag form a group: FN_Ativa_CKB decides from the kind
 * of control whether it holds a value and sets the check box to match, PR_Ativa_CKB_Auto does this
 * for the check box of the same Tag, and PR_Limpa_Componentes empties a group's controls once its
 * check box is cleared. Both form-level helpers act only on a visible form. The remaining tests
 * cover FN_Formulario_Movel, whose design query is replaced for the test, and PR_Exibe_Child with
 * the scripted modal runner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/db/ClientDataSet.h"
#include "platform/rtl/Errors.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/DialogScript.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "services/U_ZORV_Func.h"
#include "tests/support/ListDataSet.h"

using namespace U_ZORV_Func;

namespace {

constexpr const char* kDateMask = "!99/99/0000;1;_";

// The form owns the control, which frees it with the form, and is also its parent, so the control
// is among the form's controls that the helpers walk.
template <class T>
T* Make(vcl::TCustomForm& form, const char* name, int tag) {
    auto* c = new T(&form);
    c->SetName(name);
    c->SetTag(tag);
    c->SetParent(&form);
    return c;
}

// A filter form: check boxes pair with the input controls of the same Tag.
// The check box at position 0 shares Tag 1 and must never be touched.
class FilterForm : public ::testing::Test {
  protected:
    // Creation order counts: ckb_first comes first, so it takes position 0. The form is made
    // visible last because the helpers do nothing on an invisible form.
    FilterForm() {
        ckb_first = Make<vcl::TCheckBox>(form, "ckb_first", 1);
        ckb_1 = Make<vcl::TCheckBox>(form, "ckb_1", 1);
        edt_1 = Make<vcl::TEdit>(form, "edt_1", 1);
        msk_1 = Make<vcl::TMaskEdit>(form, "msk_1", 1);
        msk_1->SetEditMask(kDateMask);
        cmb_e = Make<vcl::TComboBox>(form, "cmb_e", 1);
        for (const char* item : {"Todos", "E", "OU"})
            cmb_e->Items()->Add(item);
        cmb_other = Make<vcl::TComboBox>(form, "cmb_other", 1);
        for (const char* item : {"Todos", "e", "OU"})
            cmb_other->Items()->Add(item);
        rg_1 = Make<vcl::TRadioGroup>(form, "rg_1", 1);
        for (const char* item : {"A", "B"})
            rg_1->Items()->Add(item);
        ckb_2 = Make<vcl::TCheckBox>(form, "ckb_2", 2);
        lkp_2 = Make<vcl::TDBLookupComboBox>(form, "lkp_2", 2);
        MakeList();
        lkp_2->SetListSource(ds);
        lkp_2->SetKeyField("CODE");
        lkp_2->SetListField("NAME");
        edt_0 = Make<vcl::TEdit>(form, "edt_0", 0);
        form.SetVisible(true);
    }
    // The lookup's list: numeric keys 1 and 2.
    void MakeList() {
        cds = zorvtest::MakeCodeNameList(&form, {{1, "Item 1"}, {2, "Item 2"}});
        ds = new vcl::TDataSource(&form);
        ds->SetName("ds_Lista");
        ds->SetDataSet(cds);
    }
    vcl::TForm form{nullptr};
    db::TClientDataSet* cds;
    vcl::TDataSource* ds;
    vcl::TCheckBox *ckb_first, *ckb_1, *ckb_2;
    vcl::TEdit *edt_1, *edt_0;
    vcl::TMaskEdit* msk_1;
    vcl::TComboBox *cmb_e, *cmb_other;
    vcl::TRadioGroup* rg_1;
    vcl::TDBLookupComboBox* lkp_2;
};

// Checks both an explicit check box and nullptr for each case. Blanks around text still count as
// filled, blanks alone do not, a combo box or radio group needs a chosen item, and a lookup key
// must exist in the list (9 does not).
TEST_F(FilterForm, FN_Ativa_CKB_DecidesByTheKindOfControl) {
    vcl::TLabel label(&form);
    struct Case {
        const char* name;
        std::function<vcl::TControl*()> prepare;
        bool filled;
    };
    const Case cases[] = {
        {"edit with text",
         [&] {
             edt_1->SetText("  abc ");
             return edt_1;
         },
         true},
        {"edit with blanks",
         [&] {
             edt_1->SetText("   ");
             return edt_1;
         },
         false},
        {"combo without item",
         [&] {
             cmb_e->SetItemIndex(-1);
             return cmb_e;
         },
         false},
        {"combo with item",
         [&] {
             cmb_e->SetItemIndex(0);
             return cmb_e;
         },
         true},
        {"radio group without item",
         [&] {
             rg_1->SetItemIndex(-1);
             return rg_1;
         },
         false},
        {"radio group with item",
         [&] {
             rg_1->SetItemIndex(1);
             return rg_1;
         },
         true},
        {"empty date mask",
         [&] {
             msk_1->SetText("");
             return msk_1;
         },
         false},
        {"filled date mask",
         [&] {
             msk_1->SetText("01022020");
             return msk_1;
         },
         true},
        {"lookup without key",
         [&] {
             lkp_2->SetKeyValue(rtl::Variant());
             return lkp_2;
         },
         false},
        {"lookup with unknown key",
         [&] {
             lkp_2->SetKeyValue(rtl::Variant(9));
             return lkp_2;
         },
         false},
        {"lookup with key",
         [&] {
             lkp_2->SetKeyValue(rtl::Variant(2));
             return lkp_2;
         },
         true},
        {"other control",
         [&] {
             label.SetCaption("x");
             return &label;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vcl::TControl* sender = c.prepare();
        // Starting from the opposite state makes a call that left the check box alone fail the
        // next assertion.
        ckb_1->SetChecked(!c.filled);
        EXPECT_EQ(FN_Ativa_CKB(ckb_1, sender), c.filled);
        EXPECT_EQ(ckb_1->Checked(), c.filled);
        EXPECT_EQ(FN_Ativa_CKB(nullptr, sender), c.filled);
    }
    ckb_1->SetChecked(true);
    EXPECT_FALSE(FN_Ativa_CKB(ckb_1, nullptr));
    EXPECT_TRUE(ckb_1->Checked());  // untouched without a sender
}

TEST_F(FilterForm, TypingChecksTheCheckBoxOfTheSameTagOnly) {
    // The handler runs on each change, so the check box follows the text: typed text checks ckb_1,
    // and blanks uncheck it.
    edt_1->OnChange = [this](rtl::TComponent*) { PR_Ativa_CKB_Auto(&form, edt_1); };
    edt_1->TypeText("abc");
    EXPECT_TRUE(ckb_1->Checked());
    EXPECT_FALSE(ckb_first->Checked());  // position 0 is never visited
    EXPECT_FALSE(ckb_2->Checked());
    edt_1->SetText("   ");
    EXPECT_FALSE(ckb_1->Checked());

    // Once the form is hidden, changes no longer reach the check box, and a null form is accepted.
    form.SetVisible(false);
    edt_1->SetText("x");
    EXPECT_FALSE(ckb_1->Checked());
    PR_Ativa_CKB_Auto(nullptr, edt_1);
}

TEST_F(FilterForm, ClearingACheckBoxEmptiesTheControlsOfItsTag) {
    edt_1->SetText("abc");
    msk_1->SetText("01022020");
    cmb_e->SetItemIndex(2);
    cmb_other->SetItemIndex(2);
    rg_1->SetItemIndex(1);
    ckb_first->SetChecked(true);
    ckb_2->SetChecked(true);
    lkp_2->SetKeyValue(rtl::Variant(2));
    edt_0->SetText("zero");

    ckb_1->SetChecked(true);
    // The check box is still checked, so nothing is cleared.
    PR_Limpa_Componentes(&form, ckb_1);  // still checked: nothing to do
    EXPECT_EQ(edt_1->Text(), "abc");

    ckb_1->SetChecked(false);
    PR_Limpa_Componentes(&form, ckb_1);
    EXPECT_EQ(edt_1->Text(), "");
    EXPECT_EQ(msk_1->Text(), vcl::FormatMaskText(kDateMask, ""));
    // A combo box goes back to the item that is exactly "E", comparing with case; cmb_other has no
    // such item and falls back to index 0.
    EXPECT_EQ(cmb_e->ItemIndex(), 1);      // the "E" item
    EXPECT_EQ(cmb_other->ItemIndex(), 0);  // "e" is not "E"
    EXPECT_EQ(rg_1->ItemIndex(), -1);
    EXPECT_TRUE(ckb_first->Checked());  // position 0
    EXPECT_TRUE(ckb_2->Checked());
    // The lookup has Tag 2, so clearing Tag 1 leaves its key in place.
    EXPECT_EQ(lkp_2->KeyValue().AsInteger(), 2);
    EXPECT_EQ(edt_0->Text(), "zero");  // Tag 0 never cleared

    ckb_2->SetChecked(false);
    PR_Limpa_Componentes(&form, ckb_2);
    // Clearing Tag 2 sets the numeric key to 0, not to an empty value.
    EXPECT_EQ(lkp_2->KeyValue().AsString(), "0");  // a numeric key field gets 0
}

TEST_F(FilterForm, NothingIsClearedOnAnInvisibleOrMissingForm) {
    edt_1->SetText("abc");
    form.SetVisible(false);
    PR_Limpa_Componentes(&form, ckb_1);
    PR_Limpa_Componentes(nullptr, ckb_1);
    EXPECT_EQ(edt_1->Text(), "abc");
}

TEST(FN_Formulario_Movel, DecidesWhichFormsTheLayoutToolsMayMove) {
    vcl::TForm own(nullptr), host(nullptr), target(nullptr);
    own.SetName("F_Tool");
    host.SetName("F_Host");
    target.SetName("F_Target");
    auto* panel = new vcl::TPanel(&host);
    bool designed = false;
    // The query reports only target as being designed, and only while designed is true; the
    // previous query is restored at the end.
    auto previous =
        SetFormDesignedQuery([&](const vcl::TCustomForm& f) { return designed && &f == &target; });
    struct Case {
        const char* name;
        bool visible, parented, allow_parented, designed_, same_name, force, expected;
    };
    const Case cases[] = {
        {"plain visible form", true, false, false, false, false, false, true},
        {"invisible", false, false, false, false, false, false, false},
        {"invisible but forced", false, false, false, false, false, true, true},
        {"parented", true, true, false, false, false, false, false},
        {"parented and allowed", true, true, true, false, false, false, true},
        {"being designed", true, false, false, true, false, false, false},
        {"the tool's own window", true, false, false, false, true, false, false},
        {"own window forced", true, false, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target.SetVisible(c.visible);
        target.SetParent(c.parented ? panel : nullptr);
        designed = c.designed_;
        target.SetName(c.same_name ? "F_Tool" : "F_Target");
        EXPECT_EQ(FN_Formulario_Movel(&own, &target, c.allow_parented, c.force), c.expected);
    }
    target.SetParent(nullptr);
    // A null target is never movable, even with parented allowed and force set.
    EXPECT_FALSE(FN_Formulario_Movel(&own, nullptr, true, true));
    SetFormDesignedQuery(previous);
}

class TF_Child : public vcl::TForm {
  public:
    // The name is what the runner's expectation in the test matches on.
    explicit TF_Child(rtl::TComponent* owner) : vcl::TForm(owner, "TF_Child") {
        SetName("F_Child");
    }
};
class TF_Broken : public vcl::TForm {
  public:
    explicit TF_Broken(rtl::TComponent* owner) : vcl::TForm(owner, "TF_Broken") {
        throw rtl::Exception("cannot build");
    }
};

// The callback checks that ref already points at the form while it is shown; after the call ref is
// nullptr again.
TEST(PR_Exibe_Child, ANormalFormIsShownModallyAndTheReferenceCleared) {
    auto runner = std::make_shared<vcl::TScriptedModalRunner>();
    auto previous = vcl::SetModalRunner(runner);
    std::unique_ptr<vcl::TCustomForm> shown;
    TF_Child* ref = nullptr;
    runner->Expect("F_Child")
        .Do([&](vcl::TCustomForm& f) {
            EXPECT_EQ(ref, &f);  // stored before it is shown
            // A form with no owner is handed to shown, which destroys it when the test ends.
            if (!f.Owner())
                shown.reset(&f);
        })
        .CloseBox();
    PR_Exibe_Child(ref);
    EXPECT_EQ(ref, nullptr);

    TF_Broken* broken = nullptr;
    // The exception from the constructor reaches the caller and the reference stays nullptr.
    EXPECT_THROW(PR_Exibe_Child(broken), rtl::Exception);
    EXPECT_EQ(broken, nullptr);
    vcl::SetModalRunner(previous);
}

}  // namespace
