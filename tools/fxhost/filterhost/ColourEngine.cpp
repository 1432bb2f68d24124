/*
 * Converts colours between six spaces by way of RGB in 0..1: samples become natural values, ToRgb
 * and FromRgb do the colour step, and the result is scaled back, clamped and rounded. Integer
 * samples, whole rows and components share that path and differ in ranges and in how hue is held.
 * The row version repeats some steps inline for speed, so a change to a formula in ToRgb, FromRgb
 * or the scaling helpers must be made there too. The two Lab transforms are built once, in the
 * constructor, and used by all later calls.
 */
#include "ColourEngine.h"

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fxplugin.h"

namespace fxhost {

namespace {

double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Takes any hue in degrees; s and v are expected in 0..1. Example: h 210, s 0.5, v 0.8 gives c
// 0.4, hp 3.5 and x 0.2, so the fourth sixth sets g 0.2 and b 0.4, and adding m 0.4 yields 0.4,
// 0.6, 0.8.
void HsbToRgb(double h, double s, double v, double rgb[3])
{
    // fmod keeps the sign of its argument, so -30 stays -30 and needs the added turn to become
    // 330.
    h = std::fmod(h, 360.0);
    if (h < 0)
        h += 360.0;
    double c = v * s;
    double hp = h / 60.0;
    // x is the middle channel: it climbs from 0 to c over one sixth of the circle and falls back
    // over the next.
    double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) {
        r = c;
        g = x;
    } else if (hp < 2) {
        r = x;
        g = c;
    } else if (hp < 3) {
        g = c;
        b = x;
    } else if (hp < 4) {
        g = x;
        b = c;
    } else if (hp < 5) {
        r = x;
        b = c;
    } else {
        r = c;
        b = x;
    }
    // Lifts all three channels equally, so that the largest equals v.
    double m = v - c;
    rgb[0] = r + m;
    rgb[1] = g + m;
    rgb[2] = b + m;
}

// The inverse of the hue part of HsbToRgb; mx and mn must be the largest and smallest of rgb. For
// 0.4, 0.6, 0.8 blue is largest, so h is (0.4 - 0.6) / 0.4 + 4 = 3.5, which is 210 degrees.
double Hue(const double rgb[3], double mx, double mn)
{
    double d = mx - mn;
    // A grey has no hue; 0 is returned, which also avoids dividing by zero.
    if (d <= 0)
        return 0;
    double h;
    // Exact comparison works because mx is a copy of one of the three values.
    if (mx == rgb[0])
        h = std::fmod((rgb[1] - rgb[2]) / d, 6.0);
    else if (mx == rgb[1])
        h = (rgb[2] - rgb[0]) / d + 2;
    else
        h = (rgb[0] - rgb[1]) / d + 4;
    h *= 60;
    // Happens when red is largest and blue exceeds green: 1, 0, 0.5 gives -30, which becomes 330.
    if (h < 0)
        h += 360;
    return h;
}

}  // namespace

ColourEngine& ColourEngine::Instance()
{
    // Built on the first call and shared by all callers afterwards.
    static ColourEngine engine;
    return engine;
}

ColourEngine::ColourEngine()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    rgbToLab_ = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    labToRgb_ = cmsCreateTransform(lab, TYPE_Lab_DBL, srgb, TYPE_RGB_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    // The transforms keep what they need from the profiles, so the profiles can be closed here.
    cmsCloseProfile(srgb);
    cmsCloseProfile(lab);
}

ColourEngine::~ColourEngine()
{
    if (rgbToLab_)
        cmsDeleteTransform(static_cast<cmsHTRANSFORM>(rgbToLab_));
    if (labToRgb_)
        cmsDeleteTransform(static_cast<cmsHTRANSFORM>(labToRgb_));
}

// The 0 for an unknown space is what Convert and ConvertSampleRow test to refuse it.
int ColourEngine::Channels(int16_t space)
{
    switch (space) {
    case plugIncolorServicesRGBSpace: return 3;
    case plugIncolorServicesHSBSpace: return 3;
    case plugIncolorServicesCMYKSpace: return 4;
    case plugIncolorServicesLabSpace: return 3;
    case plugIncolorServicesGraySpace: return 1;
    case plugIncolorServicesHSLSpace: return 3;
    default: return 0;
    }
}

bool ColourEngine::ToRgb(int16_t space, const double* in, double rgb[3]) const
{
    switch (space) {
    case plugIncolorServicesRGBSpace:
        for (int i = 0; i < 3; ++i)
            rgb[i] = in[i];
        break;
    case plugIncolorServicesGraySpace: rgb[0] = rgb[1] = rgb[2] = in[0]; break;
    case plugIncolorServicesCMYKSpace:
        // Ink and black each let through what they don't cover: ink 0.5 with black 0.2 leaves 0.5
        // * 0.8 = 0.4.
        for (int i = 0; i < 3; ++i)
            rgb[i] = (1 - Clamp01(in[i])) * (1 - Clamp01(in[3]));
        break;
    case plugIncolorServicesHSBSpace: HsbToRgb(in[0], Clamp01(in[1]), Clamp01(in[2]), rgb); break;
    case plugIncolorServicesHSLSpace: {
        double l = Clamp01(in[2]), s = Clamp01(in[1]);
        // Rewrites HSL as HSB so that HsbToRgb serves both. With s 0.5 and l 0.4, v is 0.6 and sv
        // is 2 * (1 - 0.4 / 0.6), about 0.667; the channels then run from 0.2 to 0.6, whose middle
        // is 0.4 again.
        double v = l + s * std::min(l, 1 - l);
        double sv = v <= 0 ? 0 : 2 * (1 - l / v);
        HsbToRgb(in[0], sv, v, rgb);
        break;
    }
    case plugIncolorServicesLabSpace: {
        cmsCIELab lab{in[0], in[1], in[2]};
        double out[3];
        cmsDoTransform(static_cast<cmsHTRANSFORM>(labToRgb_), &lab, out, 1);
        for (int i = 0; i < 3; ++i)
            rgb[i] = out[i];
        break;
    }
    default: return false;
    }
    // The RGB and grey cases copy their input unclamped, and a Lab colour may lie outside sRGB, so
    // the range is enforced here for every space.
    for (int i = 0; i < 3; ++i)
        rgb[i] = Clamp01(rgb[i]);
    return true;
}

bool ColourEngine::FromRgb(int16_t space, const double rgbIn[3], double* out) const
{
    double rgb[3] = {Clamp01(rgbIn[0]), Clamp01(rgbIn[1]), Clamp01(rgbIn[2])};
    const double mx = std::max({rgb[0], rgb[1], rgb[2]});
    const double mn = std::min({rgb[0], rgb[1], rgb[2]});
    switch (space) {
    case plugIncolorServicesRGBSpace:
        for (int i = 0; i < 3; ++i)
            out[i] = rgb[i];
        return true;
    // The weights add up to 1, so white stays 1 and a grey keeps its value.
    case plugIncolorServicesGraySpace: out[0] = 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; return true;
    case plugIncolorServicesCMYKSpace: {
        // Takes as much black as the brightest channel allows, which leaves at least one ink at 0.
        // For 0.4, 0.6, 0.8 black is 0.2 and the inks are 0.5, 0.25 and 0. Pure black has k 1 and
        // would divide by zero, so its inks are set to 0.
        double k = 1 - mx;
        out[3] = k;
        for (int i = 0; i < 3; ++i)
            out[i] = k >= 1 ? 0 : (1 - rgb[i] - k) / (1 - k);
        return true;
    }
    case plugIncolorServicesHSBSpace:
        out[0] = Hue(rgb, mx, mn);
        out[1] = mx <= 0 ? 0 : (mx - mn) / mx;
        out[2] = mx;
        return true;
    case plugIncolorServicesHSLSpace: {
        double l = (mx + mn) / 2;
        out[0] = Hue(rgb, mx, mn);
        // At l 0 or 1 the divisor is 0, and black and white have no saturation anyway. For 0.4,
        // 0.6, 0.8 l is 0.6 and the saturation is 0.4 / 0.8 = 0.5.
        out[1] = (l <= 0 || l >= 1) ? 0 : (mx - mn) / (1 - std::fabs(2 * l - 1));
        out[2] = l;
        return true;
    }
    case plugIncolorServicesLabSpace: {
        cmsCIELab lab;
        cmsDoTransform(static_cast<cmsHTRANSFORM>(rgbToLab_), rgb, &lab, 1);
        out[0] = lab.L;
        out[1] = lab.a;
        out[2] = lab.b;
        return true;
    }
    default: return false;
    }
}

namespace {

// Natural values of one colour of image samples, and back.
void SamplesToNatural(int16_t space, const double* s, double m, double* n, bool hueDegrees)
{
    switch (space) {
    case plugIncolorServicesCMYKSpace:
        // Image samples store CMYK inverted: the largest sample means no ink and 0 means full ink.
        for (int i = 0; i < 4; ++i)
            n[i] = 1 - s[i] / m;
        break;
    case plugIncolorServicesLabSpace: {
        // 8-bit a and b are centred on 128 in steps of 1; any other maximum is read on the scale
        // centred on 16384 with 128 steps per unit. So a = 50 is sample 178 or 22784.
        const double centre = m == 255 ? 128 : 16384;
        const double unit = m == 255 ? 1 : 128;
        n[0] = s[0] / m * 100;
        n[1] = (s[1] - centre) / unit;
        n[2] = (s[2] - centre) / unit;
        break;
    }
    case plugIncolorServicesHSBSpace:
    case plugIncolorServicesHSLSpace:
        // Components carry hue in degrees already; image samples spread the full circle over 0..m.
        n[0] = hueDegrees ? s[0] : s[0] / m * 360;
        n[1] = s[1] / m;
        n[2] = s[2] / m;
        break;
    default:
        for (int i = 0; i < ColourEngine::Channels(space); ++i)
            n[i] = s[i] / m;
        break;
    }
}

// Neither rounds nor clamps; the callers do both when they store the result.
void NaturalToSamples(int16_t space, const double* n, double m, double* s, bool hueDegrees)
{
    switch (space) {
    case plugIncolorServicesCMYKSpace:
        for (int i = 0; i < 4; ++i)
            s[i] = (1 - n[i]) * m;
        break;
    case plugIncolorServicesLabSpace: {
        const double centre = m == 255 ? 128 : 16384;
        const double unit = m == 255 ? 1 : 128;
        s[0] = n[0] / 100 * m;
        s[1] = n[1] * unit + centre;
        s[2] = n[2] * unit + centre;
        break;
    }
    case plugIncolorServicesHSBSpace:
    case plugIncolorServicesHSLSpace:
        s[0] = hueDegrees ? n[0] : n[0] / 360 * m;
        // 359.5 and above would round to 360, one past the last degree. It is the same hue as 0,
        // so it wraps there instead of being clamped to 359.
        if (hueDegrees && s[0] >= 359.5)
            s[0] = 0;
        s[1] = n[1] * m;
        s[2] = n[2] * m;
        break;
    default:
        for (int i = 0; i < ColourEngine::Channels(space); ++i)
            s[i] = n[i] * m;
        break;
    }
}

bool Convert(const ColourEngine& e, int16_t src, int16_t dst, const double* in, double* out, double m, bool hue)
{
    const int nin = ColourEngine::Channels(src), nout = ColourEngine::Channels(dst);
    if (nin == 0 || nout == 0)
        return false;
    // Copying skips the trip through RGB, which would cut Lab colours down to the sRGB range.
    if (src == dst) {
        for (int i = 0; i < nin; ++i)
            out[i] = in[i];
        return true;
    }
    double natural[4], rgb[3], result[4];
    SamplesToNatural(src, in, m, natural, hue);
    if (!e.ToRgb(src, natural, rgb) || !e.FromRgb(dst, rgb, result))
        return false;
    NaturalToSamples(dst, result, m, out, hue);
    return true;
}

}  // namespace

bool ColourEngine::ConvertSamples(int16_t srcSpace, int16_t dstSpace, const uint16_t* in, uint16_t* out,
                                  uint16_t maxSample) const
{
    double s[4] = {}, r[4] = {};
    for (int i = 0; i < Channels(srcSpace); ++i)
        s[i] = in[i];
    if (!Convert(*this, srcSpace, dstSpace, s, r, maxSample, false))
        return false;
    // Clamping comes before the cast, since a converted value can fall outside the target's range.
    // The input was read in full before this loop, so in and out may be the same array.
    for (int i = 0; i < Channels(dstSpace); ++i)
        out[i] = static_cast<uint16_t>(std::lround(std::clamp(r[i], 0.0, static_cast<double>(maxSample))));
    return true;
}

bool ColourEngine::ConvertSampleRow(int16_t srcSpace, int16_t dstSpace, const uint16_t* in, uint16_t* out, size_t n,
                                    uint16_t maxSample) const
{
    const int nin = Channels(srcSpace), nout = Channels(dstSpace);
    if (nin == 0 || nout == 0)
        return false;
    const double m = maxSample;
    auto toSample = [m](double v) { return static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, m))); };
    // RGB and CMYK both ways, the steps of Convert written out in the same order.
    if (srcSpace == plugIncolorServicesRGBSpace && dstSpace == plugIncolorServicesCMYKSpace) {
        // The arithmetic must stay in step with Convert, or a row would round differently from
        // single colours. In 8 bits, 51, 153, 204 has k 0.2 and inks 0.75, 0.25 and 0, stored
        // inverted as 64, 191, 255 and black 204.
        for (size_t i = 0; i < n; ++i) {
            double rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = Clamp01(in[4 * i + c] / m);
            const double k = 1 - std::max({rgb[0], rgb[1], rgb[2]});
            for (int c = 0; c < 3; ++c)
                out[4 * i + c] = toSample((1 - (k >= 1 ? 0 : (1 - rgb[c] - k) / (1 - k))) * m);
            out[4 * i + 3] = toSample((1 - k) * m);
        }
        return true;
    }
    if (srcSpace == plugIncolorServicesCMYKSpace && dstSpace == plugIncolorServicesRGBSpace) {
        // Taking 64, 191, 255, 204 back gives 51, 153, 204 again. The fourth output sample is left
        // as it was.
        for (size_t i = 0; i < n; ++i) {
            const double black = 1 - Clamp01(1 - in[4 * i + 3] / m);
            for (int c = 0; c < 3; ++c)
                out[4 * i + c] = toSample(Clamp01((1 - Clamp01(1 - in[4 * i + c] / m)) * black) * m);
        }
        return true;
    }
    if (srcSpace == plugIncolorServicesRGBSpace && dstSpace == plugIncolorServicesGraySpace) {
        for (size_t i = 0; i < n; ++i) {
            double rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = Clamp01(in[4 * i + c] / m);
            out[4 * i] = toSample((0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]) * m);
        }
        return true;
    }
    if (srcSpace == plugIncolorServicesGraySpace && dstSpace == plugIncolorServicesRGBSpace) {
        for (size_t i = 0; i < n; ++i) {
            const uint16_t v = toSample(Clamp01(in[4 * i] / m) * m);
            for (int c = 0; c < 3; ++c)
                out[4 * i + c] = v;
        }
        return true;
    }
    // Beyond this point at least one side is Lab, and the target equals the source only for Lab to
    // Lab.
    if (srcSpace != plugIncolorServicesLabSpace && dstSpace != plugIncolorServicesLabSpace) {
        for (size_t i = 0; i < n; ++i)
            ConvertSamples(srcSpace, dstSpace, in + 4 * i, out + 4 * i, maxSample);
        return true;
    }
    if (srcSpace == dstSpace) {
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < nout; ++c)
                out[4 * i + c] = static_cast<uint16_t>(std::lround(std::clamp<double>(in[4 * i + c], 0.0, m)));
        return true;
    }
    // The same steps as Convert, each over the whole row.
    std::vector<double> rgb(3 * n);
    if (srcSpace == plugIncolorServicesLabSpace) {
        std::vector<cmsCIELab> lab(n);
        for (size_t i = 0; i < n; ++i) {
            double s[4] = {}, natural[4];
            for (int c = 0; c < nin; ++c)
                s[c] = in[4 * i + c];
            SamplesToNatural(srcSpace, s, m, natural, false);
            lab[i] = cmsCIELab{natural[0], natural[1], natural[2]};
        }
        cmsDoTransform(static_cast<cmsHTRANSFORM>(labToRgb_), lab.data(), rgb.data(), static_cast<cmsUInt32Number>(n));
        // Stands in for the clamping at the end of ToRgb, which this branch bypasses by calling
        // the transform itself.
        for (double& v : rgb)
            v = Clamp01(v);
    } else {
        for (size_t i = 0; i < n; ++i) {
            double s[4] = {}, natural[4];
            for (int c = 0; c < nin; ++c)
                s[c] = in[4 * i + c];
            SamplesToNatural(srcSpace, s, m, natural, false);
            ToRgb(srcSpace, natural, &rgb[3 * i]);
        }
    }
    // Four values per colour, so that CMYK fits as a target.
    std::vector<double> result(4 * n);
    if (dstSpace == plugIncolorServicesLabSpace) {
        for (double& v : rgb)
            v = Clamp01(v);
        std::vector<cmsCIELab> lab(n);
        cmsDoTransform(static_cast<cmsHTRANSFORM>(rgbToLab_), rgb.data(), lab.data(), static_cast<cmsUInt32Number>(n));
        for (size_t i = 0; i < n; ++i) {
            result[4 * i] = lab[i].L;
            result[4 * i + 1] = lab[i].a;
            result[4 * i + 2] = lab[i].b;
        }
    } else {
        for (size_t i = 0; i < n; ++i)
            FromRgb(dstSpace, &rgb[3 * i], &result[4 * i]);
    }
    for (size_t i = 0; i < n; ++i) {
        double r[4] = {};
        NaturalToSamples(dstSpace, &result[4 * i], m, r, false);
        for (int c = 0; c < nout; ++c)
            out[4 * i + c] = static_cast<uint16_t>(std::lround(std::clamp(r[c], 0.0, m)));
    }
    return true;
}

bool ColourEngine::ConvertComponents(int16_t srcSpace, int16_t dstSpace, const int16_t* in, int16_t* out) const
{
    double s[4] = {}, r[4] = {};
    for (int i = 0; i < Channels(srcSpace); ++i)
        s[i] = in[i];
    if (!Convert(*this, srcSpace, dstSpace, s, r, 255, true))
        return false;
    const bool hsx = dstSpace == plugIncolorServicesHSBSpace || dstSpace == plugIncolorServicesHSLSpace;
    for (int i = 0; i < Channels(dstSpace); ++i) {
        // Hue is the one component that ends at 359. As an example, RGB 51, 153, 204 to HSB gives
        // hue 200, saturation 0.75 stored as 191, and brightness 204.
        double top = (hsx && i == 0) ? 359 : 255;
        out[i] = static_cast<int16_t>(std::lround(std::clamp(r[i], 0.0, top)));
    }
    return true;
}

}  // namespace fxhost
