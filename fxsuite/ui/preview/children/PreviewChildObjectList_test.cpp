/*
 * Drives real child lists with ProbeChild children and checks what their listeners hear. A probe
 * attaches itself to its list when constructed, the list passes an event to its listeners, and
 * JournalListener writes the call down in a vector that the test then reads. Tests clear that
 * vector just before the step they measure, so added events from the setup do not count. The
 * second fixture puts a select and a value listener over two lists to check how one child's change
 * reaches the others.
 */
#include "PreviewChildObjectList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HitRecord.h"
#include "PreviewChildEvent.h"
#include "PreviewChildListeners.h"
#include "PreviewUpdateListener.h"
#include "ui/preview/children/testing/ProbeChild.h"

namespace fxsuite {

namespace {

struct Heard {
    std::string listener;
    int32_t type;
    PreviewChildObject* child;
    wxRect rect;
    // Kept for comparing addresses. The event is gone once the call returns, so this must not be
    // dereferenced later.
    const PreviewChildEvent* event;
};

// Records what it hears into a journal shared with other listeners; with
// `lock`, takes the list's lock while it looks, as the control-point area does.
class JournalListener : public PreviewUpdateListener {
public:
    JournalListener(std::string name, std::vector<Heard>* journal, bool lock = false)
        : name_(std::move(name)), journal_(journal), lock_(lock)
    {
    }
    void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                         const wxRect& rect) override
    {
        if (lock_)
            list->Lock();
        journal_->push_back({name_, event->GetType(), child, rect, event});
        // The event does not outlive the call, so a test that wants its fields needs a clone. A
        // later event replaces the clone and leaves pointers into the old one dangling.
        if (keep)
            kept.reset(event->Clone());
        if (lock_)
            list->Unlock();
    }
    bool keep = false;
    std::unique_ptr<PreviewChildEvent> kept;

private:
    std::string name_;
    std::vector<Heard>* journal_;
    bool lock_;
};

const wxRect kZero(0, 0, 0, 0);

class ChildListTest : public ::testing::Test {
protected:
    ChildListTest()
    {
        list.AddListener(&first);
        list.AddListener(&second);
    }

    std::vector<Heard> journal;
    JournalListener first{"first", &journal};
    JournalListener second{"second", &journal};
    // Declared last so that it is destroyed first, while the listeners it points to still exist.
    PreviewChildObjectList list{3, "points"};
};

TEST_F(ChildListTest, AddAndRemoveTellEveryListenerInOrderWithOneEvent)
{
    int deletions = 0;
    auto* child = new ProbeChild(&list, &deletions);
    // One add heard by two listeners gives two entries.
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].listener, "first");
    EXPECT_EQ(journal[1].listener, "second");
    EXPECT_EQ(journal[0].type, PreviewChildEvent::kAdded);
    EXPECT_EQ(journal[0].child, child);
    EXPECT_EQ(journal[0].rect, kZero);
    EXPECT_EQ(journal[0].event, journal[1].event) << "one event object per notification";
    EXPECT_EQ(child->GetOwnerList(), &list);
    EXPECT_EQ(list.GetName(), "points");
    journal.clear();

    // The single entry counted below is the removal as `first` hears it, so adding null sends
    // nothing and a removed listener hears nothing more.
    list.AddChild(nullptr);
    list.RemoveListener(&second);
    list.RemoveChild(child);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].type, PreviewChildEvent::kRemoved);
    EXPECT_EQ(deletions, 0) << "removing does not delete";
    EXPECT_EQ(child->GetOwnerList(), &list) << "the owner pointer stays";
    journal.clear();
    list.RemoveChild(child);
    EXPECT_TRUE(journal.empty()) << "not in the list: nothing sent";
    // Its owner pointer still names the list; leaving it finds nothing.
    delete child;
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(deletions, 1);
}

TEST_F(ChildListTest, AChildWithAnotherOwnerKeepsItAndIsStillAppended)
{
    PreviewChildObjectList other(4, "other");
    auto* child = new ProbeChild(&other);
    list.AddChild(child);
    EXPECT_EQ(child->GetOwnerList(), &other);
    EXPECT_TRUE(list.Contains(child));
    EXPECT_TRUE(other.Contains(child));
    // `other` deletes the child when the test ends. Without this, `list`, which lives on in the
    // fixture, would still hold the dead pointer.
    list.RemoveChild(child);
}

TEST_F(ChildListTest, DeletingTheListDeletesItsChildrenSilently)
{
    int deletions = 0;
    auto doomed = std::make_unique<PreviewChildObjectList>(1, "doomed");
    JournalListener listener("l", &journal);
    doomed->AddListener(&listener);
    // The list owns its children, so the returned pointers can be dropped.
    new ProbeChild(doomed.get(), &deletions);
    new ProbeChild(doomed.get(), &deletions);
    journal.clear();
    doomed.reset();
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(journal.empty()) << "no removed event";
}

TEST_F(ChildListTest, NotificationsCarryTheirTypeRectAndValues)
{
    auto* child = new ProbeChild(&list);
    PreviewChildObjectList other(4, "other");
    // On the stack although lists delete their children: declared after `other`, it is destroyed
    // first and has left that list by the time `other` goes.
    ProbeChild stranger(&other);
    const wxRect rect(5, 6, 7, 8);
    first.keep = true;
    journal.clear();

    child->NotifyChange(rect, 1, false, 0);
    auto* update = dynamic_cast<PreviewChildEventUpdate*>(first.kept.get());
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetType(), PreviewChildEvent::kUpdate);
    EXPECT_EQ(update->GetFlag(), 1);
    EXPECT_EQ(journal.back().rect, rect);

    // The third argument turns the update into a finished change, here with value 9. The new clone
    // replaces the one `update` points to, so `update` is not used from here on.
    child->NotifyChange(rect, 1, true, 9);
    EXPECT_EQ(first.kept->GetType(), PreviewChildEvent::kChangeFinished);
    EXPECT_EQ(first.kept->GetValue(), 9);

    // A named value carries no rectangle, so listeners get the all-zero one.
    child->NotifyValue("amount", 0.25, 3);
    auto* value = dynamic_cast<PreviewChildEventUpdateVal*>(first.kept.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetName(), "amount");
    EXPECT_EQ(value->GetNamedValue(), 0.25);
    EXPECT_EQ(value->GetIndex(), 3);
    EXPECT_EQ(journal.back().rect, kZero);

    child->SetStateAt(rect, 1);
    EXPECT_EQ(first.kept->GetType(), PreviewChildEvent::kSelected);
    EXPECT_EQ(journal.back().rect, rect);
    child->ClearState();
    EXPECT_EQ(first.kept->GetType(), PreviewChildEvent::kDeselected);
    EXPECT_EQ(child->GetState(), 0);

    journal.clear();
    list.NotifySelect(&stranger, rect, true);
    EXPECT_TRUE(journal.empty()) << "a child of another list is not selected here";
}

TEST(PreviewChildEventTest, ClonesKeepEveryField)
{
    const PreviewChildEvent plain(PreviewChildEvent::kRemoved, 4);
    const PreviewChildEventUpdate update(1, 2);
    const PreviewChildEventUpdateVal named("size", 1.5, 6);
    // The casts below fail if a Clone returns a bare base event instead of the derived type.
    std::unique_ptr<PreviewChildEvent> a(plain.Clone()), b(update.Clone()), c(named.Clone());
    EXPECT_EQ(a->GetType(), 4);
    EXPECT_EQ(a->GetValue(), 4);
    auto* b2 = dynamic_cast<PreviewChildEventUpdate*>(b.get());
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(b2->GetFlag(), 1);
    EXPECT_EQ(b2->GetValue(), 2);
    auto* c2 = dynamic_cast<PreviewChildEventUpdateVal*>(c.get());
    ASSERT_NE(c2, nullptr);
    // No constructor argument was 7: the class sets this type itself.
    EXPECT_EQ(c2->GetType(), 7);
    EXPECT_EQ(c2->GetName(), "size");
    EXPECT_EQ(c2->GetNamedValue(), 1.5);
    EXPECT_EQ(c2->GetIndex(), 6);
    // Made by class name, as the toolkit's run-time information allows.
    std::unique_ptr<wxObject> byName(wxCreateDynamicObject("PreviewChildEventUpdateVal"));
    EXPECT_NE(dynamic_cast<PreviewChildEventUpdateVal*>(byName.get()), nullptr);
}

// Two lists watched by one select and one value listener, as the dialog
// has them over its control points.
class WatchedListsTest : public ::testing::Test {
protected:
    WatchedListsTest()
    {
        one.AddListener(&recorder);
        two.AddListener(&recorder);
        a1 = new ProbeChild(&one);
        a2 = new ProbeChild(&one);
        b1 = new ProbeChild(&two);
    }
    // Counts one type for one child over the whole journal; each comparison adds 0 or 1.
    int CountOf(int32_t type, PreviewChildObject* child)
    {
        int n = 0;
        for (const Heard& h : journal)
            n += h.type == type && h.child == child;
        return n;
    }

    std::vector<Heard> journal;
    JournalListener recorder{"recorder", &journal};
    PreviewChildObjectList one{0, "one"}, two{1, "two"};
    // The null in the middle makes both listeners pass over a gap and still reach `two`.
    PreviewChildObjectList* lists[3] = {&one, nullptr, &two};
    PreviewChildSelectListener select{lists, 3};
    PreviewChildValueListener values{lists, 3};
    // Owned by their lists, which delete them.
    ProbeChild *a1, *a2, *b1;
};

TEST_F(WatchedListsTest, AMouseSelectionDeselectsEveryOtherChildOfEveryList)
{
    a2->SetState(1);
    b1->SetState(1);
    journal.clear();
    a1->SetState(1);
    EXPECT_EQ(a2->GetState(), 1) << "a selection without rect leaves the others";
    EXPECT_EQ(b1->GetState(), 1);

    journal.clear();
    // The rectangle marks a mouse selection. a1 is already at state 1, yet the event must still go
    // out, because the others are deselected in answer to it.
    a1->SetStateAt(wxRect(1, 1, 4, 4), 1);
    EXPECT_EQ(a1->GetState(), 1);
    EXPECT_EQ(a2->GetState(), 0);
    EXPECT_EQ(b1->GetState(), 0);
    EXPECT_EQ(CountOf(PreviewChildEvent::kDeselected, a2), 1);
    EXPECT_EQ(CountOf(PreviewChildEvent::kDeselected, b1), 1);
    EXPECT_EQ(CountOf(PreviewChildEvent::kDeselected, a1), 0);
}

// The sender a1 and b1 are selected, a2 is not, and b1 sits in the other list, so the value has to
// cross lists to arrive.
TEST_F(WatchedListsTest, AValueChangeReachesTheOtherSelectedChildrenOnly)
{
    a1->SetState(1);
    b1->SetState(1);
    a1->NotifyValue("opacity", 40.0, 0);
    EXPECT_TRUE(a1->values.empty()) << "never the sender";
    EXPECT_TRUE(a2->values.empty()) << "not selected";
    // Checked before the lookup below, which would insert a 0 for a missing name.
    ASSERT_EQ(b1->values.count("opacity"), 1u);
    EXPECT_EQ(b1->values["opacity"], 40.0);
    // An event from b1 would start the same hand-over again from its side.
    EXPECT_EQ(CountOf(PreviewChildEvent::kNamedValue, b1), 0) << "the copy sends nothing";
}

// The lock must nest: the walk holds it while `area` takes it again inside the notification, on
// the same thread.
TEST_F(WatchedListsTest, AListenerTakesTheLockAgainUnderAWalkThatHoldsIt)
{
    JournalListener area("area", &journal, true);
    one.AddListener(&area);
    journal.clear();
    // The control-point area's walk: under the lock it changes states, and
    // the listeners told of that (itself among them) lock the list again.
    ASSERT_TRUE(one.Lock());
    for (auto it = one.Begin(); it != one.End(); ++it)
        (*it)->SetState(1);
    a1->SetStateAt(wxRect(0, 0, 2, 2), 1);
    one.Unlock();
    // a1 is selected twice, by the walk and by SetStateAt, and both `recorder` and `area` write
    // into the journal: 2 * 2 = 4.
    EXPECT_EQ(CountOf(PreviewChildEvent::kSelected, a1), 2 * 2);
    EXPECT_EQ(a2->GetState(), 0);
    // `area` ends with this test but the list belongs to the fixture, so it must be taken out
    // before it is destroyed.
    one.RemoveListener(&area);
}

TEST(PreviewChildPositionListTest, RecordsNameTheirList)
{
    PreviewChildPositionList positions;
    positions.push_back({2, {10, 20}});
    // The 2 is the number the record starts with, not part of the point after it.
    EXPECT_EQ(positions.front().GetFirstWord(), 2);
}

}  // namespace

}  // namespace fxsuite
