#pragma once
// TDBGrid: a grid over the records of its data source's dataset. Its columns
// are the stored Columns (field name and title caption each); a grid without
// stored columns shows every field of the dataset, titled by field name.

#include <string>
#include <vector>

#include "platform/vcl/DataSource.h"
#include "platform/vcl/DesignData.h"

namespace vcl {

class TDBGrid : public TCustomControl {
  public:
    explicit TDBGrid(rtl::TComponent* owner, std::string class_name = "TDBGrid");

    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    db::TClientDataSet* DataSet() const { return link_.DataSet(); }

    // The stored columns (what GetObjectProp "Columns" gives).
    rtl::TCollection* Columns() const;
    TColumn* Column(int index) const;  // raises rtl::EListError
    // The columns shown: the stored ones, or one per field of an open dataset.
    int VisibleColumnCount() const;
    std::string ColumnFieldName(int index) const;
    // The title of a shown column: its title caption, else its field name.
    std::string ColumnTitle(int index) const;

    // Records of the dataset (0 when it is closed) and the current one (from 0; -1 when none).
    int RowCount() const;
    int Row() const;
    // The text of a cell, column and row from 0; "" outside the data.
    std::string CellText(int column, int row) const;
    // Every row's cells, in record order (what a front end draws).
    std::vector<std::vector<std::string>> Rows() const;
    // The user clicks row (from 0): the dataset moves there, then OnCellClick runs.
    void SelectRow(int row);
    TNotifyEvent OnCellClick;
    bool ReadOnly() const { return BoolProp("ReadOnly"); }

    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

  private:
    TDataLink link_;
};

}  // namespace vcl
