/*
 * Presents a client dataset as rows and columns of text, reaching the dataset through a TDataLink
 * to its data source. The stored Columns collection decides the columns when it has items;
 * otherwise each field of an open dataset is a column. Rows walks the records with ForEachRecord,
 * so the current record stays where it was. SelectRow is the only member that moves the cursor.
 */
#include "platform/vcl/DBGrids.h"

#include <fmt/format.h>

namespace vcl {

TDBGrid::TDBGrid(rtl::TComponent* owner, std::string class_name)
    : TCustomControl(owner, std::move(class_name)), link_(*this, [this] {
          // Changes that arrive while the grid is being destroyed are dropped, so a half-destroyed
          // control raises no "Data" change.
          if (!HasState(rtl::csDestroying))
              PropertyChanged("Data");
      }) {}

rtl::TCollection* TDBGrid::Columns() const {
    return dynamic_cast<rtl::TCollection*>(rtl::GetObjectProp(this, "Columns"));
}

TColumn* TDBGrid::Column(int index) const {
    rtl::TCollection* columns = Columns();
    if (!columns)
        throw rtl::EListError(fmt::format("List index out of bounds ({})", index));
    return dynamic_cast<TColumn*>(columns->Items(index));
}

int TDBGrid::VisibleColumnCount() const {
    const rtl::TCollection* columns = Columns();
    // An empty collection counts as no stored columns, so the grid falls back to one column per
    // field. A closed or missing dataset then gives 0.
    if (columns && columns->Count() > 0)
        return columns->Count();
    db::TClientDataSet* dataset = DataSet();
    return dataset && dataset->Active() ? dataset->FieldCount() : 0;
}

std::string TDBGrid::ColumnFieldName(int index) const {
    const rtl::TCollection* columns = Columns();
    if (columns && columns->Count() > 0)
        return Column(index)->FieldName();
    db::TClientDataSet* dataset = DataSet();
    if (!dataset || !dataset->Active() || index < 0 || index >= dataset->FieldCount())
        throw rtl::EListError(fmt::format("List index out of bounds ({})", index));
    return dataset->Fields(index).FieldName();
}

std::string TDBGrid::ColumnTitle(int index) const {
    const rtl::TCollection* columns = Columns();
    if (columns && columns->Count() > 0) {
        const TColumn* column = Column(index);
        const std::string title = column->TitleCaption();
        return title.empty() ? column->FieldName() : title;
    }
    return ColumnFieldName(index);
}

int TDBGrid::RowCount() const {
    const db::TClientDataSet* dataset = DataSet();
    return dataset && dataset->Active() ? dataset->RecordCount() : 0;
}

int TDBGrid::Row() const {
    const db::TClientDataSet* dataset = DataSet();
    // RecNo counts from 1, so the first record gives 0.
    return dataset && dataset->Active() ? dataset->RecNo() - 1 : -1;
}

std::vector<std::vector<std::string>> TDBGrid::Rows() const {
    std::vector<std::vector<std::string>> rows;
    db::TClientDataSet* dataset = DataSet();
    if (!dataset)
        return rows;
    // Field names are resolved once. Each record then looks its field up by name, and a name that
    // matches no field gives an empty cell, not an error.
    const int count = VisibleColumnCount();
    std::vector<std::string> names;
    for (int c = 0; c < count; ++c)
        names.push_back(ColumnFieldName(c));
    ForEachRecord(*dataset, [&] {
        std::vector<std::string> cells;
        for (const std::string& name : names) {
            const db::TField* field = dataset->FindField(name);
            cells.push_back(field ? field->Text() : std::string());
        }
        rows.push_back(std::move(cells));
        return true;
    });
    return rows;
}

std::string TDBGrid::CellText(int column, int row) const {
    const auto rows = Rows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size() || column < 0 ||
        static_cast<std::size_t>(column) >= rows[static_cast<std::size_t>(row)].size())
        return {};
    return rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void TDBGrid::SelectRow(int row) {
    db::TClientDataSet* dataset = DataSet();
    if (!dataset || !dataset->Active() || row < 0 || row >= dataset->RecordCount())
        return;
    // The cursor is positioned by stepping from the first record. For row 2 that is First and then
    // two Next calls, which leaves RecNo at 3 and Row() at 2.
    dataset->First();
    for (int i = 0; i < row; ++i)
        dataset->Next();
    if (OnCellClick && EventsEnabled())
        OnCellClick(this);
}

void TDBGrid::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    TCustomControl::Notification(component, operation);
    // The link registered this grid for the source's free notification, so a freed source has to
    // be dropped here.
    if (operation == rtl::TOperation::opRemove)
        link_.Removed(component);
}

}  // namespace vcl
