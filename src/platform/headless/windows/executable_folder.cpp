// Windows names the program file through its module; the name is read in UTF-16, so that
// any folder name survives.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "../executable_folder.h"

namespace virtual_platform {

std::filesystem::path ExecutableFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return ".";
    if (length < name.size()) {
      name.resize(length);
      return std::filesystem::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

}  // namespace virtual_platform
