// `zorv session` through the built binary: scripts that drive the package's
// menu, dialogs and the designer, what they print and how they fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ZorvRunner.h"

namespace {

namespace fs = std::filesystem;

using Result = zorvtest::ZorvResult;
using zorvtest::kFixtures;
using zorvtest::ReadAll;
using zorvtest::WriteAll;

// Copies of two fixture forms in work/; zorv runs from the test's directory.
class ZorvSession : public zorvtest::ZorvCliTest {
  protected:
    void SetUp() override {
        fs::create_directories(dir_ / "work");
        fs::copy_file(kFixtures / "forms/Align.dfm", dir_ / "work/Align.dfm");
        fs::copy_file(kFixtures / "forms/Rename.dfm", dir_ / "work/Rename.dfm");
    }

    // Writes the script into work/ and runs it.
    Result Session(const std::string& script) {
        WriteAll(dir_ / "work/s.zs", script);
        return Run("session work/s.zs");
    }
};

TEST_F(ZorvSession, AnswersTheAboutBoxAndFailsOnADialogNobodyAnswers) {
    const Result ok = Session(
        "advance 1001\n"
        "answer F_ZORV_About\n"
        "  index pgc_Master = 1\n"
        "  press default\n"
        "end\n"
        "menu &ZORV/Sobre\n"
        "expect shown F_ZORV_About = no\n");
    EXPECT_EQ(ok.rc, 0) << ok.err;
    EXPECT_EQ(ok.out, "");
    EXPECT_EQ(ok.err, "");

    // The second showing has no answer: the script stops at that line, naming the dialog.
    const Result bad = Session(
        "advance 1001\n"
        "answer F_ZORV_About\n"
        "  press default\n"
        "end\n"
        "menu ZORV/FMenuZORVAbout\n"
        "menu ZORV/FMenuZORVAbout\n"
        "print menu\n");
    EXPECT_EQ(bad.rc, 2);
    EXPECT_NE(bad.err.find("work/s.zs:6: Unexpected dialog F_ZORV_About"), std::string::npos)
        << bad.err;
    EXPECT_EQ(bad.out, "");  // nothing after the failing line ran
}

TEST_F(ZorvSession, AnAnswerNeverUsedIsACheckFailure) {
    const Result r = Session(
        "advance 1001\n"
        "answer F_ZORV_About\n"
        "  press default\n"
        "end\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.err.find("s.zs:2: expected dialog F_ZORV_About to be shown, it never was"),
              std::string::npos)
        << r.err;
}

TEST_F(ZorvSession, SelectsPrintsExpectsAndGoesOnAfterAMismatch) {
    const Result r = Session(
        "open Align.dfm\n"
        "select A, B C\n"
        "expect prop A.Left = 20\n"
        "expect prop B.Left = 99\n"
        "print props A,B Left,Top\n"
        "expect control F_Align.A.Left = 20\n"
        "expect control F_Align.Caption = wrong\n");
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_EQ(r.out, "A\t20\t8\nB\t50\t8\n");
    EXPECT_NE(r.err.find("work/s.zs:4: expected prop B.Left = 99, got 50\n"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("work/s.zs:7: expected control F_Align.Caption = wrong, got "),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("s.zs:3:"), std::string::npos);
    EXPECT_EQ(r.err.find("s.zs:6:"), std::string::npos);
}

TEST_F(ZorvSession, MakesAModuleCurrentAmongOpenForms) {
    const Result r = Session(
        "open Align.dfm\n"
        "open Rename.dfm\n"
        "print props Button1 Left\n"
        "module Align\n"
        "print props C Left\n"
        "module Nope.dfm\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "Button1\t8\nC\t5\n");
    EXPECT_NE(r.err.find("s.zs:6: no open module Nope.dfm"), std::string::npos) << r.err;
}

TEST_F(ZorvSession, ShortcutAndMenuToggleThePaletteEntryImage) {
    const Result r = Session(
        "advance 1001\n"
        "expect menu ZORV/Paleta de Alinhamento glyph = 7\n"
        "key Ctrl+Alt+A\n"
        "expect menu zorv/fmenuzorvalign glyph = 8\n"
        "expect menu ZORV/FMenuZORVAlign tag = 1\n"
        "menu ZORV/FMenuZORVAlign\n"
        "expect menu ZORV/FMenuZORVAlign glyph = 7\n"
        "expect menu ZORV/FMenuZORVAlign shortcut = Ctrl+Alt+A\n"
        "expect menu ZORV/FMenuZORVAlign enabled = yes\n"
        "expect menu ZORV/FMenuZORVAlign caption = Paleta de &Alinhamento\n");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(ZorvSession, MenuPathErrorsNameTheStep) {
    const Result early = Session("menu ZORV/FMenuZORVAbout\n");
    EXPECT_EQ(early.rc, 2);
    EXPECT_NE(early.err.find("s.zs:1: no menu item \"ZORV\" in the main menu (the package "
                             "builds its menu one second after loading: advance 1000)"),
              std::string::npos)
        << early.err;
    const Result missing = Session("advance 1001\nmenu ZORV/Nope\n");
    EXPECT_EQ(missing.rc, 2);
    EXPECT_NE(missing.err.find("s.zs:2: no menu item \"Nope\" in ZORV"), std::string::npos)
        << missing.err;
}

TEST_F(ZorvSession, PrintsTheSameMenuAndDataFileAsTheSingleCommands) {
    const Result menu = Run("menu");
    ASSERT_EQ(menu.rc, 0) << menu.err;
    const fs::path config = Root() / "drive_c/ZORV/VURIDAZa_Config_New.xml";
    const Result dump = Run("cds dump '" + config.string() + "'");
    ASSERT_EQ(dump.rc, 0) << dump.err;

    const Result r = Session(
        "advance 1001\n"
        "print menu\n"
        "print cds C:\\ZORV\\VURIDAZa_Config_New.xml\n");
    ASSERT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, menu.out + dump.out);
}

TEST_F(ZorvSession, ReadsStandardInputWithPathsFromTheWorkingDirectory) {
    WriteAll(dir_ / "stdin.zs", "open Align.dfm\nprint props C Left\n");
    const Result r = Run("session - < '" + (dir_ / "stdin.zs").string() + "'", dir_ / "work");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "C\t5\n");
}

TEST_F(ZorvSession, CompilesSavesAndUnloads) {
    const Result r = Session(
        "advance 1001\n"
        "compile\n"
        "expect compiled = yes\n"
        "compile code-insight\n"
        "open Align.dfm\n"
        "save\n"
        "unload\n"
        "print menu\n"
        "unload\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("s.zs:9: the package is not loaded"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("&ZORV"), std::string::npos);  // unloading took the menu away
    EXPECT_NE(r.out.find("&Tools"), std::string::npos);
}

TEST_F(ZorvSession, FormsMustBeShownToBeUsed) {
    const Result r = Session(
        "expect shown AppBuilder = no\n"
        "expect control AppBuilder.Name = AppBuilder\n"
        "close AppBuilder\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_NE(r.err.find("s.zs:3: form AppBuilder is not shown"), std::string::npos) << r.err;
}

// The palette as a user drives it: opened from the menu, its align-left
// button applied to three selected components and the form saved; its close
// box hides it, and the menu brings back the same instance. The menu entry
// shows image 7 while the palette is hidden and 8 while it is shown.
TEST_F(ZorvSession, PaletteAlignsLeftSavesAndComesBackAfterItsCloseBox) {
    const Result r = Session(
        "advance 1001\n"
        "open Align.dfm\n"
        "select A B C\n"
        "expect menu ZORV/FMenuZORVAlign glyph = 7\n"
        "menu ZORV/Paleta de Alinhamento\n"
        "expect shown F_ZORV_Align = yes\n"
        "expect same F_ZORV_Align\n"
        "expect menu ZORV/FMenuZORVAlign glyph = 8\n"
        "click F_ZORV_Align.tbtn_align_left\n"
        "save\n"
        "close F_ZORV_Align\n"
        "expect shown F_ZORV_Align = no\n"
        "expect menu ZORV/FMenuZORVAlign glyph = 7\n"
        "expect menu ZORV/FMenuZORVAlign tag = 0\n"
        "menu ZORV/FMenuZORVAlign\n"
        "expect shown F_ZORV_Align = yes\n"
        "expect same F_ZORV_Align\n"
        "expect menu ZORV/FMenuZORVAlign glyph = 8\n"
        // A right click anywhere opens pm_opcoes; its item puts the palette on
        // top and, chosen again, back to normal.
        "popup F_ZORV_Align.tbtn_align_left Stay on Top\n"
        "expect control F_ZORV_Align.FormStyle = fsStayOnTop\n"
        "expect menu ZORV/FMenuZORVAlign glyph = 8\n"
        "popup F_ZORV_Align mi_StayOnTop\n"
        "expect control F_ZORV_Align.FormStyle = fsNormal\n"
        "expect shown F_ZORV_Align = yes\n"
        // A disabled button takes no click until it is enabled.
        "set F_ZORV_Align.tbtn_relative_parent.Enabled = True\n"
        "click F_ZORV_Align.tbtn_relative_parent\n"
        "expect control F_ZORV_Align.tbtn_relative_parent.ImageIndex = 15\n");
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err, "");

    // The rule moved B and C to A's left, and nothing else.
    const Result props = Run("props work/Align.dfm A,B,C,H1,H2 Left,Top");
    ASSERT_EQ(props.rc, 0) << props.err;
    const Result before =
        Run("props '" + (kFixtures / "forms/Align.dfm").string() + "' H1,H2 Left,Top");
    EXPECT_EQ(props.out, "A\t20\t8\nB\t20\t8\nC\t20\t8\n" + before.out);

    // The palette's controls as a tree; a disabled button takes no click.
    const Result disabled = Session(
        "advance 1001\n"
        "menu ZORV/FMenuZORVAlign\n"
        "print controls F_ZORV_Align\n"
        "click F_ZORV_Align.tbtn_relative_class\n");
    EXPECT_EQ(disabled.rc, 2);
    EXPECT_NE(disabled.err.find("s.zs:4: F_ZORV_Align.tbtn_relative_class is disabled or hidden"),
              std::string::npos)
        << disabled.err;
    EXPECT_EQ(disabled.out.rfind("F_ZORV_Align  class=TF_ZORV_Align  ", 0), 0u) << disabled.out;
    const auto button = disabled.out.find("\n      tbtn_relative_class  class=TToolButton  ");
    ASSERT_NE(button, std::string::npos) << disabled.out;
    const std::string line =
        disabled.out.substr(button + 1, disabled.out.find('\n', button + 1) - button - 1);
    EXPECT_NE(line.find("  visible=yes  enabled=no  "), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.size() - 10), "  image=12") << line;

    // A popup path that names nothing stops the script, naming the menu.
    const Result missing = Session(
        "advance 1001\n"
        "menu ZORV/FMenuZORVAlign\n"
        "popup F_ZORV_Align.pnl_Back Sempre visivel\n");
    EXPECT_EQ(missing.rc, 2);
    EXPECT_NE(missing.err.find("s.zs:3: no menu item \"Sempre visivel\" in pm_opcoes"),
              std::string::npos)
        << missing.err;

    // Unloading the package frees the palette: the instance seen before is gone.
    const Result unloaded = Session(
        "advance 1001\n"
        "menu ZORV/FMenuZORVAlign\n"
        "expect same F_ZORV_Align\n"
        "unload\n"
        "expect same F_ZORV_Align\n");
    EXPECT_EQ(unloaded.rc, 1);
    EXPECT_NE(unloaded.err.find("s.zs:5: expected the form F_ZORV_Align seen at line 3, it was "
                                "freed"),
              std::string::npos)
        << unloaded.err;
}

struct SyntaxCase {
    const char* line;
    const char* message;  // after "work/s.zs:", from the line number on
};

void PrintTo(const SyntaxCase& c, std::ostream* os) {
    *os << c.line;
}

class ZorvSessionSyntax : public ZorvSession, public ::testing::WithParamInterface<SyntaxCase> {};

// A bad line anywhere stops the script before anything runs: the form is not
// saved, and not even the installation root is created.
TEST_P(ZorvSessionSyntax, NamesTheLineAndRunsNothing) {
    const SyntaxCase& k = GetParam();
    const std::string before = ReadAll(dir_ / "work/Align.dfm");
    const Result r =
        Session(std::string("open Align.dfm\nselect B A\n") + k.line + "\nprint props A Left\n");
    EXPECT_EQ(r.rc, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(std::string("work/s.zs:") + k.message), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir_ / "work/Align.dfm"), before);
    EXPECT_FALSE(fs::exists(Root()));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ZorvSessionSyntax,
    ::testing::Values(
        SyntaxCase{"frobnicate now", "3: unknown command \"frobnicate\""},
        SyntaxCase{"advance -5", "3: expected: advance MILLISECONDS"},
        SyntaxCase{"menu ZORV//About", "3: expected a menu path"},
        SyntaxCase{"expect menu ZORV/About colour = red", "3: unknown menu attribute \"colour\""},
        SyntaxCase{"expect shown F_X = maybe", "3: expected yes or no, found \"maybe\""},
        SyntaxCase{"click F_ZORV_Align", "3: expected: click FORM.CONTROL"},
        SyntaxCase{"popup F_ZORV_Align", "3: expected: popup FORM[.CONTROL] ITEM[/ITEM...]"},
        SyntaxCase{"set F.C.Caption = 'open", "3: unterminated string"},
        SyntaxCase{"key Ctrl+Nothing", "3: not a shortcut: \"Ctrl+Nothing\""},
        SyntaxCase{"end", "3: \"end\" without an answer"},
        SyntaxCase{"answer F_ZORV_About\n  press default", "3: this answer has no \"end\" line"},
        SyntaxCase{"answer F_ZORV_About\n  index pgc_Master = x\nend",
                   "4: expected an item index, found \"x\""}));

}  // namespace
