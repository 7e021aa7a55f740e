// assetgen GAME_FOLDER GENERATED_FOLDER
//
// Draws the game's pictures into GAME_FOLDER/gfx, composes its sounds into GAME_FOLDER/sfx,
// and writes the icon into GENERATED_FOLDER: icon-SIZE.png at each size the desktop asks
// for, icon-192.png and icon-512.png for the web page's home screen, the window's as
// icon.png and as icon_pixels.h and icon_pixels.cpp for the program to be built with (with
// every size of it in icon_images.cpp, for the window systems that take them all), and
// quendrel.ico for the Windows program file. Every run writes the same bytes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "ico_writer.h"
#include "pictures.h"
#include "png_writer.h"
#include "sounds.h"

namespace {

// A file is written under a temporary name and renamed when complete, so that a failed run
// never leaves a half-written file that looks newer than the generator.
bool Publish(const std::string& path, const std::function<bool(const std::string&)>& write,
             std::string& error) {
  std::string partial = path + ".part";
  std::error_code ec;
  if (!write(partial)) {
    std::filesystem::remove(partial, ec);
    return false;
  }
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    return false;
  }
  return true;
}

bool WritePicture(const std::string& path, const Canvas& canvas, std::string& error) {
  return Publish(
      path,
      [&](const std::string& to) {
        return WritePng(to, canvas.Width(), canvas.Height(), 3, canvas.Rgb(), error);
      },
      error);
}

std::vector<uint8_t> IconRgba(const Canvas& icon) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(icon.Width()) * icon.Height() * 4);
  for (int y = 0; y < icon.Height(); ++y)
    for (int x = 0; x < icon.Width(); ++x) {
      Colour c = icon.At(x, y);
      bool clear = c == pal::mask;
      rgba.push_back(clear ? 0 : c.r);
      rgba.push_back(clear ? 0 : c.g);
      rgba.push_back(clear ? 0 : c.b);
      rgba.push_back(clear ? 0 : 255);
    }
  return rgba;
}

// The side of the window's icon, in pixels.
constexpr int gameIconSize = 64;

std::string IconHeader() {
  return "// The game's icon, drawn by the asset generator and compiled into the program.\n"
         "#pragma once\n\n"
         "inline constexpr int gameIconSize = " + std::to_string(gameIconSize) + ";\n\n"
         "// RGBA, rows top to bottom; fully transparent around the skull.\n"
         "extern const unsigned char gameIconPixels[gameIconSize * gameIconSize * 4];\n\n"
         "// The icon at every size the desktop shows it, smallest first, its pixels as above\n"
         "// (icon_images.cpp, linked in only where a window system takes them).\n"
         "struct GameIconImage {\n"
         "  int size;\n"
         "  const unsigned char* pixels;\n"
         "};\n"
         "inline constexpr int gameIconImageCount = " + std::to_string(std::size(desktopIconSizes)) + ";\n"
         "extern const GameIconImage gameIconImages[gameIconImageCount];\n";
}

void PutBytes(std::ostringstream& out, const std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i < rgba.size(); ++i) {
    if (i % 16 == 0) out << "   ";
    out << ' ' << static_cast<int>(rgba[i]) << ',';
    if (i % 16 == 15) out << '\n';
  }
}

std::string IconSource(const std::vector<uint8_t>& rgba) {
  std::ostringstream out;
  out << "// Drawn by tools/assetgen; rebuilt with every change to it.\n"
         "#include \"icon_pixels.h\"\n\n"
         "const unsigned char gameIconPixels[gameIconSize * gameIconSize * 4] = {\n";
  PutBytes(out, rgba);
  out << "};\n";
  return out.str();
}

std::string IconImagesSource() {
  std::ostringstream out;
  out << "// Drawn by tools/assetgen; rebuilt with every change to it.\n"
         "#include \"icon_pixels.h\"\n\n"
         "namespace {\n\n";
  for (int size : desktopIconSizes) {
    out << "const unsigned char icon" << size << "[" << size << " * " << size << " * 4] = {\n";
    PutBytes(out, IconRgba(DrawIcon(size)));
    out << "};\n\n";
  }
  out << "}  // namespace\n\n"
         "const GameIconImage gameIconImages[gameIconImageCount] = {";
  for (int size : desktopIconSizes) out << "{" << size << ", icon" << size << "}, ";
  out << "};\n";
  return out.str();
}

// The program file's icon on Windows, at the sizes Windows shows at 100 % and 150 %: the
// title bar's and the small lists' (16, 24), the task bar's (32, 48), the file list's (48,
// 64), and the large views' and high-DPI task bars' (256), which is kept as a PNG file, the
// icon-256.png written before it.
bool WindowsIcon(const std::string& generatedFolder, std::string& icon, std::string& error) {
  std::vector<IconImage> sizes;
  for (int size : {16, 24, 32, 48, 64}) sizes.push_back({size, IconRgba(DrawIcon(size)), {}});
  const std::string largest = generatedFolder + "/icon-256.png";
  std::ifstream png(largest, std::ios::binary);
  sizes.push_back({256, {}, std::vector<uint8_t>(std::istreambuf_iterator<char>(png), {})});
  if (!png || sizes.back().png.empty()) {
    error = largest + ": cannot read it back for the Windows icon";
    return false;
  }
  const std::vector<uint8_t> file = IcoFile(sizes);
  icon.assign(file.begin(), file.end());
  return true;
}

bool WriteIconPng(const std::string& path, const Canvas& icon, std::string& error) {
  return Publish(
      path,
      [&](const std::string& to) {
        return WritePng(to, icon.Width(), icon.Height(), 4, IconRgba(icon), error);
      },
      error);
}

// The icon enlarged pixel for pixel, each of its pixels a square of SIZE / its side, the
// rest transparent around it: a home screen's icon keeps the picture's hard edges.
std::vector<uint8_t> EnlargedIcon(const std::vector<uint8_t>& rgba, int size) {
  const int times = size / gameIconSize;
  const int margin = (size - times * gameIconSize) / 2;
  std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4, 0);
  for (int y = 0; y < times * gameIconSize; ++y)
    for (int x = 0; x < times * gameIconSize; ++x) {
      const size_t from = (static_cast<size_t>(y / times) * gameIconSize + x / times) * 4;
      const size_t to = (static_cast<size_t>(y + margin) * size + x + margin) * 4;
      for (int c = 0; c < 4; ++c) out[to + c] = rgba[from + c];
    }
  return out;
}

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
  return Publish(
      path,
      [&](const std::string& to) {
        std::ofstream file(to, std::ios::binary);
        file << text;
        file.close();
        if (!file) error = to + ": cannot write the file";
        return static_cast<bool>(file);
      },
      error);
}

bool MakeFolder(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) error = path + ": " + ec.message();
  return !ec;
}

bool WriteAll(const std::string& gameFolder, const std::string& generatedFolder,
              std::string& error) {
  const std::string gfx = gameFolder + "/gfx/";
  if (!MakeFolder(gfx, error) || !MakeFolder(gameFolder + "/sfx", error) ||
      !MakeFolder(generatedFolder, error))
    return false;

  const std::pair<const char*, Canvas (*)()> pictures[] = {
      {"title", DrawTitleScreen}, {"glare", DrawGlare}, {"play", DrawBoard},
      {"ring", DrawRing},         {"skull", DrawSkull}, {"cups", DrawCups},
      {"font", DrawDigits},       {"end", DrawResultsScreen}};
  for (const auto& [name, draw] : pictures)
    if (!WritePicture(gfx + name + ".png", draw(), error)) return false;

  for (int size : iconSizes) {
    Canvas icon = DrawIcon(size);
    if (icon.Width() != size || icon.Height() != size) {
      error = "the icon of " + std::to_string(size) + " pixels is not that size";
      return false;
    }
    if (!WriteIconPng(generatedFolder + "/icon-" + std::to_string(size) + ".png", icon, error))
      return false;
  }
  Canvas icon = DrawIcon(gameIconSize);
  std::string windowsIcon;
  if (!WriteIconPng(generatedFolder + "/icon.png", icon, error) ||
      !WriteText(generatedFolder + "/icon_pixels.h", IconHeader(), error) ||
      !WriteText(generatedFolder + "/icon_pixels.cpp", IconSource(IconRgba(icon)), error) ||
      !WriteText(generatedFolder + "/icon_images.cpp", IconImagesSource(), error) ||
      !WindowsIcon(generatedFolder, windowsIcon, error) ||
      !WriteText(generatedFolder + "/quendrel.ico", windowsIcon, error))
    return false;
  const std::vector<uint8_t> rgba = IconRgba(icon);
  for (int size : {192, 512}) {
    const std::vector<uint8_t> enlarged = EnlargedIcon(rgba, size);
    const std::string path = generatedFolder + "/icon-" + std::to_string(size) + ".png";
    if (!Publish(path, [&](const std::string& to) { return WritePng(to, size, size, 4, enlarged, error); }, error))
      return false;
  }

  return WriteSounds(gameFolder + "/sfx", error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: assetgen GAME_FOLDER GENERATED_FOLDER\n");
    return 2;
  }
  std::string error;
  try {
    if (!WriteAll(argv[1], argv[2], error)) {
      std::fprintf(stderr, "assetgen: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
