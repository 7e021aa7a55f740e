/*
 * Where the build allows it, puts malloc, calloc and realloc in front of glibc's own and passes
 * each result through Checked. A failed request jumps to the setjmp point that
 * WithCheckedAllocations left in this thread's escape pointer; with none set, the caller gets the
 * null as usual. In other builds only escape and Caught are defined.
 */
#include "checked_allocations.h"

#include <cstddef>

namespace checked_allocations {
thread_local std::jmp_buf* escape = nullptr;
}

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUENDREL_OWN_MALLOC 0
#endif
#endif
#ifndef QUENDREL_OWN_MALLOC
#define QUENDREL_OWN_MALLOC 1
#endif
#else
#define QUENDREL_OWN_MALLOC 0
#endif

#if QUENDREL_OWN_MALLOC

// glibc's own allocator under its exported names; free, memalign and the rest stay glibc's.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* old, std::size_t size);

namespace {

// longjmp does not return, so a failed block is given back only outside a checked call.
void* Checked(void* block, bool failed) {
  if (failed && checked_allocations::escape) std::longjmp(*checked_allocations::escape, 1);
  return block;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  void* block = __libc_malloc(size);
  // Null for a size of zero is a permitted answer, not a failure.
  return Checked(block, !block && size != 0);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
  void* block = __libc_calloc(count, size);
  return Checked(block, !block && count != 0 && size != 0);
}

// realloc(block, 0) frees the block and may give null: that is no failure.
extern "C" void* realloc(void* old, std::size_t size) {
  void* block = __libc_realloc(old, size);
  return Checked(block, !block && size != 0);
}

bool checked_allocations::Caught() { return true; }

#else

bool checked_allocations::Caught() { return false; }

#endif
