/*
 * Checks the interface-query helpers on two notifier objects. Supports returns a null reference
 * when the object lacks the interface asked for, and a non-null one when it has it, including the
 * base IOTANotifier. InterfaceCast throws instead: EIntfCastError in one case, and an exception
 * with the message shown in another. A null source casts to null, and the reference Supports
 * returns shares ownership with its source. A second test pins two notifier constants to fixed
 * integer values.
 */
#include <gtest/gtest.h>

#include "platform/toolsapi/ToolsAPI.h"

namespace {

using namespace toolsapi;

struct Notifier : TNotifierObject, IOTAIDENotifier {
    void FileNotification(TOTAFileNotification, const std::string&, bool&) override {}
    void BeforeCompile(const Ref<IOTAProject>&, bool&) override {}
    void AfterCompile(bool) override {}
};

// The overloads taking an extra bool come from IOTAIDENotifier50, which Notifier lacks; the first
// test depends on that difference.
struct Notifier50 : TNotifierObject, IOTAIDENotifier50 {
    void FileNotification(TOTAFileNotification, const std::string&, bool&) override {}
    void BeforeCompile(const Ref<IOTAProject>&, bool&) override {}
    void AfterCompile(bool) override {}
    void BeforeCompile(const Ref<IOTAProject>&, bool, bool&) override {}
    void AfterCompile(bool, bool) override {}
};

TEST(InterfaceQueries, SupportsGivesNullAndTheCheckedCastRaises) {
    Ref<IOTAIDENotifier> plain = std::make_shared<Notifier>();
    Ref<IOTAIDENotifier> newer = std::make_shared<Notifier50>();
    EXPECT_EQ(Supports<IOTAIDENotifier50>(plain), nullptr);
    EXPECT_NE(Supports<IOTAIDENotifier50>(newer), nullptr);
    EXPECT_NE(Supports<IOTANotifier>(plain), nullptr);
    EXPECT_THROW(InterfaceCast<IOTAIDENotifier50>(plain), EIntfCastError);
    try {
        InterfaceCast<IOTAFormEditor>(plain);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Interface not supported");
    }
    // A null reference casts to null, and a query keeps the object alive.
    EXPECT_EQ(InterfaceCast<IOTAServices>(Ref<IBorlandIDEServices>()), nullptr);
    Ref<IOTANotifier> held = Supports<IOTANotifier>(newer);
    newer.reset();
    // Once the source reference is dropped, held is the only owner left, which shows the query
    // result shares ownership of the object.
    EXPECT_EQ(held.use_count(), 1);
}

TEST(InterfaceQueries, NotifierCodesAreTheHostsNumbers) {
    EXPECT_EQ(ofnProjectDesktopLoad, 5);
    EXPECT_EQ(kfImplicitShift | kfImplicitModifier | kfImplicitKeypad, 7);
}

}  // namespace
