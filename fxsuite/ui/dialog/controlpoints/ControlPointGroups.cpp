/*
 * Keeps each control point's stored parameters and its object in the child list in step, with the
 * point's number as the link between them. The adding functions see to it that a group and its
 * count are stored, then call AddObject, which has CreateFromParameters read the group back and
 * make the object. Changes on screen travel the other way: OnChildEvent and WriteBackMoved hand
 * points to WriteBack, which stores what differs and may tell the effect. DeletePoints removes
 * objects and groups together and closes the gaps in the numbering. The count must be right before
 * AddObject runs, or no object is made.
 */
#include "ControlPointGroups.h"

#include "host/filterlist/ControlPointType.h"
#include "localization/LocalizationTable.h"
#include "params/ValueText.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/preview/children/PreviewChildEvent.h"

#include <wx/config.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace fxsuite {

namespace {

ControlPointNoticeValue PointValue(const wxPoint& p)
{
    ControlPointNoticeValue v{};
    v[0] = p.x;
    v[1] = p.y;
    return v;
}

ControlPointNoticeValue IntValue(int value)
{
    ControlPointNoticeValue v{};
    v[0] = value;
    return v;
}

ControlPointNoticeValue DoubleValue(double value)
{
    ControlPointNoticeValue v{};
    // The double fills the first two of the eight integers and the other six stay zero. Copying
    // the bytes avoids reading an integer array through a double pointer, which the language does
    // not allow.
    std::memcpy(v.data(), &value, sizeof value);
    return v;
}

// A missing type map and an unknown name give the same null, so callers need one check for both.
ControlPointType* FindType(ControlPointTypeMap* types, const wxString& name)
{
    if (types == nullptr)
        return nullptr;
    const auto it = types->find(name);
    return it == types->end() ? nullptr : it->second;
}

}  // namespace

// The parameters are held by reference and must outlive this object; the font is copied and the
// hooks are moved in.
ControlPointGroups::ControlPointGroups(DynamicParameters& parameters, const wxFont& font, ControlPointHooks hooks)
    : parameters_(parameters), font_(font), hooks_(std::move(hooks))
{
}

// For example, class "qvr3::Vignette" and number 2 give "qvr3::Vignette.ControlPoint[2]".
wxString ControlPointGroups::GroupBase(const wxString& className, int number)
{
    return className + wxString::Format(".ControlPoint[%d]", number);
}

wxString ControlPointGroups::Member(const wxString& className, int number, const wxString& word)
{
    return GroupBase(className, number) + "." + word;
}

std::vector<PreviewChildGenericControlPoint*> ControlPointGroups::Points(PreviewChildObjectList* list)
{
    // The lock covers only the copying. Callers walk their own vector afterwards, so they may
    // remove children from the list meanwhile, but the pointers are borrowed and go stale once a
    // point is deleted.
    std::vector<PreviewChildGenericControlPoint*> out;
    if (list == nullptr)
        return out;
    list->Lock();
    for (auto it = list->Begin(); it != list->End(); ++it)
        if (auto* point = dynamic_cast<PreviewChildGenericControlPoint*>(*it))
            out.push_back(point);
    list->Unlock();
    return out;
}

int ControlPointGroups::NextNumber(PreviewChildObjectList* list)
{
    // One past the highest number in use, not the number of objects: points 0 and 2 give 3, so the
    // stored group 1 is not overwritten. An empty or null list gives 0.
    int next = 0;
    for (PreviewChildGenericControlPoint* point : Points(list))
        next = std::max(next, point->GetTypeIndex() + 1);
    return next;
}

void ControlPointGroups::Refresh(int level)
{
    if (hooks_.refresh)
        hooks_.refresh(level);
}

// Reads one stored group and makes its object. The checks for type, position and list all come
// before the object is created, so an early return leaves nothing to free.
PreviewChildGenericControlPoint* ControlPointGroups::CreateFromParameters(const ControlPointFilter& f, int number)
{
    const auto member = [&](const char* word) { return Member(f.className, number, word); };
    wxString typeName;
    if (!parameters_.GetString(member("type"), &typeName))
        return nullptr;
    parameters_.BindListener(member("type"), nullptr, 0);
    wxPoint position;
    if (!parameters_.GetPoint(member("pos"), &position))
        return nullptr;
    for (const char* word : {"pos", "OrigPos", "ImgSize"})
        parameters_.BindListener(member(word), nullptr, 0);
    ControlPointType* type = FindType(f.types, typeName);
    if (type == nullptr || f.list == nullptr)
        return nullptr;

    // The object carries its group's number, so that a group before it
    // that made no object cannot shift it onto another group.
    auto* point = new PreviewChildGenericControlPoint(f.list, f.bounds, font_, position, f.types, typeName);
    point->SetTypeIndex(number);
    double size = 0;
    // A group without a stored size is still accepted; the object then keeps the size it was
    // constructed with.
    if (parameters_.GetDouble(member("size"), &size))
        point->SetRelativeSize(size);
    parameters_.BindListener(member("size"), nullptr, 0);
    // The type decides which further members the group has and whether each is read as an integer
    // or a double. A member that is not stored leaves the object's value alone, yet its name is
    // bound all the same.
    for (int k = 0; k < type->GetItemCount(); ++k) {
        const ControlPointItem* item = type->GetItem(k);
        const wxString name = Member(f.className, number, item->GetName());
        if (item->HasIntegerValues()) {
            int value = 0;
            if (parameters_.GetInt(name, &value))
                point->SetValue(item->GetName(), value);
        } else {
            double value = 0;
            if (parameters_.GetDouble(name, &value))
                point->SetValue(item->GetName(), value);
        }
        parameters_.BindListener(name, nullptr, 0);
    }
    return point;
}

void ControlPointGroups::CreateStoredPoints(const ControlPointFilter& f)
{
    // Without this check a second call would make another object for every stored group.
    if (f.list == nullptr || PointCount(f.list) != 0)
        return;
    const int count = parameters_.GetIntOrZero(CountName(f.className));
    for (int i = 0; i < count; ++i)
        CreateFromParameters(f, i);
}

PreviewChildGenericControlPoint* ControlPointGroups::AddObject(const ControlPointFilter& f, int number,
                                                               const wxPoint& position)
{
    int count = 0;
    // The stored count must already include the new point: number 2 needs a count of 3. Otherwise
    // nothing is written or refreshed here, which is how AddEffectPoint finds out that the effect
    // did not add a group.
    if (!parameters_.GetInt(CountName(f.className), &count) || count != number + 1)
        return nullptr;
    // The position has to be stored before CreateFromParameters runs, since that function reads
    // "pos" back and gives up without it.
    parameters_.SetPoint(Member(f.className, number, "pos"), position, false);
    parameters_.SetPoint(Member(f.className, number, "OrigPos"), position, false);
    parameters_.SetPoint(Member(f.className, number, "ImgSize"), wxPoint(f.imageSize.x, f.imageSize.y), false);
    PreviewChildGenericControlPoint* point = CreateFromParameters(f, number);
    Refresh(1);
    if (point != nullptr)
        point->NotifyValue(wxString(), 0.0, point->GetTypeIndex());
    return point;
}

PreviewChildGenericControlPoint* ControlPointGroups::AddSelectionPoint(const ControlPointFilter& f,
                                                                       const wxPoint& position, int opacity)
{
    const int i = NextNumber(f.list);
    parameters_.SetString(Member(f.className, i, "type"), "selection", false);
    parameters_.SetDouble(Member(f.className, i, "size"), 0.3, false);
    parameters_.SetInt(Member(f.className, i, "opacity"), opacity, false);
    parameters_.SetPoint(Member(f.className, i, "pos"), position, false);
    // The count is raised only for AddObject's check, which would otherwise refuse the point; the
    // type must be stored by then too, because the object is made from it.
    parameters_.SetInt(CountName(f.className), i + 1, false);
    if (i == 0) {
        parameters_.BindListener(CountName(f.className), nullptr, 0);
        int base = 0;
        const bool present = parameters_.GetInt(BaseEffectName(f.className), &base);
        // Only the first point moves the base effect, and only from an absent value or from either
        // end of the range. A first point of opacity 100 sets it to 0 and one of opacity 0 sets it
        // to 100, while a value such as 40 is kept.
        if (!present || base == 0 || base == 100)
            parameters_.SetInt(BaseEffectName(f.className), 100 - opacity, true);
    }
    PreviewChildGenericControlPoint* point = AddObject(f, i, position);
    if (hooks_.updateScrollBars)
        hooks_.updateScrollBars();
    return point;
}

PreviewChildGenericControlPoint* ControlPointGroups::AddEffectPoint(const ControlPointFilter& f, const wxString& name,
                                                                    const wxPoint& position)
{
    const int i = NextNumber(f.list);
    // The count is set to the number of the new group, one short of what AddObject wants. The
    // effect has to raise it to i + 1 during the notice; with no notice function, or an effect
    // that leaves the count alone, AddObject returns null.
    parameters_.SetInt(CountName(f.className), i, false);
    if (i == 1)
        parameters_.BindListener(CountName(f.className), nullptr, 0);
    if (f.notice) {
        const ControlPointNoticeValue before = PointValue(wxPoint(-1, -1));
        const ControlPointNoticeValue after = PointValue(position);
        f.notice(name, before.data(), after.data());
    }
    return AddObject(f, i, position);
}

PreviewChildGenericControlPoint* ControlPointGroups::Duplicate(const ControlPointFilter& f, int source,
                                                               const wxPoint& offset, const wxRect& viewRect)
{
    const int i = NextNumber(f.list);
    // The copy's group is completed member by member before AddObject makes the object from it.
    // Members missing in the source are not skipped but written with what the OrZero and OrEmpty
    // getters answer.
    parameters_.SetInt(CountName(f.className), i + 1, false);
    const wxString typeName = parameters_.GetStringOrEmpty(Member(f.className, source, "type"));
    parameters_.SetString(Member(f.className, i, "type"), typeName, false);
    parameters_.SetDouble(Member(f.className, i, "size"),
                          parameters_.GetDoubleOrZero(Member(f.className, source, "size")), false);
    // The item names are known only through the type, so with an unknown type no item values are
    // copied, and CreateFromParameters then makes no object either.
    if (ControlPointType* type = FindType(f.types, typeName)) {
        for (int k = 0; k < type->GetItemCount(); ++k) {
            const ControlPointItem* item = type->GetItem(k);
            const wxString from = Member(f.className, source, item->GetName());
            const wxString to = Member(f.className, i, item->GetName());
            if (item->HasIntegerValues())
                parameters_.SetInt(to, parameters_.GetIntOrZero(from), false);
            else
                parameters_.SetDouble(to, parameters_.GetDoubleOrZero(from), false);
        }
    }
    wxPoint at = parameters_.GetPointOrZero(Member(f.className, source, "pos")) + offset;
    // The last position inside the view is one less than its far edge: with x = 0 and a width of
    // 400, a copy meant for 405 lands at 399.
    at.x = std::min(at.x, viewRect.x + viewRect.width - 1);
    at.y = std::min(at.y, viewRect.y + viewRect.height - 1);
    return AddObject(f, i, at);
}

void ControlPointGroups::WriteBack(const ControlPointFilter& f, PreviewChildGenericControlPoint* point)
{
    if (!f.notice || point == nullptr)
        return;
    const int number = point->GetTypeIndex();
    // Cuts off the class name and the dot after it, so "qvr3::Vignette.ControlPoint[2]" with the
    // word "size" becomes "ControlPoint[2].size".
    const auto relative = [&](const wxString& word) {
        return GroupBase(f.className, number).Mid(f.className.length() + 1) + "." + word;
    };
    const auto announce = [&](const wxString& word, const ControlPointNoticeValue& before,
                              const ControlPointNoticeValue& after) {
        if (f.announceChanges)
            f.notice(relative(word), before.data(), after.data());
    };

    const wxString sizeName = Member(f.className, number, "size");
    const double storedSize = parameters_.GetDoubleOrZero(sizeName);
    // Doubles are held as the recording keeps them, so that OK renders what
    // a replay of the recording renders.
    const double size = ValueText::AsWritten(point->GetRelativeSize());
    // The comparison uses the written form, so a size that was stored in that form and has not
    // changed compares equal and causes neither a write nor a notice.
    if (size != storedSize) {
        parameters_.SetDouble(sizeName, size, false);
        announce("size", DoubleValue(storedSize), DoubleValue(size));
    }

    const wxString posName = Member(f.className, number, "pos");
    const wxPoint storedPos = parameters_.GetPointOrZero(posName);
    const wxPoint pos = point->GetPosition();
    if (pos != storedPos) {
        // The new position is stored before the notice goes out, so an effect that reads the
        // parameter in reply finds the new value. "OrigPos" and "ImgSize" follow only after that,
        // and only when the position changed.
        parameters_.SetPoint(posName, pos, false);
        announce("pos", PointValue(storedPos), PointValue(pos));
        parameters_.SetPoint(Member(f.className, number, "OrigPos"), pos, false);
        parameters_.SetPoint(Member(f.className, number, "ImgSize"), wxPoint(f.imageSize.x, f.imageSize.y), false);
    }

    // The type comes from the stored group, not from the object. If it is unknown, size and
    // position have been written by now and only the item values are left out.
    ControlPointType* type = FindType(f.types, parameters_.GetStringOrEmpty(Member(f.className, number, "type")));
    if (type == nullptr)
        return;
    for (int k = 0; k < type->GetItemCount(); ++k) {
        const ControlPointItem* item = type->GetItem(k);
        const wxString name = Member(f.className, number, item->GetName());
        // The item's place in the type also serves as the index of the value in the point, so both
        // must keep the same order.
        const unsigned index = static_cast<unsigned>(k);
        if (item->HasIntegerValues()) {
            const int stored = parameters_.GetIntOrZero(name);
            const int value = point->GetValueRounded(index);
            if (value != stored) {
                parameters_.SetInt(name, value, false);
                announce(item->GetName(), IntValue(stored), IntValue(value));
            }
        } else {
            const double stored = parameters_.GetDoubleOrZero(name);
            // The qualified name picks the by-index GetValue of the base class ControlPoint and
            // calls it without virtual dispatch.
            const double value = ValueText::AsWritten(point->ControlPoint::GetValue(index));
            if (value != stored) {
                parameters_.SetDouble(name, value, false);
                announce(item->GetName(), DoubleValue(stored), DoubleValue(value));
            }
        }
    }
}

void ControlPointGroups::SampleReference(PreviewChildGenericControlPoint* point)
{
    // With no sample hook the point is given a zeroed reference.
    ControlPointReference reference{};
    if (hooks_.sample)
        reference = hooks_.sample(point->GetPosition());
    point->SetReference(reference);
}

bool ControlPointGroups::OnChildEvent(const ControlPointFilter& f, PreviewChildObjectList* list,
                                      const PreviewChildEvent& event, PreviewChildObject* child)
{
    if (list == nullptr || list != f.list || event.GetType() != PreviewChildEvent::kChangeFinished ||
        dynamic_cast<PreviewChildGenericControlPoint*>(child) == nullptr)
        return false;
    // All selected points are written back, not just the child that raised the event. Unlike
    // WriteBackMoved, this keeps a reference that a point already has, even if the point now lies
    // over another colour.
    for (PreviewChildGenericControlPoint* point : Points(list)) {
        if (point->GetState() == 0)
            continue;
        if (!point->HasReference())
            SampleReference(point);
        WriteBack(f, point);
    }
    // One refresh serves the whole group of points, after the last of them is stored.
    Refresh(0);
    return true;
}

void ControlPointGroups::WriteBackMoved(const ControlPointFilter& f, const std::vector<PreviewChildObject*>& moved)
{
    bool any = false;
    for (PreviewChildObject* child : moved) {
        auto* point = dynamic_cast<PreviewChildGenericControlPoint*>(child);
        // The moved points may include other children or points of another filter, which are
        // skipped. The cast looks into the object before Contains is asked, so each pointer passed
        // in must be null or still alive.
        if (point == nullptr || f.list == nullptr || !f.list->Contains(point))
            continue;
        SampleReference(point);
        WriteBack(f, point);
        any = true;
    }
    if (any)
        Refresh(0);
}

void ControlPointGroups::RemoveGroup(const wxString& base)
{
    for (const wxString& name : parameters_.NamesMatching(base))
        parameters_.RemoveParam(name);
}

bool ControlPointGroups::DeletePoints(const ControlPointFilter& f, bool all, bool silent)
{
    const auto emptyPositions = [this] {
        if (hooks_.clearPositionList)
            hooks_.clearPositionList();
    };
    // The list of points moved together is emptied before any point is deleted, so that it cannot
    // keep pointers to deleted objects.
    emptyPositions();
    std::vector<PreviewChildGenericControlPoint*> going;
    int remaining = 0;
    for (PreviewChildGenericControlPoint* point : Points(f.list)) {
        if (all || point->GetState() != 0)
            going.push_back(point);
        else
            ++remaining;
    }

    // A single point goes without a question; two or more are asked about unless the call is
    // silent.
    if (!silent && going.size() > 1) {
        const wxString message =
            all ? "@IPMHost.WarningsErrors.WarningResetCP" : "@IPMHost.WarningsErrors.WarningDelCP";
        const wxString key = all ? "ShowWarningResetCP" : "ShowWarningDelCP";
        // The answer "not again" needs no case of its own, since ConfirmWarning has turned it into
        // a yes.
        if (ConfirmWarning(TranslateKeyW(message), key, true) != kMessageResultYes) {
            // Declined: nothing changes, the base-effect slider included.
            emptyPositions();
            if (hooks_.updateScrollBars)
                hooks_.updateScrollBars();
            return false;
        }
    }

    // With nothing to remove nothing is renumbered: stored groups that made
    // no object keep their numbers and stay counted.
    if (!going.empty()) {
        parameters_.SetInt(CountName(f.className), remaining, false);
        for (PreviewChildGenericControlPoint* point : going) {
            // The point leaves the list before it is deleted, so the list never holds a dead
            // pointer, and its number is read for RemoveGroup while the object still exists.
            f.list->RemoveChild(point);
            RemoveGroup(GroupBase(f.className, point->GetTypeIndex()));
            delete point;
        }

        // Survivors take the numbers 0, 1, 2 ... in ascending order, so a
        // new name was always vacated before it is taken.
        std::vector<PreviewChildGenericControlPoint*> survivors = Points(f.list);
        std::stable_sort(survivors.begin(), survivors.end(),
                         [](auto* a, auto* b) { return a->GetTypeIndex() < b->GetTypeIndex(); });
        // With points 0, 1, 2 and 3 and point 1 deleted, the survivors are 0, 2 and 3: 0 stays, 2
        // becomes 1, then 3 becomes 2. Going the other way, 3 would take the name 2 while that
        // group was still in use.
        for (int k = 0; k < int(survivors.size()); ++k) {
            PreviewChildGenericControlPoint* point = survivors[size_t(k)];
            const int old = point->GetTypeIndex();
            if (old == k)
                continue;
            const wxString oldBase = GroupBase(f.className, old);
            const wxString newBase = GroupBase(f.className, k);
            // A group that made no object may sit where the point goes.
            RemoveGroup(newBase);
            // The part after the base is kept, so "ControlPoint[3].pos" becomes
            // "ControlPoint[2].pos". The object's number is changed right after the names, because
            // WriteBack finds the group through it.
            for (const wxString& name : parameters_.NamesMatching(oldBase))
                parameters_.RenameParam(name, newBase + name.Mid(oldBase.length()));
            point->SetTypeIndex(k);
        }
        Refresh(1);
    }

    // Undoes what AddSelectionPoint does for a first point of full opacity: once no point is left,
    // a base effect of 0 goes back to 100. Other values stay, and an absent one is not created.
    if (remaining == 0) {
        int base = 0;
        if (parameters_.GetInt(BaseEffectName(f.className), &base) && base == 0)
            parameters_.SetInt(BaseEffectName(f.className), 100, true);
    }
    emptyPositions();
    if (hooks_.updateScrollBars)
        hooks_.updateScrollBars();
    return true;
}

int ControlPointGroups::ConfirmWarning(const wxString& message, const wxString& key, bool ask)
{
    // False means that no configuration object is created on demand. With none present the
    // question is still asked, but "not again" cannot be remembered.
    wxConfigBase* config = wxConfigBase::Get(false);
    bool show = true;
    if (!key.empty() && config != nullptr)
        config->Read(key, &show, true);
    if (!ask || !show)
        return kMessageResultYes;
    const int result = hooks_.question ? hooks_.question(message, key) : AskWithMessageBox(hooks_.parent, message, key);
    // "Not again" counts as a yes for this call too. Flushing stores the choice at once and not
    // only when the program closes.
    if (result == kMessageResultNotAgain) {
        if (config != nullptr && !key.empty()) {
            config->Write(key, false);
            config->Flush();
        }
        return kMessageResultYes;
    }
    return result;
}

int ControlPointGroups::AskWithMessageBox(wxWindow* parent, const wxString& message, const wxString& key)
{
    // Without a key there is no place to store the choice, so the "not again" answer is not
    // offered.
    MessageDialog box(parent, TranslateKeyW("@IPMHost.WarningsErrors.TitleQuestion"), message,
                      key.empty() ? kMessageYesNo : kMessageYesNoNotAgain);
    return box.ShowModal();
}

}  // namespace fxsuite
