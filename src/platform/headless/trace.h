// The headless trace: one event a line, "FRAME WORD FIELDS...", on standard output. The
// backend writes what the game asks of it; its driver writes the rest (state, exit, end).
#pragma once

#include <cstdint>
#include <string>

// Real numbers as the shortest text that reads back as the same float.
std::string TraceFloat(float value);

void SetTraceFrame(int64_t frame);
int64_t TraceFrame();
// The trace cannot be written (standard output is closed, the disk is full): thrown by
// Trace, so that the run ends rather than play on with no one to see it.
struct TraceUnwritable {
  int reason;  // errno
};

// Writes "FRAME word fields" (fields already joined by single spaces, may be empty).
void Trace(const std::string& word, const std::string& fields = "");
// Writes out what waits. A failure is kept, not thrown: the one that came first is in
// TraceFlushError (an errno, 0 when none).
void FlushTrace();
int TraceFlushError();
