// The message box of a start-up that cannot go on, as Windows shows one: under the game's
// title, the error (its paths and the system's reasons already in Windows' own form,
// loads.cpp), then a last line that says what to do about it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cwctype>
#include <filesystem>
#include <string>
#include <system_error>

#include "program.h"
#include "windows_desktop.h"

namespace {

namespace fs = std::filesystem;

// The folder of the program file.
fs::path ProgramFolder() {
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  return fs::path(name).parent_path();
}

// A path with its short (8.3) names spelt out and in one case, so that two spellings of
// one folder compare equal.
std::wstring Comparable(const fs::path& path) {
  std::wstring text = path.wstring();
  if (DWORD length = GetLongPathNameW(text.c_str(), nullptr, 0); length > 0) {
    std::wstring longer(length, L'\0');
    length = GetLongPathNameW(text.c_str(), longer.data(), length);
    if (length > 0 && length < longer.size()) text = longer.substr(0, length);
  }
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  while (!text.empty() && text.back() == L'\\') text.pop_back();
  return text;
}

// Where Explorer puts a program started from inside a zip, alone, without its folders.
bool InTemporaryFolder(const fs::path& folder) {
  wchar_t temporary[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temporary);
  if (length == 0 || length > MAX_PATH) return false;
  const std::wstring temp = Comparable(fs::path(std::wstring(temporary, length)));
  const std::wstring here = Comparable(folder);
  return !temp.empty() && here.size() > temp.size() && here.compare(0, temp.size(), temp) == 0 &&
         here[temp.size()] == L'\\';
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// What the player can do: a game started from a temporary folder or without its gfx\ is
// not the extracted zip; a missing or damaged file of a game folder is put back by
// extracting the zip again.
std::string WhatToDo(const std::string& what) {
  const fs::path folder = ProgramFolder();
  std::error_code error;
  if (!folder.empty() && (InTemporaryFolder(folder) || !fs::is_directory(folder / "gfx", error)))
    return "Extract the whole zip and start quendrel.exe from its folder.";
  if (StartsWith(what, "gfx\\") || StartsWith(what, "sfx\\"))
    return "Extract the zip again to put back the game's own files, then start quendrel.exe.";
  return "";
}

}  // namespace

namespace sdl {

// Windows' box talks to nothing of the game's: it is shown from the game's own run.
void windows_desktop::ShowErrorBox(const std::string& what, SDL_Window* parent) {
  std::string text = what;
  if (const std::string advice = WhatToDo(what); !advice.empty()) text += "\n\n" + advice;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, AppTitle().c_str(), text.c_str(), parent);
}

}  // namespace sdl
