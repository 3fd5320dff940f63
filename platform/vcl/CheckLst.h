#pragma once
// TCheckListBox: a list box whose items carry a check mark each.

#include <vector>

#include "platform/vcl/StdCtrls.h"

namespace vcl {

class TCheckListBox : public TCustomListBox {
  public:
    explicit TCheckListBox(rtl::TComponent* owner, std::string class_name = "TCheckListBox")
        : TCustomListBox(owner, std::move(class_name)) {}
    // Raise rtl::EListError for an index outside the items.
    bool Checked(int index) const;
    void SetChecked(int index, bool value);
    // The user clicks the check mark of item index: it toggles, then OnClickCheck runs.
    void ClickCheck(int index);
    TNotifyEvent OnClickCheck;

  private:
    void Check(int index) const;
    // Marks by item, kept for items that exist; an item added later starts unchecked.
    mutable std::vector<bool> checked_;
};

}  // namespace vcl
