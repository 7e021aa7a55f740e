/*
 * Defines the single state object the screens and frame loop share.
 */
#include "shell/game_state.h"

GameState game;
