// The benches read the generated game folder: they run from it, as the game does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (chdir(GAME_FOLDER) != 0) {
    std::perror("bench: cannot enter " GAME_FOLDER);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
