// The production module's windows, installed into the host bridge while
// the module loads.
#include "ModuleDialogs.h"

namespace fxsuite {

namespace {

struct InstallWindows {
    InstallWindows()
    {
        SetMessageDialogFactory(&CreateControlMessageBox);
        SetHostDialogFactory(&CreateFilterDialog);
    }
};

InstallWindows gInstallWindows;

}  // namespace

}  // namespace fxsuite
