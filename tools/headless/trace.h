// The headless trace: one event a line, "FRAME WORD FIELDS...", on standard output.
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

// The once-a-frame "state" fields, read from the game.
std::string StateFields();
