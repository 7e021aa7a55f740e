// Start-up on a damaged copy of the game folder: each bad picture or sound stops the game
// with one line that names the file and what is wrong with it, exit status 1, and never a
// crash; damage that leaves a sound playable lets the game play on.
#include <fcntl.h>
#include <grp.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include "address_space.h"
#include "bytes.h"
#include "ogg_fixtures.h"
#include "png_fixtures.h"

#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
  Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The generated game folder's own files, from which most bad files are cut.
Bytes Original(const std::string& relative) { return ReadBytes(fs::path(GAME_FOLDER) / relative); }

// ---- pictures ------------------------------------------------------------------------

// Where the first chunk of a kind begins in a PNG, and how long its data is.
struct ChunkPlace {
  size_t at = 0;
  size_t length = 0;
  // A chunk is a 4-byte length, a 4-byte tag, the data and a 4-byte checksum, so the data begins 8
  // bytes in and the checksum right after it.
  size_t Data() const { return at + 8; }
  size_t Checksum() const { return at + 8 + length; }
};

ChunkPlace FindChunk(const Bytes& png, const char* tag) {
  // The first chunk follows the 8-byte PNG signature.
  for (size_t at = 8; at + 8 <= png.size();) {
    const size_t length = static_cast<size_t>(png[at]) << 24 | static_cast<size_t>(png[at + 1]) << 16 |
                          static_cast<size_t>(png[at + 2]) << 8 | png[at + 3];
    if (std::memcmp(png.data() + at + 4, tag, 4) == 0) return {at, length};
    // The length counts the data alone; 12 covers the length, tag and checksum around it. From the
    // 13-byte header chunk at 8 the next one begins at 33.
    at += 12 + length;
  }
  ADD_FAILURE() << "no " << tag << " chunk";
  return {};
}

// ---- sounds --------------------------------------------------------------------------

struct WavChunk {
  std::string tag;
  Bytes data;
  uint32_t claimed = 0;  // a length to write in place of the real one, when not 0
};

// Builds a WAV file in memory around the given format and chunks. Nothing checks the arguments, so
// a test can ask for three channels, rate 0 or a length that is a lie while the rest of the file
// stays well formed.
Bytes Wav(uint16_t tag, uint16_t channels, uint16_t bits, const std::vector<WavChunk>& chunks,
          uint32_t rate = 22050) {
  Bytes body;
  PutText(body, "WAVE");
  PutText(body, "fmt ");
  // The plain format record is 16 bytes: 2 + 2 + 4 + 4 + 2 + 2 for the six values that follow.
  Put32(body, 16);
  Put16(body, tag);
  Put16(body, channels);
  Put32(body, rate);
  // Bytes per second, then bytes for one sample of all channels: 22050 Hz mono at 16 bits gives
  // 44100 and 2.
  Put32(body, rate * channels * bits / 8);
  Put16(body, static_cast<uint16_t>(channels * bits / 8));
  Put16(body, bits);
  for (const WavChunk& c : chunks) {
    PutText(body, c.tag.c_str());
    Put32(body, c.claimed ? c.claimed : static_cast<uint32_t>(c.data.size()));
    body.insert(body.end(), c.data.begin(), c.data.end());
    // RIFF chunks start at even offsets. The padding byte is not counted in the chunk's length, so
    // 9 bytes of data are written as 10 with a length of 9.
    if (c.data.size() % 2) body.push_back(0);
  }
  Bytes file;
  PutText(file, "RIFF");
  // The RIFF length counts what comes after it, from WAVE on, and leaves out the 8 bytes of tag
  // and length.
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

Bytes Silence(size_t bytes) { return Bytes(bytes, 0); }

// A quarter second of a tone in every one of the channels.
Bytes VorbisTone(int channels) {
  constexpr int rate = 22050;
  std::vector<float> samples;
  for (int i = 0; i < rate / 4; ++i) {
    // Samples are interleaved, so each value goes in once per channel before the next moment in
    // time. 22050 / 4 gives 5512 such moments.
    samples.insert(samples.end(), static_cast<size_t>(channels), 0.3f * std::sin(0.06f * static_cast<float>(i)));
  }
  return EncodeOgg(channels, rate, samples);
}

// The byte offsets at which the Ogg pages of a stream begin.
std::vector<size_t> OggPages(const Bytes& ogg) {
  std::vector<size_t> pages;
  for (size_t at = 0; at + 27 <= ogg.size();) {
    if (std::memcmp(ogg.data() + at, "OggS", 4) != 0) break;
    pages.push_back(at);
    // A page header is 27 bytes, the last of them the number of segments, then one length byte per
    // segment. Segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294 bytes.
    const size_t segments = ogg[at + 26];
    size_t body = 0;
    for (size_t s = 0; s < segments; ++s) body += ogg[at + 27 + s];
    at += 27 + segments + body;
  }
  return pages;
}

// The bytes come by value, so the original that many cases share stays whole. The length has to be
// no greater than the size, since resize would otherwise add zeros.
Bytes Cut(Bytes bytes, size_t length) {
  bytes.resize(length);
  return bytes;
}

Bytes Flip(Bytes bytes, size_t at, uint8_t mask = 0x5a) {
  // Exclusive or with a mask that is not 0 changes the byte whatever its value, so the damage
  // cannot happen to leave the file as it was.
  bytes[at] ^= mask;
  return bytes;
}

// ---- the game folder -----------------------------------------------------------------

struct Outcome {
  bool exited = false;
  int status = -1;
  int signal = 0;
  std::string out, err;
};

// A copy of the game (the headless runner, gfx/ and sfx/) in a fresh temporary folder. The
// game looks for its assets beside its own executable, so the runner is copied, not linked.
class GameCopy {
 public:
  GameCopy() {
    std::string pattern = (fs::temp_directory_path() / "quendrel-bad-assets-XXXXXX").string();
    // mkdtemp fills in the name inside the string's own buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    fs::copy_file(HEADLESS_RUNNER, root_ / "quendrel-headless");
    fs::copy(fs::path(GAME_FOLDER) / "gfx", root_ / "gfx", fs::copy_options::recursive);
    fs::copy(fs::path(GAME_FOLDER) / "sfx", root_ / "sfx", fs::copy_options::recursive);
    // The game is started from this folder, which holds no assets, so a lookup relative to the
    // working directory would find nothing.
    fs::create_directory(root_ / "elsewhere");
  }
  ~GameCopy() {
    std::error_code ignored;
    // A test may have taken all permissions from gfx or sfx, and without them an ordinary user
    // could not list or empty the folder to delete it. Errors go into a variable because a
    // destructor must not throw.
    for (const char* folder : {"", "gfx", "sfx"}) {
      fs::permissions(root_ / folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
  }
  // Two objects for one folder would delete it twice, the first time under the other's feet.
  GameCopy(const GameCopy&) = delete;
  GameCopy& operator=(const GameCopy&) = delete;

  fs::path Path(const std::string& relative) const { return root_ / relative; }

  // Lets a user without privileges reach the game, so that it can be started as one.
  void OpenToEveryone() const {
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      fs::permissions(entry.path(), fs::perms::others_read | fs::perms::group_read,
                      fs::perm_options::add);
      if (entry.is_directory()) {
        // A folder needs the execute bit before anything inside it can be reached.
        fs::permissions(entry.path(), fs::perms::others_exec | fs::perms::group_exec,
                        fs::perm_options::add);
      }
    }
    // The loop above visits what is in the root but not the root itself, which mkdtemp makes for
    // its owner alone.
    fs::permissions(root_, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    fs::permissions(root_ / "elsewhere", fs::perms::others_all, fs::perm_options::add);
  }

  // Starts the copied runner from another folder with the script on standard input, as the
  // user `asUser` when that is not -1, with no more than `addressSpace` bytes of memory when
  // that is not 0. Gives up (and says so) after a generous while.
  Outcome Start(const std::string& script, uid_t asUser = static_cast<uid_t>(-1),
                rlim_t addressSpace = 0) const {
    WriteBytes(root_ / "script", Bytes(script.begin(), script.end()));
    const std::string runner = root_ / "quendrel-headless", input = root_ / "script",
                      elsewhere = root_ / "elsewhere", out = elsewhere + "/out",
                      err = elsewhere + "/err";
    pid_t child = fork();
    if (child == 0) {
      // The files are opened before the user changes, so an unprivileged game needs no rights of
      // its own to the script or the outputs.
      int in = open(input.c_str(), O_RDONLY);
      int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Each step that can fail before the game runs has its own exit status, 120 to 124, so a
      // test can tell 122 and 124 from the game's own result and skip. _exit leaves out the exit
      // handlers and buffered output that the child inherited from the test program.
      if (in < 0 || o < 0 || e < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0) _exit(120);
      if (chdir(elsewhere.c_str()) != 0) _exit(121);
      if (asUser != static_cast<uid_t>(-1)) {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (setgroups(0, nullptr) != 0 || setgid(asUser) != 0 || setuid(asUser) != 0) _exit(122);
      }
      const rlimit memory{addressSpace, addressSpace};
      // The limit is set last and survives exec, so it binds the game and not the preparation
      // above.
      if (addressSpace != 0 && setrlimit(RLIMIT_AS, &memory) != 0) _exit(124);
      execl(runner.c_str(), runner.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails, since on success the game replaces this code.
      _exit(123);
    }
    Outcome outcome;
    if (child < 0) return outcome;
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // With WNOHANG waitpid returns 0 while the child still runs. Polling this way, instead of
    // blocking, is what lets the deadline take effect.
    while (waitpid(child, &raw, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(child, SIGKILL);
        // The killed child still has to be waited for: this removes the zombie and puts its status
        // in raw, so the outcome shows the signal.
        waitpid(child, &raw, 0);
        ADD_FAILURE() << "the game hung at start-up";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    outcome.exited = WIFEXITED(raw);
    outcome.status = outcome.exited ? WEXITSTATUS(raw) : -1;
    outcome.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    outcome.out = ReadText(out);
    outcome.err = ReadText(err);
    return outcome;
  }

 private:
  fs::path root_;
};

// The newline at the end of the text adds no empty line: "a\nb\n" gives two lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The catalogue in load order, with the flags each load is traced with.
const std::vector<std::pair<std::string, int>> catalogue = {
    {"gfx/title.png", 1}, {"gfx/glare.png", 1}, {"gfx/play.png", 1},  {"gfx/ring.png", 1},
    {"gfx/skull.png", 1}, {"gfx/cups.png", 1},  {"gfx/font.png", 1},  {"gfx/end.png", 1},
    {"sfx/title.ogg", 1}, {"sfx/song1.ogg", 1}, {"sfx/end.ogg", 1},   {"sfx/hit.wav", 0},
    {"sfx/drop.wav", 0},  {"sfx/won.wav", 0},   {"sfx/out.wav", 0},
};

// Start-up stopped at `path` with exactly `line` on standard error: every asset before it
// loaded, none after it, no display opened, exit status 1, no signal.
void ExpectStoppedAt(const Outcome& run, const std::string& path, const std::string& line) {
  EXPECT_EQ(run.signal, 0) << "the game was killed by signal " << run.signal;
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, line + "\n");
  std::vector<std::string> expected;
  // The asset that fails has a load line too, so the loop stops after adding it. For gfx/glare.png
  // the trace is the loads of title.png and glare.png, then the exit. Comparing whole lists also
  // catches a load that comes too late.
  for (const auto& [asset, flags] : catalogue) {
    expected.push_back("0 load " + asset + " " + std::to_string(flags));
    if (asset == path) break;
  }
  expected.push_back("0 exit 1");
  EXPECT_EQ(Lines(run.out), expected);
}

struct BadFile {
  std::string what;
  std::string path;
  // Damages the file in place, given its path inside the copy.
  std::function<void(const fs::path&)> put;
  std::string reason;  // empty: the damage leaves the game playable
};

std::function<void(const fs::path&)> Bytes_(Bytes bytes) {
  // The bytes are captured by value, because the function is called after the table's builder has
  // returned.
  return [bytes](const fs::path& file) { WriteBytes(file, bytes); };
}

// Builds the table of damaged files. Most cases spoil one thing and leave the rest as it was, so
// the expected reason can have only one source. Offsets are worked out from the generated files
// where their layout may vary.
std::vector<BadFile> BadFiles() {
  std::vector<BadFile> cases;
  auto add = [&](std::string what, std::string path, Bytes bytes, std::string reason) {
    cases.push_back({std::move(what), std::move(path), Bytes_(std::move(bytes)), std::move(reason)});
  };

  // Pictures.
  const Bytes title = Original("gfx/title.png");
  const ChunkPlace titleImage = FindChunk(title, "IDAT");
  add("empty picture", "gfx/ring.png", {}, "not a PNG file");
  add("a picture that is text", "gfx/cups.png", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'P', 'N', 'G', '\n'},
      "not a PNG file");
  add("a picture whose signature is cut", "gfx/title.png", Cut(title, 5), "not a PNG file");
  add("a picture with a damaged signature", "gfx/title.png", Flip(title, 1), "not a PNG file");
  // 8 ends the signature, 20 lies inside the header chunk and 33 just after it. Taking off 12
  // bytes removes the empty end chunk whole, and taking off 1 leaves only its checksum short.
  for (size_t cut : {size_t{8}, size_t{20}, size_t{33}, titleImage.Data() + 10, title.size() / 2,
                     title.size() - 12, title.size() - 1}) {
    add("a picture cut at byte " + std::to_string(cut), "gfx/title.png", Cut(title, cut), "truncated");
  }
  // Byte 17 belongs to the width, which takes bytes 16 to 19. The expected reason is the checksum,
  // not whatever size the changed width gives.
  add("a picture with a damaged header", "gfx/title.png", Flip(title, 17), "IHDR: CRC error");
  // The checksum is changed, not the data it covers, so the compressed pixels stay intact and the
  // mismatch alone is wrong.
  add("a picture with damaged pixel data", "gfx/title.png", Flip(title, titleImage.Checksum() + 1),
      "IDAT: CRC error");
  // zlib wants its first two bytes, read as one number, to be a multiple of 31. 0x3333 is 13107,
  // which leaves 25.
  add("a picture whose pixel data is not compressed data", "gfx/skull.png",
      HandMadePng(PngHeader(16, 16), Bytes(64, 0x33)), "IDAT: incorrect header check");
  add("a picture of bit depth 3", "gfx/skull.png", HandMadePng(PngHeader(16, 16, 3, 0), Bytes(8, 0)),
      "Invalid IHDR data");
  add("a picture of no width", "gfx/end.png", HandMadePng(PngHeader(0, 224), Bytes(8, 0)),
      "Invalid IHDR data");
  add("a picture claiming 100000 x 100000 pixels", "gfx/play.png",
      HandMadePng(PngHeader(100000, 100000), Bytes(8, 0)), "too large: 100000 x 100000");
  // A row of 8193 pixels is small in all, so this shows that the limit is on a side and not on the
  // area.
  add("a picture one pixel wider than the limit", "gfx/play.png",
      HandMadePng(PngHeader(8193, 1), Bytes(8, 0)), "too large: 8193 x 1");
  // 0x7fffffff is the greatest side the PNG format allows, so the header is valid and only its
  // size is refused.
  add("a picture of 2^31 pixels each way", "gfx/play.png",
      HandMadePng(PngHeader(0x7fffffff, 0x7fffffff), Bytes(8, 0)), "too large: 2147483647 x 2147483647");
  // Only whole cells count: 20 / 7 gives 2 and 70 / 7 gives 10. The last strip is wide enough for
  // 11, but its height of 7 is less than 8, which leaves none.
  add("a glare strip of two cells", "gfx/glare.png", GreyPng(20, 7), "needs 3 cells of 7 x 7, has 2");
  add("a digit strip of ten cells", "gfx/font.png", GreyPng(70, 8), "needs 11 cells of 7 x 8, has 10");
  add("a digit strip too low for one cell", "gfx/font.png", GreyPng(77, 7),
      "needs 11 cells of 7 x 8, has 0");

  // Effects.
  const Bytes hit = Original("sfx/hit.wav");
  // Sound data that is valid by itself, so that in the cases using it the format or another chunk
  // is what stops the load.
  const WavChunk tone{"data", Silence(400)};
  add("empty effect", "sfx/out.wav", {}, "not a WAV or Ogg Vorbis file");
  add("an effect that is text", "sfx/out.wav", Bytes{'R', 'I', 'F', 'T', '?'},
      "not a WAV or Ogg Vorbis file");
  add("an effect of 3 channels", "sfx/hit.wav", Wav(1, 3, 16, {tone}),
      "unsupported WAV format: 3 channels");
  add("an effect of 24 bits", "sfx/drop.wav", Wav(1, 1, 24, {tone}), "unsupported WAV format: 24 bits");
  add("a compressed effect", "sfx/won.wav", Wav(2, 1, 4, {tone}),
      "unsupported WAV format: compressed (format 2)");
  add("an effect of 32-bit floats", "sfx/won.wav", Wav(3, 1, 32, {tone}),
      "unsupported WAV format: 32-bit float");
  add("an effect in the extensible format", "sfx/won.wav", Wav(0xfffe, 2, 16, {tone}),
      "unsupported WAV format: extensible");
  add("an effect of rate 0", "sfx/won.wav", Wav(1, 1, 16, {tone}, 0),
      "unsupported WAV format: rate 0 Hz");
  add("an effect whose data runs past the end", "sfx/hit.wav",
      Wav(1, 1, 16, {{"data", Silence(400), 4000}}), "truncated");
  // In 32 bits this length plus the 8 bytes of chunk header wraps round to 7, which would look as
  // if it fitted.
  add("an effect whose data claims 4 GiB", "sfx/hit.wav",
      Wav(1, 1, 16, {{"data", Silence(400), 0xffffffffu}}), "truncated");
  add("an effect without data", "sfx/hit.wav", Wav(1, 1, 16, {{"LIST", Silence(9)}}), "no data chunk");
  // A good data chunk follows, but the claimed length leads past it and past the end of the file,
  // so the reason is a cut file and not missing data.
  add("an effect whose list chunk runs past the end", "sfx/hit.wav",
      Wav(1, 1, 16, {{"LIST", Silence(9), 0x7ffffff0u}, tone}), "truncated");
  // Byte 8 is the W of WAVE, and 0x20 makes it a small w. RIFF still stands before it, so the
  // reason is the narrower one, without Ogg Vorbis.
  add("an effect that is not WAVE", "sfx/drop.wav", Flip(hit, 8, 0x20), "not a WAV file");
  add("an effect without its format first", "sfx/drop.wav", Flip(hit, 12, 0x01), "no fmt chunk first");
  for (size_t cut : {size_t{4}, size_t{12}, size_t{30}, size_t{44}, hit.size() / 2, hit.size() - 1}) {
    // The WAVE mark ends at byte 12. A cut at 4 leaves only RIFF, while from 12 on the mark is
    // there and the file counts as cut short.
    add("an effect cut at byte " + std::to_string(cut), "sfx/hit.wav", Cut(hit, cut),
        cut < 12 ? "not a WAV file" : "truncated");
  }

  // Music.
  const Bytes music = Original("sfx/title.ogg");
  const std::vector<size_t> pages = OggPages(music);
  // The cases below take offsets from pages 1 and 2 and from the middle page. This is EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  EXPECT_GE(pages.size(), 6u) << "the title music is too short to damage page by page";
  add("empty music", "sfx/song1.ogg", {}, "not a WAV or Ogg Vorbis file");
  add("music of another codec", "sfx/song1.ogg", NotVorbisOgg(), "not an Ogg Vorbis file");
  add("music of 3 channels", "sfx/end.ogg", VorbisTone(3), "unsupported Ogg Vorbis: 3 channels");
  add("music of 6 channels", "sfx/end.ogg", VorbisTone(6), "unsupported Ogg Vorbis: 6 channels");
  add("music cut inside its first page", "sfx/title.ogg", Cut(music, 40), "not an Ogg Vorbis file");
  // The cut falls exactly between two pages: the first, which names the codec, is whole, and the
  // other two Vorbis headers are gone.
  add("music cut after its first page", "sfx/title.ogg", Cut(music, pages[1]),
      "incomplete Vorbis headers");
  add("music cut inside its codebooks", "sfx/title.ogg", Cut(music, (pages[1] + pages[2]) / 2),
      "incomplete Vorbis headers");
  add("music cut inside its first page of sound", "sfx/title.ogg", Cut(music, pages[2] + 60),
      "no audio data");
  // The first packet begins at byte 28, after 27 bytes of header and one segment length, so byte
  // 30 is in the codec's mark and the page's checksum fails as well.
  add("music with a damaged first page", "sfx/title.ogg", Flip(music, 30), "not an Ogg Vorbis file");
  add("music with a damaged first page of sound", "sfx/title.ogg", Flip(music, pages[2] + 200),
      "corrupt Ogg Vorbis data");
  // An empty reason means the game has to play on. These three cases damage the title music
  // because the test looks for its play line in frame 0.
  add("music cut in its middle, inside a packet", "sfx/title.ogg", Cut(music, music.size() / 2), "");
  add("music cut just before its end", "sfx/title.ogg", Cut(music, music.size() - 3), "");
  add("music damaged in its middle", "sfx/title.ogg", Flip(music, pages[pages.size() / 2] + 100), "");

  // Files that are no files.
  cases.push_back({"a folder in place of a picture", "gfx/skull.png",
                   [](const fs::path& file) {
                     fs::remove(file);
                     fs::create_directory(file);
                   },
                   "cannot open: Is a directory"});
  cases.push_back({"a folder in place of music", "sfx/end.ogg",
                   [](const fs::path& file) {
                     fs::remove(file);
                     fs::create_directory(file);
                   },
                   "cannot open: Is a directory"});
  // Opening follows the link, so the error speaks of the missing target although the name itself
  // exists. {sfx} is filled in later by InFolders, since the copy's folder has no name yet.
  cases.push_back({"a link to nowhere in place of an effect", "sfx/won.wav",
                   [](const fs::path& file) {
                     fs::remove(file);
                     fs::create_symlink("nowhere.wav", file);
                   },
                   "cannot open: No such file or directory (looked in {sfx})"});
  // Opening a FIFO for reading waits for a writer, and here there is none. A game that opened it
  // without looking first would hang until Start gives up.
  cases.push_back({"a FIFO in place of a picture", "gfx/title.png",
                   [](const fs::path& file) {
                     fs::remove(file);
                     mkfifo(file.c_str(), 0644);
                   },
                   "not a regular file"});
  // Reading /dev/zero has no end, so the kind of file has to be checked before its contents are
  // read.
  cases.push_back({"a link to /dev/zero in place of music", "sfx/song1.ogg",
                   [](const fs::path& file) {
                     fs::remove(file);
                     fs::create_symlink("/dev/zero", file);
                   },
                   "not a regular file"});
  auto sparse = [](std::string head, uintmax_t size) {
    return [head, size](const fs::path& file) {
      WriteBytes(file, Bytes(head.begin(), head.end()));
      // Growing the file leaves a hole that takes almost no disk space, so even 100 GB can be
      // tested. The head gives the file the first bytes of its kind, and the size alone is then
      // the reason to refuse it.
      fs::resize_file(file, size);
    };
  };
  cases.push_back({"a picture of 100 GB, nearly all of it a hole", "gfx/cups.png",
                   sparse("\x89PNG\r\n\x1a\n", 100'000'000'000), "too large: 100000000000 bytes"});
  // One byte over a round size: 256 << 20 is 268435456, and for the effect below 64 << 20 is
  // 67108864.
  cases.push_back({"music of 256 MiB and a byte", "sfx/end.ogg",
                   sparse("OggS", (uintmax_t{256} << 20) + 1), "too large: 268435457 bytes"});
  cases.push_back({"an effect of 64 MiB and a byte", "sfx/drop.wav",
                   sparse("RIFF", (uintmax_t{64} << 20) + 1), "too large: 67108865 bytes"});
  return cases;
}

// A reason with the folders the game looked in, {gfx} and {sfx}, written out for this copy.
std::string InFolders(std::string reason, const GameCopy& game) {
  for (const char* folder : {"gfx", "sfx"}) {
    const std::string mark = std::string("{") + folder + "}";
    if (size_t at = reason.find(mark); at != std::string::npos) {
      // The path is made canonical because the temporary folder may itself be reached through a
      // link. Reasons without a mark pass through unchanged.
      reason.replace(at, mark.size(), fs::canonical(game.Path(folder)).string());
    }
  }
  return reason;
}

TEST(BadAssets, EachBadFileStopsStartUpWithItsReasonOrLetsTheGamePlayOn) {
  for (const BadFile& bad : BadFiles()) {
    SCOPED_TRACE(bad.what + " (" + bad.path + ")");
    // Each case gets a copy of its own, so the damage of one cannot reach the next.
    GameCopy game;
    bad.put(game.Path(bad.path));
    Outcome run = game.Start("frame 3\n");
    if (!bad.reason.empty()) {
      ExpectStoppedAt(run, bad.path, "quendrel: " + bad.path + ": " + InFolders(bad.reason, game));
      continue;
    }
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    std::vector<std::string> lines = Lines(run.out);
    // This has to stop the test when it fails, because back() on an empty list is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "3 end");
    EXPECT_NE(run.out.find("0 play " + bad.path), std::string::npos) << "the damaged music plays";
  }
}

TEST(BadAssets, EveryAssetIsRequired) {
  for (const auto& [path, flags] : catalogue) {
    SCOPED_TRACE(path);
    GameCopy game;
    fs::remove(game.Path(path));
    // Both folder names are three letters long, so this gives gfx or sfx.
    const std::string folder = path.substr(0, 3);
    ExpectStoppedAt(game.Start("frame 3\n"), path,
                    "quendrel: " + path + ": cannot open: No such file or directory (looked in " +
                        fs::canonical(game.Path(folder)).string() + ")");
  }
}

// Root reads every file whatever its permissions, so as root the game is started as the
// unprivileged user 65534 for these cases.
TEST(BadAssets, UnreadableFilesAndFoldersStopStartUp) {
  // locked is what loses its permissions and path is the asset at which start-up should stop. For
  // a folder that is the first asset loaded from it.
  struct Case {
    std::string what, locked, path;
  } cases[] = {
      {"an unreadable pictures folder", "gfx", "gfx/title.png"},
      {"an unreadable sounds folder", "sfx", "sfx/title.ogg"},
      {"an unreadable picture", "gfx/font.png", "gfx/font.png"},
      {"an unreadable effect", "sfx/out.wav", "sfx/out.wav"},
  };
  // -1 tells Start to keep the present user.
  const uid_t user = geteuid() == 0 ? 65534 : static_cast<uid_t>(-1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameCopy game;
    // This has to come before the lock below: it gives read permission to everything in the copy
    // and would undo the lock.
    if (user != static_cast<uid_t>(-1)) game.OpenToEveryone();
    fs::permissions(game.Path(c.locked), fs::perms::none);
    Outcome run = game.Start("frame 3\n", user);
    // 122 is the child's own status for a failed change of user, so the game did not run and there
    // is nothing to judge.
    if (run.status == 122) GTEST_SKIP() << "cannot start the game as an unprivileged user";
    ExpectStoppedAt(run, c.path, "quendrel: " + c.path + ": cannot open: Permission denied");
  }
}

// Memory that runs short anywhere in start-up ends it with one line and status 1, never with
// an abort. Where it runs short depends on the limit and on the threads' timing, so every
// limit of the table may as well let the game play.
void ExpectPlayedOrRanOutOfMemory(const Outcome& run) {
  EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal << "; " << run.err;
  EXPECT_TRUE(run.exited);
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty()) << run.err;
  if (run.status == 0) {
    EXPECT_EQ(lines.back(), "3 end");
    EXPECT_EQ(run.err, "");
    return;
  }
  EXPECT_EQ(run.status, 1);
  // The frame number before it is left open, because memory may run out during start-up or in a
  // later frame.
  EXPECT_TRUE(lines.back().ends_with(" exit 1")) << lines.back();
  static const std::regex oneLine(
      "quendrel: out of memory while ((loading|decoding) (gfx|sfx)/[a-z0-9]+\\.(png|ogg|wav)|"
      "starting up|running a frame)\n");
  // regex_match has to cover the whole text, so a second line or anything before the message fails
  // too.
  EXPECT_TRUE(std::regex_match(run.err, oneLine)) << run.err;
}

TEST(BadAssets, MemoryRunningShortEndsStartUpWithOneLine) {
  if (!AddressSpaceCanBeLimited()) GTEST_SKIP() << "the address space cannot be limited here";
  GameCopy game;
  for (rlim_t mebibytes : {8, 12, 16, 24, 32, 40, 48, 64, 96, 128, 160, 192, 256}) {
    SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
    // The shift turns MiB into bytes: 8 becomes 8388608. One copy serves all the limits, because a
    // run changes only the script and the two output files, which are written anew each time.
    Outcome run = game.Start("frame 3\n", static_cast<uid_t>(-1), mebibytes << 20);
    if (run.status == 124) GTEST_SKIP() << "cannot limit the runner's memory";
    ExpectPlayedOrRanOutOfMemory(run);
  }
  // The largest picture there may be asks for 256 MiB of pixels, the first thing loaded.
  WriteBytes(game.Path("gfx/title.png"), HandMadePng(PngHeader(8192, 8192), Bytes(8, 0)));
  // 8192 x 8192 pixels at 4 bytes each are 268435456 bytes, twice the limit of 128 MiB. Unlike in
  // the loop above, running short is certain here and its place is known, so the exact line can be
  // expected.
  ExpectStoppedAt(game.Start("frame 3\n", static_cast<uid_t>(-1), rlim_t{128} << 20),
                  "gfx/title.png", "quendrel: out of memory while loading gfx/title.png");
}

}  // namespace
