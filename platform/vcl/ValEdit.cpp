/*
 * Presents Strings as a two-column key/value grid whose row 0 is the title row, so row r maps to
 * string r-1. Each line is split at its first '=' on every read, and lookups by key scan the rows
 * in order, comparing without regard to case. Every change to Strings, TitleCaptions or the
 * current row is announced with PropertyChanged. With no Strings object there is only the title
 * row, so Keys and ValuesOfRow always raise and InsertRow returns -1.
 */
#include "platform/vcl/ValEdit.h"

#include <fmt/format.h>

#include "platform/rtl/Text.h"

namespace vcl {

namespace {

// Only the first '=' splits the line: "a=b=c" gives key "a" and value "b=c", and a line without
// '=' is all key with an empty value.
std::pair<std::string, std::string> SplitLine(const std::string& line) {
    const auto eq = line.find('=');
    if (eq == std::string::npos)
        return {line, {}};
    return {line.substr(0, eq), line.substr(eq + 1)};
}

}  // namespace

rtl::TStrings* TValueListEditor::Strings() const {
    return dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(this, "Strings"));
}

int TValueListEditor::RowCount() const {
    const rtl::TStrings* strings = Strings();
    return 1 + (strings ? strings->Count() : 0);
}

std::string TValueListEditor::Keys(int row) const {
    if (row < 1 || row >= RowCount())
        throw rtl::EListError(fmt::format("List index out of bounds ({})", row));
    return SplitLine(Strings()->Get(row - 1)).first;
}

std::string TValueListEditor::ValuesOfRow(int row) const {
    if (row < 1 || row >= RowCount())
        throw rtl::EListError(fmt::format("List index out of bounds ({})", row));
    return SplitLine(Strings()->Get(row - 1)).second;
}

std::string TValueListEditor::Values(std::string_view key) const {
    for (int row = 1; row < RowCount(); ++row) {
        if (rtl::SameText(Keys(row), key))
            return ValuesOfRow(row);
    }
    return {};
}

void TValueListEditor::SetValues(std::string_view key, const std::string& value) {
    for (int row = 1; row < RowCount(); ++row) {
        if (rtl::SameText(Keys(row), key)) {
            // The stored spelling of the key is kept: with "Name=x" stored, SetValues("NAME", "y")
            // writes "Name=y".
            Strings()->Put(row - 1, Keys(row) + "=" + value);
            PropertyChanged("Strings");
            return;
        }
    }
    InsertRow(std::string(key), value, true);
}

int TValueListEditor::InsertRow(const std::string& key, const std::string& value, bool append) {
    rtl::TStrings* strings = Strings();
    if (!strings)
        return -1;
    const int index = append ? strings->Count() : 0;
    strings->Insert(index, key + "=" + value);
    PropertyChanged("Strings");
    // Row numbers count the title row: appending to 3 strings inserts at index 3, which is row 4.
    return index + 1;
}

std::string TValueListEditor::TitleCaption(int column) const {
    const auto* titles = dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(this, "TitleCaptions"));
    if (titles && column >= 0 && column < titles->Count())
        return titles->Get(column);
    // Without a matching caption, every column other than 0 (negative ones included) gets "Value".
    return column == 0 ? "Key" : "Value";
}

void TValueListEditor::SetTitleCaptions(const std::string& key_title,
                                        const std::string& value_title) {
    auto* titles = dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(this, "TitleCaptions"));
    if (!titles)
        return;
    titles->Clear();
    titles->Add(key_title);
    titles->Add(value_title);
    PropertyChanged("TitleCaptions");
}

void TValueListEditor::SetRow(int row) {
    // Rows out of range and the current row are ignored, so PropertyChanged fires only on a real
    // change.
    if (row < 1 || row >= RowCount() || row == row_)
        return;
    row_ = row;
    PropertyChanged("Row");
}

}  // namespace vcl
