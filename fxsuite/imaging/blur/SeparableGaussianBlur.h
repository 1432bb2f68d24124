// The blur member for a true Gaussian by sigma, with the vector forms its
// loops run in.
#pragma once

#include <cstdint>

#include "BlurRequest.h"

namespace fxsuite {

// Sampled, normalised Gaussian in single precision, rows then columns, on
// planes 0..2 (plane 0 only for a single-channel source). The request must
// already be validated by the blur service.
int32_t SeparableGaussianBlur(int32_t kind, BlurSampleForm form, const BlurRequest& request);

constexpr int32_t kMaxGaussianReach = 599;

// Fills taps[0..reach] (tap[i] = tap[-i]) for sigma and returns the reach c;
// 0 means a single tap (also for sigma 0 or NaN). Negative sigma acts as its
// absolute value.
int32_t GaussianTaps(double sigma, float taps[kMaxGaussianReach + 1]);

// The vector units the Gaussian's loops use; all give the same bytes. The
// widest the processor has is chosen at start. kAvx512Vbmi is AVX-512 with
// its byte and byte-permute instructions.
enum class GaussianVectorForm { kPlain, kAvx2, kAvx512, kAvx512Vbmi };

// Makes later blurs use form; false, and nothing changed, when the
// processor lacks it. For comparing the forms.
bool UseGaussianVectorForm(GaussianVectorForm form);
GaussianVectorForm WidestGaussianVectorForm();

}  // namespace fxsuite
