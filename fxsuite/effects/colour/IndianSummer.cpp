/*
 * Recolours each pixel with one signed amount worked out from its colour and the strength. RunPath
 * turns the stored method into a functor type once per pass, and that functor applies the amount
 * to red and, depending on the method, to green and blue. The settings and their update come from
 * the base class, so the code here holds only the table, the formulas and the choice between them.
 */
#include "IndianSummer.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/SliderMirroring.h"

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kIndianSummerTexts[] = {
    {"IndianSummer.slider1", "Enhance Foliage", "Laub verstärken", "Realzar follaje", "Renforcer le feuillage",
     "葉を強調", "잎 강조"},
    {"IndianSummer.slider2", "Method", "Methode", "Método", "Méthode", "方法", "방법"},
};

// The four choices must match cases 0 to 3 in RunPath; their pictures are numbered in sequence
// from firstPicture.
constexpr ParameterEntry kIndianSummerParameters[] = {
    {.key = "popup",
     .field = &FoliageSettings::method_,
     .text = "IndianSummer.slider2",
     .control = Control::kImageChoice,
     .look = Look::kLines,
     .choices = 4,
     .firstPicture = 3200},
    {.key = "slider1val",
     .field = &FoliageSettings::strength_,
     .text = "IndianSummer.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 30,
     .maxProposed = 70,
     .defaultValue = 50},
};
constexpr EffectParameters kIndianSummerTable{"Indian Summer", kIndianSummerParameters};

}  // namespace

const EffectRegistration kIndianSummerRegistration = {"qvr3::IndianSummer", &CreateKernelEffect<IndianSummer>,
                                                      kIndianSummerTexts};

IndianSummer::IndianSummer(IPMHostInterface* host) : Foliage(host, kIndianSummerTable) {}

// ---- parameter change -----------------------------------------------------------

// Mirrors the protection pairs, though the description shows none.
int32_t IndianSummer::ParameterChanged(ParameterChange* change) { return MirrorProtectSliders(*this, change); }

// ---- kernel ---------------------------------------------------------------------

namespace {

// One functor per method, so the pixel loop carries no branch on it.
template <int Method>
struct IndianSummerPixel {
    int32_t strength;

    void operator()(int32_t r, int32_t g, int32_t b, int32_t o[3]) const
    {
        // The offset grows by 3 for every 2 strength steps: strength 0 gives -45, 30 gives 0 and
        // 50 gives 30.
        const int32_t i = FoliageAmount(r, g, b, (3 * strength - 90) / 2, strength);
        if constexpr (Method == 0) {
            o[0] = r + i;
            // The amount can be negative, and the division cuts toward zero: -409 raises green by
            // 204.
            o[1] = g - i / 2;
            o[2] = b;
        } else if constexpr (Method == 1) {
            o[0] = r + i;
            o[1] = g - i;
            o[2] = b - i / 2;
        } else if constexpr (Method == 2) {
            o[0] = r + i;
            o[1] = g;
            o[2] = b;
        } else {
            // Red alone moves, by one and a half times the amount: 300 adds 450. The sum is not
            // limited here.
            o[0] = r + (3 * i) / 2;
            o[1] = g;
            o[2] = b;
        }
    }
};

}  // namespace

int32_t IndianSummer::RunPath(int32_t path, ProcessRequest* request)
{
    IPMHostInterface* const host = Host().GetHost();
    switch (Method()) {
    case 0: return DispatchKernel(path, host, request, IndianSummerPixel<0>{Strength()});
    case 1: return DispatchKernel(path, host, request, IndianSummerPixel<1>{Strength()});
    case 2: return DispatchKernel(path, host, request, IndianSummerPixel<2>{Strength()});
    case 3: return DispatchKernel(path, host, request, IndianSummerPixel<3>{Strength()});
    // Reached when the stored method is outside 0 to 3; the pixels are still written, with their
    // values unchanged.
    default: return DispatchKernel(path, host, request, UnchangedPixel{});
    }
}

}  // namespace qvr3
