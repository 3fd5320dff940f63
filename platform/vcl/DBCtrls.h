#pragma once
// Data-aware controls: each shows the field DataField of the current record
// of its data source's dataset and writes what the user types back to it
// (putting the dataset in edit mode when its source allows).

#include <string>
#include <utility>

#include "platform/rtl/Variant.h"
#include "platform/vcl/DataSource.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

// The binding of one field, shared by the single-field controls.
class TFieldDataLink {
  public:
    TFieldDataLink(TControl& control, std::function<void()> changed);
    TDataLink& Link() { return link_; }
    const TDataLink& Link() const { return link_; }
    // The field DataField names in the open dataset; nullptr otherwise.
    db::TField* Field() const;
    // The field's text; "" without a field.
    std::string Text() const;
    // Puts the dataset in edit mode (when not editing already) and sets the
    // field. Raises db::EDatabaseError for a read-only control, a closed
    // dataset or a source that does not allow editing.
    void Write(const std::string& text);
    void WriteValue(const rtl::Variant& value);

  private:
    TControl& control_;
    TDataLink link_;
};

// A single-field text control: the field's text while bound to an open
// dataset, its own otherwise; a change of text goes to the field.
template <class Base>
class TDBTextControl : public Base {
  public:
    TDBTextControl(rtl::TComponent* owner, std::string class_name)
        : Base(owner, std::move(class_name)), data_(*this, [this] {
              if (!this->HasState(rtl::csDestroying))
                  this->PropertyChanged("Text");
          }) {}
    TDataSource* DataSource() const { return data_.Link().DataSource(); }
    void SetDataSource(TDataSource* source) { data_.Link().SetDataSource(source); }
    std::string DataField() const { return this->StrProp("DataField"); }
    void SetDataField(const std::string& name) { this->SetStrProp("DataField", name); }
    db::TField* Field() const { return data_.Field(); }
    std::string Text() const override { return data_.Field() ? data_.Text() : Base::Text(); }
    void SetText(const std::string& text) override {
        if (!data_.Field()) {
            Base::SetText(text);
            return;
        }
        if (Text() == text)
            return;
        data_.Write(text);
        this->Changed();
    }
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
        Base::Notification(component, operation);
        if (operation == rtl::TOperation::opRemove)
            data_.Link().Removed(component);
    }

  private:
    TFieldDataLink data_;
};

class TDBEdit : public TDBTextControl<TCustomMaskEdit> {
  public:
    explicit TDBEdit(rtl::TComponent* owner, std::string class_name = "TDBEdit")
        : TDBTextControl(owner, std::move(class_name)) {}
};

class TDBComboBox : public TCustomComboBox {
  public:
    explicit TDBComboBox(rtl::TComponent* owner, std::string class_name = "TDBComboBox");
    TDataSource* DataSource() const { return data_.Link().DataSource(); }
    void SetDataSource(TDataSource* source) { data_.Link().SetDataSource(source); }
    std::string DataField() const { return StrProp("DataField"); }
    void SetDataField(const std::string& name) { SetStrProp("DataField", name); }
    // The field's text while bound; the selection follows it.
    std::string FieldText() const { return data_.Text(); }
    // The user picks item index: the field takes its text.
    void PickItem(int index);
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

  private:
    TFieldDataLink data_;
};

class TDBRichEdit : public TDBTextControl<TCustomMemo> {
  public:
    explicit TDBRichEdit(rtl::TComponent* owner, std::string class_name = "TDBRichEdit")
        : TDBTextControl(owner, std::move(class_name)) {}
};

// A combo box whose list is ListField of the records of ListSource's
// dataset; choosing one makes its KeyField the control's KeyValue (and,
// bound to DataSource/DataField, that field's value).
class TDBLookupComboBox : public TCustomControl {
  public:
    explicit TDBLookupComboBox(rtl::TComponent* owner,
                               std::string class_name = "TDBLookupComboBox");
    TDataSource* DataSource() const { return data_.Link().DataSource(); }
    void SetDataSource(TDataSource* source) { data_.Link().SetDataSource(source); }
    TDataSource* ListSource() const { return list_.DataSource(); }
    void SetListSource(TDataSource* source) { list_.SetDataSource(source); }
    std::string DataField() const { return StrProp("DataField"); }
    void SetDataField(const std::string& name) { SetStrProp("DataField", name); }
    std::string KeyField() const { return StrProp("KeyField"); }
    void SetKeyField(const std::string& name) { SetStrProp("KeyField", name); }
    std::string ListField() const { return StrProp("ListField"); }
    void SetListField(const std::string& name) { SetStrProp("ListField", name); }

    // The chosen key: the data field's value while bound, else the control's own.
    rtl::Variant KeyValue() const;
    // Sets it and moves the list's dataset to the record of that key; OnChange.
    void SetKeyValue(const rtl::Variant& value);
    // The list text of the record whose key equals KeyValue; "" when none.
    std::string Text() const;
    // Whether the key field of the list dataset holds numbers; nullopt-like
    // false when there is no such field.
    bool KeyFieldIsNumeric() const;
    bool KeyFieldIsString() const;
    // The list's texts, in record order.
    std::vector<std::string> ListItems() const;
    // The user chooses the list's record index (from 0): KeyValue (the list's
    // dataset moves there), then OnClick.
    void SelectItem(int index);
    TNotifyEvent OnChange;

    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

  private:
    void LocateKey();
    TFieldDataLink data_;
    TDataLink list_;
    rtl::Variant key_value_;
};

enum class TNavigateBtn {
    nbFirst,
    nbPrior,
    nbNext,
    nbLast,
    nbInsert,
    nbDelete,
    nbEdit,
    nbPost,
    nbCancel,
    nbRefresh
};

class TDBNavigator : public TCustomPanel {
  public:
    explicit TDBNavigator(rtl::TComponent* owner, std::string class_name = "TDBNavigator");
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
    // Whether the button can act now (an open dataset, not at that end, ...).
    bool ButtonEnabled(TNavigateBtn button) const;
    // The user presses a button: BeforeAction may abort with rtl::EAbort;
    // a disabled button does nothing; OnClick runs after the action.
    void BtnClick(TNavigateBtn button);
    std::function<void(rtl::TComponent* Sender, TNavigateBtn Button)> BeforeAction;
    std::function<void(rtl::TComponent* Sender, TNavigateBtn Button)> OnNavClick;
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

  private:
    TDataLink link_;
};

}  // namespace vcl
