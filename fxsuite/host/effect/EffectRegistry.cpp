/*
 * Builds the module's effect records at compile time from its table and keeps the registered
 * classes in one linked list that hangs from a global vendor record. A registrar sorts incoming
 * registrations by the table, looks up a record where one is not supplied, and pushes a node for
 * each at the list's head. It remembers those nodes and gives them back for removal when it is
 * destroyed. The records never change; the vendor record's head is the shared state that
 * registering and unregistering alter.
 */
#include "EffectRegistry.h"

#include "ModuleEffectTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace fxsuite {

namespace {

constexpr const char* kProduct = "Tintora 3.0";
constexpr int32_t kEffectKind = 2;

// Evaluated at compile time, so the order is ready before any static registrar runs. It holds the
// table's own string pointers, not copies.
constexpr auto kClassOrder = [] {
    std::array<const char*, std::size(kModuleEffects)> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = kModuleEffects[i].className;
    return order;
}();

// The film-type engine has a record of its own but is never offered.
constexpr EffectRecord kFilmTypeDesignerRecord = {nullptr, "qvr3::FilmTypeDesigner", "FilmTypeDesigner", kProduct,
                                                  kEffectKind};

// One slot longer than the table: with 52 rows, indices 0 to 51 mirror the rows and index 52 takes
// the film-type record.
constexpr auto kRecords = [] {
    std::array<EffectRecord, std::size(kModuleEffects) + 1> records{};
    for (std::size_t i = 0; i < std::size(kModuleEffects); ++i)
        records[i] = {nullptr, kModuleEffects[i].className, kModuleEffects[i].displayKey, kProduct, kEffectKind};
    records.back() = kFilmTypeDesignerRecord;
    return records;
}();

// Not const, because the head moves with each registration. Its initialisers are constants, so it
// is set up before constructors of static objects can register into it.
VendorRecord g_vendor = {2, "Zel Software Inc.", nullptr, "@zelQV.aboutMenu"};

// A null name matches nothing, not even another null.
bool SameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

bool InClassOrder(const char* className)
{
    return std::any_of(std::begin(kClassOrder), std::end(kClassOrder),
                       [&](const char* name) { return SameName(name, className); });
}

}  // namespace

EffectNode* EffectRegistry::Register(const EffectRecord* record, EffectFactory factory,
                                     std::span<const BuiltinText> texts)
{
    if (!record)
        return nullptr;
    // The new node's next is the old head. Strings and texts are held by pointer, so what the
    // caller passes must outlive the node.
    EffectNode* node = new EffectNode{
        g_vendor.head, record->className, record->displayKey, record->product, record->kind, factory, texts};
    g_vendor.head = node;
    return node;
}

void EffectRegistry::Unregister(EffectNode* node)
{
    if (!node)
        return;
    // The link is the address of the pointer that leads to the current node, so removing the head
    // and removing a middle node are the same assignment.
    for (EffectNode** link = &g_vendor.head; *link; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            break;
        }
    }
    delete node;
}

EffectNode* EffectRegistry::Head() { return g_vendor.head; }

VendorRecord* EffectRegistry::Vendor() { return &g_vendor; }

std::span<const char* const> EffectClassOrder() { return kClassOrder; }

std::span<const EffectRecord> ModuleEffectRecords() { return kRecords; }

const EffectRecord* ModuleEffectRecord(const char* className)
{
    for (const EffectRecord& record : kRecords) {
        if (SameName(record.className, className))
            return &record;
    }
    return nullptr;
}

EffectRegistrar::EffectRegistrar(std::span<const EffectRegistration* const> registrations)
{
    // Compares with the names the nodes took from their records, which need not equal the
    // registrations' own names.
    auto registered = [&](const char* className) {
        return std::any_of(nodes_.begin(), nodes_.end(),
                           [&](const EffectNode* node) { return SameName(node->className, className); });
    };
    auto add = [&](const EffectRegistration& registration, const EffectRecord* record) {
        // Growing the vector first means an allocation failure comes before the node exists, so no
        // linked node can be missing from the list that the destructor walks.
        nodes_.reserve(nodes_.size() + 1);
        nodes_.push_back(EffectRegistry::Register(record, registration.factory, registration.texts));
    };

    // The table drives the outer loop, which is what makes arrival order irrelevant. The first
    // usable match wins and the break drops later repeats.
    for (const char* className : kClassOrder) {
        for (const EffectRegistration* registration : registrations) {
            if (!registration || !registration->factory || !SameName(registration->className, className))
                continue;
            // A record supplied by the registration takes precedence over the module's, even for a
            // class in the table.
            const EffectRecord* record = registration->record ? registration->record : ModuleEffectRecord(className);
            add(*registration, record);
            break;
        }
    }
    // Second pass, for names outside the table. Without a record of its own such an entry has
    // nothing to register, which is why the film-type designer's name alone adds no node.
    for (const EffectRegistration* registration : registrations) {
        if (!registration || !registration->factory || !registration->record || InClassOrder(registration->className) ||
            registered(registration->record->className))
            continue;
        add(*registration, registration->record);
    }
}

EffectRegistrar::~EffectRegistrar()
{
    // Newest first, so each node is normally at the head and is found at the first link.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        EffectRegistry::Unregister(*it);
}

}  // namespace fxsuite
