/*
 * Turns a parameter table into default values for the host and for an effect's settings struct.
 * DefaultsOrderOf makes a list of keys, either the table's explicit one or one sorted by number,
 * page or place; SetTableDefaults then matches each key back to its entry and writes the value. An
 * empty list is the signal to walk the entries themselves in table order. The lists hold the
 * table's own character pointers, so they must not outlive its strings. FillDefaults is
 * independent of the order and touches only the struct.
 */
#include "ParameterTableDefaults.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>

namespace qvr3 {

void ColourDefault(const ParameterEntry& param, double out[3])
{
    // Dividing by a double keeps the fraction: 51 gives 0.2, where an integer division would give
    // 0.
    for (int k = 0; k < 3; ++k)
        out[k] = param.defaultColour[k] / 255.0;
}

namespace {

// The n of "slider<n>val", else -1.
int SliderNumber(std::string_view key)
{
    constexpr std::string_view kHead = "slider", kTail = "val";
    // Head and tail take nine characters, so a longer key has at least one character between them
    // and the length computed below is never 0.
    if (key.size() <= kHead.size() + kTail.size() || !key.starts_with(kHead) || !key.ends_with(kTail))
        return -1;
    const std::string_view digits = key.substr(kHead.size(), key.size() - kHead.size() - kTail.size());
    int n = 0;
    for (const char c : digits) {
        // The bound is tested before the next digit is added, so n stays at or below 99999 and
        // cannot overflow. "slider12val" gives 12.
        if (c < '0' || c > '9' || n > 9999)
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// An entry counts as numbered by its key, whatever its control. Colours without a number are left
// out here; SetTableDefaults writes them after the list.
std::vector<const char*> ByNumberOrder(const EffectParameters& table)
{
    std::vector<const ParameterEntry*> numbered;
    std::vector<const char*> keys, protection, twins;
    for (const ParameterEntry& p : table.parameters)
        if (p.IsPoint())
            keys.push_back(p.key);
        else if (SliderNumber(p.key) >= 0)
            numbered.push_back(&p);
    // Stable, so entries with the same number keep their table order.
    std::stable_sort(numbered.begin(), numbered.end(), [](const ParameterEntry* a, const ParameterEntry* b) {
        return SliderNumber(a->key) < SliderNumber(b->key);
    });
    for (const ParameterEntry* p : numbered)
        keys.push_back(p->key);
    for (const ParameterEntry& p : table.parameters) {
        if (p.twin) {
            protection.push_back(p.key);
            twins.push_back(p.twin);
        } else if (!p.IsPoint() && !p.IsColour() && SliderNumber(p.key) < 0) {
            keys.push_back(p.key);
        }
    }
    // Both sliders come before both twins: slider1adv, slider2adv, slider1adv_2, slider2adv_2.
    keys.insert(keys.end(), protection.begin(), protection.end());
    keys.insert(keys.end(), twins.begin(), twins.end());
    return keys;
}

// The n of "slider<n>val" and of a page's "slider<n>val<page>", else -1.
int PageSliderNumber(std::string_view key)
{
    // Cuts the key after the first "val": "slider2val13" becomes "slider2val" and gives 2. The
    // page itself comes from the entry, not from its key.
    const size_t tail = key.find("val");
    return tail == std::string_view::npos ? -1 : SliderNumber(key.substr(0, tail + 3));
}

std::vector<const char*> ByPageOrder(const EffectParameters& table)
{
    std::vector<const char*> keys, protection, twins;
    int32_t pages = 0;
    for (const ParameterEntry& p : table.parameters) {
        if (p.control == Control::kPages)
            keys.push_back(p.key);
        // The highest page in use; a number skipped by the table only makes an empty pass below.
        pages = std::max(pages, p.page);
    }
    for (const ParameterEntry& p : table.parameters)
        if (p.IsPoint())
            keys.push_back(p.key);
    // Page 0, the entries on no page, last.
    for (int32_t n = 1; n <= pages + 1; ++n) {
        // With three pages n runs from 1 to 4 and 4 stands for page 0. Without pages there is one
        // pass, for page 0.
        const int32_t page = n <= pages ? n : 0;
        std::vector<const ParameterEntry*> numbered;
        for (const ParameterEntry& p : table.parameters)
            if (p.page == page && PageSliderNumber(p.key) >= 0)
                numbered.push_back(&p);
        std::stable_sort(numbered.begin(), numbered.end(), [](const ParameterEntry* a, const ParameterEntry* b) {
            return PageSliderNumber(a->key) < PageSliderNumber(b->key);
        });
        for (const ParameterEntry* p : numbered)
            keys.push_back(p->key);
        // Twins' sliders, tabs and points are excluded because they have their own passes; letting
        // them in would list them twice.
        for (const ParameterEntry& p : table.parameters)
            if (p.page == page && PageSliderNumber(p.key) < 0 && !p.twin && p.control != Control::kPages &&
                !p.IsPoint() && !p.IsColour())
                keys.push_back(p.key);
    }
    for (const ParameterEntry& p : table.parameters)
        if (p.twin) {
            protection.push_back(p.key);
            twins.push_back(p.twin);
        }
    keys.insert(keys.end(), protection.begin(), protection.end());
    keys.insert(keys.end(), twins.begin(), twins.end());
    return keys;
}

std::vector<const char*> ByPlaceOrder(const EffectParameters& table)
{
    std::vector<std::pair<int32_t, const char*>> placed;
    for (const ParameterEntry& p : table.parameters) {
        // An entry without a place is not listed. Once the list has a key, such an entry is
        // written only if it is a colour.
        if (p.place > 0)
            placed.push_back({p.place, p.key});
        if (p.twin && p.twinPlace > 0)
            placed.push_back({p.twinPlace, p.twin});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const char*> keys;
    for (const auto& p : placed)
        keys.push_back(p.second);
    return keys;
}

}  // namespace

std::vector<const char*> DefaultsOrderOf(const EffectParameters& table)
{
    // An explicit list wins over the table's order value.
    if (!table.defaultsOrder.empty())
        return {table.defaultsOrder.begin(), table.defaultsOrder.end()};
    switch (table.order) {
    case DefaultsOrder::kByNumber: return ByNumberOrder(table);
    case DefaultsOrder::kByPage: return ByPageOrder(table);
    case DefaultsOrder::kByPlace: return ByPlaceOrder(table);
    default: return {};
    }
}

void SetTableDefaults(const HostAccess& host, const EffectParameters& table)
{
    auto setColour = [&host](const ParameterEntry& p) {
        double colour[3];
        ColourDefault(p, colour);
        host.SetColour(p.key, colour);
    };
    const std::vector<const char*> order = DefaultsOrderOf(table);
    auto named = [&order](const ParameterEntry& p) {
        return std::any_of(order.begin(), order.end(),
                           [&p](const char* key) { return std::string_view(key) == p.key; });
    };
    // The search does not stop at the first match, and a key that matches no entry writes nothing.
    // A twin's key writes its slider's default.
    for (const char* key : order)
        for (const ParameterEntry& p : table.parameters)
            if (std::string_view(key) == p.key && p.IsPoint())
                host.SetPoint(key, kUnplacedPoint);
            else if (std::string_view(key) == p.key && p.IsColour())
                setColour(p);
            else if (std::string_view(key) == p.key || (p.twin && std::string_view(key) == p.twin))
                host.SetInt(key, p.defaultValue);
    // A sorted order that yielded no key also falls through to the plain table order below.
    if (!order.empty()) {
        for (const ParameterEntry& p : table.parameters)
            if (p.IsColour() && !named(p))
                setColour(p);
        return;
    }
    for (const ParameterEntry& p : table.parameters) {
        if (p.IsColour()) {
            setColour(p);
            continue;
        }
        if (p.IsPoint()) {
            host.SetPoint(p.key, kUnplacedPoint);
            continue;
        }
        host.SetInt(p.key, p.defaultValue);
        if (p.twin)
            host.SetInt(p.twin, p.defaultValue);
    }
}

void FillDefaults(const EffectParameters& table, EffectSettings& settings, const void* settingsTag)
{
    for (const ParameterEntry& p : table.parameters) {
        const Field& f = p.field;
        // A member pointer may only be applied to the struct it came from, so fields with another
        // tag, or with none, are passed over.
        if (f.owner != settingsTag)
            continue;
        if (f.IsInt())
            *f.Int(settings) = p.defaultValue;
        else if (f.colour)
            ColourDefault(p, settings.*f.colour);
        else if (f.point)
            std::copy(std::begin(kUnplacedPoint), std::end(kUnplacedPoint), settings.*f.point);
    }
}

}  // namespace qvr3
