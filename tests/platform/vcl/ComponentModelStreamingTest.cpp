// Form-file trees into live components and back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/TypInfo.h"
#include "platform/vcl/ClassCatalog.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormStreaming.h"
#include "platform/vcl/Forms.h"

using ::testing::ElementsAre;

namespace {

// Round-trip fixture with nested parents (Panel1 holds Edit2 and rg_Modo) and cross references
// (FocusControl, DataSource, DataSet). It also has a string list, a collection, and a non-visual
// dataset with an owned field, and its TabOrder values differ from the file order. Several tests
// derive their expected output from this text with Replace, so its exact spacing matters.
const char* const kForm = R"(object Form1: TForm1
  Left = 192
  Top = 107
  Width = 696
  Height = 480
  Caption = 'Op'#231#245'es'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 8
    Width = 32
    Height = 13
    Caption = 'Nome'
    FocusControl = Edit1
  end
  object Panel1: TPanel
    Left = 8
    Top = 40
    Width = 300
    Height = 100
    TabOrder = 1
    object Edit2: TEdit
      Left = 8
      Top = 8
      Width = 121
      Height = 21
      TabOrder = 0
    end
    object rg_Modo: TRadioGroup
      Left = 8
      Top = 40
      Width = 185
      Height = 50
      Items.Strings = (
        'Um'
        'Dois')
      TabOrder = 1
    end
  end
  object Edit1: TEdit
    Left = 48
    Top = 8
    Width = 121
    Height = 21
    TabOrder = 0
    Text = 'Edit1'
    OnChange = Edit1Change
  end
  object DBGrid1: TDBGrid
    Left = 8
    Top = 150
    Width = 320
    Height = 120
    DataSource = DataSource1
    TabOrder = 2
    Columns = <
      item
        Expanded = False
        FieldName = 'NOME'
        Title.Caption = 'Nome'
        Visible = True
      end>
  end
  object Table1: TTable
    Active = True
    TableName = 'clientes.db'
    Left = 24
    Top = 200
    object Table1NOME: TStringField
      FieldName = 'NOME'
      Size = 40
    end
  end
  object DataSource1: TDataSource
    DataSet = Table1
    Left = 56
    Top = 200
  end
end
)";

// Keeps the parsed file next to the live tree built from it. Save copies the file and swaps in a
// root written from the live components, so each call reflects the current state and leaves the
// parsed file untouched for later calls.
struct Loaded {
    vcl::FormFile file;
    std::unique_ptr<rtl::TComponent> root;

    // Looks up through the root's FindComponent, so the children of an inline frame are not found
    // this way, as the inherited-form test checks.
    rtl::TComponent* operator[](const char* name) const { return root->FindComponent(name); }
    std::string Save() {
        vcl::FormFile out = file;
        out.root = vcl::WriteComponentTree(*root);
        return vcl::WriteFormFile(out);
    }
};

// Parses the text as a form file named test.dfm, then builds live components from its root object;
// l is returned with the unique_ptr moved out.
Loaded Load(const std::string& text) {
    Loaded l;
    l.file = vcl::ReadFormFile(text, "test.dfm");
    l.root = vcl::ReadComponentTree(l.file.root);
    return l;
}

// The text with one line replaced (the first occurrence after `after`).
std::string Replace(std::string text, const std::string& from, const std::string& to,
                    const std::string& after = "") {
    // With an anchor, the search starts at the anchor's first occurrence, which lets a line that
    // repeats, such as a TabOrder value, be picked for one component. A missing anchor gives npos,
    // so the search for from fails as well.
    const auto start = after.empty() ? 0 : text.find(after);
    const auto at = text.find(from, start);
    // A missing target is reported as a test failure naming the text, and the text is then
    // returned unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Names of the windowed controls in the parent's tab list, first tab stop first.
std::vector<std::string> TabNames(const vcl::TWinControl& parent) {
    std::vector<std::string> names;
    for (const vcl::TWinControl* c : parent.TabList())
        names.push_back(c->Name());
    return names;
}

// With no edits, the text written back must equal the input byte for byte, and the binary form of
// the rebuilt tree must equal that of the parsed tree.
TEST(Streaming, UnmodifiedTreeWritesBackTheSameBytes) {
    Loaded form = Load(kForm);
    EXPECT_EQ(form.Save(), kForm);
    // And the same binary form.
    EXPECT_EQ(vcl::WriteBinaryForm(vcl::WriteComponentTree(*form.root), true),
              vcl::WriteBinaryForm(form.file.root, true));
}

TEST(Streaming, OwnersParentsAndClasses) {
    Loaded form = Load(kForm);
    // The root is built as a form although its class TForm1 is only named in the file; it reports
    // that name and still inherits from TForm.
    auto* root = dynamic_cast<vcl::TCustomForm*>(form.root.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ClassName(), "TForm1");
    EXPECT_TRUE(rtl::ObjectInheritsFrom(root, "TForm"));
    std::vector<std::string> owned;
    // Ownership is flat and follows file order: every object at any depth, Table1NOME inside
    // Table1 included, is owned by the root.
    for (int i = 0; i < root->ComponentCount(); ++i)
        owned.push_back(root->Components(i)->Name());
    EXPECT_THAT(owned, ElementsAre("Label1", "Panel1", "Edit2", "rg_Modo", "Edit1", "DBGrid1",
                                   "Table1", "Table1NOME", "DataSource1"));
    auto* edit2 = dynamic_cast<vcl::TControl*>(form["Edit2"]);
    ASSERT_NE(edit2, nullptr);
    EXPECT_EQ(edit2->Parent(), form["Panel1"]);
    // A field is not a control, so its container is reported by GetParentComponent instead of
    // Parent.
    EXPECT_EQ(form["Table1NOME"]->GetParentComponent(), form["Table1"]);
    EXPECT_EQ(dynamic_cast<vcl::TControl*>(form["Label1"])->Parent(), root);
    // Components read this way stay in designing state and have left loading state once reading
    // ends.
    EXPECT_TRUE(form["Label1"]->HasState(rtl::csDesigning));
    EXPECT_FALSE(form["Label1"]->HasState(rtl::csLoading));
    // The tab list follows the TabOrder values read, not the file order.
    EXPECT_THAT(TabNames(*root), ElementsAre("Edit1", "Panel1", "DBGrid1"));
    // The tab list order differs from the file order, yet reading does not mark it as changed.
    EXPECT_FALSE(root->TabListChanged());
    // References resolve to live objects even when they point forward: FocusControl names Edit1,
    // which the file declares after Label1.
    EXPECT_EQ(rtl::GetObjectProp(form["Label1"], "FocusControl"), form["Edit1"]);
    EXPECT_EQ(rtl::GetObjectProp(form["DataSource1"], "DataSet"), form["Table1"]);
    EXPECT_TRUE(rtl::ObjectInheritsFrom(form["Table1"], "TDataSet"));
    EXPECT_TRUE(rtl::GetPropValue(form["Table1"], "Active").AsBoolean());
    // The caption's character codes come back as the UTF-8 bytes spelled out here.
    EXPECT_EQ(rtl::GetStrProp(root, "Caption"),
              "Op\xC3\xA7\xC3\xB5"
              "es");
    // The file's Width 696 and Height 480 give a client area of 688 by 453, which is 8 and 27
    // pixels smaller.
    EXPECT_EQ(root->ClientWidth(), 688);
    EXPECT_EQ(rtl::GetOrdProp(root, "ClientHeight"), 453);
    auto* items = dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(form["rg_Modo"], "Items"));
    ASSERT_NE(items, nullptr);
    EXPECT_THAT(items->ToVector(), ElementsAre("Um", "Dois"));
    auto* columns = dynamic_cast<rtl::TCollection*>(rtl::GetObjectProp(form["DBGrid1"], "Columns"));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->Count(), 1);
    EXPECT_EQ(dynamic_cast<vcl::TColumn*>(columns->Items(0))->TitleCaption(), "Nome");
    // Handing out the sub-objects changes nothing that is written.
    EXPECT_EQ(form.Save(), kForm);
}

// Each new or changed property must appear where its class's published order puts it among the
// stored lines, not appended after them.
TEST(Streaming, WrittenPropertiesLandWhereThePublishedOrderPutsThem) {
    Loaded form = Load(kForm);
    rtl::SetStrProp(form["Edit2"], "Hint", "Dica");                     // a TControl property
    rtl::SetPropValue(form["Edit1"], "Visible", rtl::Variant(false));   // after Text, before events
    rtl::SetPropValue(form["Table1"], "Filtered", rtl::Variant(true));  // before the position
    // Active was stored as True. Resetting it to False still writes the line, and Filtered goes
    // right after it, ahead of TableName.
    rtl::SetPropValue(form["Table1"], "Active", rtl::Variant(false));   // back to its default
    rtl::SetStrProp(form["Label1"], "Caption", "Nome:");
    dynamic_cast<vcl::TCustomForm&>(*form.root)
        .SetActiveControl(dynamic_cast<vcl::TWinControl*>(form["Edit1"]));
    form.root->SetTag(7);

    std::string expected = kForm;
    // Tag is published by TComponent, ahead of the control's properties.
    expected = Replace(expected, "TForm1\n", "TForm1\n  Tag = 7\n");
    // ActiveControl lands right after the form's Height, and Edit2's Hint right after Edit2's
    // Height.
    expected = Replace(expected, "  Height = 480\n", "  Height = 480\n  ActiveControl = Edit1\n");
    expected = Replace(expected, "      Height = 21\n", "      Height = 21\n      Hint = 'Dica'\n",
                       "Edit2");
    expected =
        Replace(expected, "    Text = 'Edit1'\n", "    Text = 'Edit1'\n    Visible = False\n");
    expected =
        Replace(expected, "    Active = True\n", "    Active = False\n    Filtered = True\n");
    expected = Replace(expected, "'Nome'\n    FocusControl", "'Nome:'\n    FocusControl");
    EXPECT_EQ(form.Save(), expected);
}

// A rename through the Name property or through SetName rewrites every reference to the renamed
// component on save.
TEST(Streaming, RenamesAreFollowedByReferences) {
    Loaded form = Load(kForm);
    rtl::SetStrProp(form["Edit1"], "Name", "edt_Nome");
    form["DataSource1"]->SetName("ds_Clientes");
    form["Table1"]->SetName("tbl_Clientes");
    // A name that differs from an existing one only in letter case is refused with
    // EComponentError, and so is a name starting with a digit.
    EXPECT_THROW(rtl::SetStrProp(form["Edit2"], "Name", "EDT_NOME"), rtl::EComponentError);
    EXPECT_THROW(rtl::SetStrProp(form["Edit2"], "Name", "2x"), rtl::EComponentError);
    std::string expected = kForm;
    expected = Replace(expected, "FocusControl = Edit1", "FocusControl = edt_Nome");
    expected = Replace(expected, "object Edit1: TEdit", "object edt_Nome: TEdit");
    expected = Replace(expected, "DataSource = DataSource1", "DataSource = ds_Clientes");
    expected = Replace(expected, "object DataSource1:", "object ds_Clientes:");
    expected = Replace(expected, "object Table1: TTable", "object tbl_Clientes: TTable");
    expected = Replace(expected, "DataSet = Table1", "DataSet = tbl_Clientes");
    // The event handler keeps its name, as the designer leaves it.
    EXPECT_EQ(form.Save(), expected);
}

// ClientWidth 700 is stored as Width 708, the same 8 pixels as 696 to 688. Moving DBGrid1 to 0
// shifts the form's other tab stops: Edit1 from 0 to 1 and Panel1 from 1 to 2.
TEST(Streaming, TabOrderMovesAndGeometryAreWritten) {
    Loaded form = Load(kForm);
    rtl::SetPropValue(form["DBGrid1"], "TabOrder", rtl::Variant(0));
    rtl::SetOrdProp(form["Edit2"], "Left", 100);
    rtl::SetOrdProp(form.root.get(), "ClientWidth", 700);  // the form stores Width
    std::string expected = kForm;
    expected = Replace(expected, "  Width = 696\n", "  Width = 708\n");
    // The anchors pick each component's own TabOrder line. Call order matters: Panel1's line has
    // become 2 before the search for DBGrid1's 2, but that search starts after DBGrid1's header,
    // so it cannot hit Panel1.
    expected = Replace(expected, "    TabOrder = 1\n", "    TabOrder = 2\n", "Panel1");
    expected = Replace(expected, "      Left = 8\n", "      Left = 100\n", "Edit2");
    expected = Replace(expected, "    TabOrder = 0\n", "    TabOrder = 1\n", "object Edit1");
    expected = Replace(expected, "    TabOrder = 2\n", "    TabOrder = 0\n", "DBGrid1");
    EXPECT_EQ(form.Save(), expected);
}

TEST(Streaming, NewAndDeletedComponents) {
    Loaded form = Load(kForm);
    // Deleting the data source removes its object block, and also the grid's DataSource line that
    // referred to it.
    delete form["DataSource1"];  // the grid's reference goes with it
    auto* panel = dynamic_cast<vcl::TWinControl*>(form["Panel1"]);
    // The button is owned by the form but parented to Panel1. It is written as Panel1's last child
    // with TabOrder 2, after Edit2 at 0 and rg_Modo at 1.
    auto* button = dynamic_cast<vcl::TControl*>(vcl::CreateComponent("TButton", form.root.get()));
    button->SetName("btn_Ok");
    button->SetParent(panel);
    button->SetBounds(200, 8, 75, 25);
    button->SetCaption("OK");
    std::string expected = kForm;
    expected = Replace(expected, "    DataSource = DataSource1\n", "");
    expected = Replace(expected,
                       "  object DataSource1: TDataSource\n    DataSet = Table1\n    Left = 56\n"
                       "    Top = 200\n  end\n",
                       "");
    expected = Replace(expected, "      TabOrder = 1\n    end\n  end\n",
                       "      TabOrder = 1\n    end\n    object btn_Ok: TButton\n      Left = 200\n"
                       "      Top = 8\n      Width = 75\n      Height = 25\n      Caption = 'OK'\n"
                       "      TabOrder = 2\n    end\n  end\n");
    EXPECT_EQ(form.Save(), expected);
}

// Edits made through the objects GetObjectProp hands out reach the saved text: both the string
// list and a column's title caption.
TEST(Streaming, ItemsWrittenThroughTheListAreSaved) {
    Loaded form = Load(kForm);
    auto* items = dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(form["rg_Modo"], "Items"));
    items->Clear();
    items->Add("A");
    auto* columns = dynamic_cast<rtl::TCollection*>(rtl::GetObjectProp(form["DBGrid1"], "Columns"));
    dynamic_cast<vcl::TColumn*>(columns->Items(0))->SetTitleCaption("Cliente");
    std::string expected = kForm;
    expected = Replace(expected, "        'Um'\n        'Dois')", "        'A')");
    expected = Replace(expected, "Title.Caption = 'Nome'", "Title.Caption = 'Cliente'");
    EXPECT_EQ(form.Save(), expected);
    items->Clear();  // an empty list is not written
    expected = Replace(expected, "      Items.Strings = (\n        'A')\n", "");
    EXPECT_EQ(form.Save(), expected);
}

// Classes outside the catalog. TkbmGrid shows a TabOrder and a child, TMagicLabel shows a position
// but no TabOrder, and TIdTCPServer shows only Left and Top. The test expects them as a windowed
// control, a plain control and a non-control respectively.
const char* const kThirdParty = R"(object Form2: TForm2
  Caption = 'x'
  object Grid1: TkbmGrid
    Left = 1
    Top = 2
    Width = 50
    Height = 60
    FancyMode = fmShiny
    TabOrder = 0
    object Inner1: TEdit
      Left = 0
      Top = 0
      Width = 10
      Height = 10
      TabOrder = 0
    end
  end
  object Widget1: TMagicLabel
    Left = 5
    Top = 6
    Caption = 'abc'
    Buddy = Grid1
  end
  object Server1: TIdTCPServer
    Bindings = <>
    DefaultPort = 80
    Left = 40
    Top = 50
  end
end
)";

TEST(Streaming, UnknownClassesAreKeptAndTreatedByWhatTheyShow) {
    Loaded form = Load(kThirdParty);
    // Unknown classes round-trip unchanged. Their unknown properties can be read as strings and
    // written as enumeration names, as FancyMode shows.
    EXPECT_EQ(form.Save(), kThirdParty);
    rtl::TComponent* grid = form["Grid1"];
    EXPECT_EQ(grid->ClassName(), "TkbmGrid");
    EXPECT_TRUE(rtl::ObjectInheritsFrom(grid, "TWinControl"));
    EXPECT_EQ(dynamic_cast<vcl::TControl*>(form["Inner1"])->Parent(), grid);
    EXPECT_EQ(rtl::GetStrProp(grid, "FancyMode"), "fmShiny");
    rtl::TComponent* widget = form["Widget1"];
    EXPECT_TRUE(rtl::ObjectInheritsFrom(widget, "TControl"));
    EXPECT_FALSE(rtl::ObjectInheritsFrom(widget, "TWinControl"));
    rtl::TComponent* server = form["Server1"];
    EXPECT_FALSE(rtl::ObjectInheritsFrom(server, "TControl"));
    EXPECT_FALSE(rtl::IsPublishedProp(server, "Left"));  // its position is for the designer only
    EXPECT_EQ(rtl::GetOrdProp(server, "DefaultPort"), 80);

    rtl::SetOrdProp(grid, "Left", 7);
    rtl::SetEnumProp(grid, "FancyMode", "fmPlain");
    // Renaming a component of an unknown class still rewrites the Buddy reference that Widget1
    // holds to it.
    grid->SetName("kbm_Grid");
    std::string expected = kThirdParty;
    expected = Replace(expected, "object Grid1:", "object kbm_Grid:");
    expected = Replace(expected, "    Left = 1\n", "    Left = 7\n");
    expected = Replace(expected, "fmShiny", "fmPlain");
    expected = Replace(expected, "Buddy = Grid1", "Buddy = kbm_Grid");
    EXPECT_EQ(form.Save(), expected);
}

TEST(Streaming, OddClassNamesAreKeptAsSpelled) {
    const std::string text = R"(object Form5: TForm5
  object Label1: Tlabel
    Left = 1
    Top = 2
    Width = 3
    Height = 4
  end
  object Font1: TFont
    Size = 8
  end
end
)";
    Loaded form = Load(text);
    // The misspelled Tlabel still resolves to the label class and is written back as spelled. A
    // TFont child component also loads.
    EXPECT_TRUE(rtl::ObjectInheritsFrom(form["Label1"], "TCustomLabel"));
    EXPECT_NE(form["Font1"], nullptr);
    EXPECT_EQ(form.Save(), text);
    // A value for a property whose type the catalog leaves open still goes in.
    rtl::SetPropValue(form["Label1"], "Left", rtl::Variant(5));
    EXPECT_EQ(form.Save(), Replace(text, "Left = 1", "Left = 5"));
    // A file whose root object is a TFont makes ReadComponentTree throw.
    EXPECT_THROW(vcl::ReadComponentTree(vcl::ReadFormFile("object F: TFont\nend\n", "f.dfm").root),
                 rtl::Exception);
}

// Covers inherited and inline headers and the child-position suffix [2]; all of them must survive
// an unedited round trip.
const char* const kInherited = R"(inherited Form3: TForm3
  Caption = 'y'
  inherited Panel1: TPanel
    TabOrder = 0
  end
  inline Frame21: TFrame2
    Left = 0
    Top = 50
    Width = 320
    Height = 100
    TabOrder = 1
    inherited Button1: TButton
      Caption = 'B'
    end
  end
  object Extra: TButton [2]
    Left = 1
    Top = 1
    Width = 75
    Height = 25
    TabOrder = 2
  end
end
)";

TEST(Streaming, InheritedInlineAndChildPositionsAreKept) {
    Loaded form = Load(kInherited);
    EXPECT_EQ(form.Save(), kInherited);
    rtl::TComponent* frame = form["Frame21"];
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(rtl::ObjectInheritsFrom(frame, "TFrame"));
    // The inline frame carries csInline, and Button1 inside it is owned and parented by the frame,
    // not by the form.
    EXPECT_TRUE(frame->HasState(rtl::csInline));
    // The frame's components belong to the frame.
    EXPECT_EQ(form["Button1"], nullptr);
    ASSERT_NE(frame->FindComponent("Button1"), nullptr);
    EXPECT_EQ(dynamic_cast<vcl::TControl*>(frame->FindComponent("Button1"))->Parent(), frame);
    rtl::SetStrProp(frame->FindComponent("Button1"), "Caption", "C");
    EXPECT_EQ(form.Save(), Replace(kInherited, "Caption = 'B'", "Caption = 'C'"));
}

TEST(Streaming, ReadingIntoAnExistingRootReusesItsComponents) {
    // The root is a form built in code, given the class name the file will name.
    vcl::TForm dialog(nullptr, "TF_ZORV_Test");
    auto* ok = dynamic_cast<vcl::TControl*>(vcl::CreateComponent("TButton", &dialog));
    ok->SetName("bbtn_Ok");
    const vcl::FormFile file = vcl::ReadFormFile(R"(object F_ZORV_Test: TF_ZORV_Test
  Caption = 'Teste'
  object bbtn_Ok: TButton
    Left = 162
    Top = 4
    Width = 75
    Height = 25
    Caption = 'OK'
    TabOrder = 0
  end
  object lbl_Info: TLabel
    Left = 8
    Top = 8
    Width = 20
    Height = 13
  end
end
)",
                                                 "dialog.dfm");
    // bbtn_Ok already exists, so reading updates that same object and creates lbl_Info, giving two
    // components. The root's Caption also comes from the file. With the options passed here, the
    // button does not end up in designing state.
    vcl::ReadComponentTreeInto(dialog, file.root, {false, {}});
    EXPECT_EQ(dialog.ComponentCount(), 2);
    EXPECT_EQ(dialog.FindComponent("bbtn_Ok"), ok);
    EXPECT_EQ(ok->Left(), 162);
    EXPECT_EQ(ok->Parent(), &dialog);
    EXPECT_EQ(dialog.Caption(), "Teste");
    EXPECT_FALSE(ok->HasState(rtl::csDesigning));
}

TEST(Streaming, CorpusFormsLoadAndWriteBackUnchanged) {
    // ZORV_CORPUS_DIR is supplied by the build. When the directory is absent the test is skipped,
    // not failed.
    const std::filesystem::path dir = std::filesystem::path(ZORV_CORPUS_DIR) / "dfm";
    if (!std::filesystem::exists(dir))
        GTEST_SKIP() << "no corpus at " << dir;
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".dfm")
            continue;
        vcl::FormFile file;
        try {
            file = vcl::ReadFormFileFromDisk(entry.path().string());
        } catch (const rtl::Exception&) {
            continue;  // the reader's own tests report files it cannot read
        }
        SCOPED_TRACE(entry.path().string());
        std::unique_ptr<rtl::TComponent> root = vcl::ReadComponentTree(file.root);
        vcl::FormFile back = file;
        back.root = vcl::WriteComponentTree(*root);
        // Each readable corpus file must come back unchanged after read, build and write, in both
        // text and binary form.
        EXPECT_EQ(vcl::WriteFormFile(back), vcl::WriteFormFile(file));
        EXPECT_EQ(vcl::WriteBinaryForm(back.root, false), vcl::WriteBinaryForm(file.root, false));
        ++checked;
    }
    // A floor on the number of files checked keeps the test from passing when most files are
    // skipped or unreadable.
    EXPECT_GE(checked, 150);
}

TEST(Streaming, CorpusFormTakesAnEditWhereTheDesignerWouldWriteIt) {
    const std::filesystem::path path =
        std::filesystem::path(ZORV_CORPUS_DIR) / "dfm/23/SoapEmployee/ClientForm.dfm";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "no corpus file " << path;
    const vcl::FormFile file = vcl::ReadFormFileFromDisk(path.string());
    std::unique_ptr<rtl::TComponent> root = vcl::ReadComponentTree(file.root);
    // Memo2 moved to tab order 0 must leave btnGetList at 1. The new Hint must sit between Height
    // and Caption, as the expected name list shows.
    rtl::SetPropValue(root->FindComponent("Memo2"), "TabOrder", rtl::Variant(0));
    rtl::SetStrProp(root->FindComponent("btnGetList"), "Hint", "Lista");
    const vcl::DfmObject back = vcl::WriteComponentTree(*root);
    const vcl::DfmObject* memo = nullptr;
    const vcl::DfmObject* button = nullptr;
    // Only the root's direct children are searched, so both components must be top-level children
    // of the form.
    for (const vcl::DfmObject& child : back.children) {
        if (child.name == "Memo2")
            memo = &child;
        if (child.name == "btnGetList")
            button = &child;
    }
    ASSERT_TRUE(memo && button);
    EXPECT_EQ(memo->FindProperty("TabOrder")->value.integer, 0);
    EXPECT_EQ(button->FindProperty("TabOrder")->value.integer, 1);
    std::vector<std::string> names;
    for (const vcl::DfmProperty& p : button->properties)
        names.push_back(p.name);
    EXPECT_THAT(names, ElementsAre("Left", "Top", "Width", "Height", "Hint", "Caption", "TabOrder",
                                   "OnClick"));
}

}  // namespace
