// The colour chooser the host shows for a module's colour pick: the window
// system's own, in the toolkit the module's dialog already runs.
#pragma once

#include <array>
#include <string>

namespace fxhost {

enum class ChooserAnswer { Picked, Cancelled, NoDisplay };

// Shows the chooser over the module's modal window, starting at `rgb`
// (0..255 each), and puts the picked colour there. Called on the thread of
// the module's dialog. NoDisplay when no window of the toolkit is shown in
// this process: then nothing can be asked.
ChooserAnswer ChooseColourOnScreen(const std::string& title, std::array<int, 3>* rgb);

}  // namespace fxhost
