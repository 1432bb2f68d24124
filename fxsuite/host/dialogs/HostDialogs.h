// The two windows the host bridge opens, each made by one factory: the
// control library's message box and the main filter dialog. A module that
// has other windows installs its own factories while it loads; without
// them the module's built-in ones serve.
#pragma once

#include "fxplugin.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

class wxWindow;

namespace fxsuite {

class DynamicParametersHostIPM;
class IPMHostFilterRegistry;

// A modal window: made, shown once with ShowModal, then destroyed by its maker's caller.
class ModalDialog {
public:
    virtual ~ModalDialog() = default;
    // The result id the window ended with.
    virtual int32_t ShowModal() = 0;
};

// Styles of the message box.
enum : int32_t {
    kMessageStyleOk = 0,          // OK: 5100
    kMessageStyleOkNotAgain = 1,  // OK and a "not again" check box: 5113 when ticked
};

using MessageDialogFactory = std::unique_ptr<ModalDialog> (*)(wxWindow* parent, const wxString& title,
                                                              const wxString& message, int32_t style);
using HostDialogFactory = std::unique_ptr<ModalDialog> (*)(wxWindow* parent, DynamicParametersHostIPM* parameters,
                                                           FilterRecord* record, IPMHostFilterRegistry* registry);

// Null restores the built-in factory.
void SetMessageDialogFactory(MessageDialogFactory factory);
void SetHostDialogFactory(HostDialogFactory factory);

std::unique_ptr<ModalDialog> CreateMessageDialog(wxWindow* parent, const wxString& title, const wxString& message,
                                                 int32_t style);
std::unique_ptr<ModalDialog> CreateHostDialog(wxWindow* parent, DynamicParametersHostIPM* parameters,
                                              FilterRecord* record, IPMHostFilterRegistry* registry);

// The built-in ones. The message box shows a window when a display can be
// had and otherwise prints its text on standard error and answers OK. The
// filter dialog is not part of this build: it says so on standard error
// and answers cancel, so nothing is rendered or written back.
std::unique_ptr<ModalDialog> CreateBuiltinMessageDialog(wxWindow* parent, const wxString& title,
                                                        const wxString& message, int32_t style);
std::unique_ptr<ModalDialog> CreateBuiltinHostDialog(wxWindow* parent, DynamicParametersHostIPM* parameters,
                                                     FilterRecord* record, IPMHostFilterRegistry* registry);

}  // namespace fxsuite
