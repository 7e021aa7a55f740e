// SDL's game controllers as the keys they stand for.
#include "controllers.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "input.h"
#include "pad_controls.h"

namespace {

struct Controller {
  SDL_JoystickID id;
  SDL_GameController* controller;
  PadKeys keys;
};

std::vector<Controller> controllers;

void Send(const WindowMessage& message) { sdl::messages.TakeIn(message); }

Controller* Find(SDL_JoystickID id) {
  for (Controller& c : controllers) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

void Plugged(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (Find(id)) {
    SDL_GameControllerClose(controller);  // SDL counts its opens: the first stays
    return;
  }
  controllers.push_back(Controller{id, controller, PadKeys{}});
}

// Whatever it held goes up with it.
void Unplugged(SDL_JoystickID id) {
  for (auto it = controllers.begin(); it != controllers.end(); ++it) {
    if (it->id != id) continue;
    it->keys.LetGoOfAll(Send);
    SDL_GameControllerClose(it->controller);
    controllers.erase(it);
    return;
  }
}

bool ControlFor(Uint8 button, PadControl& control) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: control = PadControl::a; return true;
    case SDL_CONTROLLER_BUTTON_B: control = PadControl::b; return true;
    case SDL_CONTROLLER_BUTTON_X: control = PadControl::x; return true;
    case SDL_CONTROLLER_BUTTON_Y: control = PadControl::y; return true;
    case SDL_CONTROLLER_BUTTON_START: control = PadControl::start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: control = PadControl::back; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: control = PadControl::left; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: control = PadControl::right; return true;
    default: return false;
  }
}

// Mappings the player keeps beside the program, for a controller SDL does not know, in the
// format of SDL's own (each line for its platform: "platform:Linux," or "platform:Windows,").
void AddMappingsBesideProgram() {
  char* base = SDL_GetBasePath();
  if (!base) return;
  const std::string path = std::string(base) + "gamecontrollerdb.txt";
  SDL_free(base);
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
  if (!std::filesystem::exists(status)) return;  // none there: SDL's own mappings
  const char* why = nullptr;
  if (!std::filesystem::is_regular_file(status)) {
    why = "not a file";
  } else if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb"); !file || SDL_GameControllerAddMappingsFromRW(file, 1) < 0) {
    why = SDL_GetError();
  }
  if (why) std::fprintf(stderr, "quendrel: cannot read the controller mappings in %s: %s\n", path.c_str(), why);
}

}  // namespace

namespace sdl {

void StartControllers() {
  static bool started = false;
  if (started) return;
  started = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "quendrel: no game controllers: %s\n", SDL_GetError());
    return;
  }
  AddMappingsBesideProgram();
  // Those plugged in already, a controller by SDL's mappings or by the file's: SDL tells of
  // the first kind as it starts, of the second never.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) Plugged(i);
  }
}

bool TakeInControllerEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: Plugged(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: Unplugged(event.cdevice.which); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Controller* c = Find(event.cbutton.which);
      PadControl control;
      if (c && ControlFor(event.cbutton.button, control)) {
        c->keys.Control(control, event.type == SDL_CONTROLLERBUTTONDOWN, Send);
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Controller* c = Find(event.caxis.which);
      if (c && event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) c->keys.StickAcross(event.caxis.value, Send);
      return true;
    }
    default: return false;
  }
}

}  // namespace sdl
