/*
 * Implements a timer component that runs on the message loop, plus the behaviour of radio groups
 * and image controls. Each TTimer setter calls Update, which drops any existing loop timer and
 * schedules a new one only when the timer is enabled, has a nonzero interval and has a handler.
 * Radio groups read Items and ItemIndex through named properties and keep the index inside the
 * current item count. Both image setters report their change under the "Picture" property.
 */
#include "platform/vcl/ExtCtrls.h"

namespace vcl {

TTimer::TTimer(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TTimer::~TTimer() {
    // The timer is killed only if it was registered on the loop that MessageLoop() returns now.
    if (id_ != 0 && loop_ == &MessageLoop())
        loop_->KillTimer(id_);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(std::uint32_t ms) {
    if (ms == interval_)
        return;
    interval_ = ms;
    Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    on_timer_ = std::move(handler);
    Update();
}

void TTimer::Update() {
    if (id_ != 0 && loop_ == &MessageLoop())
        loop_->KillTimer(id_);
    id_ = 0;
    loop_ = nullptr;
    // A zero interval or an empty handler leaves id_ at 0, so Running() reports false.
    if (!enabled_ || interval_ == 0 || !on_timer_)
        return;
    loop_ = &MessageLoop();
    // The tick goes through this object, which the handler may free: the
    // destructor kills the loop's timer first, so no tick reaches a freed timer.
    id_ = loop_->SetTimer(interval_, [this] {
        // The copy keeps the handler alive for the whole call, even if the handler calls
        // SetOnTimer and replaces on_timer_.
        TNotifyEvent handler = on_timer_;
        if (handler)
            handler(this);
    });
}

// --- radio groups ------------------------------------------------------------------

rtl::TStrings* TCustomRadioGroup::Items() const {
    return dynamic_cast<rtl::TStrings*>(rtl::GetObjectProp(this, "Items"));
}

int TCustomRadioGroup::ItemIndex() const {
    const int index = IntProp("ItemIndex");
    const rtl::TStrings* items = Items();
    // With no Items, or an index past the count (for example 5 with 3 items), the result is -1.
    return items && index < items->Count() ? index : -1;
}

void TCustomRadioGroup::SetItemIndex(int index) {
    const rtl::TStrings* items = Items();
    const int count = items ? items->Count() : 0;
    if (index < -1)
        index = -1;
    // With no items the count is 0, so every index becomes -1. With 3 items, 7 becomes 2.
    if (index >= count)
        index = count - 1;
    SetIntProp("ItemIndex", index);
}

void TCustomRadioGroup::ClickItem(int index) {
    const rtl::TStrings* items = Items();
    // Clicks outside the items are ignored, and OnClick does not run for them.
    if (!items || index < 0 || index >= items->Count())
        return;
    SetItemIndex(index);
    Click();
}

// --- images ----------------------------------------------------------------------------

void TImageControl::SetPicture(TImage picture) {
    picture_ = std::move(picture);
    PropertyChanged("Picture");
}

void TImageControl::SetIconId(int id) {
    if (icon_id_ == id)
        return;
    icon_id_ = id;
    PropertyChanged("Picture");
}

}  // namespace vcl
