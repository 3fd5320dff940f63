#include "platform/vcl/ExtCtrls.h"

namespace vcl {

TTimer::TTimer(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TTimer::~TTimer() {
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
    if (!enabled_ || interval_ == 0 || !on_timer_)
        return;
    loop_ = &MessageLoop();
    // The tick goes through this object, which the handler may free: the
    // destructor kills the loop's timer first, so no tick reaches a freed timer.
    id_ = loop_->SetTimer(interval_, [this] {
        TNotifyEvent handler = on_timer_;
        if (handler)
            handler(this);
    });
}

}  // namespace vcl
