// libvorbis does not check what malloc gives it: where an allocation fails it writes
// through a null pointer. Its calls are made through WithCheckedAllocations, so that an
// allocation failing inside one leaves the library there and then and comes out of the call
// as std::bad_alloc, as one of the game's own allocations would, to be reported as running
// out of memory. The library's state is abandoned, never used or freed again (ForgetState).
//
// Where the program provides malloc itself (Linux with glibc, not under a sanitizer, which
// provides its own), a failed malloc, calloc or realloc inside such a call leaves it by
// longjmp; elsewhere the call is made as it stands.
#pragma once

#include <csetjmp>
#include <new>
#include <type_traits>

namespace checked_allocations {

// Where a failed allocation on this thread goes: the innermost call in progress, or none.
extern thread_local std::jmp_buf* escape;
// Whether failed allocations are caught at all in this build.
bool Caught();

}  // namespace checked_allocations

// Call must hold nothing that needs destroying (the longjmp passes over it): a lambda that
// captures by reference and calls the C library, returning what it returns.
template <typename Call>
auto WithCheckedAllocations(Call call) -> decltype(call()) {
  static_assert(std::is_trivially_destructible_v<Call>);
  std::jmp_buf here;
  std::jmp_buf* const outer = checked_allocations::escape;
  if (setjmp(here) != 0) {
    checked_allocations::escape = outer;
    throw std::bad_alloc();
  }
  checked_allocations::escape = &here;
  if constexpr (std::is_void_v<decltype(call())>) {
    call();
    checked_allocations::escape = outer;
  } else {
    auto result = call();
    checked_allocations::escape = outer;
    return result;
  }
}
