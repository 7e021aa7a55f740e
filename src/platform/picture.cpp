// PNG decoding to 8-bit RGBA through libpng, masking and strip cutting.
#include "picture.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Everything libpng's callbacks reach is plain data: a longjmp out of libpng passes over
// no destructor.
struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Next byte to hand to libpng; it never passes size, which keeps the subtraction in
  // ReadFromMemory from wrapping.
  size_t offset = 0;
  png_uint_32 height = 0;
  bool readingRows = false;
  // Tells the deliberate jump out of ReadFromMemory from an error, as both land in the same
  // setjmp.
  bool rowsDone = false;
  bool outOfMemory = false;
  char message[160] = {};
};

// libpng's error callback, which must not return. The text is copied into the reader, cut to fit,
// and control jumps to the setjmp of ReadHeader or ReadImage, whichever was set last. Running out
// of memory is known only by its text, and DecodePng turns that flag into bad_alloc.
[[noreturn]] void Fail(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
  std::snprintf(reader->message, sizeof reader->message, "%s", message ? message : "corrupt PNG");
  reader->outOfMemory = message && std::strcmp(message, "Out of memory") == 0;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Once the last row is in, libpng goes on to inflate whatever image data is left, only to
// check it: gigabytes of zeros can hide in a small file. That is not read; the chunks after
// the rows are checked without it (CheckChunksAfterRows).
bool EveryRowIsIn(png_structp png, const PngReader& reader) {
  // Height is still 0 while the header is read, so without this flag the row test below would hold
  // at once (0 >= 0) and end the read early.
  if (!reader.readingRows) return false;
  // An interlaced picture is done when its passes, 0 to 6, are used up; any other when its row
  // number reaches the height.
  return png_get_current_pass_number(png) >= 7 || png_get_current_row_number(png) >= reader.height;
}

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
  if (EveryRowIsIn(png, *reader)) {
    reader->rowsDone = true;
    png_longjmp(png, 1);
  }
  if (length > reader->size - reader->offset) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->offset, length);
  reader->offset += length;
}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  bool hasAlpha = false;
};

// Reads up to the image data and sets the transforms to 8-bit RGBA.
bool ReadHeader(PngReader& r, PngHeader& header) {
  // Comes back here with a nonzero value when Fail jumps. Only plain locals live in this function,
  // so the jump skips no destructor.
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r, ReadFromMemory);
  // DecodePng has already checked the 8 signature bytes and starts offset after them.
  png_set_sig_bytes(r.png, 8);
  // The side limit is ours, so that an oversized header is reported as such.
  png_set_user_limits(r.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  png_read_info(r.png, r.info);

  header.width = png_get_image_width(r.png, r.info);
  header.height = png_get_image_height(r.png, r.info);
  if (header.width > static_cast<png_uint_32>(maxPictureSide) ||
      header.height > static_cast<png_uint_32>(maxPictureSide)) {
    std::snprintf(r.message, sizeof r.message, "too large: %u x %u",
                  static_cast<unsigned>(header.width), static_cast<unsigned>(header.height));
    return false;
  }
  int colourType = png_get_color_type(r.png, r.info);
  header.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                    png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0;

  // Palette and low-depth grey become 8 bits a channel, and a tRNS chunk becomes an alpha channel.
  // A 16-bit grey row of 10 pixels, for instance, is cut to 10 bytes, widened to 30 as RGB and to
  // 40 with the 0xff filler.
  png_set_expand(r.png);
  png_set_strip_16(r.png);
  if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(r.png);
  if (!header.hasAlpha) png_set_filler(r.png, 0xff, PNG_FILLER_AFTER);
  png_set_interlace_handling(r.png);
  png_read_update_info(r.png, r.info);

  // DecodePng gives each row exactly width * 4 bytes, so a longer row would be written past its
  // place.
  if (png_get_rowbytes(r.png, r.info) != static_cast<size_t>(header.width) * 4) {
    std::snprintf(r.message, sizeof r.message, "unsupported PNG layout");
    return false;
  }
  return true;
}

bool ReadImage(PngReader& r, png_bytep* rows) {
  // The reader belongs to the caller, so its fields keep their values across the jump; true here
  // means the rows were complete when reading stopped.
  if (setjmp(png_jmpbuf(r.png))) return r.rowsDone;
  r.readingRows = true;
  png_read_image(r.png, rows);
  return true;
}

// PNG stores its integers high byte first: 0, 0, 1, 2 gives 258. Each byte is widened before the
// shift so that the top one cannot reach an int's sign bit.
uint32_t Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Once the rows are read, what follows them is walked chunk by chunk rather than decoded.
// The file must still be whole up to its IEND, and no critical chunk that libpng has not
// finished checking may be damaged.
bool CheckChunksAfterRows(PngReader& r) {
  for (size_t at = 8;;) {
    // A chunk takes at least 12 bytes: length, type and CRC, 4 each. This test also keeps the
    // subtraction in the next one from wrapping.
    if (r.size - at < 12) break;
    const size_t length = Big32(r.data + at);
    if (length > r.size - at - 12) break;
    const uint8_t* type = r.data + at + 4;
    const size_t end = at + 12 + length;
    // A capital first letter marks a critical chunk: 'I' (0x49) lacks bit 0x20, 't' (0x74) has it.
    const bool critical = (type[0] & 0x20) == 0;
    // Chunks that end at or before offset were consumed by libpng. One it left half read is
    // checked again from its start.
    if (end > r.offset && critical) {
      // The CRC covers the type and the data but not the length field.
      const auto crc = static_cast<uint32_t>(crc32(0, type, static_cast<uInt>(4 + length)));
      if (crc != Big32(r.data + end - 4)) {
        std::snprintf(r.message, sizeof r.message, "%.4s: CRC error",
                      reinterpret_cast<const char*>(type));
        return false;
      }
    }
    // Bytes after IEND are not looked at.
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at = end;
  }
  std::snprintf(r.message, sizeof r.message, "truncated");
  return false;
}

class ReaderGuard {
 public:
  explicit ReaderGuard(PngReader& r) : r_(r) {}
  // Runs on every way out of DecodePng, bad_alloc included. The info pointer is null if its
  // creation failed, and is then not passed.
  ~ReaderGuard() { png_destroy_read_struct(&r_.png, r_.info ? &r_.info : nullptr, nullptr); }
  ReaderGuard(const ReaderGuard&) = delete;
  ReaderGuard& operator=(const ReaderGuard&) = delete;

 private:
  PngReader& r_;
};

bool IsMask(const uint8_t* p, uint8_t red, uint8_t green, uint8_t blue) {
  return p[0] == red && p[1] == green && p[2] == blue;
}

}  // namespace

// On failure out keeps its old contents and error says why; lack of memory is thrown instead. The
// picture is built in a local and moved out only when the trailing chunks have passed too.
bool DecodePng(const uint8_t* data, size_t size, Pixels& out, std::string& error) {
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
    error = "not a PNG file";
    return false;
  }
  PngReader r;
  r.data = data;
  r.size = size;
  r.offset = 8;
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, Fail, IgnoreWarning);
  if (!r.png) throw std::bad_alloc();
  ReaderGuard guard(r);
  r.info = png_create_info_struct(r.png);
  if (!r.info) throw std::bad_alloc();

  PngHeader header;
  if (!ReadHeader(r, header)) {
    if (r.outOfMemory) throw std::bad_alloc();
    error = r.message;
    return false;
  }

  Pixels pixels;
  pixels.width = static_cast<int>(header.width);
  pixels.height = static_cast<int>(header.height);
  pixels.hasAlpha = header.hasAlpha;
  r.height = header.height;
  pixels.rgba.resize(static_cast<size_t>(header.width) * header.height * 4);
  std::vector<png_bytep> rows(header.height);
  // These pointers go into rgba's storage, so it must not be resized until the rows are read.
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.rgba.data() + y * header.width * 4;

  if (!ReadImage(r, rows.data()) || !CheckChunksAfterRows(r)) {
    if (r.outOfMemory) throw std::bad_alloc();
    error = r.message;
    return false;
  }
  out = std::move(pixels);
  return true;
}

// Makes pixels of exactly the given colour transparent, then gives each the average colour of its
// opaque neighbours. A picture with its own alpha is left alone.
void MaskPixels(Pixels& pixels, uint8_t red, uint8_t green, uint8_t blue) {
  if (pixels.hasAlpha) return;
  const int w = pixels.width;
  const int h = pixels.height;
  uint8_t* rgba = pixels.rgba.data();
  // Alpha first, so that the colours given to transparent pixels below never count as
  // neighbours of other transparent pixels.
  for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
    rgba[i + 3] = IsMask(rgba + i, red, green, blue) ? 0 : 255;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
      if (p[3] != 0) continue;
      unsigned sum[3] = {0, 0, 0};
      unsigned count = 0;
      // The 3 x 3 block is cut off at the picture's edges. Its centre is transparent and so skips
      // itself, and since only opaque pixels are read and only transparent ones written, working
      // in place is sound.
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
          const uint8_t* n = rgba + (static_cast<size_t>(ny) * w + nx) * 4;
          if (n[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += n[c];
          ++count;
        }
      }
      // Rounded down: reds of 10 and 21 give 15. With no opaque neighbour the pixel turns black.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(count ? sum[c] / count : 0);
    }
  }
}

// Cells are numbered from 0, left to right and then down. In a 100 x 64 picture with 32 x 32 cells
// there are 3 across and 2 down; cell 4 starts at 32, 32, and the last 4 columns belong to no
// cell.
bool CutStrip(const Pixels& picture, int cellWidth, int cellHeight, int firstCell, int cells,
              std::vector<Pixels>& out, std::string& error) {
  if (cellWidth < 1 || cellHeight < 1 || firstCell < 0 || cells < 0) {
    error = "bad strip: cells of " + std::to_string(cellWidth) + " x " +
            std::to_string(cellHeight) + " from " + std::to_string(firstCell) + ", " +
            std::to_string(cells) + " of them";
    return false;
  }
  const int across = picture.width / cellWidth;
  const int down = picture.height / cellHeight;
  const int64_t has = static_cast<int64_t>(across) * down;
  const int64_t needs = static_cast<int64_t>(firstCell) + cells;
  // Also covers a picture smaller than one cell: it has 0 cells, so only a request for none from
  // cell 0 passes, and the loop that divides by across does not run.
  if (needs > has) {
    error = "needs " + std::to_string(needs) + " cells of " + std::to_string(cellWidth) + " x " +
            std::to_string(cellHeight) + ", has " + std::to_string(has);
    return false;
  }
  std::vector<Pixels> frames(static_cast<size_t>(cells));
  const size_t cellRow = static_cast<size_t>(cellWidth) * 4;
  for (int i = 0; i < cells; ++i) {
    const int cell = firstCell + i;
    const int left = (cell % across) * cellWidth;
    const int top = (cell / across) * cellHeight;
    Pixels& frame = frames[static_cast<size_t>(i)];
    frame.width = cellWidth;
    frame.height = cellHeight;
    frame.hasAlpha = picture.hasAlpha;
    frame.rgba.resize(cellRow * cellHeight);
    for (int y = 0; y < cellHeight; ++y) {
      // Source rows are a whole picture width apart, while the frame's rows are packed at cellRow
      // bytes.
      const uint8_t* from =
          picture.rgba.data() + ((static_cast<size_t>(top) + y) * picture.width + left) * 4;
      std::memcpy(frame.rgba.data() + y * cellRow, from, cellRow);
    }
  }
  out = std::move(frames);
  return true;
}
