// The window display's own settings, beside the graphics layer.
#pragma once

#include <string>

#include "graphics.h"

namespace kest::gfx {

// The name a scene program's window is titled with: the scene's own name ("CUT1"),
// whatever name it was started by. Without it the window carries the name it was
// started by.
void set_program_title(const char* title);

// The title of the window a window display has open, as the window system has it;
// empty for any other display, or while no window is open.
std::string window_title(const Presenter& presenter);

// Where the window module is looked for: beside the program's own executable.
std::string window_module_path();

}  // namespace kest::gfx
