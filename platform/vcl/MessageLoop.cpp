/*
 * Runs the single-threaded loop. Posted calls wait in a vector until RunPosted drains them in
 * batches. Timers sit in a map in id order, so creation order; each holds its interval, its next
 * due time and its callback. Dispatch wraps every posted call and every tick, sending exceptions
 * to OnException when one is set. ProcessMessages fires the ticks due at the current time, while
 * Advance steps a virtual clock through due ticks in time order and RunFor sleeps on the real
 * clock between ticks. The process-wide loop is a function-local static made on first use.
 */
#include "platform/vcl/MessageLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/rtl/Errors.h"

namespace vcl {

namespace {

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Created on the first call with the default virtual clock; SetMessageLoop replaces the pointer
// held here.
std::unique_ptr<TMessageLoop>& LoopSlot() {
    static std::unique_ptr<TMessageLoop> loop = std::make_unique<TMessageLoop>();
    return loop;
}

}  // namespace

TMessageLoop::TMessageLoop(ClockKind kind) : kind_(kind), real_start_(SteadyMs()) {}

std::int64_t TMessageLoop::Now() const {
    // Virtual time moves only when Advance or FireNextDue moves it; real time counts from
    // construction, so Now starts near 0 on either clock.
    return kind_ == ClockKind::Virtual ? virtual_now_ : SteadyMs() - real_start_;
}

TMessageLoop::TimerId TMessageLoop::SetTimer(std::uint32_t interval_ms,
                                             std::function<void()> callback) {
    // An interval of 0 would tick forever at the same instant; a tick needs time.
    const std::uint32_t interval = interval_ms == 0 ? 1 : interval_ms;
    const TimerId id = next_id_++;
    // The first tick is due one interval from now: at time 100, SetTimer(250, ...) is first due at
    // 350.
    timers_.emplace(id, Timer{interval, Now() + interval, std::move(callback)});
    return id;
}

void TMessageLoop::KillTimer(TimerId id) {
    timers_.erase(id);
}

void TMessageLoop::Post(std::function<void()> call) {
    posted_.push_back(std::move(call));
}

void TMessageLoop::Dispatch(const std::function<void()>& call) {
    // Without a handler the call runs unguarded, so any exception, EAbort included, reaches the
    // caller.
    if (!OnException) {
        call();
        return;
    }
    try {
        call();
    } catch (const rtl::EAbort&) {
    } catch (const std::exception& error) {
        OnException(error);
    }
}

int TMessageLoop::RunPosted() {
    int ran = 0;
    // Calls posted while a batch runs go into the fresh posted_ and run in the next pass, so the
    // loop ends only when nothing is left queued.
    while (!posted_.empty()) {
        std::vector<std::function<void()>> batch;
        batch.swap(posted_);
        for (auto& call : batch) {
            Dispatch(call);
            ++ran;
        }
    }
    return ran;
}

bool TMessageLoop::FireNextDue(std::int64_t limit) {
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        // The strict < keeps the earliest-created timer among equal due times, since the map
        // iterates in id order.
        if (it->second.due <= limit && (next == timers_.end() || it->second.due < next->second.due))
            next = it;
    }
    if (next == timers_.end())
        return false;
    // The clock jumps to the tick's due time so the callback sees Now() equal to it; a tick that
    // was already overdue leaves the clock where it is.
    if (kind_ == ClockKind::Virtual && next->second.due > virtual_now_)
        virtual_now_ = next->second.due;
    // Reschedule before the call: the callback may kill or replace this timer.
    next->second.due += next->second.interval;
    auto callback = next->second.callback;  // survives the timer being killed inside
    Dispatch(callback);
    return true;
}

int TMessageLoop::ProcessMessages() {
    int ran = RunPosted();
    const std::int64_t now = Now();
    // Each timer fires at most once per call, as a message queue coalesces ticks.
    std::map<TimerId, bool> fired;
    for (;;) {
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (fired.count(it->first) || it->second.due > now)
                continue;
            if (next == timers_.end() || it->second.due < next->second.due)
                next = it;
        }
        if (next == timers_.end())
            break;
        fired[next->first] = true;
        // Rescheduling from now rather than from the old due time drops missed ticks: a 100 ms
        // timer due at 50 and seen at 370 fires once and is next due at 470.
        next->second.due = now + next->second.interval;
        auto callback = next->second.callback;
        Dispatch(callback);
        ++ran;
        // Calls posted by a tick run before the next tick is chosen.
        ran += RunPosted();
    }
    return ran;
}

void TMessageLoop::Advance(std::int64_t ms) {
    // Advance and RunFor hand off to each other by clock kind, so either can be called on any
    // loop.
    if (kind_ == ClockKind::Real) {
        RunFor(ms);
        return;
    }
    // A negative ms counts as 0, so virtual time never goes backward.
    const std::int64_t target = virtual_now_ + (ms > 0 ? ms : 0);
    RunPosted();
    // Each pass fires the single earliest tick up to target and then its posted calls: advancing
    // from 0 by 250 with a 100 ms timer fires it at 100 and 200 and leaves it due at 300.
    while (FireNextDue(target))
        RunPosted();
    // The clock ends exactly at target even when the last tick fell earlier.
    virtual_now_ = target;
}

void TMessageLoop::RunFor(std::int64_t ms) {
    if (kind_ == ClockKind::Virtual) {
        Advance(ms);
        return;
    }
    const std::int64_t end = Now() + ms;
    for (;;) {
        ProcessMessages();
        const std::int64_t now = Now();
        if (now >= end)
            break;
        std::int64_t wake = end;
        // Sleeps only until the earliest due timer or the end, whichever comes first; an overdue
        // timer gives wake <= now, so the loop goes straight back to ProcessMessages.
        for (const auto& [id, timer] : timers_)
            wake = std::min(wake, timer.due);
        if (wake > now)
            std::this_thread::sleep_for(std::chrono::milliseconds(wake - now));
    }
}

TMessageLoop& MessageLoop() {
    return *LoopSlot();
}

void SetMessageLoop(std::unique_ptr<TMessageLoop> loop) {
    // A null loop is ignored and the current one stays; otherwise the old loop is destroyed with
    // its timers and posted calls.
    if (loop)
        LoopSlot() = std::move(loop);
}

}  // namespace vcl
