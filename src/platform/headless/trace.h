// The headless trace: one event a line, "FRAME WORD FIELDS...", on standard output. The
// backend writes what the game asks of it; its driver writes the rest (state, exit, end).
#pragma once

#include <cstdint>
#include <string>

// Real numbers as the shortest text that reads back as the same float.
std::string TraceFloat(float value);

void SetTraceFrame(int64_t frame);
int64_t TraceFrame();
// Writes "FRAME word fields" (fields already joined by single spaces, may be empty).
void Trace(const std::string& word, const std::string& fields = "");
void FlushTrace();
