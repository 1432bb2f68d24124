/*
 * Draws a tone histogram into an off-screen bitmap and copies that bitmap to the window on paint.
 * Parameter values go into the HistogramModel, which holds the bins, the scale, the percentages
 * and the current view; an accepted value, a view change, a click that toggles the view or a
 * resize then rebuilds the bitmap through Redraw. Redraw lays down background and baseline, then
 * the columns, then the band indicators of the luminance view, because each step paints over the
 * one before. The paint handler itself rebuilds the picture only while none exists.
 */
#include "HistogramDisplay.h"

#include "ui/controls/values/ParamValueRecords.h"
#include "ui/controls/values/ValueControl.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <algorithm>
#include <vector>

namespace fxsuite {

namespace {

constexpr int kFillStart = 24;
constexpr int kFillEnd = 255;
constexpr int kOutline = 200;
const wxColour kBaselineColour(48, 48, 48);
const wxColour kIndicatorRed(255, 0, 0);
const wxColour kIndicatorGreen(0, 255, 0);
constexpr double kStripShare = 0.3;
constexpr double kTickShare = 0.06;
constexpr int kFontPixels = 11;

// The arrays a view shows.
std::vector<int> ShownArrays(int view)
{
    // Views 0 to 2 are one less than their array numbers, since array 0 is luminance: view 0 shows
    // array 1. A number without a case, 3 included, shows luminance.
    switch (view) {
    case 0: return {HistogramModel::kRed};
    case 1: return {HistogramModel::kGreen};
    case 2: return {HistogramModel::kBlue};
    case HistogramModel::kColourView: return {HistogramModel::kRed, HistogramModel::kGreen, HistogramModel::kBlue};
    default: return {HistogramModel::kLuminance};
    }
}

wxColour ArrayColour(int array, int c)
{
    switch (array) {
    case HistogramModel::kRed: return wxColour(c, 0, 0);
    case HistogramModel::kGreen: return wxColour(0, c, 0);
    case HistogramModel::kBlue: return wxColour(0, 0, c);
    default: return wxColour(c, c, c);
    }
}

// "a.b.RedIntegral" gives "RedIntegral", and a name without a dot comes back whole.
std::string LastPart(const wxString& name)
{
    const std::string text = name.ToStdString(wxConvUTF8);
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? text : text.substr(dot + 1);
}

}  // namespace

HistogramDisplay::HistogramDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int left,
                                   int top, int right, int bottom, const wxValidator& validator)
    : left_(left), top_(top), right_(right), bottom_(bottom)
{
    // With this style wx erases nothing before a paint event; the picture covers the whole client
    // area, so nothing is left undrawn and nothing flickers.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, wxNO_BORDER, validator, "HistogramDisplay");
    SetMinSize(size);
    if (parent)
        SetBackgroundColour(parent->GetBackgroundColour());
    // Needs the client size, so it comes after Create. It is taken once: 100 pixels of height give
    // a strip of 30, and a later resize changes only the graph above it.
    stripHeight_ = static_cast<int>(kStripShare * GetClientSize().y);
    font_ = ControlFont(GetFont(), kFontPixels);

    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK,
          wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW,
          wxEVT_MOUSEWHEEL})
        Bind(type, &HistogramDisplay::HandleMouse, this);
    Bind(wxEVT_PAINT, &HistogramDisplay::HandlePaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &HistogramDisplay::HandleSize, this);
}

// A band name takes a number first and a text second; a histogram is tried last and under whatever
// name it arrives. False, with no redraw, means that no reading fitted or that the model refused
// the histogram.
bool HistogramDisplay::SetParamValue(const wxString& name, int type, const void* value)
{
    const ParamValueIn in(type, value);
    const int band = HistogramModel::BandOfName(LastPart(name));
    if (double percent = 0; band >= 0 && in.ReadDouble(percent)) {
        model_.SetPercent(band, percent);
    } else if (wxString text; band >= 0 && in.ReadText(text)) {
        model_.SetText(band, text.ToStdString(wxConvUTF8));
    } else if (const HistogramData* data = nullptr; in.ReadHistogram(data) && data) {
        if (!model_.SetHistogram(*data, computeIntegrals_))
            return false;
    } else {
        return false;
    }
    Redraw();
    return true;
}

bool HistogramDisplay::GetParamValue(const wxString& name, int type, void* out)
{
    // Only doubles can be read back; another type is refused before out is touched.
    if (type != kValueDouble)
        return false;
    const int band = HistogramModel::BandOfName(name.ToStdString(wxConvUTF8));
    if (band >= 0)
        ParamValueOut(type, out).WriteDouble(model_.Percent(band));
    return true;
}

void HistogramDisplay::SetView(int view)
{
    model_.SetView(view);
    Redraw();
}

// With a client height of 100, a strip of 30 and a bottom margin of 5 the baseline is row 65.
int HistogramDisplay::Baseline() const { return GetClientSize().y - stripHeight_ - bottom_; }

// A value equal to the scale reaches the top margin, and a larger one goes above it, even to a
// negative row. With baseline 65 and graph height 60, half the scale gives row 35. The scale is a
// divisor here, so callers must make sure it is not 0.
int HistogramDisplay::ColumnTop(int array, int column, int baseline, int graphHeight, int graphWidth) const
{
    const double v = model_.ColumnValue(array, column, graphWidth);
    return static_cast<int>(baseline - graphHeight * v / model_.Scale());
}

void HistogramDisplay::Redraw()
{
    const wxSize size = GetClientSize();
    // A bitmap needs a positive size; an empty window keeps its earlier picture.
    if (size.x <= 0 || size.y <= 0)
        return;
    picture_ = wxBitmap(size.x, size.y, 24);
    const int baseline = Baseline();
    const int graphHeight = baseline - top_;
    const int graphWidth = size.x - right_ - left_;
    {
        // The inner block ends the memory DC's life, which releases the bitmap before DrawColumns
        // converts it to an image.
        wxMemoryDC dc(picture_);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetPen(wxPen(kBaselineColour));
        dc.DrawLine(left_, baseline, size.x - right_, baseline);
    }
    // Guards the division by the scale in ColumnTop and the one by the width in ColumnValue.
    // Margins wider than the window make graphWidth negative.
    if (model_.Scale() != 0 && graphWidth > 0)
        DrawColumns(picture_, baseline, graphHeight, graphWidth);
    if (model_.View() == HistogramModel::kLuminanceView) {
        wxMemoryDC dc(picture_);
        DrawIndicators(dc, baseline, graphHeight);
    }
    // Only queues a paint event; HandlePaint does the copying.
    Refresh();
}

// The fills go through pixel memory, where the colour view can OR its
// columns together; the outlines are drawn over them afterwards.
void HistogramDisplay::DrawColumns(wxBitmap& picture, int baseline, int graphHeight, int graphWidth) const
{
    const std::vector<int> arrays = ShownArrays(model_.View());
    const bool combine = model_.View() == HistogramModel::kColourView;
    // The top rows are worked out once, so that fills and outlines follow exactly the same shape.
    std::vector<std::vector<int>> tops(arrays.size(), std::vector<int>(static_cast<size_t>(graphWidth)));
    for (size_t a = 0; a < arrays.size(); ++a) {
        for (int i = 0; i < graphWidth; ++i)
            tops[a][static_cast<size_t>(i)] = ColumnTop(arrays[a], i, baseline, graphHeight, graphWidth);
    }

    wxImage image = picture.ConvertToImage();
    unsigned char* pixels = image.GetData();
    const int width = image.GetWidth(), height = image.GetHeight();
    // Fills one pixel column from row from down to the row above the baseline, clipped to the
    // image because tops may lie outside it. Pixels are three bytes each, row after row: in a
    // picture 100 wide, x 5 of row 2 starts at byte 615.
    const auto column = [&](int x, int from, const wxColour& colour, bool orInto) {
        if (x < 0 || x >= width)
            return;
        for (int y = std::max(from, 0); y < std::min(baseline, height); ++y) {
            unsigned char* p =
                pixels + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
            const unsigned char rgb[3] = {colour.Red(), colour.Green(), colour.Blue()};
            for (int k = 0; k < 3; ++k)
                p[k] = orInto ? static_cast<unsigned char>(p[k] | rgb[k]) : rgb[k];
        }
    };
    for (int i = 0; i < graphWidth; ++i) {
        // Brightness climbs from left to right: of 200 columns, column 0 gets 24, column 100 gets
        // 139 and the last one 253.
        const int c = static_cast<int>(kFillStart + (static_cast<double>(i) / graphWidth) * (kFillEnd - kFillStart));
        if (combine) {
            // OR needs a black ground, or the background colour would mix into the result. The
            // area is cleared up to the tallest of the three columns; then red 139 and green 139
            // combine to yellow where they overlap.
            int highest = baseline;
            for (const auto& t : tops)
                highest = std::min(highest, t[static_cast<size_t>(i)]);
            column(i, highest, *wxBLACK, false);
        }
        for (size_t a = 0; a < arrays.size(); ++a)
            column(i, tops[a][static_cast<size_t>(i)], ArrayColour(arrays[a], c), combine);
    }
    picture = wxBitmap(image, 24);

    wxMemoryDC dc(picture);
    for (size_t a = 0; a < arrays.size(); ++a) {
        dc.SetPen(wxPen(ArrayColour(arrays[a], kOutline)));
        // Starts at 1 because each segment joins a column to the one before it. Arrays drawn later
        // cover earlier outlines where they cross.
        for (int i = 1; i < graphWidth; ++i)
            dc.DrawLine(i - 1, tops[a][static_cast<size_t>(i - 1)], i, tops[a][static_cast<size_t>(i)]);
    }
}

void HistogramDisplay::DrawIndicators(wxDC& dc, int baseline, int graphHeight) const
{
    const wxSize size = GetClientSize();
    // Pixels per bin, kept fractional: a graph 192 pixels wide gives 0.75.
    const double w = (size.x - right_ - left_) / static_cast<double>(HistogramModel::kBins);
    const int d = static_cast<int>(size.x * kTickShare);
    const int top = baseline + 5, middle = baseline + 15, bottom = baseline + 25;
    dc.SetFont(font_);
    const int half = font_.GetPointSize() / 2;
    // The band's own bins drawn again in its colour; nothing to draw while
    // there is no scale.
    const auto bins = [&](int first, int last) {
        if (model_.Scale() == 0)
            return;
        for (int k = first; k <= last; ++k) {
            const int x = static_cast<int>(k * w + left_);
            // The same height formula as ColumnTop, but with the plain bin count in place of an
            // interpolated value.
            const int y =
                static_cast<int>(baseline - graphHeight * static_cast<double>(model_.Bin(0, k)) / model_.Scale());
            dc.DrawLine(x, y, x, baseline);
        }
    };
    const auto text = [&](int band, int x, int row, bool endsAt) {
        const wxString label = wxString::FromUTF8(model_.Text(band));
        // With endsAt the text is shifted left by its own width, so it ends at x instead of
        // starting there.
        const int tx = endsAt ? x - dc.GetTextExtent(label).x : x;
        dc.DrawText(label, tx, row - half);
    };

    const struct Indicator {
        int band;
        // Position in bins, which may be fractional: at 0.75 pixels per bin, 245.5 lands 184
        // pixels right of the left margin.
        double at;
        wxColour colour;
        int row;
        int reach;  // tick line length, negative to the left
    } indicators[] = {
        {HistogramModel::kDarkest, 3, kIndicatorRed, bottom, d},
        {HistogramModel::kDark, 13, kIndicatorGreen, middle, 2 * d},
        {HistogramModel::kBrightest, 252, kIndicatorRed, bottom, -d},
        {HistogramModel::kBright, 245.5, kIndicatorGreen, middle, -2 * d},
    };
    for (const Indicator& indicator : indicators) {
        const int x = static_cast<int>(left_ + indicator.at * w);
        // This pen also serves the bins call at the end of the round, so it has to be selected
        // before that.
        dc.SetPen(wxPen(indicator.colour));
        dc.SetTextForeground(indicator.colour);
        dc.DrawLine(x, top, x, indicator.row);
        dc.DrawLine(x, indicator.row, x + indicator.reach, indicator.row);
        if (indicator.reach > 0)
            text(indicator.band, x + indicator.reach + 2, indicator.row, false);
        else
            text(indicator.band, x + indicator.reach - 2, indicator.row, true);
        const HistogramModel::BandRange range = HistogramModel::kBandRanges[static_cast<size_t>(indicator.band)];
        bins(range.first, range.last);
    }
}

void HistogramDisplay::HandleMouse(wxMouseEvent& event)
{
    // The model changes state only for a press at or above the baseline, so other events cost no
    // redraw.
    if (event.LeftDown() && model_.Click(event.GetY(), Baseline()))
        Redraw();
    event.Skip();
}

void HistogramDisplay::HandlePaint(wxPaintEvent&)
{
    wxBufferedPaintDC dc(this);
    if (!picture_.IsOk())
        Redraw();
    // Still not valid when the client area is empty, as Redraw then returns early.
    if (picture_.IsOk())
        dc.DrawBitmap(picture_, 0, 0);
}

void HistogramDisplay::HandleSize(wxSizeEvent& event)
{
    event.Skip();
    // The picture has the client size, so a new size needs a new picture.
    Redraw();
}

}  // namespace fxsuite
