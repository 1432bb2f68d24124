// Window system without a display, for tests. Windows are records with a
// raster canvas each; a modal dialog runs from a scripted message queue
// (with paint messages sent whenever a window has something to repaint);
// message boxes, file and colour choosers answer from scripts and log
// their calls; bitmaps come from an in-memory registry of named images.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RasterCanvas.h"
#include "fxplatform/RasterImage.h"
#include "fxplatform/Platform.h"

namespace singlefx {

class HeadlessPlatform final : public Platform {
public:
    // What a modal dialog answers when the script ran out before it ended.
    static constexpr intptr_t kRanDryResult = -2;

    struct MessageBoxCall {
        HWindow owner;
        std::string text;
        std::string caption;
    };
    struct FileDialogCall {
        HWindow owner;
        FileDialogMode mode;
        std::string filter;
        std::string proposed;
    };

    HeadlessPlatform();
    ~HeadlessPlatform() override;

    // ---- set-up ----------------------------------------------------------
    void DefineTemplate(const std::string& name, int32_t width, int32_t height);
    void AddBitmap(const std::string& name, RasterImage image);
    void SetScreenSize(PixelSize size) { screen_ = size; }

    // ---- script ----------------------------------------------------------
    // Messages go to the innermost running modal dialog, or to a given window.
    void Post(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0, HWindow target = nullptr);
    void PostMouse(uint32_t message, int32_t x, int32_t y, HWindow target = nullptr)
    {
        Post(message, 0, PackPoint(x, y), target);
    }
    void PostKey(uint32_t virtualKey) { Post(kMsgKeyDown, virtualKey); }
    void PostCommand(uintptr_t id) { Post(kMsgCommand, id); }
    // Runs a step of the test itself at this point of the script.
    void PostCall(std::function<void()> call);
    // Delivers the next scripted steps (and due paints) until the script is
    // empty; for modeless windows outside any modal loop.
    void Pump();
    size_t PendingSteps() const { return script_.size(); }
    bool RanDry() const { return ranDry_; }

    void AnswerMessageBox(int32_t answer) { messageBoxAnswers_.push_back(answer); }
    void AnswerFileDialog(std::optional<std::string> path) { fileAnswers_.push_back(path); }
    void AnswerColour(std::optional<Colour> colour) { colourAnswers_.push_back(colour); }

    // ---- inspection ------------------------------------------------------
    const std::vector<MessageBoxCall>& MessageBoxes() const { return messageBoxes_; }
    const std::vector<FileDialogCall>& FileDialogs() const { return fileDialogs_; }
    HWindow TopModal() const { return modal_.empty() ? nullptr : modal_.back(); }
    // Every window created so far, in order of creation.
    std::vector<HWindow> Windows() const;
    RasterCanvas* CanvasOf(HWindow window);
    const std::string* TemplateOf(HWindow window) const;
    bool IsStyleCleared(HWindow window) const;
    bool IsVisible(HWindow window) const;
    bool IsDestroyed(HWindow window) const;
    HWindow Capture() const { return capture_; }
    int32_t PaintCount(HWindow window) const;
    size_t LiveBitmapCount() const { return liveBitmaps_.size(); }
    // The registry name a loaded bitmap came from.
    std::string NameOf(HBitmap bitmap) const;

    // ---- Platform --------------------------------------------------------
    intptr_t DialogBoxParam(const char* templateName, HWindow owner, DialogProc proc, void* param) override;
    HWindow CreateDialogParam(const char* templateName, HWindow owner, DialogProc proc, void* param) override;
    bool EndDialog(HWindow window, intptr_t result) override;
    bool DestroyWindow(HWindow window) override;
    void ShowWindow(HWindow window) override;
    bool MoveWindow(HWindow window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint) override;
    bool GetWindowRect(HWindow window, PixelRect& rect) override;
    void ClearStyle(HWindow window) override;
    void SetWindowText(HWindow window, const char* text) override;
    std::string GetWindowText(HWindow window) override;
    void InvalidateRect(HWindow window, const PixelRect* rect, bool erase) override;
    bool GetUpdateRect(HWindow window, PixelRect& rect) override;
    void SetCapture(HWindow window) override { capture_ = window; }
    void ReleaseCapture() override { capture_ = nullptr; }
    PixelSize ScreenSize() override { return screen_; }
    Canvas* BeginPaint(HWindow window) override;
    void EndPaint(HWindow window) override;
    Canvas* GetDC(HWindow window) override;
    void ReleaseDC(HWindow window, Canvas* canvas) override;
    HBitmap LoadBitmap(const char* name) override;
    bool HasBitmap(const char* name) override;
    PixelSize BitmapSize(HBitmap bitmap) override;
    void DeleteBitmap(HBitmap bitmap) override;
    int32_t MessageBox(HWindow owner, const char* text, const char* caption) override;
    bool ChooseFile(HWindow owner, FileDialogMode mode, const char* filter, std::string& path) override;
    bool ChooseColour(HWindow owner, Colour& colour) override;
    uint32_t MapVirtualKeyToChar(uint32_t virtualKey) override { return StandardVirtualKeyToChar(virtualKey); }

private:
    struct Window;
    struct Step {
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        HWindow target;
        std::function<void()> call;
    };

    Window* Find(HWindow window) const;
    HWindow Create(const char* templateName, HWindow owner, DialogProc proc, bool modal);
    void PaintDue();
    void Deliver(Step& step);

    std::map<std::string, PixelSize> templates_;
    std::map<std::string, RasterImage> bitmaps_;
    std::map<const RasterImage*, std::pair<std::unique_ptr<RasterImage>, std::string>> liveBitmaps_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<HWindow> modal_;
    std::deque<Step> script_;
    std::vector<int32_t> messageBoxAnswers_;
    std::vector<std::optional<std::string>> fileAnswers_;
    std::vector<std::optional<Colour>> colourAnswers_;
    std::vector<MessageBoxCall> messageBoxes_;
    std::vector<FileDialogCall> fileDialogs_;
    HWindow capture_ = nullptr;
    PixelSize screen_{1280, 1024};
    bool ranDry_ = false;
};

}  // namespace singlefx
