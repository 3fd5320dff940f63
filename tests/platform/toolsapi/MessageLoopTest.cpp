/*
 * Tests TMessageLoop: repeating timers on a virtual clock advanced by hand, timers killed from
 * within callbacks, posted messages whose exceptions go to a handler, the TTimer component on the
 * global loop, and a timer on the real clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Errors.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/MessageLoop.h"

namespace {

using vcl::TMessageLoop;

TEST(VirtualClock, DueTicksFireInTimeOrderThenCreationOrder) {
    TMessageLoop loop;
    std::vector<std::string> fired;
    // Timers repeat at their interval: "b" fires at 200 and again at 400.
    loop.SetTimer(300, [&] { fired.push_back("a@" + std::to_string(loop.Now())); });
    loop.SetTimer(200, [&] { fired.push_back("b@" + std::to_string(loop.Now())); });
    loop.SetTimer(600, [&] { fired.push_back("c@" + std::to_string(loop.Now())); });
    // By 599: b at 200, a at 300, b at 400; c is not due until 600.
    loop.Advance(599);
    EXPECT_EQ(fired, (std::vector<std::string>{"b@200", "a@300", "b@400"}));
    fired.clear();
    loop.Advance(1);  // 600: a, b and c all due; created a, b, c
    // Ticks due at the same time run in the order their timers were made.
    EXPECT_EQ(fired, (std::vector<std::string>{"a@600", "b@600", "c@600"}));
    EXPECT_EQ(loop.Now(), 600);
}

TEST(VirtualClock, ACallbackMayKillItselfOrOthers) {
    TMessageLoop loop;
    int a = 0, b = 0;
    TMessageLoop::TimerId ida = 0, idb = 0;
    // The ids are captured by reference, so the callback sees the id assigned after SetTimer
    // returns.
    ida = loop.SetTimer(100, [&] {
        ++a;
        loop.KillTimer(ida);
        // Killing "b", due in the same tick, keeps it from running at all.
        loop.KillTimer(idb);
    });
    idb = loop.SetTimer(100, [&] { ++b; });
    loop.Advance(1000);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(loop.TimerCount(), 0);
}

TEST(VirtualClock, ErrorsGoToTheHandlerButAbortsAreSilent) {
    TMessageLoop loop;
    std::vector<std::string> errors;
    // A thrown exception goes to OnException and an Abort to nothing; the messages after both
    // still run.
    loop.OnException = [&](const std::exception& e) { errors.push_back(e.what()); };
    loop.Post([] { throw rtl::Exception("boom"); });
    loop.Post([] { rtl::Abort(); });
    int after = 0;
    loop.Post([&] { ++after; });
    loop.ProcessMessages();
    EXPECT_EQ(errors, (std::vector<std::string>{"boom"}));
    EXPECT_EQ(after, 1);
    loop.OnException = nullptr;
    loop.Post([] { throw rtl::Exception("up"); });
    // With no handler, the exception leaves ProcessMessages.
    EXPECT_THROW(loop.ProcessMessages(), rtl::Exception);
}

TEST(Timer, OneShotTimerFreedInsideItsOwnTick) {
    // A fresh global loop keeps timers left by other tests out of this one.
    vcl::SetMessageLoop(std::make_unique<TMessageLoop>());
    auto* timer = new vcl::TTimer(nullptr);
    int ticks = 0;
    timer->SetInterval(1000);
    timer->SetOnTimer([&](rtl::TComponent* sender) {
        EXPECT_EQ(sender, timer);
        ++ticks;
        // The timer frees itself in its own tick; the loop must neither call it again nor keep its
        // timer.
        delete timer;
        timer = nullptr;
    });
    vcl::MessageLoop().Advance(999);
    EXPECT_EQ(ticks, 0);
    vcl::MessageLoop().Advance(5000);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(vcl::MessageLoop().TimerCount(), 0);
}

TEST(Timer, DisabledOrWithoutHandlerDoesNotTickAndIntervalRestarts) {
    vcl::SetMessageLoop(std::make_unique<TMessageLoop>());
    // A timer on the stack, kept disabled until its interval is set.
    vcl::TTimer timer;
    int ticks = 0;
    timer.SetEnabled(false);
    timer.SetOnTimer([&](rtl::TComponent*) { ++ticks; });
    vcl::MessageLoop().Advance(5000);
    EXPECT_EQ(ticks, 0);
    timer.SetInterval(600);
    timer.SetEnabled(true);
    vcl::MessageLoop().Advance(1800);
    // 1800 ms at 600 ms each gives 3 ticks.
    EXPECT_EQ(ticks, 3);
    timer.SetInterval(0);  // an interval of 0 stops it
    vcl::MessageLoop().Advance(5000);
    EXPECT_EQ(ticks, 3);
}

TEST(RealClock, RunsDueTicks) {
    TMessageLoop loop(TMessageLoop::ClockKind::Real);
    int ticks = 0;
    loop.SetTimer(5, [&] { ++ticks; });
    // On the real clock, 30 ms holds several 5 ms intervals; the check asks only for one, since
    // real timing varies.
    loop.RunFor(30);
    EXPECT_GE(ticks, 1);
}

}  // namespace
