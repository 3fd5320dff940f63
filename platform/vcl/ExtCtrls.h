#pragma once
// TTimer: a component that calls OnTimer every Interval ms while Enabled,
// through the process's message loop.

#include <cstdint>
#include <functional>

#include "platform/rtl/Classes.h"
#include "platform/vcl/MessageLoop.h"

namespace vcl {

using TNotifyEvent = std::function<void(rtl::TComponent* Sender)>;

class TTimer : public rtl::TComponent {
  public:
    explicit TTimer(rtl::TComponent* owner = nullptr);
    ~TTimer() override;

    std::string ClassName() const override { return "TTimer"; }

    // A new timer is enabled with an interval of 1000 ms, as the platform's is;
    // it ticks only once it has an OnTimer handler.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t ms);  // restarts the count when running
    const TNotifyEvent& OnTimer() const { return on_timer_; }
    void SetOnTimer(TNotifyEvent handler);

    bool Running() const { return id_ != 0; }  // scheduled on the message loop

  private:
    void Update();

    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    TNotifyEvent on_timer_;
    TMessageLoop::TimerId id_ = 0;
    TMessageLoop* loop_ = nullptr;
};

}  // namespace vcl
