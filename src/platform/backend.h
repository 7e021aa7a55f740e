// What a backend may ask of the shared platform code.
#pragma once

#include <string>

// Told of each picture or sound load as it begins: the path as the game passes it and its
// image or sound flags. None by default; the headless backend traces the loads.
using LoadObserver = void (*)(const std::string& path, int flags);
void ObserveLoads(LoadObserver observer);
