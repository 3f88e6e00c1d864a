/*
 * Turns interleaved float samples into a complete OGG Vorbis or MP3 file held in memory. Each
 * encoder checks its arguments, sets up its library's state, feeds it the samples, drains what the
 * library still holds and releases that state by hand before returning. The two share no state. A
 * trailing partial frame is dropped: five stereo samples count as two frames.
 */
#include "tools/AudioEncode.h"

#include <lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace tools {

std::vector<uint8_t> encodeOggVorbis(std::span<const float> samples, int channels, int sampleRate, float quality) {
  if (channels < 1 || channels > 2 || sampleRate < 1) throw std::invalid_argument("mono or stereo, a positive rate");
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, sampleRate, quality) != 0) {
    // No destructor releases the library's state, so it is cleared before the throw.
    vorbis_info_clear(&vi);
    throw std::runtime_error("the Vorbis encoder does not take " + std::to_string(sampleRate) + " Hz at that quality");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);

  std::vector<uint8_t> out;
  auto put = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  // A decoder needs these three packets, in this order, before any audio.
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) put(page);  // the audio starts on a page of its own

  const auto ch = static_cast<size_t>(channels);
  const size_t frames = samples.size() / ch;
  size_t at = 0;
  bool end = false;
  while (!end) {
    // 2500 frames go in as 1024, 1024 and 452; the next pass gets n = 0, which tells the encoder
    // to finish.
    const size_t n = std::min<size_t>(1024, frames - at);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // the end of the stream
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // Vorbis wants one array per channel: in stereo with at = 1024, the right channel's first
      // value is samples[2049].
      for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < ch; ++c) buffer[c][i] = samples[(at + i) * ch + c];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      at += n;
    }
    // One write may complete no block or several, so each stage is drained before more samples go
    // in.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          put(page);
          // The last packet carries the end mark, and the loop stops only once the page holding it
          // is stored.
          if (ogg_page_eos(&page) != 0) end = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> encodeMp3(std::span<const float> samples, int channels, int sampleRate, int kbps) {
  if (channels < 1 || channels > 2 || sampleRate < 1) throw std::invalid_argument("mono or stereo, a positive rate");
  lame_global_flags* lame = lame_init();
  if (!lame) throw std::runtime_error("the MP3 encoder could not start");
  lame_set_in_samplerate(lame, sampleRate);
  // Left unset, LAME may pick another output rate and resample.
  lame_set_out_samplerate(lame, sampleRate);
  lame_set_num_channels(lame, channels);
  lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
  lame_set_brate(lame, kbps);
  lame_set_quality(lame, 5);
  lame_set_bWriteVbrTag(lame, 1);  // the header frame that carries the delay and padding
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    throw std::runtime_error("the MP3 encoder does not take " + std::to_string(sampleRate) + " Hz");
  }
  const auto ch = static_cast<size_t>(channels);
  const size_t frames = samples.size() / ch;
  std::vector<float> left(frames), right(frames);
  for (size_t i = 0; i < frames; ++i) {
    left[i] = samples[i * ch];
    // In mono ch - 1 is 0, so both sides get the same sample; in stereo this is the odd one.
    right[i] = samples[i * ch + ch - 1];
  }
  // 44100 frames reserve 55125 + 7200 + 2304 = 64629 bytes.
  std::vector<uint8_t> out(frames * 5 / 4 + 7200 + size_t{1152} * 2);  // the library's own bound, and room to flush
  int n = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), static_cast<int>(frames), out.data(),
                                        static_cast<int>(out.size()));
  if (n < 0) {
    lame_close(lame);
    throw std::runtime_error("the MP3 encoder failed");
  }
  // The flush appends after the n bytes already written, so it is offered only the room left.
  const int tail = lame_encode_flush(lame, out.data() + n, static_cast<int>(out.size()) - n);
  out.resize(static_cast<size_t>(n) + static_cast<size_t>(std::max(tail, 0)));
  // The header frame, rewritten now that the stream's length, delay and padding are known.
  std::vector<uint8_t> tag(8192);
  const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
  // LAME reserved this frame at the start of the stream, so overwriting it moves no audio.
  if (tagSize > 0 && tagSize <= out.size())
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
  lame_close(lame);
  return out;
}

}  // namespace tools
