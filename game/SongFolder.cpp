/*
 * Walks the songs folder two levels deep and sorts what it finds into songs that can be played and
 * songs refused with a reason. The scan lists a folder, picks its simfile and hands both to the
 * reading step, which parses the file, finds and probes the music, then adds one entry to one of
 * the Library's two lists. That listing is passed along, so looking up music and banner needs no
 * second pass over the disk. The report only reads a finished Library.
 */
#include "game/SongFolder.h"

#include <fmt/format.h>
#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/app/Application.h"
#include "engine/audio/Music.h"
#include "engine/core/Log.h"
#include "engine/core/SafeFiles.h"
#include "engine/core/Transcript.h"
#include "engine/meta/Json.h"

namespace songs {
namespace fs = std::filesystem;

namespace {

// Folds ASCII letters only, whatever the locale; other bytes, such as accented letters in UTF-8,
// stay as they are and must match exactly.
std::string lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

/// The folder's entries by name (a folder that cannot be read has none).
std::vector<fs::directory_entry> entries(const fs::path& folder) {
  std::vector<fs::directory_entry> out;
  std::error_code ec;
  // The error_code forms do not throw on a failed listing. A failure midway ends the loop and
  // keeps the entries gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.') out.push_back(*it);  // hidden files and folders are not songs
  }
  // Directory order is unspecified, so the sort is what makes "first by name", the library's order
  // and the song that find returns repeatable.
  std::sort(out.begin(), out.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return out;
}

// An entry whose status cannot be read counts as neither folder nor file, so it is passed over.
// Links count as what they point to.
bool isFolder(const fs::directory_entry& e) {
  std::error_code ec;
  return e.is_directory(ec);
}
bool isFile(const fs::directory_entry& e) {
  std::error_code ec;
  return e.is_regular_file(ec);
}

/// The song folder's simfile: a .ssc before a .sm (it is the newer and fuller of the two), the
/// first by name of several.
std::optional<fs::path> simfileIn(const std::vector<fs::directory_entry>& files) {
  // The extension is the outer loop, so "b.ssc" wins over "a.sm" even though it sorts later.
  for (const char* ext : {".ssc", ".sm"})
    for (const auto& e : files)
      if (isFile(e) && lowered(e.path().extension().string()) == ext) return e.path();
  return std::nullopt;
}

/// The file of that name in the folder, its case aside (files made on one system name each other
/// in another's case); empty when there is none.
fs::path named(const std::vector<fs::directory_entry>& files, const std::string& name) {
  // The name comes from a tag in the simfile. It is only compared with listed entries, never
  // joined to a path, so a tag like "audio/song.ogg" finds nothing.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "..")
    return {};
  const std::string want = lowered(name);
  for (const auto& e : files)
    if (isFile(e) && lowered(e.path().filename().string()) == want) return e.path();
  return {};
}

/// Music beside the simfile when its own tag names none that is there, as the format's players do.
fs::path anyMusic(const std::vector<fs::directory_entry>& files) {
  for (const char* ext : {".ogg", ".mp3", ".wav"})
    for (const auto& e : files)
      if (isFile(e) && lowered(e.path().extension().string()) == ext) return e.path();
  return {};
}

// Songs/A Pack/Another Song/another.ssc becomes "A Pack/Another Song/another.ssc", with forward
// slashes on every system. When no relative path can be made, the full one is shown.
std::string shownName(const fs::path& file, const fs::path& root) {
  std::error_code ec;
  fs::path rel = fs::relative(file, root, ec);
  return (ec || rel.empty() ? file : rel).generic_string();
}

void probeMusic(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::AudioDecodeError("cannot be opened");
  std::vector<uint8_t> head(kProbeBytes);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the probe size fills only part of the buffer. Cutting it to the count read
  // keeps the trailing zeros from being probed as audio.
  head.resize(static_cast<size_t>(in.gcount()));
  (void)engine::probeAudio(head, file.filename().string());
}

void readSong(Library& lib, const fs::path& folder, const std::string& pack,
              const std::vector<fs::directory_entry>& files, const fs::path& file) {
  const std::string name = shownName(file, lib.folder);
  FoundSong found;
  try {
    found.import = simfile::read(file, name);
  } catch (const simfile::SimfileError& e) {
    lib.refused.push_back({e.line() > 0 ? fmt::format("{}:{}", name, e.line()) : name, e.reason()});
    return;
  }
  // A reference into found, so the changes below travel with it; it must not be used once found is
  // moved into the library.
  Song& song = found.import.song;
  if (song.title.empty()) song.title = folder.filename().string();
  song.folder = folder.string();
  fs::path music = named(files, song.music);
  if (music.empty()) music = anyMusic(files);
  if (music.empty()) {
    // song.music still holds the tag's own text here, which tells a missing tag from a tag naming
    // an absent file.
    lib.refused.push_back({name, song.music.empty() ? "no music file beside it"
                                                    : fmt::format("its music \"{}\" is not there", song.music)});
    return;
  }
  try {
    probeMusic(music);
  } catch (const engine::AudioDecodeError& e) {
    lib.refused.push_back({shownName(music, lib.folder), e.what()});
    return;
  }
  // The name as spelled on disk replaces the tag's, which may differ in case or name another file
  // altogether.
  song.music = music.filename().string();
  // A missing banner does not refuse the song; its name is just cleared.
  const fs::path banner = named(files, song.banner);
  song.banner = banner.empty() ? "" : banner.filename().string();
  found.pack = pack;
  found.file = name;
  lib.songs.push_back(std::move(found));
}

}  // namespace

// The pointer leads into the songs vector, so it holds only while the Library lives and that
// vector is unchanged.
const FoundSong* Library::find(std::string_view title) const {
  const std::string want = lowered(std::string(title));
  for (const FoundSong& s : songs)
    if (lowered(s.import.song.title) == want) return &s;
  return nullptr;
}

fs::path defaultFolder() { return engine::Application::dataFolder() / "Songs"; }

Library scan(const fs::path& folder) {
  Library lib;
  lib.folder = folder;
  for (const auto& top : entries(folder)) {
    if (!isFolder(top)) continue;
    const auto files = entries(top.path());
    // A folder with a simfile is a song, never a pack, so folders inside it are not searched.
    if (auto file = simfileIn(files)) {
      // Refusals count toward the limit too, since each one also cost a read.
      if (lib.songs.size() + lib.refused.size() >= kMaxSongs) break;
      readSong(lib, top.path(), "", files, *file);
      continue;
    }
    // A folder without a simfile is a pack: its folders are songs (deeper ones are not looked at).
    for (const auto& inner : files) {
      if (!isFolder(inner)) continue;
      const auto songFiles = entries(inner.path());
      if (auto file = simfileIn(songFiles)) {
        // This leaves only the current pack. The outer loop goes on, but the counts never shrink,
        // so later songs meet the same limit.
        if (lib.songs.size() + lib.refused.size() >= kMaxSongs) break;
        readSong(lib, inner.path(), top.path().filename().string(), songFiles, *file);
      }
    }
  }
  return lib;
}

void report(const Library& lib) {
  for (const FoundSong& f : lib.songs) {
    const Song& s = f.import.song;
    engine::Json charts = engine::Json::array();
    for (const Chart& c : s.charts)
      charts.push_back(
          {{"difficulty", c.difficulty}, {"meter", c.meter}, {"notes", c.notes.size()}, {"holds", c.holds()}});
    engine::Json skipped = engine::Json::array();
    for (const simfile::SkippedChart& k : f.import.skipped) skipped.push_back(fmt::format("{}: {}", k.chart, k.reason));
    const simfile::LeftOut& l = f.import.leftOut;
    engine::Transcript::emit("song", {{"title", s.title},
                                      {"artist", s.artist},
                                      {"pack", f.pack},
                                      {"file", f.file},
                                      {"music", s.music},
                                      {"bpm", s.bpmDisplay},
                                      {"charts", charts},
                                      {"skipped", skipped},
                                      {"leftOut",
                                       {{"mines", l.mines},
                                        {"lifts", l.lifts},
                                        {"fakes", l.fakes},
                                        {"warped", l.warped},
                                        {"other", l.other},
                                        {"rollsAsHolds", l.rolls}}}});
  }
  for (const RefusedSong& r : lib.refused) {
    // The reason can quote a tag from the simfile, so the whole line is escaped, not just the file
    // name.
    engine::DebugLog::warning("songs: " + engine::escapeForTerminal(r.line()));  // names from outside
    engine::Transcript::emit("song refused", {{"file", r.file}, {"reason", r.reason}});
  }
  engine::Transcript::emit(
      "songs", {{"folder", lib.folder.string()}, {"songs", lib.songs.size()}, {"refused", lib.refused.size()}});
}

}  // namespace songs
