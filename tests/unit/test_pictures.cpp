// PNG decoding, masking, strips and picture loads, on PNGs written here with libpng.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "hostile_files.h"
#include "png_fixtures.h"
#include "temp_folder.h"
#include "backend.h"
#include "picture.h"
#include "platform.h"

// The backend's part, here for the whole unit test program: a load that cannot go on ends
// the test's process as it ends the game's.
void StopWithError(const std::string& what) {
  // The out-of-memory tests below match this whole line and the exit code 1, so the prefix, the
  // newline and the code are all part of what they check.
  std::fprintf(stderr, "quendrel: %s\n", what.c_str());
  std::exit(1);
}

namespace {

// Filled by NoteLoad. The test that registers NoteLoad clears this first, so what it compares are
// its own loads only.
std::vector<std::string> notedLoads;
void NoteLoad(const std::string& path, int flags) {
  notedLoads.push_back(path + " " + std::to_string(flags));
}

// Decodes a file that is expected to be good. A failure is recorded with the decoder's reason but
// does not stop the test, and the pixels come back as DecodePng left them.
Pixels Decoded(const Bytes& file) {
  Pixels pixels;
  std::string error;
  EXPECT_TRUE(DecodePng(file.data(), file.size(), pixels, error)) << error;
  return pixels;
}

// A PNG to write and what decoding it must give: rgba holds four bytes a pixel, left to right and
// then down, and hasAlpha tells whether the file carries any transparency of its own.
struct ColourCase {
  const char* name;
  PngFile file;
  bool hasAlpha;
  Bytes rgba;
};

// Builds one small picture per pixel format. Fields a case does not set keep PngFile's defaults,
// so a case names only what makes it different.
std::vector<ColourCase> ColourCases() {
  std::vector<ColourCase> cases;
  {
    PngFile f;
    f.width = 3;
    f.colourType = PNG_COLOR_TYPE_PALETTE;
    f.bitDepth = 4;
    f.palette = {{10, 20, 30}, {40, 50, 60}, {255, 0, 255}};
    // Four-bit indices are packed with the high half of a byte first: 0x12 gives 1 and 2, 0x00
    // gives 0 and half a byte of padding.
    f.rows = {{0x12, 0x00}};  // indices 1, 2, 0
    cases.push_back({"palette", f, false, {40, 50, 60, 255, 255, 0, 255, 255, 10, 20, 30, 255}});
    // The first case took a copy of f, so changing f here affects only the second. The two alphas
    // belong to entries 0 and 1; entry 2 has none and stays opaque. Pixels 1, 2, 0 therefore get
    // alpha 0, 255, 128.
    f.paletteAlpha = {128, 0};
    cases.push_back(
        {"palette with tRNS", f, true, {40, 50, 60, 0, 255, 0, 255, 255, 10, 20, 30, 128}});
  }
  {
    PngFile f;
    f.width = 8;
    f.colourType = PNG_COLOR_TYPE_GRAY;
    f.bitDepth = 1;
    // The highest bit is the leftmost pixel.
    f.rows = {{0b10110000}};
    Bytes rgba;
    for (int bit : {1, 0, 1, 1, 0, 0, 0, 0}) {
      uint8_t v = bit ? 255 : 0;
      rgba.insert(rgba.end(), {v, v, v, 255});
    }
    cases.push_back({"1-bit gray", f, false, rgba});
  }
  {
    PngFile f;
    f.width = 4;
    f.colourType = PNG_COLOR_TYPE_GRAY;
    f.bitDepth = 2;
    // The four pixels are 0, 1, 2 and 3. Each is scaled by 85 so that the largest two-bit value
    // reaches 255.
    f.rows = {{0b00011011}};
    cases.push_back({"2-bit gray", f, false,
                     {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}});
  }
  {
    PngFile f;
    f.width = 2;
    f.bitDepth = 16;
    // Samples are two bytes, high byte first, and only the high byte is kept: 0x1234 becomes 0x12.
    // 0x00FF must become 0x00, which tells dropping the low byte from scaling with rounding, where
    // it would become 1.
    f.rows = {{0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0x80, 0x7F, 0xFF}};
    cases.push_back({"16-bit RGB", f, false, {0x12, 0xAB, 0xFF, 255, 0x00, 0x80, 0x7F, 255}});
  }
  {
    PngFile f;
    f.width = 2;
    f.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    f.rows = {{100, 50, 200, 255}};
    cases.push_back({"gray with alpha", f, true, {100, 100, 100, 50, 200, 200, 200, 255}});
  }
  {
    PngFile f;
    f.width = 2;
    f.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // The second pixel is fully transparent yet keeps its colour 1, 2, 3: colours are not
    // multiplied by alpha.
    f.rows = {{255, 0, 255, 255, 1, 2, 3, 0}};
    cases.push_back({"RGBA", f, true, {255, 0, 255, 255, 1, 2, 3, 0}});
  }
  {
    PngFile f;
    f.width = 2;
    f.rows = {{1, 2, 3, 4, 5, 6}};
    // The fields are index, red, green, blue and gray, so the colour 1, 2, 3 is the transparent
    // one. It matches the first pixel and not the second.
    f.transparent = png_color_16{0, 1, 2, 3, 0};
    cases.push_back({"RGB with tRNS", f, true, {1, 2, 3, 0, 4, 5, 6, 255}});
  }
  {
    PngFile f;
    // Five is the smallest side at which all seven passes of PNG interlacing hold pixels: the
    // second pass starts at column 4 and the third at row 4.
    f.width = 5;
    f.height = 5;
    f.interlaced = true;
    Bytes rgba;
    for (int y = 0; y < 5; ++y) {
      Bytes row;
      for (int x = 0; x < 5; ++x) {
        // Blue runs from 0 to 24 without repeating, so a pixel put in the wrong place by a pass
        // shows up in the comparison.
        uint8_t r = static_cast<uint8_t>(x * 40), g = static_cast<uint8_t>(y * 40),
                b = static_cast<uint8_t>(x + y * 5);
        row.insert(row.end(), {r, g, b});
        rgba.insert(rgba.end(), {r, g, b, 255});
      }
      f.rows.push_back(row);
    }
    cases.push_back({"interlaced RGB", f, false, rgba});
  }
  return cases;
}

TEST(DecodePng, EveryColourTypeBecomesEightBitRgba) {
  for (const ColourCase& c : ColourCases()) {
    SCOPED_TRACE(c.name);
    Pixels p = Decoded(WritePng(c.file));
    EXPECT_EQ(p.width, c.file.width);
    EXPECT_EQ(p.height, c.file.height);
    EXPECT_EQ(p.hasAlpha, c.hasAlpha);
    EXPECT_EQ(p.rgba, c.rgba);
  }
}

TEST(DecodePng, RejectsWhatIsNotAPng) {
  const Bytes png = WriteRgb(1, 1, {1, 2, 3});
  Bytes wrongSignature = png;
  // Byte 1 is the P of the signature; the rest of the file stays good, so the signature alone must
  // cause the refusal.
  wrongSignature[1] = 'Q';
  // Nothing at all, fewer bytes than a signature, and a full-length file with a bad one must all
  // give the same message.
  for (const Bytes& file : {Bytes{}, Bytes{'h', 'e', 'l', 'l', 'o'}, wrongSignature}) {
    Pixels p;
    std::string error;
    EXPECT_FALSE(DecodePng(file.data(), file.size(), p, error));
    EXPECT_EQ(error, "not a PNG file");
  }
}

// The limit holds for each side by itself: 8193 x 1 is refused although it has few pixels. The
// last case has a pixel count that does not fit in 32 bits, and must still be reported with its
// true size.
TEST(DecodePng, RejectsAnOversizedHeaderBeforeReadingPixels) {
  struct Case {
    uint32_t width, height;
    const char* error;
  } cases[] = {
      {9000, 9000, "too large: 9000 x 9000"},
      {8193, 1, "too large: 8193 x 1"},
      {1, 8193, "too large: 1 x 8193"},
      {2000000, 2000000, "too large: 2000000 x 2000000"},
  };
  for (const Case& c : cases) {
    Bytes file = WriteHeaderOnly(c.width, c.height);
    Pixels p;
    std::string error;
    EXPECT_FALSE(DecodePng(file.data(), file.size(), p, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(DecodePng, AcceptsTheLargestSide) {
  PngFile f;
  f.width = maxPictureSide;
  f.colourType = PNG_COLOR_TYPE_GRAY;
  f.rows = {Bytes(maxPictureSide, 7)};
  Pixels p = Decoded(WritePng(f));
  EXPECT_EQ(p.width, maxPictureSide);
  // The index is that of the last pixel's red byte, so the row must have been decoded to its very
  // end. The gray value 7 is copied to red.
  EXPECT_EQ(p.rgba[4 * (maxPictureSide - 1)], 7);
}

// Makes a 24 x 24 picture of noise, the same on every run because the seed is fixed. Noise hardly
// compresses, which leaves plenty of image data to cut or damage. The top byte of the seed is used
// because the low bits of such a generator repeat after a few steps.
Bytes NoisyPicture() {
  Bytes rgb;
  uint32_t seed = 12345;
  for (int i = 0; i < 24 * 24 * 3; ++i) {
    seed = seed * 1103515245u + 12345u;
    rgb.push_back(static_cast<uint8_t>(seed >> 24));
  }
  return WriteRgb(24, 24, rgb);
}

TEST(DecodePng, RejectsEveryTruncation) {
  const Bytes whole = NoisyPicture();
  // The cut stops one byte short of the whole file, so even a file that lacks just the last
  // checksum byte must be refused.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    Pixels p;
    std::string error;
    ASSERT_FALSE(DecodePng(whole.data(), cut, p, error)) << "cut at " << cut;
    // A signature is 8 bytes long; with fewer the file cannot be told to be a PNG, and from 8 on
    // it is one that ends too soon.
    EXPECT_EQ(error, cut < 8 ? "not a PNG file" : "truncated") << "cut at " << cut;
  }
}

// A PNG chunk with its length and checksum.
// A black RGB picture whose compressed image data goes on past its rows with `extraGiB`
// GiB of zeros. Each mebibyte of them is deflated on its own after a full flush, so one
// compressed mebibyte, repeated, makes them all.
Bytes PngWithEndlessImageData(int width, int height, int extraGiB) {
  // Zeroed fields make zlib use its own allocator; deflateInit needs them set before it is called.
  z_stream z{};
  deflateInit(&z, 9);
  Bytes compressed;
  auto deflateZeros = [&](size_t count, int flush) {
    // The output has room for all the input compressed plus what a flush adds, so a single deflate
    // call takes everything and no loop is needed.
    Bytes zeros(count, 0), out(deflateBound(&z, static_cast<uLong>(count)) + 64);
    z.next_in = zeros.data();
    z.avail_in = static_cast<uInt>(count);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    // avail_out is the room left over, so this trims the buffer to the bytes written.
    out.resize(out.size() - z.avail_out);
    return out;
  };
  // Each row is a filter byte and three bytes a pixel, all zero: no filter, black. For 16 x 16
  // that is 16 * 49 = 784 bytes. This call must come first, because the stream's header goes out
  // with it and must not be part of the piece that is repeated.
  compressed = deflateZeros(static_cast<size_t>(height) * (1 + 3 * width), Z_FULL_FLUSH);
  const Bytes mebibyte = deflateZeros(1 << 20, Z_FULL_FLUSH);
  // A GiB is 1024 of the pieces, so 48 GiB takes 49152 copies.
  for (int i = 0; i < extraGiB * 1024; ++i) {
    compressed.insert(compressed.end(), mebibyte.begin(), mebibyte.end());
  }
  // Finishing with no input yields just the stream's closing block and checksum.
  const Bytes end = deflateZeros(0, Z_FINISH);
  compressed.insert(compressed.end(), end.begin(), end.end());
  deflateEnd(&z);

  return HandMadePng(PngHeader(static_cast<uint32_t>(width), static_cast<uint32_t>(height)),
                     compressed);
}

TEST(DecodePng, ReadsImageDataOnlyAsFarAsItsRowsNeed) {
  // 48 GiB of zeros past the rows: inflating them all would take the better part of a minute.
  const Bytes file = PngWithEndlessImageData(16, 16, 48);
  // Deflate shrinks zeros about a thousandfold, so 48 GiB fits in under 64 MiB, the largest file
  // size that the picture loads further down accept.
  ASSERT_LT(file.size(), size_t{64} << 20);
  const auto started = std::chrono::steady_clock::now();
  Pixels p = Decoded(file);
  // The bound is wide, so that a slow machine passes while inflating everything should not.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_EQ(p.width, 16);
  EXPECT_EQ(p.height, 16);
  Bytes black;
  for (int i = 0; i < 16 * 16; ++i) black.insert(black.end(), {0, 0, 0, 255});
  EXPECT_EQ(p.rgba, black);
}

TEST(DecodePng, WhatFollowsTheRowsMustStillBeWholeAndUndamaged) {
  // Two IDAT chunks: libpng has all the rows from the first, the second is never inflated.
  const Bytes whole = WriteRgb(4, 4, Bytes(48, 200));
  // 8 bytes of signature and 25 of IHDR: length 4, type 4, data 13, checksum 4.
  const size_t idat = 33;  // the signature and IHDR come first
  // A chunk's length is four bytes, high byte first. The two low ones are enough here, as the data
  // of a 4 x 4 picture is far below 65536 bytes.
  const size_t idatLength = static_cast<size_t>(whole[idat + 2]) << 8 | whole[idat + 3];
  const Bytes secondIdat = PngChunk("IDAT", {1, 2, 3, 4, 5, 6});
  const Bytes text = PngChunk("tEXt", {'a', 0, 'b'});
  // Past the first IDAT: its data and the 12 bytes of length, type and checksum around it.
  const size_t iend = idat + 12 + idatLength;
  // Keeps the file up to the end of its first IDAT, drops the IEND that followed, and appends the
  // given chunks. A case that wants an IEND has to pass one.
  auto with = [&](const std::vector<Bytes>& after) {
    Bytes file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(iend));
    for (const Bytes& chunk : after) file.insert(file.end(), chunk.begin(), chunk.end());
    return file;
  };
  const Bytes iendChunk = PngChunk("IEND", {});
  Bytes damagedIdat = secondIdat;
  // Data starts at byte 8 of a chunk, so this flips a bit of the third data byte. The stored
  // checksum stays as it was and no longer matches.
  damagedIdat[10] ^= 1;
  Bytes damagedText = text;
  // Byte 9 is the second data byte, the zero between keyword and text.
  damagedText[9] ^= 1;
  // A bad checksum is fatal in image data even when the rows are complete, but not in a text
  // chunk, which the picture does not depend on. A missing IEND or a cut chunk counts as
  // truncation.
  struct Case {
    const char* name;
    Bytes file;
    const char* error;  // nullptr: decodes
  } cases[] = {
      {"more image data and text", with({secondIdat, text, iendChunk}), nullptr},
      {"a damaged text chunk, which libpng would drop", with({damagedText, iendChunk}), nullptr},
      {"damaged image data past the rows", with({damagedIdat, iendChunk}), "IDAT: CRC error"},
      {"no IEND", with({secondIdat}), "truncated"},
      {"a chunk running past the end", with({Bytes(secondIdat.begin(), secondIdat.end() - 2)}),
       "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixels p;
    std::string error;
    EXPECT_EQ(DecodePng(c.file.data(), c.file.size(), p, error), c.error == nullptr) << error;
    if (c.error) {
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(p.rgba[0], 200);
    }
  }
}

TEST(DecodePng, RejectsCorruptionWithLibpngsReason) {
  const Bytes whole = NoisyPicture();
  // The bytes hit are the first letter of the IHDR type, the high byte of the height, the middle
  // of the image data, and its end, just before the last IDAT's checksum.
  for (size_t at : {size_t{12}, size_t{20}, whole.size() / 2, whole.size() - 20}) {
    Bytes damaged = whole;
    damaged[at] ^= 0x5A;
    Pixels p;
    std::string error;
    EXPECT_FALSE(DecodePng(damaged.data(), damaged.size(), p, error)) << "byte " << at;
    // The reason differs with the byte that was damaged, so only its presence is checked.
    EXPECT_FALSE(error.empty());
  }
}

// Builds a picture from three bytes a pixel, adding alpha 255. rgb must hold width * height * 3
// bytes. hasAlpha keeps its default, which matters because MaskPixels leaves a picture with alpha
// untouched.
Pixels Opaque(int width, int height, const Bytes& rgb) {
  Pixels p;
  p.width = width;
  p.height = height;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    p.rgba.insert(p.rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 255});
  }
  return p;
}

// Copies out the four bytes of one pixel. x and y must lie inside the picture, as nothing checks
// them: in a picture 3 wide, (2, 1) starts at byte (3 + 2) * 4 = 20.
Bytes PixelAt(const Pixels& p, int x, int y) {
  auto at = p.rgba.begin() + (y * p.width + x) * 4;
  return Bytes(at, at + 4);
}

TEST(MaskPixels, ExactMaskColourTakesTheTruncatedMeanOfItsOtherNeighbours) {
  // A magenta centre, a magenta corner, and a near-magenta that is not the mask colour.
  Pixels p = Opaque(3, 3, {255, 0, 255,  10, 20, 30,   11, 21, 31,
                           12, 22, 32,   255, 0, 255,  255, 0, 254,
                           13, 23, 33,   14, 24, 34,   15, 25, 35});
  MaskPixels(p, 255, 0, 255);
  // Centre: the seven neighbours other than the magenta corner.
  const unsigned red = (10 + 11 + 12 + 255 + 13 + 14 + 15) / 7;
  // The sums are 330, 135 and 449, which divided by 7 and truncated give 47, 19 and 64.
  const unsigned green = (20 + 21 + 22 + 0 + 23 + 24 + 25) / 7;
  const unsigned blue = (30 + 31 + 32 + 254 + 33 + 34 + 35) / 7;
  EXPECT_EQ(PixelAt(p, 1, 1), (Bytes{uint8_t(red), uint8_t(green), uint8_t(blue), 0}));
  // Corner: its clipped block holds (10,20,30), (12,22,32) and the magenta centre.
  EXPECT_EQ(PixelAt(p, 0, 0), (Bytes{11, 21, 31, 0}));
  // One step off in blue is enough to be kept: the mask colour must match exactly. This pixel also
  // counted as a neighbour of the centre.
  EXPECT_EQ(PixelAt(p, 2, 1), (Bytes{255, 0, 254, 255}));
  EXPECT_EQ(PixelAt(p, 1, 0), (Bytes{10, 20, 30, 255}));
}

TEST(MaskPixels, NewColoursOfTransparentPixelsAreNotNeighbours) {
  Pixels p = Opaque(3, 1, {255, 0, 255, 255, 0, 255, 90, 90, 90});
  MaskPixels(p, 255, 0, 255);
  // Pixel 0 has only a masked neighbour and so no colour to take. Were new colours counted, pixel
  // 0 could become 90 from pixel 1, or pixel 1 could become 45, the mean of 0 and 90.
  EXPECT_EQ(PixelAt(p, 0, 0), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(PixelAt(p, 1, 0), (Bytes{90, 90, 90, 0}));
  EXPECT_EQ(PixelAt(p, 2, 0), (Bytes{90, 90, 90, 255}));
}

TEST(MaskPixels, AllMagentaBecomesTransparentBlack) {
  Pixels p = Opaque(2, 2, Bytes(12, 0));
  // Raises red and blue of each black pixel to 255, which makes it magenta; green stays 0 and
  // alpha 255.
  for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = p.rgba[i + 2] = 255;
  MaskPixels(p, 255, 0, 255);
  EXPECT_EQ(p.rgba, Bytes(16, 0));
}

TEST(MaskPixels, LeavesAPictureWithAlphaAsItIs) {
  Pixels p;
  p.width = 2;
  p.height = 1;
  p.hasAlpha = true;
  // Both pixels have the mask colour, one opaque and one transparent, so only hasAlpha can keep
  // them from being changed.
  p.rgba = {255, 0, 255, 255, 255, 0, 255, 0};
  const Bytes before = p.rgba;
  MaskPixels(p, 255, 0, 255);
  EXPECT_EQ(p.rgba, before);
}

// Each pixel's colour says where it was: red its column, green its row.
Pixels Positions(int width, int height) {
  Bytes rgb;
  // Coordinates are stored in single bytes, so they are distinct only for sides up to 256.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), {uint8_t(x), uint8_t(y), 7});
  }
  return Opaque(width, height, rgb);
}

TEST(CutStrip, NumbersCellsAlongRowsThenDownAndIgnoresPartCells) {
  // Two whole cells of 3 x 2 across (2 columns spare), two down (1 row spare).
  const Pixels picture = Positions(8, 5);
  std::vector<Pixels> cells;
  std::string error;
  ASSERT_TRUE(CutStrip(picture, 3, 2, 1, 3, cells, error)) << error;
  ASSERT_EQ(cells.size(), 3u);
  // The picture holds four cells, numbered 0 and 1 in the top row, 2 and 3 below. Starting at cell
  // 1, the three taken have their corners at (3, 0), (0, 2) and (3, 2).
  const int left[] = {3, 0, 3}, top[] = {0, 2, 2};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(cells[i].width, 3);
    ASSERT_EQ(cells[i].height, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(PixelAt(cells[i], x, y),
                  (Bytes{uint8_t(left[i] + x), uint8_t(top[i] + y), 7, 255}));
      }
    }
  }
}

TEST(CutStrip, TooFewCellsSaysWhatItNeededAndFound) {
  // The number needed is first + cells, so starting at 1 and taking 3 needs 4. The number found is
  // whole cells across times whole cells down: 76 x 15 gives 10 * 1 = 10, though its area would
  // cover 20 cells of 7 x 8.
  struct Case {
    int width, height, cellWidth, cellHeight, first, cells;
    const char* error;
  } cases[] = {
      {70, 8, 7, 8, 0, 11, "needs 11 cells of 7 x 8, has 10"},
      {76, 15, 7, 8, 0, 11, "needs 11 cells of 7 x 8, has 10"},
      {21, 7, 7, 7, 1, 3, "needs 4 cells of 7 x 7, has 3"},
      {6, 6, 7, 7, 0, 1, "needs 1 cells of 7 x 7, has 0"},
  };
  for (const Case& c : cases) {
    std::vector<Pixels> cells;
    std::string error;
    EXPECT_FALSE(CutStrip(Positions(c.width, c.height), c.cellWidth, c.cellHeight, c.first,
                          c.cells, cells, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(CutStrip, RejectsCellsOfNoSize) {
  std::vector<Pixels> cells;
  std::string error;
  // A width of 0 would otherwise be a divisor when the cells across are counted.
  EXPECT_FALSE(CutStrip(Positions(4, 4), 0, 2, 0, 1, cells, error));
  EXPECT_FALSE(error.empty());
}

// ---- loading from files ------------------------------------------------------------------


using LoadPictureTest = InTempFolder;

TEST_F(LoadPictureTest, FailuresNameTheFileAndTheReason) {
  std::filesystem::create_directory("gfx/play.png");
  // Nine bytes, longer than a signature, so the refusal comes from the content and not from the
  // length.
  Put("gfx/font.png", {'n', 'o', 't', ' ', 'p', 'n', 'g', '!', '!'});
  Put("gfx/end.png", {});
  Bytes cut = WriteRgb(2, 2, Bytes(12, 9));
  // Takes all but two bytes of the 12-byte IEND: the rows are complete and the file is still
  // refused.
  cut.resize(cut.size() - 10);
  Put("gfx/ring.png", cut);
  // For a missing file the message also names the full folder searched, because the path given is
  // relative to the current one.
  const std::string gfx = (std::filesystem::current_path() / "gfx").string();
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {"gfx/skull.png",
       "gfx/skull.png: cannot open: No such file or directory (looked in " + gfx + ")"},
      {"gfx/play.png", "gfx/play.png: cannot open: Is a directory"},
      {"gfx/font.png", "gfx/font.png: not a PNG file"},
      {"gfx/end.png", "gfx/end.png: not a PNG file"},
      {"gfx/ring.png", "gfx/ring.png: truncated"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadPicture(c.path, imageMasked), nullptr) << c.path;
    EXPECT_EQ(LoadError(), c.error);
    // The strip load must fail with the very same text, before its cell sizes matter.
    EXPECT_EQ(LoadStrip(c.path, 1, 1, 0, 1, imageMasked), nullptr) << c.path;
    EXPECT_EQ(LoadError(), c.error);
  }
}

TEST_F(LoadPictureTest, FilesThatCannotBePicturesAreRefusedBeforeTheyAreRead) {
  // Opening a pipe for reading normally blocks until a writer comes, so a load that simply opened
  // it would hang here.
  FifoWithLateWriter fifo("gfx/title.png");
  // This device never runs out of bytes, and the next one has none; both must be refused for what
  // they are, not for what reading them gives.
  std::filesystem::create_symlink("/dev/zero", "gfx/glare.png");
  std::filesystem::create_symlink("/dev/null", "gfx/play.png");
  PutSparse("gfx/ring.png", "\x89PNG", 100'000'000'000);
  // One byte over the limit of 64 MiB. The file after it has exactly the limit and must be read,
  // which its different error shows.
  PutSparse("gfx/skull.png", "\x89PNG", (64 << 20) + 1);
  PutSparse("gfx/cups.png", "not a picture, but small enough to be read", 64 << 20);
  struct Case {
    const char* path;
    const char* error;
  } cases[] = {
      {"gfx/title.png", "gfx/title.png: not a regular file"},
      {"gfx/glare.png", "gfx/glare.png: not a regular file"},
      {"gfx/play.png", "gfx/play.png: not a regular file"},
      {"gfx/ring.png", "gfx/ring.png: too large: 100000000000 bytes"},
      {"gfx/skull.png", "gfx/skull.png: too large: 67108865 bytes"},
      {"gfx/cups.png", "gfx/cups.png: not a PNG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(LoadPicture(c.path, imageMasked), nullptr);
    EXPECT_EQ(LoadError(), c.error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  }
}

TEST_F(LoadPictureTest, RunningOutOfMemoryEndsTheProgramWithOneLine) {
  if (!AddressSpaceCanBeLimited()) GTEST_SKIP() << "the address space cannot be limited here";
  // The largest picture there may be: its header asks for 256 MiB of pixels.
  Put("gfx/title.png", WriteHeaderOnly(maxPictureSide, maxPictureSide));
  // The strip load gets a header of the same size, since it too must decode the whole picture
  // before it can cut cells.
  Put("gfx/font.png", WriteHeaderOnly(maxPictureSide, maxPictureSide));
  // The statement runs in a child process, so the memory limit ends with it and the other tests
  // keep theirs. 64 MiB cannot hold the 256 MiB of pixels. The pattern is anchored at both ends,
  // so nothing else may be printed.
  EXPECT_EXIT(
      {
        LeaveOnlyMemory(64 << 20);
        LoadPicture("gfx/title.png", imageMasked);
      },
      testing::ExitedWithCode(1), "^quendrel: out of memory while loading gfx/title.png\n$");
  EXPECT_EXIT(
      {
        LeaveOnlyMemory(64 << 20);
        LoadStrip("gfx/font.png", 7, 8, 0, 11, imageMasked);
      },
      testing::ExitedWithCode(1), "^quendrel: out of memory while loading gfx/font.png\n$");
}

TEST_F(LoadPictureTest, EveryLoadIsNotedBeforeTheFileIsRead) {
  Put("gfx/title.png", WriteRgb(1, 1, {1, 2, 3}));
  notedLoads.clear();
  ObserveLoads(NoteLoad);
  LoadPicture("gfx/title.png", 1);
  // This test writes neither this file nor the sound below, yet both loads must be noted: noting
  // does not depend on the load succeeding.
  LoadStrip("gfx/glare.png", 7, 7, 0, 3, 7);
  LoadSound("sfx/title.ogg", 1);
  // Ends the noting, so that loads in later tests are not added to the list.
  ObserveLoads(nullptr);
  EXPECT_EQ(notedLoads,
            (std::vector<std::string>{"gfx/title.png 1", "gfx/glare.png 7", "sfx/title.ogg 1"}));
}

TEST_F(LoadPictureTest, MasksWithTheCurrentColourOnlyWhenAsked) {
  Put("gfx/cups.png", WriteRgb(2, 1, {255, 0, 255, 0, 0, 0}));
  // The mask colour is program-wide state read when a picture is loaded, so it has to be set
  // before the loads it is meant for.
  SetMaskColour(255, 0, 255);
  ImageHandle masked = LoadPicture("gfx/cups.png", imageMasked | imageFiltered);
  ImageHandle plain = LoadPicture("gfx/cups.png", imageFiltered);
  // Goes back to the default, which the last load shows to be black.
  ResetMaskColour();
  ImageHandle blackMasked = LoadPicture("gfx/cups.png", imageMasked);
  ASSERT_TRUE(masked && plain && blackMasked);

  EXPECT_EQ(masked->path, "gfx/cups.png");
  EXPECT_EQ(masked->flags, imageMasked | imageFiltered);
  ASSERT_EQ(masked->frames.size(), 1u);
  EXPECT_EQ(masked->handleX, 0.0f);
  EXPECT_EQ(masked->handleY, 0.0f);
  // The magenta pixel takes the colour of its one neighbour, black, and alpha 0. In the last check
  // the roles are swapped: black is masked and takes magenta.
  EXPECT_EQ(masked->frames[0].pixels.rgba, (Bytes{0, 0, 0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(plain->frames[0].pixels.rgba, (Bytes{255, 0, 255, 255, 0, 0, 0, 255}));
  EXPECT_EQ(blackMasked->frames[0].pixels.rgba, (Bytes{255, 0, 255, 255, 255, 0, 255, 0}));
}

TEST_F(LoadPictureTest, APictureWithAlphaKeepsItsMagentaVisible) {
  PngFile f;
  f.width = 2;
  f.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
  // The first pixel is opaque in the mask colour, and the load asks for masking; the file's own
  // alpha must win.
  f.rows = {{255, 0, 255, 255, 9, 9, 9, 0}};
  Put("gfx/skull.png", WritePng(f));
  SetMaskColour(255, 0, 255);
  ImageHandle skull = LoadPicture("gfx/skull.png", imageMasked);
  ASSERT_TRUE(skull);
  EXPECT_EQ(skull->frames[0].pixels.rgba, (Bytes{255, 0, 255, 255, 9, 9, 9, 0}));
}

TEST_F(LoadPictureTest, StripCellsAreMaskedEachWithinItsOwnEdges) {
  // Four cells of 2 x 2 in a row; cell 1's left column is magenta, its right column grey,
  // and cell 0 beside it is white.
  Bytes rgb;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (x < 2) rgb.insert(rgb.end(), {255, 255, 255});
      else if (x == 2) rgb.insert(rgb.end(), {255, 0, 255});
      else rgb.insert(rgb.end(), {60, 60, 60});
    }
  }
  Put("gfx/glare.png", WriteRgb(8, 2, rgb));
  SetMaskColour(255, 0, 255);
  ImageHandle glare = LoadStrip("gfx/glare.png", 2, 2, 1, 3, imageMasked);
  ASSERT_TRUE(glare);
  EXPECT_EQ(glare->path, "gfx/glare.png");
  ASSERT_EQ(glare->frames.size(), 3u);
  // Frame 0 is cell 1 of the file, because the strip was loaded from cell 1 on.
  const Pixels& cell = glare->frames[0].pixels;
  EXPECT_EQ(cell.width, 2);
  EXPECT_EQ(cell.height, 2);
  // Only the grey column counts, so cells are cut before they are masked. Masking the whole
  // picture first would mix in the white of cell 0: (255 + 255 + 60 + 60) / 4 = 157.
  EXPECT_EQ(PixelAt(cell, 0, 0), (Bytes{60, 60, 60, 0}));
  EXPECT_EQ(PixelAt(cell, 0, 1), (Bytes{60, 60, 60, 0}));
  EXPECT_EQ(PixelAt(cell, 1, 0), (Bytes{60, 60, 60, 255}));
  EXPECT_EQ(PixelAt(glare->frames[2].pixels, 1, 1), (Bytes{60, 60, 60, 255}));
}

TEST_F(LoadPictureTest, AStripWithTooFewCellsNamesThem) {
  Put("gfx/font.png", WriteRgb(70, 8, Bytes(70 * 8 * 3, 40)));
  EXPECT_EQ(LoadStrip("gfx/font.png", 7, 8, 0, 11, imageMasked), nullptr);
  EXPECT_EQ(LoadError(), "gfx/font.png: needs 11 cells of 7 x 8, has 10");
  // Ten is exactly what a picture 70 wide holds, so the same file now loads: the last cell may end
  // at the picture's edge.
  ImageHandle ten = LoadStrip("gfx/font.png", 7, 8, 0, 10, imageMasked);
  ASSERT_TRUE(ten);
  EXPECT_EQ(ten->frames.size(), 10u);
}

TEST_F(LoadPictureTest, CentreHandleIsHalfAFrame) {
  Put("gfx/glare.png", WriteRgb(21, 7, Bytes(21 * 7 * 3, 80)));
  Put("gfx/skull.png", WriteRgb(16, 15, Bytes(16 * 15 * 3, 80)));
  ImageHandle glare = LoadStrip("gfx/glare.png", 7, 7, 0, 3, imageMasked);
  ImageHandle skull = LoadPicture("gfx/skull.png", imageMasked);
  ASSERT_TRUE(glare && skull);
  CentreHandle(glare);
  CentreHandle(skull);
  // Half of one 7 x 7 frame, not of the 21-wide picture, which would give 10.5.
  EXPECT_EQ(glare->handleX, 3.5f);
  EXPECT_EQ(glare->handleY, 3.5f);
  EXPECT_EQ(skull->handleX, 8.0f);
  // Half of 15 keeps its fraction; handles are not rounded to whole pixels.
  EXPECT_EQ(skull->handleY, 7.5f);
}

}  // namespace
