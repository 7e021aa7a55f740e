/*
 * Builds each event as one line stamped with the current frame number and writes it to buffered
 * standard output. A short write throws at once, while a failed flush is only remembered, so
 * StopWithError can flush and still report its own error.
 */
#include "trace.h"

#include <cerrno>
#include <charconv>
#include <cstdio>

namespace {
int64_t traceFrame = 0;
int flushError = 0;
}

std::string TraceFloat(float value) {
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

void SetTraceFrame(int64_t frame) { traceFrame = frame; }
int64_t TraceFrame() { return traceFrame; }

void Trace(const std::string& word, const std::string& fields) {
  std::string line = std::to_string(traceFrame) + " " + word;
  if (!fields.empty()) line += " " + fields;
  line += "\n";
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) {
    throw TraceUnwritable{errno};
  }
}

void FlushTrace() {
  if (std::fflush(stdout) != 0 && flushError == 0) flushError = errno;
}

int TraceFlushError() { return flushError; }
