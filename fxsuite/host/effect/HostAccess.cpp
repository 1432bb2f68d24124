/*
 * Forwards each operation to the matching entry of the host's parameter or image suite and passes
 * the result back unchanged. Every call fetches its suite afresh, and a null host and a host with
 * a null suite pointer are treated alike: a fixed code or null comes back and nothing is called.
 * Parameter entries also receive the host record, while image entries work from the images alone.
 * Suite entries are called without a check of their own, so a suite that is present must have them
 * filled in.
 */
#include "HostAccess.h"

#include "imaging/pixels/RegionCopy.h"

namespace fxsuite {

namespace {

// Reuses the suite's own code, so a caller handles an absent host with the same test as a host
// that answers this code itself.
constexpr int32_t kNoHost = kParamSuiteNoParameters;

}  // namespace

// Without a suite the output is left as it was, so a caller that ignores the result should set a
// default first. The other getters behave the same way.
int32_t HostAccess::GetInt(const char* key, int32_t* out) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->getInt(host_, key, out) : kNoHost;
}

int32_t HostAccess::SetInt(const char* key, int32_t value) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->setInt(host_, key, value) : kNoHost;
}

// The array parameter is really a pointer, so the compiler does not check its length; the caller
// must provide room for three doubles.
int32_t HostAccess::GetColour(const char* key, double out[3]) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->getColour(host_, key, out) : kNoHost;
}

int32_t HostAccess::SetColour(const char* key, const double value[3]) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->setColour(host_, key, value) : kNoHost;
}

// Needs room for two integers, again unchecked by the compiler.
int32_t HostAccess::GetPoint(const char* key, int32_t out[2]) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->getPoint(host_, key, out) : kNoHost;
}

int32_t HostAccess::SetPoint(const char* key, const int32_t value[2]) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->setPoint(host_, key, value) : kNoHost;
}

int32_t HostAccess::SetHistogram(const char* key, const HistogramSet* value) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->setHistogram(host_, key, value) : kNoHost;
}

int32_t HostAccess::GetLUT(const char* key, LookupTableData* out) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->getLUT(host_, key, out) : kNoHost;
}

int32_t HostAccess::SetLUT(const char* key, const LookupTableData* value) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->setLUT(host_, key, value) : kNoHost;
}

int32_t HostAccess::SetBitmap(const char* key, BitmapHandle value) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->setBitmap(host_, key, value) : kNoHost;
}

int32_t HostAccess::SetString(const char* key, const char* utf8) const
{
    const IPMParameterSuite* suite = Parameters();
    return suite ? suite->setString(host_, key, utf8) : kNoHost;
}

// The image operations that return a code use the rectangle error for a missing suite, so that
// code alone does not tell a caller which of the two happened.
int32_t HostAccess::GaussianBlur(IPMImage* source, IPMImage* destination, double sigma, const IPMRect* rect) const
{
    const IPMImageSuite* suite = Images();
    return suite ? suite->gaussianBlur(source, destination, sigma, rect) : kImageRectOutside;
}

int32_t HostAccess::BoxBlur(IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect) const
{
    const IPMImageSuite* suite = Images();
    return suite ? suite->boxBlur(source, destination, radius, rect) : kImageRectOutside;
}

// Null when there is no suite, so check the result before using it. FreeBuffer hands an image back
// to the same suite.
IPMImage* HostAccess::CreateBuffer(const IPMImage* reference, const IPMRect* rect) const
{
    const IPMImageSuite* suite = Images();
    return suite ? suite->createBufferImage(reference, rect) : nullptr;
}

// Null without a suite, as for CreateBuffer, so the result needs a check before it is read.
HistogramSet* HostAccess::ComputeHistogram(IPMImage* image) const
{
    const IPMImageSuite* suite = Images();
    return suite ? suite->computeHistogram(image) : nullptr;
}

int32_t HostAccess::CopyRegion(IPMImage* source, IPMImage* destination, const IPMRect* r, int32_t planes) const
{
    const IPMImageSuite* suite = Images();
    if (!suite)
        return kImageRectOutside;
    // Handled before the corner is read from the rectangle. Both the rectangle and the destination
    // point go on as null, leaving their meaning to the suite.
    if (!r)
        return suite->copyRegion(source, destination, nullptr, nullptr, planes);
    // The destination point is the rectangle's own corner: a rectangle at (3, 5) is written at (3,
    // 5). It lives on the stack, so its address is good only during the call.
    const IPMPoint at{r->x, r->y};
    return suite->copyRegion(source, destination, r, &at, planes);
}

// Returns nothing, so a caller cannot tell that the image was left alone for want of a suite.
void HostAccess::FreeBuffer(IPMImage* image) const
{
    const IPMImageSuite* suite = Images();
    if (suite)
        suite->freeImage(image);
}

}  // namespace fxsuite
