/*
 * Encodes planar float samples into a complete Ogg Vorbis stream in memory. Samples go into
 * libvorbis block by block, its packets go into an Ogg stream, and the pages that come out are
 * appended to out. The three header packets have to come first and the end-of-stream mark last.
 */
#include "vorbis_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

constexpr size_t framesPerBlock = 4096;

// A page only points into memory owned by the Ogg stream, so its bytes are copied before the next
// call reuses it.
void PutPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

bool EncodeVorbis(const std::vector<const float*>& channels, size_t frames, int rate,
                  const VorbisSettings& settings, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  const int count = static_cast<int>(channels.size());
  vorbis_info info;
  vorbis_info_init(&info);
  // The count is tested first, so libvorbis is not asked about zero channels.
  if (count < 1 || vorbis_encode_init_vbr(&info, count, rate, settings.quality) != 0) {
    vorbis_info_clear(&info);
    error = "the Vorbis encoder refused " + std::to_string(count) + " channels at " +
            std::to_string(rate) + " Hz";
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, settings.serial);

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
      // No packet is taken here: in this mode the bitrate calls below hand them out.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) PutPage(out, page);
      }
    }
  };
  for (size_t first = 0; first < frames; first += framesPerBlock) {
    // The last block may be shorter: 10000 frames go in as 4096, 4096 and 1808.
    const size_t blockFrames = std::min(framesPerBlock, frames - first);
    float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(blockFrames));
    for (int c = 0; c < count; ++c) std::copy_n(channels[c] + first, blockFrames, buffer[c]);
    vorbis_analysis_wrote(&dsp, static_cast<int>(blockFrames));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // the end of the stream: its last granule is the true length
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) PutPage(out, page);

  // Torn down in reverse, with info last because the encoder state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}
