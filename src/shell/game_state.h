// The global state of the game: every flag, count, handle and the piece list.
#pragma once

#include <cstdint>

#include "object_list.h"
#include "platform.h"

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

// Loads everything, opens the window and starts the title music.
void StartUp();
// Start-up, then the frame loop until the window is closed.
int32_t GameMain();
