// Data-aware controls following a client dataset through a data source.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/vcl/DBCtrls.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/FormFile.h"
#include "platform/vcl/FormStreaming.h"
#include "platform/vcl/Forms.h"
#include "tests/support/ListDataSet.h"

using ::testing::ElementsAre;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Members are built in declaration order, so the form exists before the dataset and the data
// source it owns. SetUp names the source and links it to the three-record list of CODE and NAME.
struct DataControls : ::testing::Test {
    vcl::TForm form{nullptr};
    db::TClientDataSet* cds =
        zorvtest::MakeCodeNameList(&form, {{1, "One"}, {2, "Two"}, {3, "Three"}});
    vcl::TDataSource* ds = new vcl::TDataSource(&form);

    void SetUp() override {
        ds->SetName("ds_Lista");
        ds->SetDataSet(cds);
    }
};

TEST_F(DataControls, GridShowsTheRecordsAndFollowsTheCursor) {
    vcl::TDBGrid grid(&form);
    grid.SetDataSource(ds);
    // With no stored columns the grid shows one column per field. Once a stored column is added,
    // only that column is visible.
    EXPECT_EQ(grid.VisibleColumnCount(), 2);  // no stored columns: every field
    EXPECT_EQ(grid.ColumnTitle(1), "NAME");
    EXPECT_EQ(grid.Rows(), (Rows{{"1", "One"}, {"2", "Two"}, {"3", "Three"}}));
    int notices = 0;
    grid.AddChangeObserver([&](rtl::TComponent&, const std::string& p) { notices += p == "Data"; });
    // Next moves the cursor to the second record. The grid's Row follows it and it sends at least
    // one Data notice.
    cds->Next();
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_GE(notices, 1);

    auto* column = dynamic_cast<vcl::TColumn*>(grid.Columns()->Add());
    column->Set("FieldName", vcl::MakeStringValue("NAME"));
    column->SetTitleCaption("Nome");
    EXPECT_EQ(grid.VisibleColumnCount(), 1);
    EXPECT_EQ(grid.ColumnTitle(0), "Nome");
    EXPECT_EQ(grid.CellText(0, 2), "Three");

    // Reading every row neither moves the cursor nor reports scrolls.
    int scrolls = 0;
    cds->AfterScroll = [&](db::TClientDataSet&) { ++scrolls; };
    EXPECT_EQ(grid.Rows().size(), 3u);
    EXPECT_EQ(scrolls, 0);
    // RecNo counts from 1, so after one Next it is 2. SelectRow(2) moves the cursor to the third
    // record.
    EXPECT_EQ(cds->RecNo(), 2);
    grid.SelectRow(2);
    EXPECT_EQ(cds->FieldByName("NAME").AsString(), "Three");
}

TEST_F(DataControls, EditShowsAndWritesTheCurrentField) {
    vcl::TDBEdit edit(&form);
    edit.SetDataSource(ds);
    edit.SetDataField("NAME");
    EXPECT_EQ(edit.Text(), "One");
    cds->Next();
    EXPECT_EQ(edit.Text(), "Two");
    int changes = 0;
    edit.OnChange = [&](rtl::TComponent*) { ++changes; };
    // Writing the text puts the dataset into Edit, and Post stores "Dois". A read-only edit
    // refuses to write, and once the dataset is closed the edit shows empty text.
    edit.SetText("Dois");
    EXPECT_EQ(cds->State(), db::DataSetState::Edit);
    cds->Post();
    EXPECT_EQ(cds->FieldByName("NAME").AsString(), "Dois");
    EXPECT_EQ(changes, 1);
    rtl::TrySetPropValue(&edit, "ReadOnly", rtl::Variant(true));
    EXPECT_THROW(edit.SetText("x"), db::EDatabaseError);
    cds->Close();
    EXPECT_EQ(edit.Text(), "");  // no open field: the edit's own (empty) text
}

TEST_F(DataControls, LookupComboShowsTheListTextOfItsKey) {
    vcl::TDBLookupComboBox lookup(&form);
    lookup.SetListSource(ds);
    lookup.SetKeyField("CODE");
    lookup.SetListField("NAME");
    EXPECT_TRUE(lookup.KeyFieldIsNumeric());
    EXPECT_FALSE(lookup.KeyFieldIsString());
    EXPECT_EQ(lookup.Text(), "");
    int scrolls = 0;
    cds->AfterScroll = [&](db::TClientDataSet&) { ++scrolls; };
    EXPECT_THAT(lookup.ListItems(), ElementsAre("One", "Two", "Three"));
    EXPECT_EQ(scrolls, 0);  // reading the list leaves the cursor
    // Setting key 2 moves the cursor to that record. SelectItem counts from 0, so item 2 is key 3.
    // Both moves are counted as scrolls, and key 9 matches no record.
    lookup.SetKeyValue(rtl::Variant(2));
    EXPECT_EQ(lookup.Text(), "Two");
    EXPECT_EQ(cds->RecNo(), 2);
    int clicks = 0;
    lookup.OnClick = [&](rtl::TComponent*) { ++clicks; };
    lookup.SelectItem(2);  // choosing an item makes its record the current one
    EXPECT_EQ(lookup.KeyValue().AsString(), "3");
    EXPECT_EQ(lookup.Text(), "Three");
    EXPECT_EQ(cds->RecNo(), 3);
    EXPECT_EQ(scrolls, 2);
    EXPECT_EQ(clicks, 1);
    lookup.SetKeyValue(rtl::Variant(9));  // no such key: nothing shown, cursor stays
    EXPECT_EQ(lookup.Text(), "");
    EXPECT_EQ(cds->RecNo(), 3);
}

TEST_F(DataControls, NavigatorButtonsFollowThePosition) {
    vcl::TDBNavigator nav(&form);
    nav.SetDataSource(ds);
    // On the first record Prior is disabled. After Last, Next is disabled. In the Edit state Post
    // is enabled and First is disabled, and Cancel returns the dataset to Browse.
    EXPECT_FALSE(nav.ButtonEnabled(vcl::TNavigateBtn::nbPrior));
    EXPECT_TRUE(nav.ButtonEnabled(vcl::TNavigateBtn::nbNext));
    nav.BtnClick(vcl::TNavigateBtn::nbLast);
    EXPECT_EQ(cds->RecNo(), 3);
    EXPECT_FALSE(nav.ButtonEnabled(vcl::TNavigateBtn::nbNext));
    nav.BtnClick(vcl::TNavigateBtn::nbEdit);
    EXPECT_TRUE(nav.ButtonEnabled(vcl::TNavigateBtn::nbPost));
    EXPECT_FALSE(nav.ButtonEnabled(vcl::TNavigateBtn::nbFirst));
    nav.BtnClick(vcl::TNavigateBtn::nbCancel);
    EXPECT_EQ(cds->State(), db::DataSetState::Browse);
}

TEST_F(DataControls, ControlsOutliveTheirSourceAndDataset) {
    vcl::TDBGrid grid(&form);
    grid.SetDataSource(ds);
    vcl::TDBEdit edit(&form);
    edit.SetDataSource(ds);
    edit.SetDataField("NAME");
    // Deleting the dataset clears the grid's reference, and deleting the source clears the edit's.
    delete cds;
    EXPECT_EQ(grid.DataSet(), nullptr);
    EXPECT_EQ(grid.RowCount(), 0);
    delete ds;
    EXPECT_EQ(edit.DataSource(), nullptr);
    EXPECT_EQ(edit.Text(), "");
}

TEST(DataControlsFromFormFile, ReferencesBindTheControls) {
    const vcl::FormFile file = vcl::ReadFormFile(R"(object F_Data: TForm
  Caption = 'Data'
  object cds: TClientDataSet
    Left = 8
    Top = 8
  end
  object ds: TDataSource
    DataSet = cds
    Left = 40
    Top = 8
  end
  object DBG_Lista: TDBGrid
    Left = 0
    Top = 40
    Width = 200
    Height = 100
    DataSource = ds
    TabOrder = 0
  end
  object edt: TDBEdit
    Left = 0
    Top = 0
    Width = 100
    Height = 21
    DataField = 'NAME'
    DataSource = ds
    TabOrder = 1
  end
end
)",
                                                 "data.dfm");
    vcl::TReadOptions options;
    options.designing = false;
    // The factory makes only TClientDataSet. Every other class is left to the reader, which still
    // makes the grid and the edit.
    options.make = [](const rtl::TClassInfo& cls, rtl::TComponent* owner) -> rtl::TComponent* {
        if (cls.ClassName() == "TClientDataSet")
            return new db::TClientDataSet(owner);
        return nullptr;
    };
    std::unique_ptr<rtl::TComponent> root = vcl::ReadComponentTree(file.root, options);
    auto* cds = dynamic_cast<db::TClientDataSet*>(root->FindComponent("cds"));
    auto* grid = dynamic_cast<vcl::TDBGrid*>(root->FindComponent("DBG_Lista"));
    auto* edit = dynamic_cast<vcl::TDBEdit*>(root->FindComponent("edt"));
    ASSERT_TRUE(cds && grid && edit);
    // DataSet = cds in the file is resolved by name to the dataset made above.
    EXPECT_EQ(grid->DataSet(), cds);
    db::FieldDef name;
    name.name = "NAME";
    name.width = 10;
    // Once the NAME field is defined and one record is posted, both controls show it with no
    // further binding.
    cds->FieldDefs() = {name};
    cds->CreateDataSet();
    cds->Append();
    cds->FieldByName("NAME").SetAsString("x");
    cds->Post();
    EXPECT_EQ(edit->Text(), "x");
    EXPECT_EQ(grid->Rows(), (Rows{{"x"}}));
}

}  // namespace
