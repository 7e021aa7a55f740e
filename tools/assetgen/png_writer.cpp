/*
 * Checks the pixel buffer, hands it to libpng row by row and turns each way of failing into a
 * sentence for the caller. libpng reports errors by jumping, so the encoding sits in a function of
 * its own that ends in true or false, while its caller owns the file and the libpng structures and
 * releases them on either outcome.
 */
#include "png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace {

// Only plain data crosses libpng's longjmp.
struct PngWrite {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  char message[160] = {};
};

// During encoding the jump lands in Encode's setjmp. The text is copied first, as it is read after
// libpng's structures are gone.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* write = static_cast<PngWrite*>(png_get_error_ptr(png));
  std::snprintf(write->message, sizeof write->message, "%s", message ? message : "libpng error");
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Keeps no object with a destructor here, since a jump would skip it; strings and vectors stay in
// WritePng.
bool Encode(PngWrite& w, int width, int height, int channels, const uint8_t* bytes) {
  if (setjmp(png_jmpbuf(w.png))) return false;
  png_init_io(w.png, w.file);
  png_set_compression_level(w.png, 9);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
               8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(w.png, w.info);
  for (int row = 0; row < height; ++row)
    png_write_row(w.png, bytes + static_cast<size_t>(row) * width * channels);
  png_write_end(w.png, w.info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<uint8_t>& bytes, std::string& error) {
  if ((channels != 3 && channels != 4) || width <= 0 || height <= 0 ||
      bytes.size() != static_cast<size_t>(width) * height * channels) {
    error = path + ": pixel data does not match " + std::to_string(width) + " x " +
            std::to_string(height);
    return false;
  }
  PngWrite w;
  w.file = std::fopen(path.c_str(), "wb");
  if (!w.file) {
    error = path + ": cannot create the file";
    return false;
  }
  w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, Fail, IgnoreWarning);
  if (w.png) w.info = png_create_info_struct(w.png);
  bool ok = w.png && w.info && Encode(w, width, height, channels, bytes.data());
  png_destroy_write_struct(&w.png, &w.info);
  // Buffered bytes may reach the disk only now, so a full disk can first show as a failed close.
  bool closed = std::fclose(w.file) == 0;
  if (!ok) {
    error = path + ": " + (w.message[0] ? w.message : "out of memory");
    return false;
  }
  if (!closed) {
    error = path + ": could not finish writing";
    return false;
  }
  return true;
}
