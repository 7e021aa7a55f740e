// What the shared platform code asks of whichever backend it is linked with.
#pragma once

#include <string>

// A picture or sound load is about to read PATH with these image or sound flags.
void NoteLoad(const std::string& path, int flags);
