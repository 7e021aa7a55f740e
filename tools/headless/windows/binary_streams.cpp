// The runner reads and writes the same bytes as on any other system: Windows would turn
// each line end of standard output into CR LF, and read CR LF as a line end.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

namespace {

struct BinaryStreams {
  BinaryStreams() {
    for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  }
} binaryStreams;

}  // namespace
