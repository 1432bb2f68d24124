// The effect classes of the module: one record and one factory per class,
// kept in a list whose order follows the module's fixed table of 52 class
// names, whatever order the registrations arrive in.
#pragma once

#include "localization/BuiltinTexts.h"
#include "IPMHostInterface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fxsuite {

class IPMEffectObject;

// Makes one effect object (the derived object, not its interface record)
// without running SetDefaults; CreateEffect does that.
using EffectFactory = IPMEffectObject* (*)(IPMHostInterface* host);

struct EffectRecord {
    EffectRecord* next;      // null in the module's records
    const char* className;   // "qvr3::" and the class
    const char* displayKey;  // "@zelQV.filtername." and the effect key
    const char* product;     // "Tintora 3.0"
    int32_t kind;            // 2
};

// A registered class: the record's fields, then its factory and the
// effect's own built-in texts.
struct EffectNode {
    EffectNode* next;
    const char* className;
    const char* displayKey;
    const char* product;
    int32_t kind;
    EffectFactory factory;
    std::span<const BuiltinText> texts;
};

struct VendorRecord {
    int32_t version;  // 2
    const char* maker;
    EffectNode* head;  // the registry: last registered first
    const char* aboutMenuKey;
};

// What an effect class contributes. Constant-initialised, so a list of them
// needs no start-up code of its own:
//   constexpr EffectRegistration kFogRegistration{"qvr3::Fog", &Fog::Create, kFogTexts};
struct EffectRegistration {
    const char* className;
    EffectFactory factory;
    // Keys relative to "@zelQV" ("Fog.slider1"); groups several effects
    // share may be handed by each of them, they are emitted once.
    std::span<const BuiltinText> texts = {};
    // Only for classes outside the module's table (test effects); the
    // module's own classes take their record from the table.
    const EffectRecord* record = nullptr;
};

class EffectRegistry {
public:
    // Copies the record's fields and the factory into a new node and makes
    // it the head. The caller owns the node.
    static EffectNode* Register(const EffectRecord* record, EffectFactory factory,
                                std::span<const BuiltinText> texts = {});
    // Unlinks the node, so the list stays walkable, and deletes it.
    static void Unregister(EffectNode* node);
    static EffectNode* Head();
    static VendorRecord* Vendor();
};

// The 52 class names in registration order; the list's head is the last.
std::span<const char* const> EffectClassOrder();
// The module's records: the 52 classes, then the film-type designer's,
// which nothing registers.
std::span<const EffectRecord> ModuleEffectRecords();
// The module's record of a class name, or null.
const EffectRecord* ModuleEffectRecord(const char* className);

// Registers a list of classes at load and unregisters them at unload. The
// module keeps one for its whole list, in a source of its own (not a static
// library), so every class the list names is linked and registered:
//   static EffectRegistrar registrar(kModuleEffectRegistrations);
// The module's classes go first, in the order of EffectClassOrder; then
// classes with records of their own, in the list's order. Entries without a
// factory, repeated names and module names without a record are skipped.
class EffectRegistrar {
public:
    explicit EffectRegistrar(std::span<const EffectRegistration* const> registrations);
    ~EffectRegistrar();
    EffectRegistrar(const EffectRegistrar&) = delete;
    EffectRegistrar& operator=(const EffectRegistrar&) = delete;

    std::size_t GetCount() const { return nodes_.size(); }

private:
    std::vector<EffectNode*> nodes_;
};

}  // namespace fxsuite
