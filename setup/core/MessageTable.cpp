/*
 * Keeps the installer's message texts in one constant array and looks them up by number, leaving
 * the "#" placeholders in place for the caller to fill.
 */
#include "MessageTable.h"

#include <array>

namespace setup {

namespace {

// Order matters here: number n stands at index n - 1, so kMsgCopyFailed (13) is the text at index
// 12.
constexpr std::array<const char*, 14> kTexts = {
    "Error!",
    "Warning!",
    "Select custom folder",
    "Check the applications for which you'd like to install",
    "Copyright \xC2\xA9 Tamsell. All rights reserved.",
    "Are you sure you want to cancel installation?",
    "Cancel?",
    "The custom directory you specified does not exist.\nDo you want to continue without installing to this "
    "directory?",
    "You have not specified any folders.",
    "Completed!",
    "The installation has completed.\nDo you want to exit the installation program?",
    "Subdirectory #d could not be created.",
    "The file #f could not be copied.\nError: #e",
    "The file #f could not be copied.\nError unknown: #e",
};

}  // namespace

std::string MessageText(int number)
{
    // Checked before the subtraction, since 0 would otherwise turn into a huge unsigned index.
    if (number < 1 || number > static_cast<int>(kTexts.size()))
        return {};
    return kTexts[static_cast<std::size_t>(number - 1)];
}

}  // namespace setup
