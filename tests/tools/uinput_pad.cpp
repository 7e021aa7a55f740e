// A game controller that the kernel takes for a real one: an evdev device made through
// /dev/uinput, laid out and named as a wired Xbox 360 pad (whose mapping SDL knows), its
// buttons pressed by lines on standard input:
//   down BUTTON / up BUTTON   BUTTON one of a b start back left right
// It says "ready" on standard output once the device is there, and takes it away at the end
// of its input. Usage: uinput_pad (exit status 77 where /dev/uinput cannot be opened).
#include <fcntl.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

int device = -1;

void Fail(const std::string& what) {
  std::fprintf(stderr, "uinput_pad: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void Send(int type, int code, int value) {
  input_event event{};
  event.type = static_cast<__u16>(type);
  event.code = static_cast<__u16>(code);
  event.value = value;
  if (write(device, &event, sizeof event) != static_cast<ssize_t>(sizeof event)) Fail("cannot send an event");
}

void Set(unsigned long request, int value) {
  if (ioctl(device, request, value) < 0) Fail("cannot lay out the device");
}

void Axis(int code, int minimum, int maximum) {
  Set(UI_SET_ABSBIT, code);
  uinput_abs_setup setup{};
  setup.code = static_cast<__u16>(code);
  setup.absinfo.minimum = minimum;
  setup.absinfo.maximum = maximum;
  if (ioctl(device, UI_ABS_SETUP, &setup) < 0) Fail("cannot lay out an axis");
}

}  // namespace

int main() {
  device = open("/dev/uinput", O_WRONLY | O_NONBLOCK);
  if (device < 0) {
    std::fprintf(stderr, "uinput_pad: cannot open /dev/uinput: %s\n", std::strerror(errno));
    return 77;
  }
  Set(UI_SET_EVBIT, EV_KEY);
  Set(UI_SET_EVBIT, EV_ABS);
  for (int button : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE,
                     BTN_THUMBL, BTN_THUMBR}) {
    Set(UI_SET_KEYBIT, button);
  }
  for (int stick : {ABS_X, ABS_Y, ABS_RX, ABS_RY}) Axis(stick, -32768, 32767);
  for (int trigger : {ABS_Z, ABS_RZ}) Axis(trigger, 0, 255);
  for (int hat : {ABS_HAT0X, ABS_HAT0Y}) Axis(hat, -1, 1);
  uinput_setup setup{};
  setup.id.bustype = BUS_USB;
  setup.id.vendor = 0x045e;
  setup.id.product = 0x028e;
  setup.id.version = 0x0110;
  std::snprintf(setup.name, sizeof setup.name, "Microsoft X-Box 360 pad");
  if (ioctl(device, UI_DEV_SETUP, &setup) < 0 || ioctl(device, UI_DEV_CREATE) < 0) Fail("cannot make the device");
  std::cout << "ready" << std::endl;

  // A button is a key; the d-pad's left and right are the hat's ends.
  const std::map<std::string, int> buttons = {{"a", BTN_SOUTH}, {"b", BTN_EAST}, {"start", BTN_START}, {"back", BTN_SELECT}};
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string how, button;
    words >> how >> button;
    const bool down = how == "down";
    if (!down && how != "up") continue;
    if (auto found = buttons.find(button); found != buttons.end()) {
      Send(EV_KEY, found->second, down ? 1 : 0);
    } else if (button == "left" || button == "right") {
      Send(EV_ABS, ABS_HAT0X, down ? (button == "left" ? -1 : 1) : 0);
    } else {
      std::fprintf(stderr, "uinput_pad: no button %s\n", button.c_str());
      continue;
    }
    Send(EV_SYN, SYN_REPORT, 0);
  }
  ioctl(device, UI_DEV_DESTROY);
  close(device);
  return 0;
}
