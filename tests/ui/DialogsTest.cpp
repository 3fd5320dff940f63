/*
 * Tests the package's modal dialogs (the modal template, the message box and the about box) and
 * the caption capture on the template's bottom panel. A scripted modal runner takes the place of
 * the modal loop. Each test first queues one expectation per dialog it will cause, keyed by form
 * name, with a callback that inspects the form while it is shown and the answer to give. It then
 * calls the code that shows the dialogs and checks the result, and CheckDone is called after the
 * last one. The fixture sets shared globals (package directory, text table, runner, message box)
 * in SetUp and undoes them in TearDown, so each test starts from the same state.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/rtl/Paths.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DialogScript.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "services/U_ZORV_Func.h"
#include "tests/support/PackageDir.h"
#include "ui/U_ZORV_About.h"
#include "ui/U_ZORV_Msg.h"
#include "ui/U_ZORV_Resource.h"
#include "ui/U_ZORV_Tpl_Modal.h"

namespace fs = std::filesystem;
using namespace U_ZORV_Func;
using U_ZORV_Msg::F_ZORV_Msg;
using U_ZORV_Msg::TF_ZORV_Msg;
using U_ZORV_Resource::F_ZORV_Resource;
using U_ZORV_Tpl_Modal::TF_ZORV_Tpl_Modal;

namespace {

// Takes the vector by value and appends an empty entry, so the table always ends with one blank
// row; TableOnDisk drops the last row the same way before returning.
void SetTable(std::vector<tResource_String> entries) {
    entries.push_back({});
    v_Resource_Strings = std::move(entries);
}

// Keys have no form name, so they apply to any form's buttons. The ".Msg" key is what the
// one-button message box shows on Ok; the confirmation test still expects "&Ok".
const std::vector<tResource_String> kButtonTexts{
    {"", "bbtn_Ok.Caption", "&Ok"},
    {"", "bbtn_Cancel.Caption", "&Cancelar"},
    {"", "bbtn_Ok.Caption.Msg", "&Fechar"},
};

// A package directory C:\ZORV with the shipped data files, the message box
// installed and a scripted runner answering the dialogs.
class DialogTest : public ::testing::Test {
  protected:
    // Order matters: the package directory is set before anything reads files, and the runner is
    // installed before the message unit initialises. The runner that was active before is kept for
    // TearDown.
    void SetUp() override {
        v_Diretorio_Package = R"(C:\ZORV)";
        previous_runner_ = vcl::SetModalRunner(runner_);
        U_ZORV_Msg::Initialization();
        SetTable(kButtonTexts);
    }
    // Undoes SetUp in reverse: the message unit finalises while the scripted runner is still
    // installed, then the earlier runner comes back. Any text holder a test left behind is
    // destroyed.
    void TearDown() override {
        U_ZORV_Msg::Finalization();
        vcl::SetModalRunner(previous_runner_);
        FN_Destroi_Objeto(F_ZORV_Resource);
        zorvtest::FinalizeFuncUnit();
    }
    const fs::path& package_dir() const { return package_.path(); }
    // The text table as a new holder reads it back from disk.
    std::vector<tResource_String> TableOnDisk() {
        FN_Destroi_Objeto(F_ZORV_Resource);
        F_ZORV_Resource = new U_ZORV_Resource::TF_ZORV_Resource(nullptr);
        FN_Destroi_Objeto(F_ZORV_Resource);
        std::vector<tResource_String> table = v_Resource_Strings;
        table.pop_back();
        return table;
    }

    // dir_ must stay declared before package_: members are built in declaration order, and
    // package_ is built inside dir_.
    zorvtest::TempDir dir_;
    zorvtest::PackageDir package_{dir_};
    std::shared_ptr<vcl::TScriptedModalRunner> runner_ =
        std::make_shared<vcl::TScriptedModalRunner>();
    std::shared_ptr<vcl::TModalRunner> previous_runner_;
};

// --- template ---------------------------------------------------------------------

TEST_F(DialogTest, TheTemplateShowTranslatesThenSetsTheWidthThenFitsItsHeight) {
    TF_ZORV_Tpl_Modal form(nullptr);
    EXPECT_EQ(form.Name(), "F_ZORV_Tpl_Modal");
    EXPECT_EQ(form.ClientWidth(), 350);
    EXPECT_FALSE(form.AutoSize());
    // The callback runs while the form is shown, so it sees what showing did: the captions were
    // translated, the width was set and AutoSize turned on, none of which held right after
    // construction.
    runner_->Expect("F_ZORV_Tpl_Modal")
        .Do([](vcl::TCustomForm& shown) {
            auto& dialog = dynamic_cast<TF_ZORV_Tpl_Modal&>(shown);
            EXPECT_EQ(dialog.bbtn_Ok->Caption(), "&Ok");
            EXPECT_EQ(dialog.bbtn_Cancel->Caption(), "&Cancelar");
            EXPECT_EQ(dialog.Width(), 267 + 75 + 15);
            EXPECT_TRUE(dialog.AutoSize());
            EXPECT_EQ(dialog.ClientHeight(), 121 + 40);
        })
        .PressDefault();
    EXPECT_EQ(form.ShowModal(), vcl::mrOk);
    runner_->CheckDone();
}

TEST_F(DialogTest, EmptyLookupsGiveEmptyButtonCaptions) {
    // Only the trailing blank row remains, so no key matches and the buttons get empty captions
    // instead of keeping their design-time text.
    SetTable({});
    TF_ZORV_Tpl_Modal form(nullptr);
    runner_->Expect("F_ZORV_Tpl_Modal")
        .Do([](vcl::TCustomForm& shown) {
            auto& dialog = dynamic_cast<TF_ZORV_Tpl_Modal&>(shown);
            EXPECT_EQ(dialog.bbtn_Ok->Caption(), "");
            EXPECT_EQ(dialog.bbtn_Cancel->Caption(), "");
        })
        .PressCancel();
    EXPECT_EQ(form.ShowModal(), vcl::mrCancel);
}

// --- link labels --------------------------------------------------------------------

TEST_F(DialogTest, LinkLabelsOpenOnlyWebAndMailAddresses) {
    std::vector<std::string> opened;
    // Returns the opener it replaces, which is restored at the end. The recorder only collects
    // addresses. Only http, https (scheme in any case) and mailto captions with something after
    // the scheme are opened; a leading blank, a line break or any other scheme blocks it.
    auto previous = U_ZORV_Tpl_Modal::SetLinkOpener(
        [&opened](const std::string& address) { opened.push_back(address); });
    TF_ZORV_Tpl_Modal form(nullptr);
    struct Case {
        const char* caption;
        bool opens;
    };
    const Case cases[] = {
        {"https://zorv.example.org/", true},
        {"http://example.org/a?b=c", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:someone@example.org", true},
        {"calc.exe", false},
        {"/usr/bin/xterm", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"http://", false},
        {"http://x\n-e rm", false},
        {"", false},
        {" https://leading.blank", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        opened.clear();
        // The click handler takes the address from the label's own caption, so changing the
        // caption is enough to test each case.
        form.lbl_Email->SetCaption(c.caption);
        form.lbl_Email->Click();
        if (c.opens)
            EXPECT_THAT(opened, ::testing::ElementsAre(c.caption));
        else
            EXPECT_TRUE(opened.empty());
    }
    U_ZORV_Tpl_Modal::SetLinkOpener(previous);
}

TEST_F(DialogTest, LinkLabelsTurnBlueUnderTheMouse) {
    TF_ZORV_Tpl_Modal form(nullptr);
    // Tag -1 marks the two link labels; the capture tests show that labels with this Tag are also
    // left out of the text table.
    EXPECT_EQ(form.lbl_Http->Tag(), -1);
    EXPECT_EQ(form.lbl_Email->Tag(), -1);
    // Moving over lbl_Http changes only its own font colour, and leaving restores 0.
    form.lbl_Http->MouseMove(0, 1, 1);
    EXPECT_EQ(form.lbl_Http->FontColor(), 0xFF0000);
    EXPECT_EQ(form.lbl_Email->FontColor(), 0);
    form.lbl_Http->MouseLeave();
    EXPECT_EQ(form.lbl_Http->FontColor(), 0);
}

// --- message box ----------------------------------------------------------------------

TEST_F(DialogTest, AMessageShowsOneButtonWhereCancelStandsAndKeepsTheTitle) {
    // The table holds a caption for F_ZORV_Msg, but the box shows the title passed to PR_Mensagem,
    // so the caller's title wins over the table.
    auto table = kButtonTexts;
    table.push_back({"F_ZORV_Msg", "Caption", "Mensagem da tabela"});
    SetTable(table);
    runner_->Expect("F_ZORV_Msg")
        .Do([](vcl::TCustomForm& shown) {
            auto& box = dynamic_cast<TF_ZORV_Msg&>(shown);
            // The form shown is the one held in the global F_ZORV_Msg, which is reset to nullptr
            // after PR_Mensagem returns.
            EXPECT_EQ(&box, F_ZORV_Msg);
            EXPECT_EQ(box.Caption(), "Aviso");
            EXPECT_EQ(box.lbl_Mensagem->Caption(), "Arquivo gravado.");
            // A plain message gives the box Tag 2; a confirmation gives Tag 0.
            EXPECT_EQ(box.Tag(), 2);
            EXPECT_FALSE(box.bbtn_Cancel->Visible());
            EXPECT_EQ(box.bbtn_Ok->Caption(), "&Fechar");
            // With Cancel hidden, Ok moves to 275, the Left Cancel has in a confirmation, and the
            // width becomes that Left plus 75 plus 15.
            EXPECT_EQ(box.bbtn_Ok->Left(), 275);
            EXPECT_EQ(box.img_Aviso->IconId(), 32515);
            EXPECT_EQ(box.Width(), 275 + 75 + 15);
        })
        .PressDefault();
    PR_Mensagem("Aviso", "Arquivo gravado.");
    EXPECT_EQ(F_ZORV_Msg, nullptr);
    runner_->CheckDone();
}

TEST_F(DialogTest, AnEmptyTitleLeavesTheCaptionEmpty) {
    runner_->Expect("F_ZORV_Msg")
        .Do([](vcl::TCustomForm& shown) { EXPECT_EQ(shown.Caption(), ""); })
        .PressDefault();
    PR_Mensagem("", "x");
    runner_->CheckDone();
}

// Each pass queues one expectation and consumes it with one FN_Confirma call. Only pressing Ok
// gives true; Cancel, Escape and the close box all give false, and the box is released every time.
TEST_F(DialogTest, AConfirmationShowsOkAndCancelAndAnswersYesOnlyForOk) {
    struct Case {
        const char* action;
        bool answer;
    };
    for (const Case& c :
         {Case{"ok", true}, Case{"cancel", false}, Case{"escape", false}, Case{"close", false}}) {
        SCOPED_TRACE(c.action);
        // Expect returns the answer object, so the action to take can be chosen after the
        // inspection callback is attached.
        vcl::TDialogAnswer& answer = runner_->Expect("F_ZORV_Msg").Do([](vcl::TCustomForm& shown) {
            auto& box = dynamic_cast<TF_ZORV_Msg&>(shown);
            EXPECT_EQ(box.Caption(), "Confirma");
            EXPECT_EQ(box.Tag(), 0);
            EXPECT_TRUE(box.bbtn_Cancel->Visible());
            EXPECT_EQ(box.bbtn_Ok->Caption(), "&Ok");
            EXPECT_EQ(box.bbtn_Cancel->Caption(), "&Cancelar");
            EXPECT_EQ(box.bbtn_Ok->Left(), 197);
            EXPECT_EQ(box.bbtn_Cancel->Left(), 275);
        });
        const std::string action = c.action;
        if (action == "ok")
            answer.Press("bbtn_Ok");
        else if (action == "cancel")
            answer.Press("bbtn_Cancel");
        else if (action == "escape")
            answer.PressCancel();
        else
            answer.CloseBox();
        EXPECT_EQ(FN_Confirma("Confirma", "Continuar ?"), c.answer);
        EXPECT_EQ(F_ZORV_Msg, nullptr);
    }
    runner_->CheckDone();
}

// A table entry for lbl_Mensagem.Caption replaces the caller's text in every message.
TEST_F(DialogTest, AMessageLabelEntryReplacesEveryMessage) {
    auto table = kButtonTexts;
    table.push_back({"F_ZORV_Msg", "lbl_Mensagem.Caption", "Sempre isto"});
    SetTable(table);
    runner_->Expect("F_ZORV_Msg")
        .Do([](vcl::TCustomForm& shown) {
            EXPECT_EQ(dynamic_cast<TF_ZORV_Msg&>(shown).lbl_Mensagem->Caption(), "Sempre isto");
        })
        .PressDefault();
    PR_Mensagem("t", "texto do chamador");
}

// Removes the runner after a finalise, hook, initialise cycle, so nothing is shown. Both calls
// reach the hook as "title|text", and the confirmation answers false. TearDown still restores the
// earlier runner.
TEST_F(DialogTest, WithoutAFrontEndMessagesGoToTheTextHookAndQuestionsAnswerNo) {
    U_ZORV_Msg::Finalization();
    std::vector<std::string> seen;
    SetMensagemHook(
        [&seen](const std::string& t, const std::string& x) { seen.push_back(t + "|" + x); });
    U_ZORV_Msg::Initialization();
    vcl::SetModalRunner(nullptr);
    PR_Mensagem("A", "b");
    EXPECT_FALSE(FN_Confirma("C", "d"));
    EXPECT_THAT(seen, ::testing::ElementsAre("A|b", "C|d"));
}

// --- text capture ---------------------------------------------------------------------

class CaptureTest : public DialogTest {
  protected:
    // The text file starts with a stored text "Antigo" for lbl_Novo and an empty form caption. Two
    // labels are added in code: lbl_Novo, which has a caption, and lbl_Branco, whose caption is
    // only blanks.
    void SetUp() override {
        DialogTest::SetUp();
        package_.WriteTextTable(
            R"(<ROW NM_FORM="F_ZORV_Tpl_Modal" NM_COMPONENTE="lbl_Novo.Caption" TX_REFERENTE="Antigo"/>)"
            R"(<ROW NM_FORM="F_ZORV_Tpl_Modal" NM_COMPONENTE="Caption" TX_REFERENTE=""/>)");
        form_ = std::make_unique<TF_ZORV_Tpl_Modal>(nullptr);
        auto* label = new vcl::TLabel(form_.get());
        label->SetName("lbl_Novo");
        label->SetParent(form_->pnl_Back);
        label->SetCaption("Novo");
        auto* blank = new vcl::TLabel(form_.get());
        blank->SetName("lbl_Branco");
        blank->SetParent(form_->pnl_Back);
        blank->SetCaption("  ");
    }
    void TearDown() override {
        form_.reset();
        DialogTest::TearDown();
    }
    // Creates the marker file; without it a double click on the bottom panel asks nothing and
    // writes nothing.
    void MakeMarker() { std::ofstream(dir_ / "drive_c/zorv.txt") << ""; }
    // The first dialog asks whether to add the texts; only a yes leads to the second, which asks
    // whether to replace stored ones. Both are queued before the double click because the dialogs
    // are shown during it.
    void Capture(bool add, bool replace) {
        runner_->Expect("F_ZORV_Msg").Press(add ? "bbtn_Ok" : "bbtn_Cancel");
        if (add)
            runner_->Expect("F_ZORV_Msg").Press(replace ? "bbtn_Ok" : "bbtn_Cancel");
        form_->pnl_down->DblClick();
        runner_->CheckDone();
    }
    std::string TextOf(const std::string& key) {
        std::string found = "<none>";
        int count = 0;
        for (const auto& e : TableOnDisk())
            if (e.NM_FORM == "F_ZORV_Tpl_Modal" && e.NM_COMPONENTE == key) {
                found = e.TX_REFERENTE;
                ++count;
            }
        EXPECT_LE(count, 1) << key;
        return found;
    }
    std::unique_ptr<TF_ZORV_Tpl_Modal> form_;
};

TEST_F(CaptureTest, WithoutTheMarkerFileNothingIsAskedOrWritten) {
    const auto before = TableOnDisk().size();
    form_->pnl_down->DblClick();  // an unexpected dialog would fail the runner
    EXPECT_EQ(runner_->Shown().size(), 0u);
    EXPECT_EQ(TableOnDisk().size(), before);
}

TEST_F(CaptureTest, AnsweringNoFirstChangesNothing) {
    MakeMarker();
    Capture(false, false);
    EXPECT_EQ(TextOf("lbl_Novo.Caption"), "Antigo");
    EXPECT_EQ(TextOf("bbtn_Ok.Caption"), "<none>");
}

// With "replace" answered no, the stored "Antigo" stays, while the empty form caption and keys not
// yet stored are filled in. Blank-only captions and Tag -1 labels are skipped, and the holder is
// released afterwards.
TEST_F(CaptureTest, ReplaceNoKeepsStoredTextsAndFillsEmptyAndNewOnes) {
    MakeMarker();
    Capture(true, false);
    EXPECT_EQ(F_ZORV_Resource, nullptr);
    EXPECT_EQ(TextOf("lbl_Novo.Caption"), "Antigo");
    EXPECT_EQ(TextOf("Caption"), "Template for Modal forms");
    EXPECT_EQ(TextOf("bbtn_Ok.Caption"), "OK");
    EXPECT_EQ(TextOf("pnl_Back.Caption"), "<none>");  // blanks only
    EXPECT_EQ(TextOf("lbl_Branco.Caption"), "<none>");
    EXPECT_EQ(TextOf("lbl_Http.Caption"), "<none>");  // Tag -1
    EXPECT_EQ(TextOf("lbl_Email.Caption"), "<none>");
}

// The second capture leaves the row count unchanged, so existing keys are updated in place and not
// appended.
TEST_F(CaptureTest, ReplaceYesOverwritesAndASecondRunAddsNoDuplicates) {
    MakeMarker();
    Capture(true, true);
    EXPECT_EQ(TextOf("lbl_Novo.Caption"), "Novo");
    const auto size = TableOnDisk().size();
    Capture(true, true);
    EXPECT_EQ(TableOnDisk().size(), size);
    EXPECT_EQ(TextOf("lbl_Novo.Caption"), "Novo");
}

// Both questions are answered yes, then the third dialog reports the missing file. The file is not
// created again and the holder is released.
TEST_F(CaptureTest, AMissingTextFileIsReportedAndNothingIsWritten) {
    MakeMarker();
    fs::remove(package_dir() / U_ZORV_Resource::kResourceFileName);
    runner_->Expect("F_ZORV_Msg").Press("bbtn_Ok");
    runner_->Expect("F_ZORV_Msg").Press("bbtn_Ok");
    runner_->Expect("F_ZORV_Msg").PressDefault();  // the error message
    form_->pnl_down->DblClick();
    runner_->CheckDone();
    EXPECT_FALSE(fs::exists(package_dir() / U_ZORV_Resource::kResourceFileName));
    EXPECT_EQ(F_ZORV_Resource, nullptr);
}

}  // namespace

namespace {

// Page index 2 is selected before showing, yet the shown box opens on the developers page with its
// grid focused, so showing resets both.
TEST_F(DialogTest, TheAboutBoxOpensOnTheDevelopersWithOneButton) {
    U_ZORV_About::TF_ZORV_About about(nullptr);
    EXPECT_EQ(about.Caption(), "Sobre...");
    EXPECT_EQ(about.lbl_msg->Caption(),
              "Peoples that participated direct or indirectly of this project ");
    EXPECT_EQ(about.pgc_Master->PageCount(), 4);
    EXPECT_EQ(about.vled_developers->RowCount(), 2);
    EXPECT_EQ(about.vled_developers->ValuesOfRow(1), "Author of this expert");
    EXPECT_EQ(about.vled_information->RowCount(), 4);
    EXPECT_EQ(about.vled_beta->ValuesOfRow(3), "Several tests ");
    EXPECT_EQ(about.vled_translators->TitleCaption(1), "Description");
    about.pgc_Master->SetActivePageIndex(2);
    runner_->Expect("F_ZORV_About")
        .Do([](vcl::TCustomForm& shown) {
            auto& box = dynamic_cast<U_ZORV_About::TF_ZORV_About&>(shown);
            EXPECT_EQ(box.pgc_Master->ActivePage(), box.tbsh_Developers);
            EXPECT_EQ(box.ActiveControl(), box.vled_developers);
            EXPECT_FALSE(box.bbtn_Cancel->Visible());
            EXPECT_EQ(box.bbtn_Ok->Left(), 363);
        })
        .PressDefault();
    EXPECT_EQ(about.ShowModal(), vcl::mrOk);
}

}  // namespace
