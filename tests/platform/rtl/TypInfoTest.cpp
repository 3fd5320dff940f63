/*
 * Tests the runtime type information layer: a class registry with ancestry and published
 * properties in order, and free functions that read and write those properties on components
 * through the ReadPublished and WritePublished overrides. SetUpTestSuite registers a small
 * hierarchy in the process-wide registry, so every test shares it; Gadget keeps its values in a
 * map, and reads it has no value for fall back to the class's initial value or the property
 * default. Further tests cover component references resolved through the owner, change observers
 * on writes, and class declarations deferred until the registry's next use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/rtl/TypInfo.h"

namespace {

using rtl::TTypeKind;
using rtl::Variant;

// A component keeping its published values in a map, as design data does.
class Gadget : public rtl::TComponent {
  public:
    // The class name is settable so a test can present a name the registry does not know.
    explicit Gadget(rtl::TComponent* owner, std::string cls = "TTiGadget")
        : rtl::TComponent(owner), cls_(std::move(cls)) {}
    std::string ClassName() const override { return cls_; }
    // Returns false when no value is stored, which is what lets readers fall back to the class's
    // initial or default value.
    bool ReadPublished(const rtl::TPropInfo& prop, Variant& value) const override {
        const auto it = values.find(prop.Name);
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    // Refusing a non-Integer Variant for an integer property gives the failure path that
    // TrySetPropValue reports; any other value is stored under the property name.
    bool WritePublished(const rtl::TPropInfo& prop, const Variant& value) override {
        if (prop.Kind == TTypeKind::tkInteger && value.kind() != Variant::Kind::Integer)
            return false;
        values[prop.Name] = value;
        return true;
    }
    std::map<std::string, Variant> values;

  private:
    std::string cls_;
};

// Builds an enumeration property whose default is held as one of its names.
rtl::TPropInfo Enum(std::string name, std::vector<std::string> names, std::string def) {
    rtl::TPropInfo p;
    p.Name = std::move(name);
    p.Kind = TTypeKind::tkEnumeration;
    p.TypeName = "TTiAlign";
    p.EnumNames = std::move(names);
    p.HasDefault = true;
    p.Default = Variant(def);
    return p;
}

// A Boolean is published as an enumeration of False and True with a boolean default.
rtl::TPropInfo Bool(std::string name, bool def) {
    rtl::TPropInfo p;
    p.Name = std::move(name);
    p.Kind = TTypeKind::tkEnumeration;
    p.TypeName = "Boolean";
    p.EnumNames = {"False", "True"};
    p.HasDefault = true;
    p.Default = Variant(def);
    return p;
}

class TypInfoTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto& r = rtl::TClassRegistry::Instance();
        // The registry is process-wide, so a second run of suite setup returns here instead of
        // registering the classes again.
        if (r.Find("TTiGadget"))
            return;
        r.RegisterClass("TTiObject", "", "Test");
        // Publish returns the class info, letting registrations chain.
        r.RegisterClass("TTiComponent", "TTiObject", "Test")
            .Publish("Name", TTypeKind::tkLString, "string");
        r.RegisterClass("TTiControl", "TTiComponent", "Test")
            .Publish("Left", TTypeKind::tkInteger, "Integer")
            .Publish("Width", TTypeKind::tkInteger, "Integer")
            .Publish(Bool("TabStop", false))
            .SetInitial("Width", Variant(50));
        r.RegisterClass("TTiGadget", "TTiControl", "Test")
            .Publish("Caption", TTypeKind::tkLString, "TCaption")
            .Publish(Enum("Align", {"alNone", "alTop", "alClient"}, "alNone"))
            .Publish(Bool("TabStop", true))  // published again: keeps its place
            .SetInitial("Width", Variant(75));
        rtl::TPropInfo ref;
        ref.Name = "Buddy";
        ref.Kind = TTypeKind::tkClass;
        ref.TypeName = "TTiComponentRef";
        r.RegisterClass("TComponent", "TTiObject", "Test");  // no-op when already there
        r.RegisterClass("TTiComponentRef", "TComponent", "Test");
        // "Buddy" is published only after its type, TTiComponentRef, has been registered, by
        // looking the class up again for changing.
        r.FindMutable("TTiGadget")->Publish(ref);
    }
};

TEST_F(TypInfoTest, AncestryAndPublishedOrder) {
    // Class names are matched ignoring case.
    const rtl::TClassInfo* gadget = rtl::FindClassInfo("ttigadget");
    ASSERT_NE(gadget, nullptr);
    EXPECT_TRUE(gadget->InheritsFrom("TTiControl"));
    EXPECT_TRUE(gadget->InheritsFrom("TTIOBJECT"));
    EXPECT_FALSE(gadget->InheritsFrom("TTiOther"));
    std::vector<std::string> names;
    for (const rtl::TPropInfo* p : gadget->Properties())
        names.push_back(p->Name);
    // Inherited properties come first in declaration order; the redeclared TabStop keeps its
    // inherited slot and "Buddy", published last, comes last.
    EXPECT_THAT(names, ::testing::ElementsAre("Name", "Left", "Width", "TabStop", "Caption",
                                              "Align", "Buddy"));
    const rtl::TPropInfo* tab_stop = gadget->FindProperty("tabstop");
    ASSERT_NE(tab_stop, nullptr);
    // After redeclaring, the property names Gadget as the class declaring it and carries Gadget's
    // default.
    EXPECT_EQ(tab_stop->DeclaringClass, gadget);
    EXPECT_TRUE(tab_stop->Default.AsBoolean());
    // The ancestor's own TabStop keeps its default of false.
    EXPECT_FALSE(rtl::FindClassInfo("TTiControl")->FindProperty("TabStop")->Default.AsBoolean());
    // Registering under a parent that is not registered throws.
    EXPECT_THROW(rtl::TClassRegistry::Instance().RegisterClass("TTiOrphan", "TTiMissing"),
                 rtl::Exception);
}

TEST_F(TypInfoTest, ReadsGiveStoredValueElseTheClassInitialValue) {
    Gadget g(nullptr);
    EXPECT_EQ(rtl::GetPropValue(&g, "Width").AsInteger(), 75);  // the class's own initial
    // Left has no stored or initial value, so it reads 0.
    EXPECT_EQ(rtl::GetPropValue(&g, "Left").AsInteger(), 0);
    EXPECT_TRUE(rtl::GetPropValue(&g, "TabStop").AsBoolean());
    EXPECT_EQ(rtl::GetEnumProp(&g, "Align"), "alNone");
    // A true Boolean has ordinal 1.
    EXPECT_EQ(rtl::GetOrdProp(&g, "TabStop"), 1);
    rtl::SetPropValue(&g, "Left", Variant(12));
    rtl::SetEnumProp(&g, "Align", "alClient");
    rtl::SetStrProp(&g, "Caption",
                    "Op\xC3\xA7\xC3\xB5"
                    "es");
    EXPECT_EQ(rtl::GetOrdProp(&g, "Left"), 12);
    // alClient is the third name, ordinal 2.
    EXPECT_EQ(rtl::GetOrdProp(&g, "Align"), 2);
    EXPECT_EQ(rtl::GetStrProp(&g, "caption"),
              "Op\xC3\xA7\xC3\xB5"
              "es");
    // A value differing from the property default is stored; once it equals the default again it
    // is not.
    EXPECT_TRUE(rtl::IsStoredProp(&g, "Align"));
    rtl::SetEnumProp(&g, "Align", "alNone");
    EXPECT_FALSE(rtl::IsStoredProp(&g, "Align"));  // back at its default
}

TEST_F(TypInfoTest, PropertiesTheClassDoesNotPublishFailWithoutCrashing) {
    Gadget g(nullptr);
    Variant value = Variant(7);
    EXPECT_EQ(rtl::GetPropInfo(&g, "Height"), nullptr);
    EXPECT_FALSE(rtl::IsPublishedProp(&g, "Height"));
    EXPECT_FALSE(rtl::TryGetPropValue(&g, "Height", value));
    EXPECT_EQ(value.AsInteger(), 7);  // left alone
    EXPECT_FALSE(rtl::TrySetPropValue(&g, "Height", Variant(3)));
    EXPECT_THROW(rtl::GetPropValue(&g, "Height"), rtl::EPropertyError);
    EXPECT_THROW(rtl::SetPropValue(&g, "Height", Variant(3)), rtl::EPropertyError);
    EXPECT_THROW(rtl::GetObjectProp(&g, "Height"), rtl::EPropertyError);
    // A value the property cannot take.
    EXPECT_FALSE(rtl::TrySetPropValue(&g, "Left", Variant("abc")));
    EXPECT_THROW(rtl::SetEnumProp(&g, "Align", "alNowhere"), rtl::EPropertyError);
    // 9 is past the three enumeration names.
    EXPECT_THROW(rtl::SetOrdProp(&g, "Align", 9), rtl::EPropertyError);
    // No object, no class.
    EXPECT_EQ(rtl::GetPropInfo(static_cast<const rtl::TPersistent*>(nullptr), "Left"), nullptr);
    EXPECT_FALSE(rtl::TryGetPropValue(nullptr, "Left", value));
    Gadget unregistered(nullptr, "TTiNowhere");
    EXPECT_FALSE(rtl::IsPublishedProp(&unregistered, "Left"));
    // An object's own InheritsFrom matches its class name ignoring case even when unregistered,
    // but ObjectInheritsFrom needs the class in the registry and so fails.
    EXPECT_TRUE(unregistered.InheritsFrom("ttinowhere"));
    EXPECT_FALSE(rtl::ObjectInheritsFrom(&unregistered, "TTiControl"));
}

// A and B are owned by the form, which is where reference names are looked up.
TEST_F(TypInfoTest, ComponentReferencesResolveThroughTheOwner) {
    rtl::TComponent form(nullptr);
    form.SetName("Form1");
    auto* a = new Gadget(&form);
    a->SetName("A");
    auto* b = new Gadget(&form);
    b->SetName("B");
    EXPECT_EQ(rtl::GetObjectProp(a, "Buddy"), nullptr);
    rtl::SetObjectProp(a, "Buddy", b);
    // Read as a string, a reference gives the referenced component's name.
    EXPECT_EQ(rtl::GetStrProp(a, "Buddy"), "B");
    EXPECT_EQ(rtl::GetObjectProp(a, "Buddy"), b);
    rtl::SetStrProp(a, "Buddy", "Form1");
    // The owner's own name resolves too.
    EXPECT_EQ(rtl::GetObjectProp(a, "Buddy"), &form);
    // A name matching nothing leaves the reference empty.
    rtl::SetStrProp(a, "Buddy", "Nobody");
    EXPECT_EQ(rtl::GetObjectProp(a, "Buddy"), nullptr);
    EXPECT_THROW(rtl::GetObjectProp(a, "Left"), rtl::EPropertyError);  // not a class type
}

TEST_F(TypInfoTest, WritesTellTheChangeObservers) {
    Gadget g(nullptr);
    std::vector<std::string> heard;
    // The observer hears the property's registered name, "Left", even when written as "left", and
    // a refused write tells it nothing.
    g.AddChangeObserver([&](rtl::TComponent&, const std::string& p) { heard.push_back(p); });
    rtl::SetPropValue(&g, "left", Variant(1));
    EXPECT_FALSE(rtl::TrySetPropValue(&g, "Left", Variant("x")));
    EXPECT_THAT(heard, ::testing::ElementsAre("Left"));
}

// A library's classes are declared on the registry's next use, once, and the
// declaration may use the registry itself without running again.
int deferred_runs = 0;
// Counts its runs; its own registry calls must not run the declaration again.
void DeclareDeferred() {
    ++deferred_runs;
    auto& r = rtl::TClassRegistry::Instance();
    r.RegisterClass("TTiDeferredBase", "", "Test");
    r.RegisterClass("TTiDeferred", "TTiDeferredBase", "Test");
}

TEST(TypInfoDeferredTest, DeclaredOnceBeforeTheNextLookUp) {
    // Only queues the declaration; nothing runs yet.
    rtl::TClassRegistry::DeclareOnFirstUse(&DeclareDeferred);
    EXPECT_EQ(deferred_runs, 0);
    // The first lookup runs the queued declaration before searching.
    const rtl::TClassInfo* cls = rtl::FindClassInfo("ttideferred");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->InheritsFrom("TTiDeferredBase"));
    rtl::FindClassInfo("TTiDeferredBase");
    // Still one run after the second lookup.
    EXPECT_EQ(deferred_runs, 1);
}

}  // namespace
