// window_probe [--maximise] [TITLE]: what Windows says of the top-level window with that
// caption ("Varnhold: Quendrel" when none is given), one fact a line:
//   class NAME            the window class
//   outer X Y             the outer top-left corner, frame included
//   client X Y W H        the client area on the screen
//   desktop W H           the desktop's size
//   styles WORD...        caption sysmenu minimise maximise thickframe popup, those it has
//   zoomed 0|1
// Ends with status 1, printing "window none", when no such window exists. With --maximise
// it prints nothing but asks the window to maximise, as a click on its maximise box does.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int next = 1;
  const bool maximise = next < argc && std::strcmp(argv[next], "--maximise") == 0;
  if (maximise) ++next;
  const char* title = next < argc ? argv[next] : "Varnhold: Quendrel";
  HWND window = FindWindowA(nullptr, title);
  if (!window) {
    std::printf("window none\n");
    return 1;
  }
  if (maximise) return PostMessageA(window, WM_SYSCOMMAND, SC_MAXIMIZE, 0) ? 0 : 1;
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  RECT outer{}, client{}, desktop{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  GetWindowRect(GetDesktopWindow(), &desktop);
  const DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));

  std::printf("class %s\n", name);
  std::printf("outer %ld %ld\n", outer.left, outer.top);
  std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
  std::printf("desktop %ld %ld\n", desktop.right, desktop.bottom);
  std::printf("styles");
  const struct {
    DWORD bit;
    const char* word;
  } styles[] = {{WS_CAPTION, "caption"},       {WS_SYSMENU, "sysmenu"},
                {WS_MINIMIZEBOX, "minimise"},  {WS_MAXIMIZEBOX, "maximise"},
                {WS_THICKFRAME, "thickframe"}, {WS_POPUP, "popup"}};
  for (const auto& s : styles) {
    if ((style & s.bit) == s.bit) std::printf(" %s", s.word);
  }
  std::printf("\nzoomed %d\n", IsZoomed(window) ? 1 : 0);
  return 0;
}
