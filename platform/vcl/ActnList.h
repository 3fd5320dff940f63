#pragma once
// TAction and TActionList: named commands with caption, hint, shortcut and
// image, that menu items can be linked to.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/vcl/ExtCtrls.h"

namespace vcl {

using TShortCut = std::uint16_t;
class TImageList;
class TActionList;

class TAction : public rtl::TComponent {
  public:
    explicit TAction(rtl::TComponent* owner = nullptr);
    ~TAction() override;
    std::string ClassName() const override { return "TAction"; }

    std::string Caption;
    std::string Hint;
    std::string Category;
    TShortCut ShortCut = 0;
    int ImageIndex = -1;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    TNotifyEvent OnExecute;

    TActionList* ActionList() const { return list_; }
    void SetActionList(TActionList* list);

    // Runs OnExecute when enabled and assigned; true when it ran.
    bool Execute();

  private:
    friend class TActionList;
    TActionList* list_ = nullptr;
};

class TActionList : public rtl::TComponent {
  public:
    explicit TActionList(rtl::TComponent* owner = nullptr);
    ~TActionList() override;
    std::string ClassName() const override { return "TActionList"; }

    TImageList* Images = nullptr;
    int ActionCount() const { return static_cast<int>(actions_.size()); }
    TAction* Actions(int index) const;                 // nullptr out of range
    TAction* FindAction(std::string_view name) const;  // ignoring case

  private:
    friend class TAction;
    std::vector<TAction*> actions_;
};

}  // namespace vcl
