#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "address_space.h"
#include "checked_allocations.h"
#include "ogg_fixtures.h"
#include "sound.h"

namespace {

// More than any machine can give: malloc answers null at once.
constexpr std::size_t impossible = std::size_t{1} << 60;

// What a library that trusts malloc does with its answer.
int WriteThrough(std::size_t size) {
  auto* block = static_cast<volatile char*>(std::malloc(size));
  block[0] = 1;
  const int seen = block[0];
  std::free(const_cast<char*>(block));
  return seen;
}

TEST(CheckedAllocations, AFailedAllocationLeavesTheCallAsBadAlloc) {
  if (!checked_allocations::Caught()) GTEST_SKIP() << "this build uses the allocator as it stands";
  EXPECT_THROW(WithCheckedAllocations([] { return WriteThrough(impossible); }), std::bad_alloc);
  EXPECT_THROW(WithCheckedAllocations([] {
                 auto* block = static_cast<volatile char*>(std::calloc(impossible, 4));
                 block[0] = 1;
               }),
               std::bad_alloc);
  EXPECT_THROW(WithCheckedAllocations([] {
                 void* block = std::malloc(16);
                 block = std::realloc(block, impossible);
                 static_cast<volatile char*>(block)[0] = 1;
               }),
               std::bad_alloc);
  // Allocations that succeed, and what may rightly give null, pass through.
  EXPECT_EQ(WithCheckedAllocations([] { return WriteThrough(64); }), 1);
  EXPECT_NO_THROW(WithCheckedAllocations([] {
    void* block = std::malloc(16);
    block = std::realloc(block, 0);
    std::free(block);
  }));
}

TEST(CheckedAllocations, OutsideACallAFailedAllocationGivesNullAsEver) {
  // A sanitizer's allocator stops the program at such a request instead.
  if (!checked_allocations::Caught()) GTEST_SKIP() << "this build uses the allocator as it stands";
  void* block = std::malloc(impossible);
  EXPECT_EQ(block, nullptr);
  std::free(block);
  volatile std::size_t size = impossible;
  char* array = nullptr;
  EXPECT_THROW(array = new char[size], std::bad_alloc);
  delete[] array;
}

TEST(CheckedAllocations, AnInnerCallsFailureLeavesOnlyTheInnerCall) {
  if (!checked_allocations::Caught()) GTEST_SKIP() << "this build uses the allocator as it stands";
  bool innerFailed = false;
  EXPECT_THROW(WithCheckedAllocations([&] {
                 try {
                   WithCheckedAllocations([] { return WriteThrough(impossible); });
                 } catch (const std::bad_alloc&) {
                   innerFailed = true;
                 }
                 return WriteThrough(impossible);  // the outer call's own failure
               }),
               std::bad_alloc);
  EXPECT_TRUE(innerFailed);
  EXPECT_EQ(checked_allocations::escape, nullptr);
}

// A track decoded with hardly any memory left: for each amount left over, in a process of
// its own, the decode either succeeds or fails as running out of memory; it never crashes.
TEST(CheckedAllocations, OggDecodedWithMemoryRunningOutNeverCrashes) {
  if (!AddressSpaceCanBeLimited()) GTEST_SKIP() << "the address space cannot be limited here";
  std::vector<float> samples(2 * 44100 / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
  const Bytes ogg = EncodeOgg(2, 44100, samples);
  int ranOut = 0;
  for (std::size_t left : {0, 1, 2, 4, 8, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024}) {
    SCOPED_TRACE(std::to_string(left) + " KiB left");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit limit{};
      getrlimit(RLIMIT_AS, &limit);
      std::ifstream status("/proc/self/status");
      std::string word;
      long sizeKb = 0;
      while (status >> word) {
        if (word == "VmSize:") status >> sizeKb;
      }
      limit.rlim_cur = static_cast<rlim_t>(sizeKb + 4096) << 10;
      setrlimit(RLIMIT_AS, &limit);
      // Take all there is in small blocks, then give back what should be left.
      std::vector<void*> held;
      held.reserve(1 << 16);
      while (held.size() < held.capacity()) {
        void* block = std::malloc(1024);
        if (!block) break;
        held.push_back(block);
      }
      for (std::size_t i = 0; i < left && !held.empty(); ++i) {
        std::free(held.back());
        held.pop_back();
      }
      int result = 3;
      try {
        Sound sound;
        std::string error;
        result = DecodeOgg(ogg.data(), ogg.size(), sound, error) ? 0 : 1;
      } catch (const std::bad_alloc&) {
        result = 2;
      }
      _exit(result);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the decode ended by signal " << WTERMSIG(status);
    const int result = WEXITSTATUS(status);
    EXPECT_TRUE(result == 0 || result == 2) << "status " << result;
    if (result == 2) ++ranOut;
  }
  EXPECT_GT(ranOut, 0) << "memory never ran out during a decode: the test proves nothing";
}

}  // namespace
