// SDL's game controllers as the keys they stand for.
#include "controllers.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "clock.h"
#include "backend_state.h"
#include "input.h"
#include "pad_controls.h"
#include "target.h"

namespace sdl {

namespace {

void Send(const WindowMessage& message) { sdl::TheBackend().input.messages.TakeIn(message); }

}  // namespace

Controllers::Controller* Controllers::Find(SDL_JoystickID id) {
  for (Controller& c : controllers) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

void Controllers::Plugged(int deviceIndex) {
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
void Controllers::Unplugged(SDL_JoystickID id) {
  for (auto it = controllers.begin(); it != controllers.end(); ++it) {
    if (it->id != id) continue;
    it->keys.LetGoOfAll(Send);
    SDL_GameControllerClose(it->controller);
    controllers.erase(it);
    return;
  }
}

namespace {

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

}  // namespace

void Controllers::PlugInThoseKnown() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) Plugged(i);
  }
}

namespace {

// Mappings the player keeps beside the program, for a controller SDL does not know, in the
// format of SDL's own (each line for its platform: "platform:Linux," or "platform:Windows,").
// SDL's own reading of such a file holds the game until every line is in, for a time that
// grows with the square of their number: the file is read once the first frame is on the
// screen, at most its first MiB (a community file of every known controller, some 2,000
// lines, fits in it), and its lines are handed to SDL a few at a time between frames, each
// controller's last line only.
constexpr size_t mappingsRead = 1 << 20;
// SDL's time for the lines of one frame.
constexpr int64_t mappingsBudgetNs = 2'000'000;

std::string ShownPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void CannotRead(const std::filesystem::path& path, const std::string& why) {
  std::fprintf(stderr, "quendrel: cannot read the controller mappings in %s: %s\n", ShownPath(path).c_str(),
               why.c_str());
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// The platform a mapping is for, as the line names it; empty where it names none (SDL
// passes over such a line in a file).
std::string_view PlatformOf(std::string_view line) {
  static constexpr std::string_view field = "platform:";
  const size_t at = line.find(field);
  if (at == std::string_view::npos) return {};
  std::string_view platform = line.substr(at + field.size());
  return platform.substr(0, platform.find(','));
}

bool ThisPlatform(std::string_view platform) {
  const std::string_view ours = SDL_GetPlatform();
  return platform.size() == ours.size() && SDL_strncasecmp(platform.data(), ours.data(), ours.size()) == 0;
}

// The lines of this platform, each controller's last (a later line for the same controller
// takes the place of an earlier one in SDL too), in the order of the file.
std::vector<std::string> LinesForThisPlatform(const std::string& text) {
  std::vector<std::string_view> kept;
  std::unordered_map<std::string_view, size_t> byController;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = Trimmed(std::string_view(text).substr(at, end - at));
    at = end + 1;
    if (line.empty() || line.front() == '#' || !ThisPlatform(PlatformOf(line))) continue;
    const std::string_view controller = line.substr(0, line.find(','));
    if (const auto found = byController.find(controller); found != byController.end()) {
      kept[found->second] = {};
    }
    byController[controller] = kept.size();
    kept.push_back(line);
  }
  std::vector<std::string> lines;
  for (const std::string_view line : kept) {
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

// None there: SDL's own mappings alone, without a word. A file that cannot be read, or that
// is no file, is named with why.
void ReadMappingsBesideProgram(std::vector<std::string>& lines) {
  char* base = SDL_GetBasePath();
  if (!base) return;
  const std::string folder = base;
  SDL_free(base);
  const std::filesystem::path path =
      std::filesystem::path(std::u8string(folder.begin(), folder.end())) / "gamecontrollerdb.txt";
  std::error_code error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
  const auto status = std::filesystem::status(path, error);
  if (error) return CannotRead(path, error.message());
  if (!std::filesystem::is_regular_file(status)) return CannotRead(path, "not a file");
  const auto open = sdl::TheTarget().openForReading;
  std::FILE* file = open ? open(path) : std::fopen(path.string().c_str(), "rb");
  if (!file) return CannotRead(path, std::generic_category().message(errno));
  std::string text(mappingsRead + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file));
  const bool failed = std::ferror(file) != 0;
  const int why = errno;
  std::fclose(file);
  if (failed) return CannotRead(path, std::generic_category().message(why));
  if (text.size() > mappingsRead) {
    // The line the first MiB ends in is left out whole.
    text.resize(mappingsRead);
    text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
    std::fprintf(stderr, "quendrel: the controller mappings in %s are longer than 1 MiB: only the first MiB was read\n",
                 ShownPath(path).c_str());
  }
  lines = LinesForThisPlatform(text);
}

}  // namespace

void Controllers::Start() {
  if (started) return;
  started = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "quendrel: no game controllers: %s\n", SDL_GetError());
    return;
  }
  // Those plugged in already that SDL's mappings know; SDL tells of them as it starts.
  PlugInThoseKnown();
  sdl::TellStep("controllers started");
}

void Controllers::Tend() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  if (!mappings.started) {
    mappings.started = true;
    // A page has no folder beside it that a player could put the file in.
    if (TheTarget().filesBesideProgram) ReadMappingsBesideProgram(mappings.lines);
    sdl::TellStep("controller mappings read");
  }
  if (mappings.added == mappings.lines.size()) return;
  const int64_t until = NowNs() + mappingsBudgetNs;
  do {
    SDL_GameControllerAddMapping(mappings.lines[mappings.added++].c_str());
  } while (mappings.added < mappings.lines.size() && NowNs() < until);
  if (mappings.added < mappings.lines.size()) return;
  mappings.lines = {};
  mappings.added = 0;
  // Those plugged in already that the file maps, of which SDL never tells.
  PlugInThoseKnown();
}

bool Controllers::TakeIn(const SDL_Event& event) {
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
