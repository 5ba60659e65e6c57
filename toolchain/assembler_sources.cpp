#include "toolchain/assembler_sources.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "compiler/base/whole_file.h"

namespace qbc {

namespace {

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string FileOfMessage(const std::string& named, const std::string& programFolder, const std::string& workFolder) {
  const std::string glued = programFolder + "/";
  if (programFolder.empty() || !StartsWith(named, glued)) return named;
  const std::string opened = named.substr(glued.size());
  if (StartsWith(opened, "/")) return opened;
  // A name avra opened in its working folder, where it looks first; else the name is the
  // path it opened (a file of the program's folder, or one under it).
  if (IsRegularFile(workFolder + "/" + opened)) return workFolder + "/" + opened;
  return named;
}

std::optional<std::vector<std::string>> SourcesOfObjectFile(const std::string& path) {
  // A head of four-byte offsets (the file names, the records), the record size and the
  // number of files (its low byte), "AVR Object File"; the records; the file names, each
  // ending in a zero byte, and a zero byte after the last.
  std::string bytes, why;
  if (ReadWholeFile(path, bytes, why) != FileRead::kRead || bytes.size() < 10) return std::nullopt;
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) at = at << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  std::vector<std::string> names;
  for (;;) {
    if (at >= bytes.size()) return std::nullopt;
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return std::nullopt;
    if (end == at) break;
    names.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  if (names.empty() || names.size() % 256 != static_cast<unsigned char>(bytes[9])) return std::nullopt;
  return names;
}

std::vector<std::string> DeviceFilesAmong(const std::vector<std::string>& sources, const std::string& incFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::canonical(incFolder, ec);
  if (ec) return {};
  std::vector<std::string> files;
  std::set<fs::path> seen;
  for (const std::string& source : sources) {
    const fs::path opened = fs::path(source).is_absolute() ? fs::path(source) : fs::path(incFolder) / source;
    // (a link is the file it names: an installation may link to another's files)
    const fs::path place = fs::canonical(opened, ec);
    if (ec || place.parent_path() != folder || !EndsWith(place.filename().string(), "def.inc")) continue;
    if (seen.insert(place).second) files.push_back(place.string());
  }
  return files;
}

}  // namespace qbc
