// Reports on standard error that both backends make the same way.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform.h"

void ReportProblem(const std::string& what) {
  std::fprintf(stderr, "quendrel: %s\n", what.c_str());
  std::fflush(stderr);
}

void StopOutOfMemory(std::string_view doing, std::string_view subject) {
  std::string what;
  try {
    what.append("out of memory while ").append(doing);
    if (!subject.empty()) what.append(" ").append(subject);
  } catch (const std::bad_alloc&) {
    // Not even the line could be put together: it is written as it stands.
    std::fprintf(stderr, "quendrel: out of memory while %.*s%s%.*s\n",
                 static_cast<int>(doing.size()), doing.data(), subject.empty() ? "" : " ",
                 static_cast<int>(subject.size()), subject.data());
    std::_Exit(1);
  }
  try {
    StopWithError(what);
  } catch (const std::bad_alloc&) {
    // The line is out; whatever ran short after it, the status stays the same.
    std::_Exit(1);
  }
}
