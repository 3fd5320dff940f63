#pragma once
// The user-interface thread's message loop: posted calls and timers on a clock.
// Tests and the headless host drive a virtual clock (Advance(ms) fires every
// tick that falls due, in time order); the desktop host runs on the real one.
// One thread only: nothing here is locked.

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace vcl {

class TMessageLoop {
  public:
    enum class ClockKind { Virtual, Real };
    using TimerId = std::uint64_t;

    explicit TMessageLoop(ClockKind kind = ClockKind::Virtual);
    TMessageLoop(const TMessageLoop&) = delete;
    TMessageLoop& operator=(const TMessageLoop&) = delete;

    ClockKind Clock() const { return kind_; }
    // Milliseconds since the loop started (virtual: the time advanced so far).
    std::int64_t Now() const;

    // A periodic timer: first due interval_ms from now, then every interval_ms
    // until killed. The callback may kill its own timer, or any other.
    TimerId SetTimer(std::uint32_t interval_ms, std::function<void()> callback);
    void KillTimer(TimerId id);
    bool TimerActive(TimerId id) const { return timers_.count(id) != 0; }
    int TimerCount() const { return static_cast<int>(timers_.size()); }

    // Queues a call for the next ProcessMessages / Advance.
    void Post(std::function<void()> call);

    // Runs the posted calls and every timer tick due now. Returns how many ran.
    int ProcessMessages();

    // Virtual clock: moves time forward by ms, firing each tick at its due
    // time, earliest first (ties in the order the timers were set).
    void Advance(std::int64_t ms);
    // Real clock: processes messages, sleeping between due ticks, for ms.
    void RunFor(std::int64_t ms);

    // Where an error escaping a posted call or a tick goes (the host's error
    // report). Without a handler it propagates to the caller of Advance /
    // ProcessMessages. A silent abort (rtl::EAbort) is never reported.
    std::function<void(const std::exception& error)> OnException;

  private:
    struct Timer {
        std::uint32_t interval;
        std::int64_t due;
        std::function<void()> callback;
    };
    bool FireNextDue(std::int64_t limit);
    void Dispatch(const std::function<void()>& call);
    int RunPosted();

    ClockKind kind_;
    std::int64_t virtual_now_ = 0;
    std::int64_t real_start_ = 0;
    TimerId next_id_ = 1;
    std::map<TimerId, Timer> timers_;  // id order = creation order, breaks ties
    std::vector<std::function<void()>> posted_;
};

// The process's message loop (virtual clock until a front end installs a real one).
TMessageLoop& MessageLoop();
// Replaces the process's loop; timers of the old loop are dropped.
void SetMessageLoop(std::unique_ptr<TMessageLoop> loop);

}  // namespace vcl
