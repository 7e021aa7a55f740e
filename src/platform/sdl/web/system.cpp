// A web page as the game's window system: SDL's "emscripten" video driver, its window the
// page's canvas.
#include "page.h"
#include "window_system.h"

namespace sdl {

extern const WindowSystem webSystem;
const WindowSystem webSystem{
    .driver = "emscripten",
    .canvasInPage = true,
    .displayOpened = page::DisplayOpened,
};

}  // namespace sdl
