// The folder of the running program, where the game folder's gfx/ and sfx/ are.
#pragma once

#include <filesystem>

namespace virtual_platform {

// "." when the system cannot say.
std::filesystem::path ExecutableFolder();

}  // namespace virtual_platform
