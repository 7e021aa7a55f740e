// One frame's own work on each screen, through the SDL backend: the game's RunFrame with
// the present's wait for the schedule turned off, so that what is timed is the screen
// routine with its pieces, the event and the keys, and the frame list's drawing at the
// present. bench.sh runs this with no window system (SDL_VIDEODRIVER=offscreen, whose
// window pixels are the frame buffer).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game_setup.h"
#include "pieces/piece.h"
#include "sdl_backend.h"

namespace {

void FrameWork() { RunFrame(); }

void ShowTitle() {
  ClearPieces();
  game.onTitle = 1;
  game.gameOver = 0;
}

void TitleFrame(benchmark::State& state) {
  ShowTitle();
  for (auto _ : state) FrameWork();
}
BENCHMARK(TitleFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A skull always falling: as one lands (settling its round) the next is dropped, as
// PlayScreen drops it, with credits enough never to end the game.
void PlayFrameWithSkull(benchmark::State& state) {
  ShowTitle();
  game.onTitle = 0;
  for (auto _ : state) {
    if (game.roundActive == 0) {
      game.money = 1000;
      PlaySound(game.sndDrop);
      game.pieces->Append(TPiece::Create(258, 90, 0, kindSkull));
      game.roundActive = 1;
    }
    FrameWork();
  }
  ClearPieces();
  game.roundActive = 0;
}
BENCHMARK(PlayFrameWithSkull)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Ten glints over the treasure at every frame: each one that ends is replaced at once.
void ResultsFrameWithTenGlints(benchmark::State& state) {
  ShowTitle();
  game.onTitle = 0;
  game.gameOver = 1;
  for (auto _ : state) {
    while (game.pieces->Count() < 10) {
      game.pieces->Append(TPiece::Create(RandomInt(200, 312), RandomInt(342, 390), 0, kindGlint));
    }
    FrameWork();
  }
  ShowTitle();
}
BENCHMARK(ResultsFrameWithTenGlints)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::StartGame(argc, argv);
  sdl::PaceFrames(false);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
