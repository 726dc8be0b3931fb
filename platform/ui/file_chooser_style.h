// The toolkit's file chooser changes colours at once, without the theme's
// transitions (see file_chooser_style.cpp for why).
#pragma once

namespace Zav::ui {

// Adds the chooser's style rule to the toolkit's default screen, once per
// screen (a toolkit started again has a new one); whether the screen has it.
bool StyleFileChoosers();

}  // namespace Zav::ui
