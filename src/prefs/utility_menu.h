// The utility menu: colours, hot key, explosion rate and scroll rate; the settings file is
// written when it closes.
#pragma once

namespace prefs {

void RunUtilityMenu();
// The utility's screen after a dialog.
void RedrawUtilityScreen();

}  // namespace prefs
