/*
 * Tests the rtl component, string list, collection and identifier classes: ownership and
 * destruction order, name checks, insert, remove and free notifications, parent-child links,
 * change observers, and index bounds. Watcher and Counted subclass TComponent and record what
 * happens to them in vectors that the tests compare against expected sequences. Watcher also
 * clears its target pointer when that component is removed, so the tests can check that a holder
 * never keeps a pointer to a freed component.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

using ::testing::ElementsAre;

namespace {

// Records the notifications it gets and, like a real reference holder, drops
// its reference when the referenced component goes away.
class Watcher : public rtl::TComponent {
  public:
    using rtl::TComponent::TComponent;
    // The base Notification runs first so the component's own handling still happens. The entry is
    // + or - followed by the component's name at that moment, which is empty if it has not been
    // named yet.
    void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
        rtl::TComponent::Notification(component, operation);
        log.push_back((operation == rtl::TOperation::opInsert ? "+" : "-") + component->Name());
        if (operation == rtl::TOperation::opRemove && component == target)
            target = nullptr;
    }
    std::vector<std::string> log;
    rtl::TComponent* target = nullptr;
};

// Counts destructions to check who frees whom.
class Counted : public rtl::TComponent {
  public:
    // The base constructor registers the component with its owner before SetName, so the name is
    // checked against the owner's other components.
    Counted(rtl::TComponent* owner, std::vector<std::string>& log, std::string name)
        : rtl::TComponent(owner), log_(log) {
        SetName(std::move(name));
    }
    // Logs the name on destruction, so the log order is the order in which components are freed.
    ~Counted() override { log_.push_back(Name()); }

  private:
    // Refers to the test's vector, which must outlive every Counted.
    std::vector<std::string>& log_;
};

TEST(Component, OwnerFreesOwnedLastCreatedFirstAndOwnedLeaveWhenFreed) {
    std::vector<std::string> freed;
    auto* owner = new rtl::TComponent(nullptr);
    new Counted(owner, freed, "A");
    auto* b = new Counted(owner, freed, "B");
    new Counted(owner, freed, "C");
    // Deleting an owned component directly takes it out of its owner's list, so C moves from index
    // 2 to index 1.
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(1)->Name(), "C");
    EXPECT_EQ(owner->Components(1)->ComponentIndex(), 1);
    // The owner frees what remains in reverse order of creation, C and then A, after B, which was
    // freed above.
    delete owner;
    EXPECT_THAT(freed, ElementsAre("B", "C", "A"));
}

TEST(Component, NamesAreCheckedAgainstIdentifiersAndSiblings) {
    rtl::TComponent owner(nullptr);
    auto* a = new rtl::TComponent(&owner);
    auto* b = new rtl::TComponent(&owner);
    a->SetName("Edit1");
    EXPECT_THROW(b->SetName("edit1"), rtl::EComponentError);  // case does not make it different
    EXPECT_THROW(b->SetName("1Edit"), rtl::EComponentError);
    EXPECT_THROW(b->SetName("Edit 2"), rtl::EComponentError);
    // A rejected name leaves the previous one, here the empty name, in place.
    EXPECT_EQ(b->Name(), "");
    b->SetName("_Edit2");
    a->SetName("EDIT1");  // renaming itself in another case is fine
    // FindComponent ignores case.
    EXPECT_EQ(owner.FindComponent("edit1"), a);
    a->SetName("");
    // Looking up the empty name gives nullptr even though a now has it.
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // Loading takes the names as they are.
    b->SetState(rtl::csLoading, true);
    b->SetName("Weird Name");
    EXPECT_EQ(b->Name(), "Weird Name");
}

TEST(Component, OwnerAndSiblingsHearOfInsertAndRemove) {
    Watcher owner(nullptr);
    owner.SetName("Form1");
    auto* watcher = new Watcher(&owner);
    watcher->SetName("W");
    auto* x = new rtl::TComponent(&owner);
    x->SetName("X");
    watcher->target = x;
    delete x;
    // Both inserts are logged without a name because SetName comes after construction. The owner
    // hears of W and X, while W hears only of X and not of itself.
    EXPECT_THAT(owner.log, ElementsAre("+", "+", "-X"));
    EXPECT_THAT(watcher->log, ElementsAre("+", "-X"));  // it was named after being inserted
    // Removing X cleared the pointer held by its sibling.
    EXPECT_EQ(watcher->target, nullptr);
}

TEST(Component, FreeNotificationReachesComponentsOfOtherOwners) {
    Watcher holder(nullptr);
    {
        rtl::TComponent other_owner(nullptr);
        auto* x = new rtl::TComponent(&other_owner);
        x->SetName("X");
        holder.target = x;
        // holder has no owner in common with X, so FreeNotification is the only way it hears of X.
        // The end of the scope destroys other_owner, which frees X.
        x->FreeNotification(&holder);
    }
    EXPECT_EQ(holder.target, nullptr);
    // Only the removal reaches holder, with no insert entry.
    EXPECT_THAT(holder.log, ElementsAre("-X"));
}

TEST(Component, ParentComponentLinksAreUndoneFromBothSides) {
    rtl::TComponent owner(nullptr);
    auto* dataset = new rtl::TComponent(&owner);
    auto* field = new rtl::TComponent(&owner);
    field->SetParentComponent(dataset);
    EXPECT_EQ(field->GetParentComponent(), dataset);
    EXPECT_THAT(dataset->ChildComponents(), ElementsAre(field));
    // The link would form a cycle, so it is refused.
    EXPECT_THROW(dataset->SetParentComponent(field), rtl::EComponentError);
    // Freeing the parent clears the child's link; the child stays alive because owner still owns
    // it.
    delete dataset;
    EXPECT_EQ(field->GetParentComponent(), nullptr);
    auto* again = new rtl::TComponent(&owner);
    field->SetParentComponent(again);
    // Freeing the child removes it from its parent's ChildComponents.
    delete field;
    EXPECT_TRUE(again->ChildComponents().empty());
}

TEST(Component, ChangeObserversHearChangesButNotWhileLoading) {
    rtl::TComponent c(nullptr);
    std::vector<std::string> heard;
    const int id =
        c.AddChangeObserver([&](rtl::TComponent&, const std::string& p) { heard.push_back(p); });
    c.SetName("A");
    c.SetState(rtl::csLoading, true);
    c.SetName("B");
    c.SetState(rtl::csLoading, false);
    c.RemoveChangeObserver(id);
    c.SetName("C");
    // Of the three renames only the first is heard: the second happens while loading, and the
    // third after the observer was removed by its id. The callback receives the name of the
    // property that changed.
    EXPECT_THAT(heard, ElementsAre("Name"));
}

TEST(StringList, EditsTextAndBounds) {
    rtl::TStringList list;
    int changes = 0;
    list.OnChange = [&](rtl::TStrings&) { ++changes; };
    // CR LF, LF and a bare CR each end a line.
    list.SetText("one\r\ntwo\nthree\rfour");
    EXPECT_THAT(list.ToVector(), ElementsAre("one", "two", "three", "four"));
    // IndexOf ignores case.
    EXPECT_EQ(list.IndexOf("THREE"), 2);
    EXPECT_EQ(list.IndexOf("five"), -1);
    // After these three edits, zero one two three four becomes zero uno two three: the insert
    // shifts the other lines, Delete(4) drops four, and Put replaces one.
    list.Insert(0, "zero");
    list.Delete(4);
    list.Put(1, "uno");
    // Text() ends every line with CR LF, the last one included.
    EXPECT_EQ(list.Text(), "zero\r\nuno\r\ntwo\r\nthree\r\n");
    // With four items, Get accepts indices 0 to 3. Insert at 5 and Delete at -1 are out of range
    // as well.
    EXPECT_THROW(list.Get(4), rtl::EListError);
    EXPECT_THROW(list.Insert(5, "x"), rtl::EListError);
    EXPECT_THROW(list.Delete(-1), rtl::EListError);
    EXPECT_GT(changes, 0);

    rtl::TStringList copy;
    copy.Assign(list);
    EXPECT_EQ(copy.ToVector(), list.ToVector());
    rtl::TComponent not_a_list(nullptr);
    // Assigning from something that is not a string list throws EConvertError.
    EXPECT_THROW(copy.Assign(not_a_list), rtl::EConvertError);
}

TEST(Collection, ItemsKeepOrderAndLeaveWhenFreed) {
    rtl::TCollection collection("TColumn");
    auto* a = collection.Add();
    auto* b = collection.Add();
    auto* c = collection.Insert(0);
    EXPECT_EQ(collection.Items(0), c);
    EXPECT_EQ(a->Index(), 1);
    // The order goes from c a b to b c a.
    b->SetIndex(0);
    EXPECT_EQ(collection.Items(0), b);
    // Deleting an item takes it out of its collection, which leaves b and c.
    delete a;
    EXPECT_EQ(collection.Count(), 2);
    collection.Delete(0);
    EXPECT_EQ(collection.Items(0), c);
    EXPECT_THROW(collection.Items(1), rtl::EListError);
    EXPECT_EQ(collection.ItemClassName(), "TColumn");
    collection.Clear();
    EXPECT_EQ(collection.Count(), 0);
}

// Identifiers must start with a letter or underscore and then contain only letters, digits and
// underscores. Bytes beyond ASCII are refused.
TEST(Identifiers, PascalRules) {
    EXPECT_TRUE(rtl::IsValidIdent("bbtn_Ok"));
    EXPECT_TRUE(rtl::IsValidIdent("_x1"));
    EXPECT_FALSE(rtl::IsValidIdent(""));
    EXPECT_FALSE(rtl::IsValidIdent("9a"));
    EXPECT_FALSE(rtl::IsValidIdent("a-b"));
    EXPECT_FALSE(rtl::IsValidIdent("Op\xC3\xA7\xC3\xA3o"));
}

}  // namespace
