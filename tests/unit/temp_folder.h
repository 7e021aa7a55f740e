// A fresh temporary game folder (with gfx/ and sfx/) as the working directory of a test,
// removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture.h"

// Moves the whole process into a new folder for each test, so that relative paths such as gfx/
// resolve there. The working directory is shared by all threads, so tests built on this cannot run
// side by side in one process.
class InTempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "quendrel-XXXXXX").string();
    // mkdtemp writes the final name over the X's in pattern, so folder_ is set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
    std::filesystem::create_directory("gfx");
    std::filesystem::create_directory("sfx");
  }
  void TearDown() override {
    // Step out first, so the folder is not removed while it is the working directory.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
    ResetMaskColour();
  }
  static void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};
