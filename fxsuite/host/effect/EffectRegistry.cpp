#include "EffectRegistry.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace fxsuite {

namespace {

constexpr const char* kProduct = "Tintora 3.0";
constexpr int32_t kEffectKind = 2;

constexpr const char* kClassOrder[] = {
    "qvr3::BiColorFilters",
    "qvr3::BiColorUserDefined",
    "qvr3::BrillianceWarmth",
    "qvr3::BurntSienna",
    "qvr3::BWConversion",
    "qvr3::ClassicalSoftFocus",
    "qvr3::Colorize",
    "qvr3::ColorStylizer",
    "qvr3::ContrastColorRange",
    "qvr3::ContrastOnly",
    "qvr3::DarkenLightenCenter",
    "qvr3::DetailStylizer",
    "qvr3::Duplex",
    "qvr3::DynamicSkinSoftener",
    "qvr3::BleachBypass",
    "qvr3::FilmEffectsFT",
    "qvr3::CrossBalanceFT",
    "qvr3::CrossProcessingFT",
    "qvr3::Flux",
    "qvr3::Fog",
    "qvr3::Foliage",
    "qvr3::GlamourGlow",
    "qvr3::GraduatedFilters",
    "qvr3::GraduatedFog",
    "qvr3::GraduatedNeutralDensity",
    "qvr3::GraduatedUserDefined",
    "qvr3::FilmGrain",
    "qvr3::HighKey",
    "qvr3::IndianSummer",
    "qvr3::InfraredFilm",
    "qvr3::InfraredThermalCamera",
    "qvr3::Ink",
    "qvr3::LowKey",
    "qvr3::Midnight",
    "qvr3::MondayMorning",
    "qvr3::OldPhoto",
    "qvr3::PaperToner",
    "qvr3::Pastel",
    "qvr3::PhotoStylizer",
    "qvr3::Polarization",
    "qvr3::PolaroidTransfer",
    "qvr3::ProContrast",
    "qvr3::ReflectorEffects",
    "qvr3::RemoveColorCast",
    "qvr3::SaturationStylizer",
    "qvr3::TonalContrast",
    "qvr3::SkylightFilter",
    "qvr3::Solarization",
    "qvr3::Sunshine",
    "qvr3::Vignette",
    "qvr3::VignetteBlur",
    "qvr3::WhiteNeutralizer",
};
static_assert(std::size(kClassOrder) == 52);

#define FX_EFFECT_RECORD(cls, key)                                             \
    {                                                                          \
        nullptr, "qvr3::" cls, "@zelQV.filtername." key, kProduct, kEffectKind \
    }

constexpr EffectRecord kRecords[] = {
    FX_EFFECT_RECORD("BiColorFilters", "BiColorFilters"),
    FX_EFFECT_RECORD("BiColorUserDefined", "BiColorUserDefined"),
    FX_EFFECT_RECORD("BrillianceWarmth", "BrillianceWarmth"),
    FX_EFFECT_RECORD("BurntSienna", "BurntSienna"),
    FX_EFFECT_RECORD("BWConversion", "BWConversion"),
    FX_EFFECT_RECORD("ClassicalSoftFocus", "ClassicalSoftFocus"),
    FX_EFFECT_RECORD("Colorize", "Colorize"),
    FX_EFFECT_RECORD("ColorStylizer", "ColorStylizer"),
    FX_EFFECT_RECORD("ContrastColorRange", "ContrastColorRange"),
    FX_EFFECT_RECORD("ContrastOnly", "ContrastOnly"),
    FX_EFFECT_RECORD("DarkenLightenCenter", "DarkenLightenCenter"),
    FX_EFFECT_RECORD("DetailStylizer", "DetailStylizer"),
    FX_EFFECT_RECORD("Duplex", "Duplex"),
    FX_EFFECT_RECORD("DynamicSkinSoftener", "DynamicSkinSoftener"),
    FX_EFFECT_RECORD("BleachBypass", "BleachBypass"),
    FX_EFFECT_RECORD("FilmEffectsFT", "FilmEffects"),
    FX_EFFECT_RECORD("CrossBalanceFT", "CrossBalance"),
    FX_EFFECT_RECORD("CrossProcessingFT", "CrossProcessing"),
    FX_EFFECT_RECORD("Flux", "Flux"),
    FX_EFFECT_RECORD("Fog", "Fog"),
    FX_EFFECT_RECORD("Foliage", "Foliage"),
    FX_EFFECT_RECORD("GlamourGlow", "GlamourGlow"),
    FX_EFFECT_RECORD("GraduatedFilters", "GraduatedFilters"),
    FX_EFFECT_RECORD("GraduatedFog", "GraduatedFog"),
    FX_EFFECT_RECORD("GraduatedNeutralDensity", "GraduatedNeutralDensity"),
    FX_EFFECT_RECORD("GraduatedUserDefined", "GraduatedUserDefined"),
    FX_EFFECT_RECORD("FilmGrain", "FilmGrain"),
    FX_EFFECT_RECORD("HighKey", "HighKey"),
    FX_EFFECT_RECORD("IndianSummer", "IndianSummer"),
    FX_EFFECT_RECORD("InfraredFilm", "InfraredFilm"),
    FX_EFFECT_RECORD("InfraredThermalCamera", "InfraredThermalCamera"),
    FX_EFFECT_RECORD("Ink", "Ink"),
    FX_EFFECT_RECORD("LowKey", "LowKey"),
    FX_EFFECT_RECORD("Midnight", "Midnight"),
    FX_EFFECT_RECORD("MondayMorning", "MondayMorning"),
    FX_EFFECT_RECORD("OldPhoto", "OldPhoto"),
    FX_EFFECT_RECORD("PaperToner", "PaperToner"),
    FX_EFFECT_RECORD("Pastel", "Pastel"),
    FX_EFFECT_RECORD("PhotoStylizer", "PhotoStylizer"),
    FX_EFFECT_RECORD("Polarization", "Polarization"),
    FX_EFFECT_RECORD("PolaroidTransfer", "PolaroidTransfer"),
    FX_EFFECT_RECORD("ProContrast", "ProContrast"),
    FX_EFFECT_RECORD("ReflectorEffects", "ReflectorEffects"),
    FX_EFFECT_RECORD("RemoveColorCast", "RemoveColorCast"),
    FX_EFFECT_RECORD("SaturationStylizer", "SaturationStylizer"),
    FX_EFFECT_RECORD("TonalContrast", "TonalContrast"),
    FX_EFFECT_RECORD("SkylightFilter", "SkylightFilter"),
    FX_EFFECT_RECORD("Solarization", "Solarization"),
    FX_EFFECT_RECORD("Sunshine", "sunshine"),
    FX_EFFECT_RECORD("Vignette", "Vignette"),
    FX_EFFECT_RECORD("VignetteBlur", "VignetteBlur"),
    FX_EFFECT_RECORD("WhiteNeutralizer", "WhiteNeutralizer"),
    // The film-type engine has a record of its own but is never offered.
    {nullptr, "qvr3::FilmTypeDesigner", "FilmTypeDesigner", kProduct, kEffectKind},
};
static_assert(std::size(kRecords) == 53);

#undef FX_EFFECT_RECORD

VendorRecord g_vendor = {2, "Zel Software Inc.", nullptr, "@zelQV.aboutMenu"};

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
    EffectNode* node = new EffectNode{
        g_vendor.head, record->className, record->displayKey, record->product, record->kind, factory, texts};
    g_vendor.head = node;
    return node;
}

void EffectRegistry::Unregister(EffectNode* node)
{
    if (!node)
        return;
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
    auto registered = [&](const char* className) {
        return std::any_of(nodes_.begin(), nodes_.end(),
                           [&](const EffectNode* node) { return SameName(node->className, className); });
    };
    auto add = [&](const EffectRegistration& registration, const EffectRecord* record) {
        nodes_.reserve(nodes_.size() + 1);
        nodes_.push_back(EffectRegistry::Register(record, registration.factory, registration.texts));
    };

    for (const char* className : kClassOrder) {
        for (const EffectRegistration* registration : registrations) {
            if (!registration || !registration->factory || !SameName(registration->className, className))
                continue;
            const EffectRecord* record = registration->record ? registration->record : ModuleEffectRecord(className);
            add(*registration, record);
            break;
        }
    }
    for (const EffectRegistration* registration : registrations) {
        if (!registration || !registration->factory || !registration->record || InClassOrder(registration->className) ||
            registered(registration->record->className))
            continue;
        add(*registration, registration->record);
    }
}

EffectRegistrar::~EffectRegistrar()
{
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        EffectRegistry::Unregister(*it);
}

}  // namespace fxsuite
