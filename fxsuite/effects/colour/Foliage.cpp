/*
 * Shifts pixels toward yellow or orange by an amount FoliageAmount derives from how far green
 * stands out. RunPath picks a functor for the chosen method and gives it the strength, and
 * DispatchKernel applies it to the pixels. There is no Prepare step here, since the slider values
 * are used as read.
 */
#include "Foliage.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/ParameterSnapshot.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kFoliageTexts[] = {
    {"Foliage.slider1", "Enhance Foliage", "Laub verstärken", "Realzar follaje", "Renforcer le feuillage", "葉を強調",
     "잎 강조"},
    {"Foliage.slider2", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

constexpr ParameterEntry kFoliageParameters[] = {
    {.key = "popup",
     .field = &FoliageSettings::method_,
     .text = "Foliage.slider2",
     .control = Control::kImageChoice,
     .look = Look::kLines,
     .choices = 3,
     .firstPicture = 3300},
    {.key = "slider1val",
     .field = &FoliageSettings::strength_,
     .text = "Foliage.slider1",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 50},
};
constexpr EffectParameters kFoliageTable{"Foliage", kFoliageParameters};

}  // namespace

const EffectRegistration kFoliageRegistration = {"qvr3::Foliage", &CreateKernelEffect<Foliage>, kFoliageTexts};

Foliage::Foliage(IPMHostInterface* host) : Foliage(host, kFoliageTable) {}

// Bases are built in declared order, so KernelEffect exists before SettingsOf receives
// ReadTarget().
Foliage::Foliage(IPMHostInterface* host, const EffectParameters& table)
    : KernelEffect(host, false, table), SettingsOf(ReadTarget())
{
}

// ---- kernel ---------------------------------------------------------------------

namespace {

// One functor per method, so the pixel loop carries no branch on it.
template <int Method>
struct FoliagePixel {
    int32_t strength;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        // The offset makes the threshold fall as strength rises; above 30, green may even lie
        // below the mean. For working values 800, 1200, 480 at strength 50 the amount is 1181,
        // capped to 300, and method 0 gives 950, 1275, 180.
        const int32_t i = FoliageAmount(r, g, b, strength - 30, strength);
        if constexpr (Method == 0) {
            o[0] = r + i / 2;
            o[1] = g + i / 4;
            o[2] = b - i;
        } else if constexpr (Method == 1) {
            o[0] = r + (2 * i) / 3;
            o[1] = g + i / 2;
            o[2] = b;
        } else {
            const int32_t q = i / 4;
            o[0] = r + q;
            o[1] = g + i / 2;
            o[2] = b - q;
        }
    }
};

}  // namespace

int32_t Foliage::RunPath(int32_t path, ProcessRequest* request)
{
    IPMHostInterface* const host = Host().GetHost();
    switch (method_) {
    case 0: return DispatchKernel(path, host, request, FoliagePixel<0>{strength_});
    case 1: return DispatchKernel(path, host, request, FoliagePixel<1>{strength_});
    case 2: return DispatchKernel(path, host, request, FoliagePixel<2>{strength_});
    // An unknown method still runs the kernel, so the destination is written rather than left
    // untouched.
    default: return DispatchKernel(path, host, request, UnchangedPixel{});
    }
}

}  // namespace qvr3
