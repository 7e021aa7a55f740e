// The Windows desktop as the game's target: its one window system (system.cpp), its wide
// names for files, its clock, and its own ways with the game's window and message box.
#include <cstdio>

#include "target.h"
#include "windows_desktop.h"

namespace sdl {

namespace {

// Windows' narrow calls do not read names in UTF-8; its wide ones take any.
std::FILE* OpenForReading(const std::filesystem::path& path) { return _wfopen(path.c_str(), L"rb"); }

}  // namespace

extern const Target windowsTarget;
const Target windowsTarget{
    .devicesBehindFirstFrame = false,
    .beforeSdl = windows_desktop::BeforeSdl,
    .openForReading = OpenForReading,
    .showErrorBox = windows_desktop::ShowErrorBox,
    .now = windows_desktop::Now,
    .sleepUntil = windows_desktop::SleepUntil,
    .window = &windows_desktop::window,
};

}  // namespace sdl
