#pragma once
// TDataSource and the link through which data-aware controls follow a client
// dataset. Controls read the dataset when asked (their text is the field's
// current value), and the link tells them when the dataset scrolled or its
// data changed, so they can tell their own observers.

#include <functional>
#include <string>
#include <vector>

#include "platform/db/ClientDataSet.h"
#include "platform/vcl/Controls.h"

namespace vcl {

class TDataSource : public TDesignComponent {
  public:
    explicit TDataSource(rtl::TComponent* owner, std::string class_name = "TDataSource");
    ~TDataSource() override;

    // The dataset set in code, else the one the DataSet property names (a
    // client dataset of the same owner); nullptr when none.
    db::TClientDataSet* DataSet() const;
    void SetDataSet(db::TClientDataSet* dataset);
    bool Enabled() const { return !HasStoredFalse("Enabled"); }
    bool AutoEdit() const { return !HasStoredFalse("AutoEdit"); }

    // Listeners told of every scroll and data change of the dataset.
    int AddLink(std::function<void()> changed);
    void RemoveLink(int id);
    TNotifyEvent OnDataChange;

    void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

  private:
    bool HasStoredFalse(const char* name) const;
    void Attach(db::TClientDataSet* dataset) const;
    void Detach() const;
    void DataChanged();

    mutable db::TClientDataSet* dataset_ = nullptr;
    mutable int observer_ = 0;
    db::TClientDataSet* explicit_ = nullptr;
    std::vector<std::pair<int, std::function<void()>>> links_;
    int next_link_ = 1;
};

// A data-aware control's binding: its data source, set in code or named by
// its DataSource property, with a link kept while both exist.
class TDataLink {
  public:
    // changed runs after every scroll or data change of the bound dataset.
    TDataLink(rtl::TComponent& control, std::function<void()> changed,
              const char* property = "DataSource");
    ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    // The dataset, when the source has one.
    db::TClientDataSet* DataSet() const;
    // The dataset is open.
    bool Active() const;
    // The control forwards its Notification here.
    void Removed(rtl::TComponent* component);

  private:
    void Bind(TDataSource* source) const;
    rtl::TComponent& control_;
    std::function<void()> changed_;
    const char* property_;
    mutable TDataSource* source_ = nullptr;
    mutable int link_ = 0;
    bool explicit_ = false;
};

// Visits every record of the dataset in order without moving its visible
// cursor: controls disabled, scroll events held, the current record restored.
// visit returns false to stop.
void ForEachRecord(db::TClientDataSet& dataset, const std::function<bool()>& visit);

// Whether the field holds numbers (integer, float, BCD) in the packet's types.
bool IsNumericField(const db::TField& field);

}  // namespace vcl
