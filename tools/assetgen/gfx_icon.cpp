// The window's icon.
#include "pictures.h"
#include "props.h"

Canvas DrawIcon() {
  Canvas icon(64, 64, pal::mask);
  DrawGreatSkull(icon, 32, 6);
  return icon;
}
