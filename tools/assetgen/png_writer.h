// Writing pictures as PNG files through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// channels is 3 (RGB) or 4 (RGBA); bytes holds the rows top to bottom. The file carries no
// time or text chunk, so the same pixels always give the same bytes. On failure gives false
// and a reason.
bool WritePng(const std::string& path, int width, int height, int channels,
              const std::vector<uint8_t>& bytes, std::string& error);
