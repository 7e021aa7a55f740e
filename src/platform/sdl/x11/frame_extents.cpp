// The frame an X window manager puts round a window, asked before the game's window is made
// so that its scale can leave room for the frame: a window manager that offers it
// (_NET_REQUEST_FRAME_EXTENTS) answers for a window not yet shown with the frame it would
// give it. Asked on a short connection of the game's own, with a window of the game's class
// that is never shown.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "clock.h"
#include "x11_window.h"

namespace sdl {

namespace {

// Openbox, xfwm4 and mutter answer within a few milliseconds.
constexpr int answerWaitMs = 200;

struct Xlib {
  ::Display* (*open)(const char*) = XlibFunction<decltype(open)>("XOpenDisplay");
  int (*close)(::Display*) = XlibFunction<decltype(close)>("XCloseDisplay");
  ::Window (*root)(::Display*) = XlibFunction<decltype(root)>("XDefaultRootWindow");
  Atom (*intern)(::Display*, const char*, Bool) = XlibFunction<decltype(intern)>("XInternAtom");
  int (*getProperty)(::Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                     unsigned long*, unsigned char**) = XlibFunction<decltype(getProperty)>("XGetWindowProperty");
  int (*free)(void*) = XlibFunction<decltype(free)>("XFree");
  ::Window (*create)(::Display*, ::Window, int, int, unsigned, unsigned, unsigned, int, unsigned, Visual*,
                     unsigned long, XSetWindowAttributes*) = XlibFunction<decltype(create)>("XCreateWindow");
  int (*destroy)(::Display*, ::Window) = XlibFunction<decltype(destroy)>("XDestroyWindow");
  int (*setClass)(::Display*, ::Window, XClassHint*) = XlibFunction<decltype(setClass)>("XSetClassHint");
  Status (*send)(::Display*, ::Window, Bool, long, XEvent*) = XlibFunction<decltype(send)>("XSendEvent");
  int (*flush)(::Display*) = XlibFunction<decltype(flush)>("XFlush");
  int (*pending)(::Display*) = XlibFunction<decltype(pending)>("XPending");
  int (*next)(::Display*, XEvent*) = XlibFunction<decltype(next)>("XNextEvent");
  int (*connection)(::Display*) = XlibFunction<decltype(connection)>("XConnectionNumber");

  bool Loaded() const {
    return open && close && root && intern && getProperty && free && create && destroy && setClass && send &&
           flush && pending && next && connection;
  }
};

// Up to `count` longs of a property of type `type`; how many there were.
unsigned long ReadLongs(const Xlib& x, ::Display* c, ::Window window, Atom property, Atom type, long* out,
                        unsigned long count) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (x.getProperty(c, window, property, 0, static_cast<long>(count), False, type, &actual, &format, &items,
                    &after, &data) != Success) {
    return 0;
  }
  const bool usable = data && actual == type && format == 32;
  if (usable) std::memcpy(out, data, std::min(items, count) * sizeof(long));
  if (data) x.free(data);
  return usable ? std::min(items, count) : 0;
}

bool Supported(const Xlib& x, ::Display* c, const char* name) {
  long atoms[512];
  const unsigned long count = ReadLongs(x, c, x.root(c), x.intern(c, "_NET_SUPPORTED", False), XA_ATOM, atoms, 512);
  const Atom wanted = x.intern(c, name, False);
  for (unsigned long i = 0; i < count; ++i) {
    if (static_cast<Atom>(atoms[i]) == wanted) return true;
  }
  return false;
}

// The frame's four sides once the window manager has written them on the window.
bool AwaitExtents(const Xlib& x, ::Display* c, ::Window probe, Atom extents, long sides[4]) {
  const int64_t giveUp = NowMs() + answerWaitMs;
  for (;;) {
    while (x.pending(c) > 0) {
      XEvent event;
      x.next(c, &event);
      if (event.type == PropertyNotify && event.xproperty.atom == extents) {
        return ReadLongs(x, c, probe, extents, XA_CARDINAL, sides, 4) == 4;
      }
    }
    const int64_t left = giveUp - NowMs();
    if (left <= 0) return false;
    pollfd socket{x.connection(c), POLLIN, 0};
    if (poll(&socket, 1, static_cast<int>(left)) < 0) return false;
  }
}

}  // namespace

bool x11::NewWindowFrame(int& width, int& height) {
  const Xlib x;
  if (!x.Loaded()) return false;
  ::Display* c = x.open(nullptr);
  if (!c) return false;
  long sides[4] = {};  // left, right, top, bottom
  bool known = false;
  if (Supported(x, c, "_NET_REQUEST_FRAME_EXTENTS")) {
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const ::Window probe = x.create(c, x.root(c), 0, 0, 1, 1, 0, CopyFromParent, InputOutput, nullptr,
                                    CWEventMask, &attributes);
    // The class the game's window has (SDL's, from the program's start), in case the window
    // manager frames windows by their class.
    const char* named = SDL_getenv("SDL_VIDEO_X11_WMCLASS");
    std::string name = named ? named : "quendrel";
    XClassHint hint{name.data(), name.data()};
    x.setClass(c, probe, &hint);
    const Atom extents = x.intern(c, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = x.intern(c, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    x.send(c, x.root(c), False, SubstructureNotifyMask | SubstructureRedirectMask, &request);
    x.flush(c);
    known = AwaitExtents(x, c, probe, extents, sides);
    x.destroy(c, probe);
  }
  x.close(c);
  if (!known || sides[0] < 0 || sides[1] < 0 || sides[2] < 0 || sides[3] < 0) return false;
  width = static_cast<int>(sides[0] + sides[1]);
  height = static_cast<int>(sides[2] + sides[3]);
  return true;
}

}  // namespace sdl
