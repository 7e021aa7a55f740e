// The window on the desktop: its place and buttons, the pointer, and the keys that
// switch display modes, change screens or the smoothing.
#pragma once

void CentreWindow();
void HandleEvents();
void HandleKeys();
