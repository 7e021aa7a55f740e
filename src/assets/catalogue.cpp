#include "assets/catalogue.h"

#include <iterator>

#include "shell/game_state.h"

namespace {

// A picture or sound the game cannot do without: stop start-up with the reason.
template <class Handle>
Handle Required(Handle handle) {
  if (!handle) StopWithError(LoadError());
  return handle;
}

}  // namespace

namespace {

// The eight pictures in the order they load; a strip gives its cells, a centred picture
// turns about its middle.
struct PictureEntry {
  ImageHandle GameState::*handle;
  const char* path;
  int cellWidth = 0, cellHeight = 0, cells = 0;
  bool centred = false;
};
const PictureEntry pictures[] = {
    {&GameState::imgTitle, "gfx/title.png"},
    {&GameState::imgGlare, "gfx/glare.png", 7, 7, 3, true},
    {&GameState::imgPlay, "gfx/play.png"},
    {&GameState::imgRing, "gfx/ring.png"},
    {&GameState::imgSkull, "gfx/skull.png", 0, 0, 0, true},
    {&GameState::imgCups, "gfx/cups.png"},
    {&GameState::imgFont, "gfx/font.png", 7, 8, 11},
    {&GameState::imgEnd, "gfx/end.png"},
};

}  // namespace

bool LoadImages(int smooth) {
  // At start-up the game cannot go on without its pictures. A reload (F1) that fails keeps
  // the pictures in use: one of them damaged or gone since start-up must not end a game in
  // progress. Until the new set is whole, the old one stays.
  const bool reloading = game.imgTitle != nullptr;
  SetMaskColour(255, 0, 255);
  int flags = smooth == 0 ? imageMasked : imageMasked | imageFiltered | imageMipmapped;

  ImageHandle loaded[std::size(pictures)];
  for (size_t i = 0; i < std::size(pictures); ++i) {
    const PictureEntry& entry = pictures[i];
    loaded[i] = entry.cells ? LoadStrip(entry.path, entry.cellWidth, entry.cellHeight, 0,
                                        entry.cells, flags)
                            : LoadPicture(entry.path, flags);
    if (!loaded[i]) {
      if (!reloading) StopWithError(LoadError());
      ReportProblem("cannot reload the pictures: " + LoadError());
      return false;
    }
    if (entry.centred) CentreHandle(loaded[i]);
  }
  for (size_t i = 0; i < std::size(pictures); ++i) game.*pictures[i].handle = std::move(loaded[i]);
  return true;
}

void LoadSounds() {
  game.sndTitle = Required(LoadSound("sfx/title.ogg", soundLoops));
  game.sndSong = Required(LoadSound("sfx/song1.ogg", soundLoops));
  game.sndEnd = Required(LoadSound("sfx/end.ogg", soundLoops));
  game.sndHit = Required(LoadSound("sfx/hit.wav", soundOnce));
  game.sndDrop = Required(LoadSound("sfx/drop.wav", soundOnce));
  game.sndWon = Required(LoadSound("sfx/won.wav", soundOnce));
  game.sndOut = Required(LoadSound("sfx/out.wav", soundOnce));
}

void StartTitleMusic() { game.musicChannel = PlaySound(game.sndTitle); }

void SwitchMusic(const SoundHandle& music) {
  if (!ChannelPlaying(game.musicChannel)) return;
  StopChannel(game.musicChannel);
  game.musicChannel = PlaySound(music);
}
