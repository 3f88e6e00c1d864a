#include "engine/audio/Music.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Resampler.h"

namespace engine {
namespace {

constexpr int kMaxRate = 192000;
constexpr int kMaxThreads = 8;
constexpr double kMinPartSeconds = 10;  // shorter parts would spend more on seeking than they save
constexpr size_t kReadFrames = 4096;

/// A read cursor over the file's bytes; each decoder has its own, so parts can read at once.
struct Memory {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t at = 0;

  size_t read(void* out, size_t bytes) {
    const size_t n = std::min(bytes, size - at);
    if (n) std::memcpy(out, data + at, n);
    at += n;
    return n;
  }
  int64_t seek(int64_t offset, int whence) {
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(at) : static_cast<int64_t>(size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const int64_t to = base + offset;
    if (to < 0 || to > static_cast<int64_t>(size)) return -1;
    at = static_cast<size_t>(to);
    return to;
  }
};

/// One decoder over the file: the parts each open their own.
class Stream {
 public:
  virtual ~Stream() = default;
  [[nodiscard]] virtual int channels() const = 0;
  [[nodiscard]] virtual int rate() const = 0;
  /// Frames in the file, or -1 when the file does not say.
  [[nodiscard]] virtual int64_t frames() const = 0;
  /// To `frame` exactly; false when the file cannot get there.
  virtual bool seek(int64_t frame) = 0;
  /// Up to `maxFrames` interleaved frames; 0 at the end or where the file is damaged past use.
  virtual size_t read(float* out, size_t maxFrames) = 0;
};

// ---- OGG Vorbis ----------------------------------------------------------------------------------

class VorbisStream final : public Stream {
 public:
  explicit VorbisStream(std::span<const uint8_t> bytes) {
    mem_ = {bytes.data(), bytes.size(), 0};
    ov_callbacks cb{};
    cb.read_func = [](void* out, size_t size, size_t count, void* src) -> size_t {
      if (size == 0) return 0;
      return static_cast<Memory*>(src)->read(out, size * count) / size;
    };
    cb.seek_func = [](void* src, ogg_int64_t offset, int whence) -> int {
      return static_cast<Memory*>(src)->seek(offset, whence) < 0 ? -1 : 0;
    };
    cb.tell_func = [](void* src) -> long { return static_cast<long>(static_cast<Memory*>(src)->at); };
    cb.close_func = nullptr;
    const int r = ov_open_callbacks(&mem_, &file_, nullptr, 0, cb);
    if (r < 0) {
      switch (r) {
        case OV_ENOTVORBIS:
          throw AudioDecodeError("an Ogg file without Vorbis audio (Opus and FLAC in Ogg are not played)");
        case OV_EVERSION:
          throw AudioDecodeError("a Vorbis version this decoder does not know");
        case OV_EBADHEADER:
          throw AudioDecodeError("its Vorbis headers are damaged");
        default:
          throw AudioDecodeError("not a readable Ogg stream");
      }
    }
    open_ = true;
    try {
      describe();
    } catch (...) {
      ov_clear(&file_);  // a constructor that throws runs no destructor
      throw;
    }
  }
  ~VorbisStream() override {
    if (open_) ov_clear(&file_);
  }
  VorbisStream(const VorbisStream&) = delete;
  VorbisStream& operator=(const VorbisStream&) = delete;

  [[nodiscard]] int channels() const override { return channels_; }
  [[nodiscard]] int rate() const override { return rate_; }
  [[nodiscard]] int64_t frames() const override { return frames_; }
  bool seek(int64_t frame) override { return ov_pcm_seek(&file_, frame) == 0; }

  size_t read(float* out, size_t maxFrames) override;

 private:
  void describe() {
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info) throw AudioDecodeError("its Vorbis headers are damaged");
    channels_ = info->channels;
    rate_ = info->rate > 0 && info->rate <= kMaxRate ? static_cast<int>(info->rate) : 0;
    // A chained file plays its links one after another: they must agree on the layout.
    for (long link = 0; link < ov_streams(&file_); ++link) {
      const vorbis_info* l = ov_info(&file_, static_cast<int>(link));
      if (!l || l->channels != info->channels || l->rate != info->rate)
        throw AudioDecodeError("its chained streams change channels or sample rate");
    }
    const ogg_int64_t total = ov_pcm_total(&file_, -1);
    frames_ = total >= 0 ? total : -1;
  }

  Memory mem_;
  OggVorbis_File file_{};
  bool open_ = false;
  int channels_ = 0, rate_ = 0;
  int64_t frames_ = -1;
};

size_t VorbisStream::read(float* out, size_t maxFrames) {
  for (int holes = 0; holes < 64; ++holes) {
    float** pcm = nullptr;
    int link = 0;
    const long n = ov_read_float(&file_, &pcm, static_cast<int>(std::min(maxFrames, kReadFrames)), &link);
    if (n == OV_HOLE) continue;  // a gap in the pages: play on after it
    if (n <= 0) return 0;
    const auto frames = static_cast<size_t>(n);
    if (channels_ == 1) {
      std::memcpy(out, pcm[0], frames * sizeof(float));
    } else {
      const float* l = pcm[0];
      const float* r = pcm[1];
      for (size_t i = 0; i < frames; ++i) {
        out[2 * i] = l[i];
        out[2 * i + 1] = r[i];
      }
    }
    return frames;
  }
  return 0;
}

// ---- MP3 -----------------------------------------------------------------------------------------

void initMpg123() {
  static const int once = [] {
    mpg123_init();  // needed by libraries older than 1.27; harmless after
    return 0;
  }();
  (void)once;
}

class Mp3Stream final : public Stream {
 public:
  explicit Mp3Stream(std::span<const uint8_t> bytes) {
    initMpg123();
    mem_ = {bytes.data(), bytes.size(), 0};
    int err = 0;
    handle_.reset(mpg123_new(nullptr, &err));
    h_ = handle_.get();
    if (!h_) throw AudioDecodeError("the MP3 decoder could not start");
    // Quiet: the library would otherwise print its complaints about players' files on stderr.
    mpg123_param(h_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
    // Frames decoded before a seek target: they refill the bit reservoir and the filter bank's
    // history, so a part that seeks meets the part before it sample for sample.
    mpg123_param(h_, MPG123_PREFRAMES, 4, 0);
    mpg123_format_none(h_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i) mpg123_format(h_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    mpg123_replace_reader_handle(
        h_,
        [](void* src, void* out, size_t bytes) -> mpg123_ssize_t {
          return static_cast<mpg123_ssize_t>(static_cast<Memory*>(src)->read(out, bytes));
        },
        [](void* src, off_t offset, int whence) -> off_t {
          return static_cast<off_t>(static_cast<Memory*>(src)->seek(offset, whence));
        },
        nullptr);
    if (mpg123_open_handle(h_, &mem_) != MPG123_OK) throw AudioDecodeError("the MP3 decoder could not open it");
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(h_, &rate, &channels, &encoding) != MPG123_OK)
      throw AudioDecodeError("no MPEG audio frames found");
    if (encoding != MPG123_ENC_FLOAT_32) throw AudioDecodeError("the MP3 decoder gives no float samples");
    rate_ = rate > 0 && rate <= kMaxRate ? static_cast<int>(rate) : 0;
    channels_ = channels;
    // Hold the format: a stream that changes it part-way (two files joined) ends there.
    mpg123_format_none(h_);
    mpg123_format(h_, rate, channels, MPG123_ENC_FLOAT_32);
    // A scan of the frame headers (no decoding) gives the exact length and the index seeks use.
    if (mpg123_scan(h_) == MPG123_OK) {
      const off_t length = mpg123_length(h_);
      frames_ = length >= 0 ? static_cast<int64_t>(length) : -1;
    }
  }
  ~Mp3Stream() override = default;
  Mp3Stream(const Mp3Stream&) = delete;
  Mp3Stream& operator=(const Mp3Stream&) = delete;

  [[nodiscard]] int channels() const override { return channels_; }
  [[nodiscard]] int rate() const override { return rate_; }
  [[nodiscard]] int64_t frames() const override { return frames_; }
  bool seek(int64_t frame) override { return mpg123_seek(h_, static_cast<off_t>(frame), SEEK_SET) == frame; }

  size_t read(float* out, size_t maxFrames) override {
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels_);
    for (int tries = 0; tries < 64; ++tries) {
      size_t done = 0;
      const int r = mpg123_read(h_, out, std::min(maxFrames, kReadFrames) * frameBytes, &done);
      if (done >= frameBytes) return done / frameBytes;
      if (r == MPG123_OK || r == MPG123_NEW_FORMAT) continue;  // a frame that gave nothing yet
      return 0;                                                // the end, or a format change
    }
    return 0;
  }

 private:
  struct Close {
    void operator()(mpg123_handle* h) const {
      mpg123_close(h);
      mpg123_delete(h);
    }
  };
  Memory mem_;
  std::unique_ptr<mpg123_handle, Close> handle_;  // released even when the constructor throws
  mpg123_handle* h_ = nullptr;
  int channels_ = 0, rate_ = 0;
  int64_t frames_ = -1;
};

// ---- decoding in parts ---------------------------------------------------------------------------

using OpenStream = std::function<std::unique_ptr<Stream>()>;

int machineThreads() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return 1;  // the page has no threads
#else
  const unsigned n = std::thread::hardware_concurrency();
  return std::clamp(static_cast<int>(n), 1, kMaxThreads);
#endif
}

std::string duration(double seconds) {
  char text[48];
  if (seconds >= 60)
    std::snprintf(text, sizeof text, "%g minutes", std::round(seconds / 6) / 10);
  else
    std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

void keepInRange(float* s, size_t n) {
  for (size_t i = 0; i < n; ++i) s[i] = std::isfinite(s[i]) ? std::clamp(s[i], -1.0f, 1.0f) : 0.0f;
}

/// Reads source frames [start, end) as far as the file goes: into `out`, which has room for them all.
size_t readFrames(Stream& stream, size_t start, size_t end, int channels, float* out) {
  if (start > 0 && !stream.seek(static_cast<int64_t>(start))) return 0;
  size_t got = 0;
  while (start + got < end) {
    const size_t n = stream.read(out + got * static_cast<size_t>(channels), std::min(kReadFrames, end - start - got));
    if (n == 0) break;
    got += n;
  }
  return got;
}

/// One part of a file that says its length: source frames [from, to), written as output frames
/// [first, first + produced) into the result.
struct Part {
  size_t from = 0, to = 0;
  size_t produced = 0;
  std::exception_ptr error;
};

/// Opened once the result has its room: the parts decode meanwhile, while the main thread makes it.
class Gate {
 public:
  void open(float* result) {
    {
      std::lock_guard lock(mutex_);
      result_ = result;
      open_ = true;
    }
    cv_.notify_all();
  }
  float* wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
    return result_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  float* result_ = nullptr;  // null when the result could not be made
  bool open_ = false;
};

void decodePart(Stream& stream, Part& part, int channels, size_t total, const Resampler* resampler, Gate& gate) {
  const auto ch = static_cast<size_t>(channels);
  // The filter reaches a little past the part's ends: it reads those frames too, so that the
  // parts' outputs join as one conversion of the whole file would.
  const size_t reach = resampler ? static_cast<size_t>(resampler->reach()) : 0;
  const size_t start = part.from > reach ? part.from - reach : 0;
  const size_t end = std::min(part.to + reach, total);
  std::vector<float> source((end - start) * ch);
  const size_t got = readFrames(stream, start, end, channels, source.data());
  float* result = gate.wait();
  if (!result) return;
  const size_t decodedEnd = std::clamp(start + got, part.from, part.to);
  if (!resampler) {
    part.produced = decodedEnd - part.from;
    std::copy_n(source.data(), part.produced * ch, result + part.from * ch);
    keepInRange(result + part.from * ch, part.produced * ch);
    return;
  }
  const size_t first = resampler->firstOutputAt(part.from);
  part.produced = resampler->firstOutputAt(decodedEnd) - first;
  resampler->run(source.data(), start, got, channels, first, part.produced, result + first * ch);
  keepInRange(result + first * ch, part.produced * ch);
}

WavData decodeInParts(const OpenStream& open, const DecodeOptions& options) {
  std::unique_ptr<Stream> first = open();
  const int channels = first->channels();
  const int rate = first->rate();
  if (channels < 1 || channels > 2)
    throw AudioDecodeError(std::to_string(channels) + " channels; only mono and stereo are played");
  if (rate < 1) throw AudioDecodeError("its sample rate is out of range");
  const double maxSeconds = std::isfinite(options.maxSeconds) && options.maxSeconds > 0 ? options.maxSeconds : 0;
  const auto maxSource = static_cast<size_t>(maxSeconds * rate);
  const std::string tooLong = "it is longer than " + duration(maxSeconds) + ", the longest music played";
  const auto ch = static_cast<size_t>(channels);
  const int outRate = options.sampleRate > 0 ? options.sampleRate : rate;

  WavData result;
  result.channels = channels;
  result.sampleRate = outRate;
  const int64_t claimed = first->frames();
  if (claimed < 0) {
    // A file that does not say its length is read in one part, as far as it goes.
    WavData whole{channels, rate, {}};
    std::vector<float> block(kReadFrames * ch);
    while (size_t n = first->read(block.data(), kReadFrames)) {
      whole.samples.insert(whole.samples.end(), block.begin(), block.begin() + static_cast<long>(n * ch));
      if (whole.frames() > maxSource) throw AudioDecodeError(tooLong);
    }
    if (whole.samples.empty()) throw AudioDecodeError("no audio could be decoded from it");
    keepInRange(whole.samples.data(), whole.samples.size());
    return resampleAudio(std::move(whole), outRate, options.threads);
  }
  // The length is the file's claim: bounded before anything is made for it.
  const auto total = static_cast<size_t>(claimed);
  if (total > maxSource) throw AudioDecodeError(tooLong);
  std::optional<Resampler> resampler;
  if (outRate != rate) resampler.emplace(rate, outRate);
  const size_t outTotal = resampler ? resampler->outputFrames(total) : total;

  int threads = options.threads > 0 ? std::min(options.threads, kMaxThreads) : machineThreads();
  if (options.threads <= 0)
    threads = std::min(threads, static_cast<int>(static_cast<double>(total) / (kMinPartSeconds * rate)));
  threads = std::clamp(threads, 1, static_cast<int>(std::max<size_t>(total, 1)));
  std::vector<Part> parts(static_cast<size_t>(threads));
  for (size_t k = 0; k < parts.size(); ++k) {
    parts[k].from = total * k / parts.size();
    parts[k].to = total * (k + 1) / parts.size();
  }
  const Resampler* rs = resampler ? &*resampler : nullptr;
  Gate gate;
  auto run = [&](size_t k, std::unique_ptr<Stream> stream) {
    try {
      if (!stream) stream = open();
      decodePart(*stream, parts[k], channels, total, rs, gate);
    } catch (...) {
      parts[k].error = std::current_exception();
    }
  };
  if (parts.size() == 1) {
    result.samples.resize(outTotal * ch);
    gate.open(result.samples.data());
    run(0, std::move(first));
  } else {
    // Every part on a worker: the main thread makes the result's room meanwhile.
    std::vector<std::thread> workers;
    workers.reserve(parts.size());
    workers.emplace_back(run, 0, std::move(first));
    for (size_t k = 1; k < parts.size(); ++k) workers.emplace_back(run, k, nullptr);
    try {
      result.samples.resize(outTotal * ch);
      gate.open(result.samples.data());
    } catch (...) {
      gate.open(nullptr);
      for (std::thread& t : workers) t.join();
      throw;
    }
    for (std::thread& t : workers) t.join();
  }
  for (const Part& p : parts)
    if (p.error) std::rethrow_exception(p.error);

  // A damaged stretch leaves its part short: the rest of it stays silent, so what follows keeps its
  // time; the music ends where the last part that gave anything ends.
  size_t end = 0;
  for (const Part& p : parts) {
    const size_t first = rs ? rs->firstOutputAt(p.from) : p.from;
    if (p.produced > 0) end = first + p.produced;
  }
  if (end == 0) throw AudioDecodeError("no audio could be decoded from it");
  result.samples.resize(end * ch);
  if (result.samples.size() < result.samples.capacity() / 4 * 3) result.samples.shrink_to_fit();
  return result;
}

bool endsWith(std::string_view name, std::string_view ext) {
  if (name.size() < ext.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char c = name[name.size() - ext.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ext[i]) return false;
  }
  return true;
}

}  // namespace

AudioFormat sniffAudio(std::span<const uint8_t> bytes, std::string_view fileName) {
  auto starts = [&](const char* magic) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
  };
  if (starts("RIFF")) return AudioFormat::Wav;
  if (starts("OggS")) return AudioFormat::OggVorbis;
  if (starts("ID3")) return AudioFormat::Mp3;
  // An MPEG audio frame: eleven sync bits, then a layer other than the reserved one.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0 && (bytes[1] & 0x06) != 0)
    return AudioFormat::Mp3;
  if (endsWith(fileName, ".mp3")) return AudioFormat::Mp3;  // junk before the first frame is skipped
  if (endsWith(fileName, ".ogg")) return AudioFormat::OggVorbis;
  return AudioFormat::Unknown;
}

WavData decodeOggVorbis(std::span<const uint8_t> bytes, const DecodeOptions& options) {
  return decodeInParts([bytes] { return std::make_unique<VorbisStream>(bytes); }, options);
}

WavData decodeMp3(std::span<const uint8_t> bytes, const DecodeOptions& options) {
  return decodeInParts([bytes] { return std::make_unique<Mp3Stream>(bytes); }, options);
}

WavData decodeAudio(std::span<const uint8_t> bytes, const DecodeOptions& options, std::string_view fileName) {
  switch (sniffAudio(bytes, fileName)) {
    case AudioFormat::OggVorbis:
      return decodeOggVorbis(bytes, options);
    case AudioFormat::Mp3:
      return decodeMp3(bytes, options);
    case AudioFormat::Wav: {
      WavData wav;
      try {
        wav = decodeWav(bytes);
      } catch (const WavError& e) {
        throw AudioDecodeError(e.what());
      }
      if (options.maxSeconds > 0 && static_cast<double>(wav.frames()) > options.maxSeconds * wav.sampleRate)
        throw AudioDecodeError("it is longer than " + duration(options.maxSeconds) + ", the longest music played");
      return options.sampleRate > 0 ? resampleAudio(std::move(wav), options.sampleRate, options.threads) : wav;
    }
    case AudioFormat::Unknown:
      break;
  }
  throw AudioDecodeError("not an OGG Vorbis, MP3 or WAV file");
}

AudioProbe probeAudio(std::span<const uint8_t> head, std::string_view fileName) {
  const AudioFormat format = sniffAudio(head, fileName);
  std::unique_ptr<Stream> stream;
  switch (format) {
    case AudioFormat::OggVorbis:
      stream = std::make_unique<VorbisStream>(head);
      break;
    case AudioFormat::Mp3:
      stream = std::make_unique<Mp3Stream>(head);
      break;
    case AudioFormat::Wav:
      try {
        const WavData wav = decodeWav(head);  // a data chunk cut short keeps what is there
        if (wav.frames() == 0) throw AudioDecodeError("the WAV file holds no audio");
        return {format, wav.channels, wav.sampleRate};
      } catch (const WavError& e) {
        throw AudioDecodeError(e.what());
      }
    case AudioFormat::Unknown:
      throw AudioDecodeError("not an OGG Vorbis, MP3 or WAV file");
  }
  if (stream->channels() < 1 || stream->channels() > 2)
    throw AudioDecodeError(std::to_string(stream->channels()) + " channels; only mono and stereo are played");
  if (stream->rate() < 1) throw AudioDecodeError("its sample rate is out of range");
  std::vector<float> block(kReadFrames * 2);
  if (stream->read(block.data(), kReadFrames) == 0) throw AudioDecodeError("no audio could be decoded from it");
  return {format, stream->channels(), stream->rate()};
}

WavData resampleAudio(WavData audio, int sampleRate, int threads) {
  if (sampleRate < 1 || audio.sampleRate == sampleRate || audio.channels < 1) {
    if (sampleRate >= 1 && audio.channels >= 1) audio.sampleRate = sampleRate;
    return audio;
  }
  const Resampler rs(audio.sampleRate, sampleRate);
  const auto ch = static_cast<size_t>(audio.channels);
  const size_t outFrames = rs.outputFrames(audio.frames());
  WavData out;
  out.channels = audio.channels;
  out.sampleRate = sampleRate;
  out.samples.resize(outFrames * ch);
  int n = threads > 0 ? std::min(threads, kMaxThreads) : machineThreads();
  n = std::max(1, std::min<int>(n, static_cast<int>(outFrames / 48000 + 1)));
  auto run = [&](size_t k) {
    const size_t a = outFrames * k / static_cast<size_t>(n), b = outFrames * (k + 1) / static_cast<size_t>(n);
    rs.run(audio.samples.data(), 0, audio.frames(), audio.channels, a, b - a, out.samples.data() + a * ch);
    keepInRange(out.samples.data() + a * ch, (b - a) * ch);  // the filter rings past full scale at sharp edges
  };
  std::vector<std::thread> workers;
  for (int k = 1; k < n; ++k) workers.emplace_back(run, static_cast<size_t>(k));
  run(0);
  for (std::thread& t : workers) t.join();
  return out;
}

}  // namespace engine
