// Chooses one of a few values by pictures: the current choice is a small
// button at the end of a captioned line; pressing it opens a popup with one
// picture per value, and releasing over a picture chooses its value.
#pragma once

#include <string>
#include <vector>

#include "SkinLabel.h"
#include "SkinPanel.h"
#include "SkinPopupList.h"
#include "SkinPressButton.h"
#include "SkinSlider.h"

namespace singlefx {

struct SkinPictureSelectorSetup {
    SkinPlace place;
    HWindow window = nullptr;
    const HBitmap* normals = nullptr;   // one per entry
    const HBitmap* presseds = nullptr;  // one per entry
    int32_t* slot = nullptr;
    const int32_t* values = nullptr;  // one per entry
    int32_t* changedFlag = nullptr;
    int32_t count = 0;
    SkinFace face;
    const char* popupTemplate = nullptr;  // the dialog template the popup opens from
    int32_t linkCount = 0;
    SkinChangeCallback changeCallback = nullptr;
    void* callbackUser = nullptr;
};

class SkinPictureSelector : public SkinPanel {
public:
    explicit SkinPictureSelector(const SkinPictureSelectorSetup& setup);

    void Reset() override;
    HWindow GetWindow() const override { return window; }
    int32_t OnPaint(int32_t ex, int32_t ey, void* data, int32_t code) override;
    int32_t OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code) override;
    virtual int32_t OnInit(int32_t ex, int32_t ey, void* data, int32_t code);

    // Shows the entry of the value and stores it; a value of no entry leaves
    // the selector without a choice button.
    void SelectValue(int32_t value, int32_t notify);
    // Draws the choice button into the dialog at once.
    void RepaintChoiceButton();
    // Stores the control as link number index (1..link count); answers index.
    int32_t Link(int32_t index, SkinControl* control);
    int32_t GetValue() const { return slot != nullptr ? *slot : 0; }

    static int32_t OpenPopup(void* user1, int32_t x, int32_t y, void* data, int32_t code, void* user2);
    static intptr_t PopupProc(HWindow popup, uint32_t message, uintptr_t wParam, intptr_t lParam);

    HWindow window;
    SkinPopupList* popupList = nullptr;
    SkinPressButton* choiceButton = nullptr;
    std::string popupTemplate;
    std::string caption;  // also the popup's title
    int32_t* slot;
    std::vector<SkinControl*> links;  // the selector first
    SkinChangeCallback changeCallback;
    void* callbackUser;
    // Where the press that opens the popup went down, in the selector's
    // coordinates.
    int32_t pressX = 0;
    int32_t pressY = 0;

private:
    // A choice button showing the entry, added to the selector.
    void BuildChoiceButton(const SkinImageButton* entry);
    void RemoveChoiceButton();
};

}  // namespace singlefx
