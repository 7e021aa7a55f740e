#include "assets/catalogue.h"

#include "shell/game_state.h"

namespace {

// A picture or sound the game cannot do without: stop start-up with the reason.
template <class Handle>
Handle Required(Handle handle) {
  if (!handle) StopWithError(LoadError());
  return handle;
}

}  // namespace

void LoadImages(int smooth) {
  for (ImageHandle* image : {&game.imgTitle, &game.imgGlare, &game.imgPlay, &game.imgRing,
                             &game.imgSkull, &game.imgCups, &game.imgFont, &game.imgEnd}) {
    image->reset();
  }
  SetMaskColour(255, 0, 255);
  int flags = smooth == 0 ? imageMasked : imageMasked | imageFiltered | imageMipmapped;

  game.imgTitle = Required(LoadPicture("gfx/title.png", flags));
  game.imgGlare = Required(LoadStrip("gfx/glare.png", 7, 7, 0, 3, flags));
  CentreHandle(game.imgGlare);
  game.imgPlay = Required(LoadPicture("gfx/play.png", flags));
  game.imgRing = Required(LoadPicture("gfx/ring.png", flags));
  game.imgSkull = Required(LoadPicture("gfx/skull.png", flags));
  CentreHandle(game.imgSkull);
  game.imgCups = Required(LoadPicture("gfx/cups.png", flags));
  game.imgFont = Required(LoadStrip("gfx/font.png", 7, 8, 0, 11, flags));
  game.imgEnd = Required(LoadPicture("gfx/end.png", flags));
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
