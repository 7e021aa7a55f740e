// The global state of the game: every flag, count, handle and the piece list.
#pragma once

#include <cstdint>

#include "object_list.h"
#include "platform.h"
#include "shell/screen.h"

class TPiece;
using PieceRef = std::shared_ptr<TPiece>;

inline constexpr const char* gameTitle = "Varnhold: Quendrel";

struct GameState {
  int32_t smoothImages = 0;
  int32_t onTitle = 1;
  WindowHandle windowHandle = 0;
  int32_t displayMode = 0;  // 0 window as started, 1 fullscreen, 2 window after fullscreen
  int32_t ringX = 40;
  int32_t selectedCup = 0;
  int32_t roundActive = 0;
  int32_t money = 1000;
  int32_t gameOver = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t clockTotal = 0;
  int32_t clockLast = 0;

  ImageHandle imgTitle, imgGlare, imgPlay, imgRing, imgSkull, imgCups, imgFont, imgEnd;
  ChannelHandle musicChannel;
  SoundHandle sndTitle, sndSong, sndEnd, sndHit, sndDrop, sndWon, sndOut;

  PieceRef currentPiece;
  std::shared_ptr<ObjectList<TPiece>> pieces;
};

extern GameState game;

// The screen that shows now.
inline Screen CurrentScreen() { return ScreenOf(game.onTitle, game.gameOver); }

// Loads everything, opens the window and starts the title music. Called once, by each
// program's main, after StartPlatform.
void StartUp();
// One iteration of the frame loop: origin, the suspended wait, the current screen, one
// event, the keys, present, clear. False when the window was asked to close during it.
// A frame may also end the program itself (Esc on the title, a close while the game waits
// suspended, a display that cannot be had), through EndProgram or StopWithError.
bool RunFrame();
// Start-up, then frames until the window is closed; 0 then.
int32_t GameMain();
