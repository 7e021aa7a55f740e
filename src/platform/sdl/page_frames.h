// The frames of the game in a web page, driven by the page's animation callback: a page
// cannot wait in a loop of its own, it is called at each refresh of the display. The web
// folder gives it (web/page.cpp); a build without that folder has no page to run in.
#pragma once

// Called once by the page's main (src/shell/browser_main.cpp), after StartPlatform and
// StartUp, in place of the desktop's loop: runs `frame` whenever a game frame is due, 60
// times a second on the game's schedule, never while the application is suspended (a hidden
// tab, a page without focus). When `frame` gives false the program ends with status 0. Does
// not return: main's stack goes and the page calls back.
[[noreturn]] void RunFramesInPage(bool (*frame)());
