// Files that are no fair assets: FIFOs, devices, files far too big (sparse, so they cost no
// disk), and a process whose memory runs short.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "address_space.h"

// A FIFO at `path`. A reader that opens it with a plain blocking open() would wait for ever;
// after a generous while a writer comes and goes, so that such a reader fails its test
// instead of hanging it.
class FifoWithLateWriter {
 public:
  explicit FifoWithLateWriter(const std::string& path) : path_(path) {
    mkfifo(path.c_str(), 0644);
    writer_ = std::jthread([this](std::stop_token stop) {
      const auto late = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!stop.stop_requested() && std::chrono::steady_clock::now() < late) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      // Succeeds only while a reader waits in open().
      int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
    });
  }

 private:
  std::string path_;
  std::jthread writer_;
};

// A file of `size` bytes that begin with `head`, the rest a hole.
inline void PutSparse(const std::string& path, const std::string& head, uintmax_t size) {
  std::ofstream(path, std::ios::binary) << head;
  std::filesystem::resize_file(path, size);
}


// Holds this process to the address space it uses now and `headroom` bytes more: a larger
// allocation then fails as it would on a machine with that little memory left.
inline void LeaveOnlyMemory(uintmax_t headroom) {
  std::ifstream statm("/proc/self/statm");
  uintmax_t pages = 0;
  statm >> pages;
  const auto used = static_cast<rlim_t>(pages * static_cast<uintmax_t>(sysconf(_SC_PAGESIZE)));
  const rlimit limit{used + static_cast<rlim_t>(headroom), used + static_cast<rlim_t>(headroom)};
  setrlimit(RLIMIT_AS, &limit);
}
