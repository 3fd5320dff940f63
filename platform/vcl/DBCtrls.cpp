/*
 * Implements the data-aware controls: a TFieldDataLink finds the field named by the control's
 * DataField property in its link's open dataset, reads its text, and writes values back, putting
 * the dataset into edit mode first unless the data source forbids it. TDBComboBox,
 * TDBLookupComboBox and TDBNavigator give their links change callbacks that resync text and
 * selection or announce a property change, skipping that work while the control is being
 * destroyed. The lookup combo box walks its list dataset with ForEachRecord to map between key
 * values, list texts and item indexes. Each control's Notification hands removed components on to
 * its links' Removed.
 */
#include "platform/vcl/DBCtrls.h"

#include <optional>

#include "platform/rtl/Text.h"

namespace vcl {

namespace {

// Only Edit and Insert count as editing; in any other state a field write first needs Edit().
bool Editing(db::DataSetState state) {
    return state == db::DataSetState::Edit || state == db::DataSetState::Insert;
}

}  // namespace

// --- TFieldDataLink -----------------------------------------------------------------

TFieldDataLink::TFieldDataLink(TControl& control, std::function<void()> changed)
    : control_(control), link_(control, std::move(changed)) {}

// Null means "not bound": no dataset, a closed one, or an empty DataField; for an unknown name the
// result is whatever FindField returns.
db::TField* TFieldDataLink::Field() const {
    db::TClientDataSet* dataset = link_.DataSet();
    if (!dataset || !dataset->Active())
        return nullptr;
    const std::string name = control_.StrProp("DataField");
    return name.empty() ? nullptr : dataset->FindField(name);
}

std::string TFieldDataLink::Text() const {
    const db::TField* field = Field();
    return field ? field->Text() : std::string();
}

// The checks run in a fixed order: no open field, then ReadOnly, then edit mode. When not editing,
// a source whose AutoEdit is false refuses; with no source, or with AutoEdit on, Edit() runs
// before the value is set. Any throw leaves the field unchanged.
void TFieldDataLink::WriteValue(const rtl::Variant& value) {
    db::TClientDataSet* dataset = link_.DataSet();
    db::TField* field = Field();
    if (!dataset || !field)
        throw db::EDatabaseError("Cannot modify " + control_.Name() + ": it has no open field");
    if (control_.BoolProp("ReadOnly"))
        throw db::EDatabaseError("Cannot modify a read-only control (" + control_.Name() + ")");
    if (!Editing(dataset->State())) {
        const TDataSource* source = link_.DataSource();
        if (source && !source->AutoEdit())
            throw db::EDatabaseError("Dataset not in edit or insert mode");
        dataset->Edit();
    }
    field->SetValue(value);
}

void TFieldDataLink::Write(const std::string& text) {
    WriteValue(rtl::Variant(text));
}

// --- TDBComboBox ---------------------------------------------------------------------------

TDBComboBox::TDBComboBox(rtl::TComponent* owner, std::string class_name)
    : TCustomComboBox(owner, std::move(class_name)), data_(*this, [this] {
          // Without a bound field the combo box keeps its own text and selection; otherwise
          // ItemIndex becomes the text's position in Items, or -1 when there are no items.
          if (HasState(rtl::csDestroying) || !data_.Field())
              return;
          // The text and the selection follow the field.
          const std::string text = data_.Text();
          const rtl::TStrings* items = Items();
          SetIntProp("ItemIndex", items ? items->IndexOf(text) : -1);
          SetStrProp("Text", text);
      }) {}

// An out-of-range index is ignored. The field is written before the selection changes, so a
// refused write (read-only, no AutoEdit) throws and leaves the selection as it was.
void TDBComboBox::PickItem(int index) {
    const rtl::TStrings* items = Items();
    if (!items || index < 0 || index >= items->Count())
        return;
    if (data_.Field())
        data_.Write(items->Get(index));
    SelectItem(index);
}

void TDBComboBox::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    TCustomComboBox::Notification(component, operation);
    if (operation == rtl::TOperation::opRemove)
        data_.Link().Removed(component);
}

// --- TDBLookupComboBox ------------------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(rtl::TComponent* owner, std::string class_name)
    : TCustomControl(owner, std::move(class_name)),
      data_(*this,
            [this] {
                // The callback only announces KeyValue; readers fetch the new value from the field
                // through KeyValue().
                if (!HasState(rtl::csDestroying))
                    PropertyChanged("KeyValue");
            }),
      list_(
          *this,
          [this] {
              if (!HasState(rtl::csDestroying))
                  PropertyChanged("ListItems");
          },
          "ListSource") {}

// While bound, key_value_ is ignored; it only serves an unbound control.
rtl::Variant TDBLookupComboBox::KeyValue() const {
    if (const db::TField* field = data_.Field())
        return field->Value();
    return key_value_;
}

// Order matters: LocateKey reads KeyValue back, which while bound now comes from the field just
// written. If the write throws, nothing is located and OnChange does not run.
void TDBLookupComboBox::SetKeyValue(const rtl::Variant& value) {
    if (data_.Field()) {
        data_.WriteValue(value);
    } else {
        key_value_ = value;
    }
    LocateKey();
    PropertyChanged("KeyValue");
    if (OnChange && EventsEnabled())
        OnChange(this);
}

void TDBLookupComboBox::LocateKey() {
    // The list's dataset moves to the chosen record, as a locate does: that
    // is how choosing an item makes its record the current one.
    const rtl::Variant key = KeyValue();
    db::TClientDataSet* dataset = list_.DataSet();
    if (key.IsNull() || !dataset || !dataset->Active())
        return;
    // An empty or unknown KeyField finds no field, and the dataset stays where it is.
    db::TField* key_field = dataset->FindField(KeyField());
    if (!key_field)
        return;
    // Keys compare as strings, so a numeric key 7 matches a key field whose AsString is "7"; the
    // first matching record wins.
    const std::string wanted = key.AsString();
    std::optional<db::TBookmark> found;
    ForEachRecord(*dataset, [&] {
        if (key_field->AsString() != wanted)
            return true;
        found = dataset->GetBookmark();
        return false;
    });
    // The dataset only moves when the match differs from the record it is on after the scan.
    if (found && dataset->GetBookmark() != *found)
        dataset->GotoBookmark(*found);
}

bool TDBLookupComboBox::KeyFieldIsNumeric() const {
    db::TClientDataSet* dataset = list_.DataSet();
    const db::TField* field =
        dataset && dataset->Active() ? dataset->FindField(KeyField()) : nullptr;
    return field && IsNumericField(*field);
}

bool TDBLookupComboBox::KeyFieldIsString() const {
    db::TClientDataSet* dataset = list_.DataSet();
    const db::TField* field =
        dataset && dataset->Active() ? dataset->FindField(KeyField()) : nullptr;
    // Case-insensitive prefix test: rfind with position 0 can only match at the start, so "String"
    // and "stringX" both qualify.
    return field && rtl::LowerCase(field->Def().xml_type).rfind("string", 0) == 0;
}

// Uses the same string comparison as LocateKey; with no matching record the text stays "".
std::string TDBLookupComboBox::Text() const {
    const rtl::Variant key = KeyValue();
    db::TClientDataSet* dataset = list_.DataSet();
    if (key.IsNull() || !dataset || !dataset->Active())
        return {};
    db::TField* key_field = dataset->FindField(KeyField());
    db::TField* list_field = dataset->FindField(ListField());
    if (!key_field || !list_field)
        return {};
    const std::string wanted = key.AsString();
    std::string text;
    ForEachRecord(*dataset, [&] {
        if (key_field->AsString() != wanted)
            return true;
        text = list_field->Text();
        return false;
    });
    return text;
}

// One entry per record in scan order, duplicates included; a closed dataset or an unknown
// ListField gives an empty list.
std::vector<std::string> TDBLookupComboBox::ListItems() const {
    std::vector<std::string> items;
    db::TClientDataSet* dataset = list_.DataSet();
    if (!dataset || !dataset->Active())
        return items;
    db::TField* list_field = dataset->FindField(ListField());
    if (!list_field)
        return items;
    ForEachRecord(*dataset, [&] {
        items.push_back(list_field->Text());
        return true;
    });
    return items;
}

// Counts records from 0 as they are visited: index 2 takes the third record's key. An index past
// the last record finds nothing, and neither KeyValue nor OnClick changes.
void TDBLookupComboBox::SelectItem(int index) {
    db::TClientDataSet* dataset = list_.DataSet();
    if (!dataset || !dataset->Active() || index < 0)
        return;
    db::TField* key_field = dataset->FindField(KeyField());
    if (!key_field)
        return;
    rtl::Variant key;
    bool found = false;
    int i = 0;
    ForEachRecord(*dataset, [&] {
        if (i++ != index)
            return true;
        key = key_field->Value();
        found = true;
        return false;
    });
    if (!found)
        return;
    // SetKeyValue runs before Click, so OnClick sees the new key and the moved list dataset.
    SetKeyValue(key);
    Click();
}

void TDBLookupComboBox::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    TCustomControl::Notification(component, operation);
    // Both the data link and the list link may refer to the removed component, so each is told.
    if (operation == rtl::TOperation::opRemove) {
        data_.Link().Removed(component);
        list_.Removed(component);
    }
}

// --- TDBNavigator ----------------------------------------------------------------------------

TDBNavigator::TDBNavigator(rtl::TComponent* owner, std::string class_name)
    : TCustomPanel(owner, std::move(class_name)), link_(*this, [this] {
          if (!HasState(rtl::csDestroying))
              PropertyChanged("Buttons");
      }) {}

// With RecNo counted from 1, on record 1 of 3 First and Prior are off while Next and Last are on.
// While editing only Post and Cancel are on. A disabled navigator or a closed dataset turns every
// button off.
bool TDBNavigator::ButtonEnabled(TNavigateBtn button) const {
    db::TClientDataSet* dataset = link_.DataSet();
    if (!dataset || !dataset->Active() || !Enabled())
        return false;
    const bool editing = Editing(dataset->State());
    const bool empty = dataset->IsEmpty();
    switch (button) {
        case TNavigateBtn::nbFirst:
        case TNavigateBtn::nbPrior:
            return !editing && !empty && dataset->RecNo() > 1;
        case TNavigateBtn::nbNext:
        case TNavigateBtn::nbLast:
            return !editing && !empty && dataset->RecNo() < dataset->RecordCount();
        case TNavigateBtn::nbInsert:
            return !editing && !dataset->ReadOnly;
        case TNavigateBtn::nbDelete:
        case TNavigateBtn::nbEdit:
            return !editing && !empty && !dataset->ReadOnly;
        case TNavigateBtn::nbPost:
        case TNavigateBtn::nbCancel:
            return editing;
        case TNavigateBtn::nbRefresh:
            return !editing;
    }
    return false;
}

// The ButtonEnabled guard ensures an active dataset before the dereference below. An exception
// from BeforeAction skips both the action and OnNavClick.
void TDBNavigator::BtnClick(TNavigateBtn button) {
    if (!ButtonEnabled(button))
        return;
    if (BeforeAction && EventsEnabled())
        BeforeAction(this, button);
    db::TClientDataSet& dataset = *link_.DataSet();
    switch (button) {
        case TNavigateBtn::nbFirst:
            dataset.First();
            break;
        case TNavigateBtn::nbPrior:
            dataset.Prior();
            break;
        case TNavigateBtn::nbNext:
            dataset.Next();
            break;
        case TNavigateBtn::nbLast:
            dataset.Last();
            break;
        case TNavigateBtn::nbInsert:
            dataset.Insert();
            break;
        case TNavigateBtn::nbDelete:
            dataset.Delete();
            break;
        case TNavigateBtn::nbEdit:
            dataset.Edit();
            break;
        case TNavigateBtn::nbPost:
            dataset.Post();
            break;
        case TNavigateBtn::nbCancel:
            dataset.Cancel();
            break;
        // Refresh changes nothing in the dataset, but BeforeAction and OnNavClick still run for
        // it.
        case TNavigateBtn::nbRefresh:
            break;
    }
    if (OnNavClick && EventsEnabled())
        OnNavClick(this, button);
}

void TDBNavigator::Notification(rtl::TComponent* component, rtl::TOperation operation) {
    // The panel base handles the notification first; the link then drops the removed source.
    TCustomPanel::Notification(component, operation);
    if (operation == rtl::TOperation::opRemove)
        link_.Removed(component);
}

}  // namespace vcl
