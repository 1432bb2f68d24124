// A control-point area built by the builder under an effect's panel, over a
// child list and a parameter set of its own, for the window tests and the
// real-input tests alike.
#pragma once

#include "host/filterlist/ControlPointType.h"
#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/dialog/controlpoints/ControlPointGroups.h"
#include "ui/dialog/controlpoints/IPMHostFilterControlPointArea.h"
#include "ui/dialog/builder/testing/window/BuilderHarness.h"

#include <memory>
#include <vector>

namespace fxsuite {
namespace areatest {

// The fixture joins a builder, one child list and one parameter set, so that points added through
// groups_ reach the area that Build finds under the panel. SetUp has to finish before Build, since
// the builder is handed the addresses of the members filled there. TearDown takes the panel down
// while the list, the parameters and the localization table still exist.
inline const wxString kAreaEffect = "qvr3::Vignette";

class AreaHarness : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateLocalizationTable("en", "US", false);
        LoadBuiltinLocalizationTexts();
        Frame()->SetClientSize(420, 620);
        types_["selection"] = GetSelectionControlPointType();
        lists_.push_back(&list_);
        builder_ = std::make_unique<IPMHostXMLBuilder>(&sink_,
                                                       wxCommandEventHandler(buildertest::CallbackSink::OnControlEvent),
                                                       &names_, &params_, &lists_, &ids_);
        builder_->SetControlPointAreaFactory(MakeControlPointArea);
        filter_.className = kAreaEffect;
        filter_.list = &list_;
        filter_.types = &types_;
        filter_.bounds = wxRect(0, 0, 400, 300);
        filter_.imageSize = wxSize(400, 300);
        // Empty hooks are enough here; groups_ works on the same params_ the builder was given.
        groups_ = std::make_unique<ControlPointGroups>(params_, wxFont(), ControlPointHooks{});
    }
    void TearDown() override
    {
        // Null when Build made no panel or when a test has destroyed it; such a test must also set
        // the pointer to null, or it would be destroyed twice.
        if (panel_ != nullptr)
            panel_->Destroy();
        panel_ = nullptr;
        WaitUntilIdle();
        GuiTest::TearDown();
        DestroyLocalizationTable();
    }

    // The effect's panel with the area under it; null when none was built.
    IPMHostFilterControlPointArea* Build()
    {
        builder_->Load(buildertest::Description(R"(<row><control><histogram name="hist"/></control></row>)"),
                       kAreaEffect);
        panel_ = builder_->BuildPanel(Frame(), 0, kAreaEffect);
        // Unloading ahead of the null check covers both outcomes.
        builder_->Unload();
        if (panel_ == nullptr)
            return nullptr;
        panel_->SetSize(Frame()->GetClientSize());
        panel_->Layout();
        WaitUntilIdle();
        // The cast gives null both for a missing window and for one of another class.
        return dynamic_cast<IPMHostFilterControlPointArea*>(wxWindow::FindWindowByName("ControlPointArea", panel_));
    }

    buildertest::CallbackSink sink_;
    IdNameMap names_;
    WindowIdAllocator ids_;
    DynamicParametersHostIPM params_;
    PreviewChildObjectList list_{1, kAreaEffect};
    std::vector<PreviewChildObjectList*> lists_;
    ControlPointTypeMap types_;
    ControlPointFilter filter_;
    std::unique_ptr<ControlPointGroups> groups_;
    // Declared after the maps and lists whose addresses it receives, so it is destroyed before
    // them.
    std::unique_ptr<IPMHostXMLBuilder> builder_;
    wxPanel* panel_ = nullptr;
};

}  // namespace areatest
}  // namespace fxsuite
