#include "sfx_writers.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace sfx {

namespace {

constexpr float kVorbisQuality = 0.4f;
constexpr int kFramesPerBlock = 4096;

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

int16_t ToPcm(float sample) {
  return static_cast<int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// Written under a temporary name and renamed when whole, so a failed run never leaves a
// half-written file that looks newer than the generator.
bool Save(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  const std::string partial = path + ".part";
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  if (file) file.close();
  if (!file) {
    error = "cannot write " + partial + ": " + std::strerror(errno);
    std::filesystem::remove(partial);
    return false;
  }
  std::error_code renamed;
  std::filesystem::rename(partial, path, renamed);
  if (renamed) {
    error = "cannot write " + path + ": " + renamed.message();
    return false;
  }
  return true;
}

void PutPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool WriteWav(const std::string& path, const Take& take, std::string& error) {
  constexpr int kChannels = 2, kBytesPerSample = 2;
  const uint32_t dataBytes = static_cast<uint32_t>(take.frames) * kChannels * kBytesPerSample;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, kChannels, 2);
  PutLe(out, kRate, 4);
  PutLe(out, kRate * kChannels * kBytesPerSample, 4);
  PutLe(out, kChannels * kBytesPerSample, 2);
  PutLe(out, 8 * kBytesPerSample, 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (int i = 0; i < take.frames; ++i) {
    PutLe(out, static_cast<uint16_t>(ToPcm(take.left[i])), 2);
    PutLe(out, static_cast<uint16_t>(ToPcm(take.right[i])), 2);
  }
  return Save(path, out, error);
}

bool WriteOgg(const std::string& path, const Take& take, int serial, std::string& error) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 2, kRate, kVorbisQuality) != 0) {
    vorbis_info_clear(&info);
    error = "the Vorbis encoder refused 44.1 kHz stereo for " + path;
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  std::vector<uint8_t> out;
  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) PutPage(out, page);

  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) PutPage(out, page);
      }
    }
  };
  for (int first = 0; first < take.frames; first += kFramesPerBlock) {
    const int count = std::min(kFramesPerBlock, take.frames - first);
    float** buffer = vorbis_analysis_buffer(&dsp, count);
    std::copy_n(take.left.data() + first, count, buffer[0]);
    std::copy_n(take.right.data() + first, count, buffer[1]);
    vorbis_analysis_wrote(&dsp, count);
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // the end of the stream: its last granule is the true length
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) PutPage(out, page);

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return Save(path, out, error);
}

}  // namespace sfx
