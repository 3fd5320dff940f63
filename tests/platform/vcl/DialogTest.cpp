// Showing forms modally without a screen: the scripted and automatic
// runners, closing with OnClose actions and silent aborts, timers meanwhile.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/DialogScript.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/MessageLoop.h"
#include "platform/vcl/StdCtrls.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A small dialog built in code: an edit, a check box, a combo box, a hot-key
// box and OK / Cancel buttons.
class TF_Ask : public vcl::TForm {
  public:
    // Each control is owned by the form and parented to it, and gets the name that the scripts
    // below use to find it. The combo box gets two items, "A" and "E", from its CR LF separated
    // text.
    explicit TF_Ask(rtl::TComponent* owner, const char* name = "F_Ask") : vcl::TForm(owner) {
        SetName(name);
        SetCaption("Pergunta");
        edt = Add<vcl::TEdit>("edt_Nome");
        chk = Add<vcl::TCheckBox>("chk_Ativo");
        cbx = Add<vcl::TComboBox>("cbx_Tipo");
        cbx->Items()->SetText("A\r\nE");
        hk = Add<vcl::THotKey>("hk_Atalho");
        ok = Add<vcl::TBitBtn>("bbtn_Ok");
        ok->SetKind(vcl::TBitBtnKind::bkOK);
        cancel = Add<vcl::TBitBtn>("bbtn_Cancel");
        cancel->SetKind(vcl::TBitBtnKind::bkCancel);
    }
    // Creates a control with the form as both owner and parent, names it, and returns it for one
    // of the fields. Nothing in this class deletes the controls.
    template <class T>
    T* Add(const char* name) {
        auto* c = new T(this);
        c->SetName(name);
        c->SetParent(this);
        return c;
    }
    // These fields let the tests read back the values a runner wrote without looking each control
    // up by name.
    vcl::TEdit* edt;
    vcl::TCheckBox* chk;
    vcl::TComboBox* cbx;
    vcl::THotKey* hk;
    vcl::TBitBtn* ok;
    vcl::TBitBtn* cancel;
};

// Each test gets a new scripted runner. The scope member is declared after the runner, so it is
// built from an existing runner and destroyed before the fixture's pointer is released.
struct Scripted : ::testing::Test {
    std::shared_ptr<vcl::TScriptedModalRunner> runner =
        std::make_shared<vcl::TScriptedModalRunner>();
    vcl::TModalRunnerScope scope{runner};
};

TEST_F(Scripted, SettingsAreAppliedAndTheButtonDecidesTheResult) {
    TF_Ask f(nullptr);
    std::vector<std::string> events;
    // "show" is recorded only when the form is not yet visible. The expected list therefore shows
    // that OnShow runs before the form turns visible.
    f.OnShow = [&](rtl::TComponent*) { events.push_back(f.Visible() ? "shown" : "show"); };
    // The check box's OnClick fires when the script sets Checked, which puts "check" between the
    // OnShow entry and the Do step.
    f.chk->OnClick = [&](rtl::TComponent*) { events.push_back("check"); };
    // The steps run in order once F_Ask is shown modally. Press ends the dialog with that button's
    // modal result.
    runner->Expect("F_Ask")
        .Text("edt_Nome", "Fulano")
        .Checked("chk_Ativo", true)
        .ItemIndex("cbx_Tipo", 1)
        .HotKey("hk_Atalho", "Ctrl+Shift+K")
        .Do([&](vcl::TCustomForm& form) {
            // While the script runs, the form is both visible and modal.
            events.push_back(form.Visible() && form.Modal() ? "visible" : "hidden");
        })
        .Press("bbtn_Ok");
    EXPECT_EQ(f.ShowModal(), vcl::mrOk);
    EXPECT_EQ(f.edt->Text(), "Fulano");
    EXPECT_TRUE(f.chk->Checked());
    // Item index 1 selects the second item, so the combo text is "E".
    EXPECT_EQ(f.cbx->Text(), "E");
    // The hot-key text is parsed into the Ctrl and Shift flags OR'd with the key character.
    EXPECT_EQ(f.hk->HotKey(), vcl::scCtrl | vcl::scShift | 'K');
    EXPECT_THAT(events, ElementsAre("show", "check", "visible"));
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(f.Modal());
    // Every queued answer was used, so nothing is pending and CheckDone does not throw.
    EXPECT_EQ(runner->Pending(), 0);
    EXPECT_NO_THROW(runner->CheckDone());

    // The expected name is matched without regard to case, so "f_ask" answers F_Ask.
    runner->Expect("f_ask").PressCancel();
    EXPECT_EQ(f.ShowModal(), vcl::mrCancel);
    // The close box gives mrCancel, the same result as the Cancel button.
    runner->Expect("F_Ask").CloseBox();
    EXPECT_EQ(f.ShowModal(), vcl::mrCancel);
    // Shown records each dialog in showing order under the form's own spelling, not the spelling
    // that was expected.
    EXPECT_THAT(runner->Shown(), ElementsAre("F_Ask", "F_Ask", "F_Ask"));
}

TEST_F(Scripted, AnUnexpectedDialogIsAnErrorNamingIt) {
    TF_Ask f(nullptr);
    // With nothing queued, ShowModal throws an error naming the form and its caption. The form is
    // left neither visible nor modal.
    try {
        f.ShowModal();
        FAIL() << "no error";
    } catch (const vcl::EDialogScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr("F_Ask"));
        EXPECT_THAT(e.what(), HasSubstr("Pergunta"));
    }
    EXPECT_FALSE(f.Visible());
    EXPECT_FALSE(f.Modal());

    // An answer queued for another name is also a mismatch. The message names both the dialog that
    // was shown and the one that was expected.
    runner->Expect("F_Other").PressDefault();
    try {
        f.ShowModal();
        FAIL() << "no error";
    } catch (const vcl::EDialogScriptError& e) {
        EXPECT_THAT(e.what(), HasSubstr("F_Ask"));
        EXPECT_THAT(e.what(), HasSubstr("F_Other"));
    }
    // CheckDone still throws after the mismatch, so the F_Other answer counts as unfinished.
    EXPECT_THROW(runner->CheckDone(), vcl::EDialogScriptError);
}

TEST_F(Scripted, ScriptErrorsNameTheControl) {
    TF_Ask f(nullptr);
    // Queues one answer built by script, shows the dialog, and expects an rtl::Exception whose
    // text contains part.
    const auto fails = [&](const std::function<void(vcl::TDialogAnswer&)>& script,
                           const char* part) {
        script(runner->Expect("F_Ask"));
        try {
            f.ShowModal();
            ADD_FAILURE() << "no error for " << part;
        } catch (const rtl::Exception& e) {
            EXPECT_THAT(e.what(), HasSubstr(part));
        }
    };
    fails([](vcl::TDialogAnswer& a) { a.Press("bbtn_Nada"); }, "bbtn_Nada");
    // The OK button stays disabled for the remaining cases as well.
    f.ok->SetEnabled(false);
    fails([](vcl::TDialogAnswer& a) { a.Press("bbtn_Ok"); }, "bbtn_Ok is disabled");
    // Checked on an edit fails, and the error names that control.
    fails([](vcl::TDialogAnswer& a) { a.Checked("edt_Nome", true); }, "edt_Nome");
    fails([](vcl::TDialogAnswer& a) { a.ItemIndex("cbx_Tipo", 5); }, "cbx_Tipo has no item 5");
    // Settings that leave the dialog open are reported, not waited on.
    fails([](vcl::TDialogAnswer& a) { a.Text("edt_Nome", "x"); }, "left open");
}

TEST_F(Scripted, OnCloseCanRefuseAndTheDialogStaysOpen) {
    TF_Ask f(nullptr);
    int closes = 0;
    // The first close sets caNone and keeps the dialog up. The second throws EAbort, which does
    // not escape ShowModal. The third leaves the default action, so the Cancel press closes the
    // dialog.
    f.OnClose = [&](rtl::TComponent*, vcl::TCloseAction& action) {
        if (++closes == 1)
            action = vcl::TCloseAction::caNone;
        else if (closes == 2)
            throw rtl::EAbort();
    };
    // Three answers serve one ShowModal. Each refused close leaves the form up, so the runner
    // applies the next queued answer to the same dialog.
    runner->Expect("F_Ask").PressDefault();
    runner->Expect("F_Ask")
        .Do([](vcl::TCustomForm& form) {
            // After a refused close the form is still visible and its ModalResult is back to
            // mrNone.
            EXPECT_TRUE(form.Visible());
            EXPECT_EQ(form.ModalResult(), vcl::mrNone);
        })
        .PressDefault();
    runner->Expect("F_Ask").PressCancel();
    EXPECT_EQ(f.ShowModal(), vcl::mrCancel);
    // OnClose ran once for each of the three answers.
    EXPECT_EQ(closes, 3);
}

TEST_F(Scripted, ErrorsWhileClosingGoToTheErrorReport) {
    TF_Ask f(nullptr);
    bool fail = true;
    // Only the first close throws an ordinary exception.
    f.OnClose = [&](rtl::TComponent*, vcl::TCloseAction&) {
        if (fail) {
            fail = false;
            throw rtl::Exception("Falhou");
        }
    };
    std::vector<std::string> reported;
    // Application's OnException receives the error instead of ShowModal propagating it. The dialog
    // stays open for the second answer, which closes it with mrOk.
    vcl::Application()->OnException = [&](const std::exception& e) {
        reported.push_back(e.what());
    };
    runner->Expect("F_Ask").PressDefault();
    runner->Expect("F_Ask").PressDefault();
    EXPECT_EQ(f.ShowModal(), vcl::mrOk);
    // The handler is cleared before the checks because it captures reported by reference, and that
    // vector dies with this test.
    vcl::Application()->OnException = nullptr;
    EXPECT_THAT(reported, ElementsAre("Falhou"));
}

TEST_F(Scripted, DialogsOpenedFromADialogAreAnsweredInOrder) {
    TF_Ask outer(nullptr);
    TF_Ask inner(nullptr, "F_Msg");
    vcl::TModalResult inner_result = vcl::mrNone;
    // Pressing OK on the outer dialog runs OnClick, which opens the inner dialog. The inner answer
    // is taken from the queue while the outer dialog is still up, and only then does the outer
    // press finish with mrOk.
    outer.ok->OnClick = [&](rtl::TComponent*) { inner_result = inner.ShowModal(); };
    runner->Expect("F_Ask").Press("bbtn_Ok");
    runner->Expect("F_Msg").PressCancel();
    EXPECT_EQ(outer.ShowModal(), vcl::mrOk);
    EXPECT_EQ(inner_result, vcl::mrCancel);
    EXPECT_THAT(runner->Shown(), ElementsAre("F_Ask", "F_Msg"));
}

TEST_F(Scripted, TimersKeepFiringWhileADialogIsUp) {
    // A new message loop whose clock this test advances by hand.
    vcl::SetMessageLoop(std::make_unique<vcl::TMessageLoop>());
    TF_Ask f(nullptr);
    vcl::TTimer timer(&f);
    timer.SetInterval(100);
    int ticks = 0;
    timer.SetOnTimer([&](rtl::TComponent*) { ++ticks; });
    // Advancing by 250 with an interval of 100 passes the due times 100 and 200, so the timer
    // fires twice while the dialog is up.
    runner->Expect("F_Ask")
        .Do([](vcl::TCustomForm&) { vcl::MessageLoop().Advance(250); })
        .PressDefault();
    f.ShowModal();
    EXPECT_EQ(ticks, 2);
}

TEST_F(Scripted, OthersCanBeAnsweredWithTheirDefaultButton) {
    // With this flag, a dialog with no queued answer is closed by its default button instead of
    // throwing. Here that gives mrOk.
    runner->AnswerOthersWithDefault = true;
    TF_Ask f(nullptr);
    EXPECT_EQ(f.ShowModal(), vcl::mrOk);
}

TEST(ModalRunner, AutomaticRunnerAndMissingRunner) {
    TF_Ask f(nullptr);
    {
        // This automatic runner gives mrCancel both through the Cancel button and, once that
        // button is hidden, without it.
        auto automatic = std::make_shared<vcl::TAutoModalRunner>(true);
        vcl::TModalRunnerScope scope(automatic);
        EXPECT_EQ(f.ShowModal(), vcl::mrCancel);
        f.cancel->SetVisible(false);
        EXPECT_EQ(f.ShowModal(), vcl::mrCancel);  // the close box
    }
    // With a null runner in scope, ShowModal throws EInvalidOperation naming the form.
    vcl::TModalRunnerScope none(nullptr);
    try {
        f.ShowModal();
        FAIL() << "no error";
    } catch (const vcl::EInvalidOperation& e) {
        EXPECT_THAT(e.what(), HasSubstr("F_Ask"));
    }
    // A form already shown modelessly cannot be shown modally, and this also throws
    // EInvalidOperation.
    f.Show();
    EXPECT_THROW(f.ShowModal(), vcl::EInvalidOperation);
}

TEST(FormClose, ActionsOfAModelessForm) {
    vcl::SetMessageLoop(std::make_unique<vcl::TMessageLoop>());
    auto* f = new TF_Ask(nullptr);
    vcl::TCloseAction next = vcl::TCloseAction::caNone;
    bool abort = false;
    // Close on a modeless form passes caHide to OnClose. The handler then either aborts or
    // replaces the action with next.
    f->OnClose = [&](rtl::TComponent*, vcl::TCloseAction& action) {
        EXPECT_EQ(action, vcl::TCloseAction::caHide);
        if (abort)
            throw rtl::EAbort();
        action = next;
    };
    std::vector<std::string> events;
    f->OnHide = [&](rtl::TComponent*) { events.push_back("hide"); };
    f->Show();
    // next starts as caNone, so the first Close keeps the form visible.
    f->Close();
    EXPECT_TRUE(f->Visible());
    abort = true;
    // An EAbort from OnClose does not escape Close, and the form stays visible.
    EXPECT_NO_THROW(f->Close());
    EXPECT_TRUE(f->Visible());
    abort = false;
    next = vcl::TCloseAction::caHide;
    f->Close();
    EXPECT_FALSE(f->Visible());
    // OnHide ran only for the caHide close, not for the refused or aborted ones.
    EXPECT_THAT(events, ElementsAre("hide"));

    const int count = vcl::Screen().FormCount();
    // caFree defers deletion. The form count drops only after ProcessMessages, and the test never
    // deletes f itself.
    next = vcl::TCloseAction::caFree;
    f->Show();
    f->Close();
    EXPECT_EQ(vcl::Screen().FormCount(), count);  // freed later, from the message loop
    vcl::MessageLoop().ProcessMessages();
    EXPECT_EQ(vcl::Screen().FormCount(), count - 1);
}

TEST(FormAutoSize, FitsTheClientHeightToItsPanels) {
    vcl::TForm form(nullptr);
    rtl::SetEnumProp(&form, "BorderStyle", "bsDialog");
    form.SetClientHeight(400);
    vcl::TPanel back(&form), down(&form);
    back.SetParent(&form);
    down.SetParent(&form);
    back.SetAlign(vcl::TAlign::alTop);
    back.SetHeight(121);
    down.SetAlign(vcl::TAlign::alTop);
    down.SetHeight(40);
    // Turning AutoSize on changes the client height from 400 to the sum of the two top-aligned
    // panels, 121 + 40 = 161.
    form.SetAutoSize(true);
    EXPECT_EQ(form.ClientHeight(), 161);
    EXPECT_TRUE(form.AutoSize());
}

}  // namespace

namespace {

TEST_F(Scripted, ScriptTextDrivesTheDialogs) {
    // ReadDialogScript returns the number of dialog blocks read, here 2, and queues them on the
    // runner in order.
    const int read = vcl::ReadDialogScript(*runner, R"(# answers for two dialogs
dialog F_Ask
  text edt_Nome = '  it''s = x '
  check chk_Ativo = yes
  index cbx_Tipo = 1
  hotkey hk_Atalho = Ctrl+F5
  set edt_Nome.Hint = dica
  set edt_Nome.Tag = 7
  press bbtn_Ok

dialog F_Ask
  text edt_Nome = plain text
  press cancel
)",
                                           "answers.txt");
    EXPECT_EQ(read, 2);
    TF_Ask f(nullptr);
    EXPECT_EQ(f.ShowModal(), vcl::mrOk);
    // A quoted value keeps its leading and trailing spaces, a doubled quote becomes one quote, and
    // an = inside the quotes is part of the text.
    EXPECT_EQ(f.edt->Text(), "  it's = x ");
    EXPECT_TRUE(f.chk->Checked());
    EXPECT_EQ(f.cbx->ItemIndex(), 1);
    // Ctrl+F5 parses as the Ctrl flag with the fifth function key, VK_F1 + 4.
    EXPECT_EQ(f.hk->HotKey(), vcl::scCtrl | (vcl::VK_F1 + 4));
    // set reaches other properties such as Hint and Tag, and the Tag text is converted to the
    // integer 7.
    EXPECT_EQ(f.edt->Hint(), "dica");
    EXPECT_EQ(f.edt->Tag(), 7);
    // In the second block, unquoted text keeps its inner space, and "press cancel" gives mrCancel.
    EXPECT_EQ(f.ShowModal(), vcl::mrCancel);
    EXPECT_EQ(f.edt->Text(), "plain text");
}

TEST_F(Scripted, BadScriptsAreLocatedAndQueueNothing) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"press bbtn_Ok", "s.txt(1): \"press\" before any"},
        {"dialog F\n\n  check chk = maybe", "s.txt(3): expected yes or no"},
        {"dialog F\ntext edt 'x'", "s.txt(2): expected CONTROL = VALUE"},
        {"dialog F\ntext edt = 'open", "s.txt(2): unterminated string"},
        {"dialog F\nhotkey hk = Ctrl+Nada", "s.txt(2): not a shortcut"},
        {"dialog F\nset edt = 1", "s.txt(2): expected: set CONTROL.PROPERTY"},
        {"dialog F\nindex cbx = um", "s.txt(2): expected an item index"},
        {"dialog F\npress bbtn_Ok\njump", "s.txt(3): unknown command \"jump\""},
        {"dialog F G", "s.txt(1): expected: dialog NAME"},
    };
    for (const auto& [script, message] : cases) {
        try {
            vcl::ReadDialogScript(*runner, script, "s.txt");
            ADD_FAILURE() << "no error for " << script;
        } catch (const vcl::EDialogScriptError& e) {
            EXPECT_THAT(e.what(), HasSubstr(message)) << script;
        }
        // A script that fails queues none of its dialogs, not even a valid block before the error,
        // as in the jump case.
        EXPECT_EQ(runner->Pending(), 0) << script;
    }
}

}  // namespace
