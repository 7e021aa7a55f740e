// box_probe [TITLE]: the message box with that caption ("Varnhold: Quendrel" when none is
// given) as Windows holds it, in UTF-8: a line "title TITLE", then each text the box shows,
// its lines as they are, each text followed by a line "--". Ends with status 1, printing
// "box none", when no such box is open.
// box_probe --reason CODE: the system's own words for the error CODE, on one line.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(size > 0 ? static_cast<size_t>(size) : 0, L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
  if (!out.empty()) out.pop_back();
  return out;
}

// Line ends as "\n", so that the test reads the lines the box shows.
std::string Lines(std::string text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

BOOL CALLBACK PrintText(HWND child, LPARAM) {
  wchar_t name[64] = L"";
  GetClassNameW(child, name, 64);
  const int length = GetWindowTextLengthW(child);
  if (_wcsicmp(name, L"Static") != 0 || length == 0 || !IsWindowVisible(child)) return TRUE;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(child, text.data(), length + 1)));
  std::printf("%s\n--\n", Lines(Utf8(text)).c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--reason") == 0) {
    wchar_t* words = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10)), 0,
                                        reinterpret_cast<wchar_t*>(&words), 0, nullptr);
    std::string text = length > 0 ? Utf8(std::wstring(words, length)) : std::string();
    if (words) LocalFree(words);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::printf("%s\n", text.c_str());
    return text.empty() ? 1 : 0;
  }
  const std::wstring title = Wide(argc > 1 ? argv[1] : "Varnhold: Quendrel");
  HWND box = FindWindowW(L"#32770", title.c_str());
  if (!box) {
    std::printf("box none\n");
    return 1;
  }
  std::printf("title %s\n", Utf8(title).c_str());
  EnumChildWindows(box, PrintText, 0);
  return 0;
}
