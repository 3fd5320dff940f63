#pragma once
// TValueListEditor: a two-column grid of "key=value" rows over its Strings
// (row 0 is the title row with TitleCaptions; rows 1.. are the strings).

#include <string>
#include <string_view>

#include "platform/vcl/Controls.h"

namespace vcl {

class TValueListEditor : public TCustomControl {
  public:
    explicit TValueListEditor(rtl::TComponent* owner, std::string class_name = "TValueListEditor")
        : TCustomControl(owner, std::move(class_name)) {}
    rtl::TStrings* Strings() const;
    int RowCount() const;  // the title row included
    // Rows from 1; raise rtl::EListError outside them.
    std::string Keys(int row) const;
    std::string ValuesOfRow(int row) const;
    // The value of the first row with that key (ignoring case); "" when none.
    std::string Values(std::string_view key) const;
    // Sets the value of the key's row, or adds a row for it.
    void SetValues(std::string_view key, const std::string& value);
    // Adds a row (at the end when append, else at the top); returns its row number.
    int InsertRow(const std::string& key, const std::string& value, bool append);
    // The caption of column 0 or 1; "Key" and "Value" unless TitleCaptions says otherwise.
    std::string TitleCaption(int column) const;
    void SetTitleCaptions(const std::string& key_title, const std::string& value_title);
    int Row() const { return row_; }
    void SetRow(int row);

  private:
    int row_ = 1;
};

}  // namespace vcl
