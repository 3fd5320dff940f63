/*
 * Runs the Pascal source helpers on inline text. The tests cover parsing of a project file's
 * header and uses clause, parse errors that carry "file(line)", renaming a field inside a single
 * form class, and the identifier and reserved-word checks.
 */
#include <gtest/gtest.h>

#include "host/PascalSource.h"
#include "platform/rtl/Errors.h"

namespace {

using namespace host;

TEST(DprFile, UsesClauseWithPathsAndFormComments) {
    // Five uses entries: a plain unit, a dotted name, a path with a form comment, a path with form
    // name and type, and a quoted path with a doubled quote followed by a (* *) comment, which
    // gives no form name.
    const TDprFile dpr = ParseDprFile(
        "{ header }\nprogram Demo;\n\nuses\n  Forms, System.Classes,\n"
        "  Main in 'Main.pas' {F_Main},\n  Data in 'sub\\Data.pas' {DM_Data: TDataModule},\n"
        "  Old in 'old''s.pas' (* note *);\n\n{$R *.res}\nbegin\nend.\n",
        "Demo.dpr");
    EXPECT_EQ(dpr.kind, "program");
    EXPECT_EQ(dpr.name, "Demo");
    ASSERT_EQ(dpr.units.size(), 5u);
    EXPECT_EQ(dpr.units[1].name, "System.Classes");
    EXPECT_EQ(dpr.units[2].path, "Main.pas");
    EXPECT_EQ(dpr.units[2].form_name, "F_Main");
    EXPECT_EQ(dpr.units[3].path, "sub\\Data.pas");
    EXPECT_EQ(dpr.units[3].form_type, "TDataModule");
    // The doubled quote '' inside a Pascal string becomes a single quote.
    EXPECT_EQ(dpr.units[4].path, "old's.pas");
    EXPECT_EQ(dpr.units[4].form_name, "");
}

TEST(DprFile, ErrorsNameFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"unit X;\ninterface\nend.", "X.dpr(1)"},
        {"program P;\nuses\n  A in ;\nbegin end.", "X.dpr(3)"},
        {"program P;\nuses\n  A,\n  B\n", "X.dpr(4)"},
    };
    for (auto [source, where] : cases) {
        try {
            ParseDprFile(source, "X.dpr");
            FAIL() << source;
        } catch (const rtl::EFileError& e) {
            EXPECT_NE(e.Message().find(where), std::string::npos) << e.Message();
        }
    }
    // A library without a uses clause parses to an empty unit list.
    EXPECT_TRUE(ParseDprFile("library L;\nbegin\nend.", "L.dpr").units.empty());
}

TEST(RenameField, OnlyTheFieldOfTheFormClass) {
    const std::string source =
        "type\n  TOther = class(TForm)\n    Button1: TButton;\n  end;\n"
        "  TForm1 = class(TForm)\n    // Button1: TButton;\n    Label1, Button1: TButton;\n"
        "    Button1x: TButton;\n    procedure Button1Click(Sender: TObject);\n  end;\n";
    // The field name matches case-insensitively, so "button1" finds Button1. Only the TForm1 field
    // list changes. The commented-out line, the TOther field, Button1x and Button1Click stay as
    // they were.
    auto renamed = RenameFormField(source, "TForm1", "button1", "btn_Ok", "TButton");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(*renamed,
              "type\n  TOther = class(TForm)\n    Button1: TButton;\n  end;\n"
              "  TForm1 = class(TForm)\n    // Button1: TButton;\n    Label1, btn_Ok: TButton;\n"
              "    Button1x: TButton;\n    procedure Button1Click(Sender: TObject);\n  end;\n");
    // Another type, a field after the first section, or no such class: nothing.
    EXPECT_FALSE(RenameFormField(source, "TForm1", "Button1", "X", "TEdit"));
    EXPECT_FALSE(RenameFormField(source, "TForm2", "Button1", "X", "TButton"));
    // A field declared under "private" is not in the first section of the class, so it is not
    // renamed.
    EXPECT_FALSE(RenameFormField("TForm1 = class(TForm)\n  private\n    A: TButton;\n  end;",
                                 "TForm1", "A", "B", "TButton"));
    // A forward declaration and a class-of type have no class body to search.
    EXPECT_FALSE(RenameFormField("TForm1 = class;\nTForm1 = class of TForm;", "TForm1", "A", "B",
                                 "TButton"));
}

TEST(Identifiers, ValidAndReserved) {
    EXPECT_TRUE(IsValidIdent("_a1"));
    EXPECT_FALSE(IsValidIdent("1a"));
    EXPECT_FALSE(IsValidIdent("a-b"));
    EXPECT_FALSE(IsValidIdent(""));
    EXPECT_TRUE(IsReservedWord("BEGIN"));
    EXPECT_FALSE(IsReservedWord("Button1"));
}

}  // namespace
