// The bands of a frame handed straight to the game's X window (XPutImage): the window's
// pixels then live in the X server alone. Apart from the rest of the backend: SDL's
// window-system header brings Xlib's names along.
#include <memory>

#include "band_sink.h"
#include "x11_window.h"

namespace sdl {

namespace {

using PutImage = int (*)(::Display*, Drawable, GC, XImage*, int, int, int, int, unsigned, unsigned);
using ErrorHandler = int (*)(::Display*, XErrorEvent*);

// The X protocol's number for PutImage: an error of one is a band the server refused.
constexpr unsigned char putImageRequest = 72;

class X11Bands final : public BandSink {
 public:
  ~X11Bands() override {
    if (image_) {
      image_->data = nullptr;  // the bands' pixels are the frame list's
      image_->f.destroy_image(image_);
    }
    if (gc_ && freeGc_) freeGc_(x_.connection, gc_);
  }

  // False where the window cannot take the game's pixels as they are (its depth, its
  // pixel size, where it keeps each colour).
  bool Open(SDL_Window* window, int red, int green, int blue) {
    if (!X11WindowOf(window, x_)) return false;
    auto attributes = XlibFunction<Status (*)(::Display*, ::Window, XWindowAttributes*)>("XGetWindowAttributes");
    auto createImage = XlibFunction<XImage* (*)(::Display*, Visual*, unsigned, int, int, char*, unsigned,
                                                unsigned, int, int)>("XCreateImage");
    auto createGc = XlibFunction<GC (*)(::Display*, Drawable, unsigned long, XGCValues*)>("XCreateGC");
    freeGc_ = XlibFunction<int (*)(::Display*, GC)>("XFreeGC");
    put_ = XlibFunction<PutImage>("XPutImage");
    flush_ = XlibFunction<int (*)(::Display*)>("XFlush");
    auto setErrors = XlibFunction<ErrorHandler (*)(ErrorHandler)>("XSetErrorHandler");
    if (!attributes || !createImage || !createGc || !freeGc_ || !put_ || !flush_ || !setErrors) return false;
    XWindowAttributes seen{};
    if (!attributes(x_.connection, x_.window, &seen) || !seen.visual) return false;
    const Visual& visual = *seen.visual;
    if (visual.red_mask != 0xFFul << red || visual.green_mask != 0xFFul << green ||
        visual.blue_mask != 0xFFul << blue || (seen.depth != 24 && seen.depth != 32)) {
      return false;
    }
    image_ = createImage(x_.connection, seen.visual, static_cast<unsigned>(seen.depth), ZPixmap, 0, nullptr, 1, 1,
                         32, 0);
    if (!image_ || image_->bits_per_pixel != 32) return false;
    // The bands are in this machine's byte order; Xlib turns them round for a server of the other.
    const uint32_t one = 1;
    image_->byte_order = *reinterpret_cast<const unsigned char*>(&one) == 1 ? LSBFirst : MSBFirst;
    gc_ = createGc(x_.connection, x_.window, 0, nullptr);
    if (!gc_) return false;
    if (!chained) {
      chained = true;
      earlier = setErrors(BandRefused);
    }
    return true;
  }

  bool Take(const uint32_t* pixels, int pitch, const PixelBox& box) override {
    if (refused) return false;
    image_->width = box.right - box.left;
    image_->height = box.bottom - box.top;
    image_->bytes_per_line = pitch * 4;
    image_->data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
    put_(x_.connection, x_.window, gc_, image_, 0, 0, box.left, box.top, static_cast<unsigned>(image_->width),
         static_cast<unsigned>(image_->height));
    image_->data = nullptr;
    return !refused;
  }

  void Show() override { flush_(x_.connection); }

  // Set by the error handler: the server refused a band (short of memory, say).
  static bool refused;

 private:
  // A refused band turns the bands off; the frames then go SDL's way (the bands already on
  // their way are refused as well, and taken no further). Any other error is for whoever
  // handled errors before.
  static int BandRefused(::Display* connection, XErrorEvent* error) {
    if (error && error->request_code == putImageRequest) {
      refused = true;
      return 0;
    }
    return earlier ? earlier(connection, error) : 0;
  }
  static inline bool chained = false;
  static inline ErrorHandler earlier = nullptr;

  X11Window x_;
  XImage* image_ = nullptr;
  GC gc_ = nullptr;
  int (*freeGc_)(::Display*, GC) = nullptr;
  PutImage put_ = nullptr;
  int (*flush_)(::Display*) = nullptr;
};

bool X11Bands::refused = false;

}  // namespace

BandSink* x11::MakeBands(SDL_Window* window, int red, int green, int blue) {
  auto made = std::make_unique<X11Bands>();
  return made->Open(window, red, green, blue) ? made.release() : nullptr;
}

bool x11::BandsRefused() { return X11Bands::refused; }

}  // namespace sdl
