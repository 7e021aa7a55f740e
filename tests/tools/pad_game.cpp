// The game with controllers that a test plugs in, presses and pulls out: SDL's virtual
// joysticks, made as game controllers, driven by lines on standard input, one line taken
// after each frame is presented (so that a down and its up fall in different frames):
//   plug                   a new controller, numbered from 1 in the order plugged
//   unplug N               controller N is pulled out
//   down N BUTTON / up N BUTTON   BUTTON one of a b x y start back left right
//   stick N VALUE          the left stick across, -32768 (left) to 32767 (right)
// BUTTON may also be bK, the joystick's own button K. With --plugged, controller 1 is
// plugged in before the game starts; with --plugged-joystick, controller 1 is a joystick SDL
// has no mapping for, and the program writes one for it into gamecontrollerdb.txt beside
// itself first (its A is button 3, B 1, Back 4, Start 5, the d-pad's left and right 6 and 7).
// The program runs from a folder holding gfx/ and sfx/, as the game does.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform.h"
#include "sdl_backend.h"
#include "shell/game_state.h"

namespace {

struct Plugged {
  SDL_JoystickID id = -1;
  SDL_Joystick* joystick = nullptr;
};
std::vector<Plugged> plugged;  // controller N is plugged[N - 1]

void Fail(const std::string& what) {
  std::fprintf(stderr, "pad_game: %s\n", what.c_str());
  std::_Exit(3);
}

void Plug(bool plainJoystick = false) {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = plainJoystick ? SDL_JOYSTICK_TYPE_ARCADE_STICK : SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = plainJoystick ? "Test joystick" : "Test controller";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) Fail(std::string("cannot attach a virtual controller: ") + SDL_GetError());
  Plugged p;
  p.joystick = SDL_JoystickOpen(index);
  if (!p.joystick) Fail(std::string("cannot open the virtual controller: ") + SDL_GetError());
  p.id = SDL_JoystickInstanceID(p.joystick);
  plugged.push_back(p);
}

Plugged& Number(int n) {
  if (n < 1 || n > static_cast<int>(plugged.size()) || !plugged[n - 1].joystick) {
    Fail("no controller " + std::to_string(n) + " is plugged in");
  }
  return plugged[n - 1];
}

void Unplug(int n) {
  Plugged& p = Number(n);
  SDL_JoystickClose(p.joystick);
  p.joystick = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == p.id) {
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
  Fail("controller " + std::to_string(n) + " is not among SDL's joysticks");
}

int Button(const std::string& name) {
  static const std::map<std::string, int> buttons = {
      {"a", SDL_CONTROLLER_BUTTON_A},         {"b", SDL_CONTROLLER_BUTTON_B},
      {"x", SDL_CONTROLLER_BUTTON_X},         {"y", SDL_CONTROLLER_BUTTON_Y},
      {"start", SDL_CONTROLLER_BUTTON_START}, {"back", SDL_CONTROLLER_BUTTON_BACK},
      {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
  };
  if (name.size() > 1 && name[0] == 'b' && name.find_first_not_of("0123456789", 1) == std::string::npos) {
    return std::stoi(name.substr(1));
  }
  auto it = buttons.find(name);
  if (it == buttons.end()) Fail("no button '" + name + "'");
  return it->second;
}

void Obey(const std::string& line) {
  std::istringstream words(line);
  std::string order, what;
  int n = 0;
  words >> order;
  if (order.empty()) return;
  if (order == "plug") return Plug();
  words >> n;
  if (order == "unplug") return Unplug(n);
  words >> what;
  if (order == "down" || order == "up") {
    SDL_JoystickSetVirtualButton(Number(n).joystick, Button(what), order == "down" ? SDL_PRESSED : SDL_RELEASED);
  } else if (order == "stick") {
    SDL_JoystickSetVirtualAxis(Number(n).joystick, SDL_CONTROLLER_AXIS_LEFTX,
                               static_cast<Sint16>(std::stoi(what)));
  } else {
    Fail("cannot '" + line + "'");
  }
}

std::string input;
bool inputEnded = false;

// After each present: one whole line of standard input, if one has come.
void TakeOneOrder() {
  char bytes[256];
  for (ssize_t got; !inputEnded && (got = read(0, bytes, sizeof bytes)) != 0;) {
    if (got < 0) break;  // nothing more yet
    input.append(bytes, static_cast<size_t>(got));
  }
  const size_t end = input.find('\n');
  if (end == std::string::npos) return;
  const std::string line = input.substr(0, end);
  input.erase(0, end + 1);
  Obey(line);
}

}  // namespace

int main(int argc, char** argv) {
  fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
  StartPlatform(argc, argv);
  const bool joystick = argc > 1 && std::strcmp(argv[1], "--plugged-joystick") == 0;
  if (joystick || (argc > 1 && std::strcmp(argv[1], "--plugged") == 0)) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) Fail(SDL_GetError());
    Plug(joystick);
  }
  if (joystick) {
    // Mapping files name a joystick without the check sum of its name (bytes 2 and 3).
    SDL_JoystickGUID id = SDL_JoystickGetGUID(plugged[0].joystick);
    id.data[2] = id.data[3] = 0;
    char guid[64];
    SDL_JoystickGetGUIDString(id, guid, sizeof guid);
    char* base = SDL_GetBasePath();
    const std::string path = std::string(base ? base : "") + "gamecontrollerdb.txt";
    SDL_free(base);
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) Fail("cannot write " + path);
    std::fprintf(file, "# A mapping of the player's own\n%s,Test joystick,a:b3,b:b1,back:b4,start:b5,dpleft:b6,dpright:b7,platform:Linux,\n", guid);
    std::fclose(file);
  }
  sdl::ObservePresents(TakeOneOrder);
  GameMain();
  EndProgram(0);
}
