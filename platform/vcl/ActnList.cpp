/*
 * TAction and TActionList keep a two-way link: the action's list_ pointer and the list's actions_
 * vector. SetActionList keeps the two in step, and each destructor breaks the link from its side.
 */
#include "platform/vcl/ActnList.h"

#include <algorithm>

#include "platform/rtl/Text.h"

namespace vcl {

TAction::TAction(rtl::TComponent* owner) : rtl::TComponent(owner) {}

// Removes this action from its list so the list keeps no dangling pointer.
TAction::~TAction() {
    SetActionList(nullptr);
}

// The early return for the same list prevents a duplicate entry.
void TAction::SetActionList(TActionList* list) {
    if (list == list_)
        return;
    if (list_) {
        auto& v = list_->actions_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    list_ = list;
    if (list_)
        list_->actions_.push_back(this);
}

// A copy of the handler is called, so the handler may reassign OnExecute while it runs.
bool TAction::Execute() {
    if (!Enabled || !OnExecute)
        return false;
    TNotifyEvent handler = OnExecute;
    handler(this);
    return true;
}

TActionList::TActionList(rtl::TComponent* owner) : rtl::TComponent(owner) {}

// Clears each action's back pointer so a later ~TAction does not touch the destroyed list.
TActionList::~TActionList() {
    for (TAction* action : actions_)
        action->list_ = nullptr;
    actions_.clear();
}

TAction* TActionList::Actions(int index) const {
    if (index < 0 || index >= ActionCount())
        return nullptr;
    return actions_[static_cast<std::size_t>(index)];
}

// Returns the first match, ignoring case.
TAction* TActionList::FindAction(std::string_view name) const {
    for (TAction* action : actions_) {
        if (rtl::AnsiSameText(action->Name(), name))
            return action;
    }
    return nullptr;
}

}  // namespace vcl
