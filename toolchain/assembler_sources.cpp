#include "toolchain/assembler_sources.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <string_view>

#include "compiler/base/decl_text.h"
#include "compiler/base/whole_file.h"
#include "compiler/base/include_search.h"

namespace qbc {

namespace {

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

enum class Directive { kNone, kInclude, kIncludePath };

// The directive of an assembler line that names a file or a folder, and its operand (the
// text between the double quotes), as avra reads them: an optional label, then ".include"
// (or "#include") or ".includepath", of any case, a blank and the quoted name.
Directive NamingDirective(std::string_view line, std::string& operand) {
  std::size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < line.size() && IsBlank(line[at])) ++at;
  };
  skipBlanks();
  // (a label first)
  if (const std::size_t colon = line.find(':', at); colon != std::string_view::npos) {
    std::size_t end = at;
    while (end < colon && !IsBlank(line[end]) && line[end] != '.' && line[end] != '#' && line[end] != ';') ++end;
    if (end == colon && colon > at) {
      at = colon + 1;
      skipBlanks();
    }
  }
  if (at >= line.size() || (line[at] != '.' && line[at] != '#')) return Directive::kNone;
  std::size_t end = ++at;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string word = LowerText(line.substr(at, end - at));
  const Directive directive = word == "include"       ? Directive::kInclude
                              : word == "includepath" ? Directive::kIncludePath
                                                      : Directive::kNone;
  if (directive == Directive::kNone) return directive;
  at = end;
  skipBlanks();
  if (at >= line.size() || line[at] != '"') return Directive::kNone;
  const std::size_t close = line.find('"', at + 1);
  if (close == std::string_view::npos) return Directive::kNone;
  operand = std::string(line.substr(at + 1, close - at - 1));
  return directive;
}

}  // namespace

ProgramIncludes ReadProgramIncludes(const std::string& program, const std::string& incFolder) {
  namespace fs = std::filesystem;
  ProgramIncludes includes;
  const std::string programFolder = fs::path(program).parent_path().string();
  // Each file of its own is read where avra finds it, by the search as it stands at the
  // line (each .includepath adds to it).
  IncludeSearch search = AssemblerIncludeSearch(incFolder, programFolder);
  std::deque<std::string> toRead{program};
  std::set<fs::path> read;
  while (!toRead.empty()) {
    const std::string path = toRead.front();
    toRead.pop_front();
    std::error_code ec;
    const fs::path place = fs::canonical(path, ec);
    std::string text, why;
    if (ec || !read.insert(place).second || ReadWholeFile(path, text, why) != FileRead::kRead) continue;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string name;
      const Directive directive = NamingDirective(std::string_view(text).substr(at, end - at), name);
      at = end + 1;
      if (directive == Directive::kIncludePath && !name.empty()) {
        if (name.front() != '/') includes.includeFolders.push_back(IncludePathUnderDocument(programFolder, name));
        AddIncludePath(search, name);
      } else if (directive == Directive::kInclude && !name.empty()) {
        if (const auto deviceFile = name.find('/') == std::string::npos ? FindDeviceFile(incFolder, name) : std::nullopt) {
          includes.deviceFiles[name] = *deviceFile;
          continue;
        }
        for (const std::string& candidate : IncludeCandidates(search, name))
          if (IsRegularFile(candidate)) {
            toRead.push_back(candidate);
            break;
          }
      }
    }
  }
  return includes;
}

bool AssemblerWorkFolder::Lay(const std::map<std::string, std::string>& deviceFiles, std::string& why) {
  bool asNamed = true;
  for (const auto& [name, file] : deviceFiles) asNamed = asNamed && file == path_ + "/" + name;
  if (asNamed) return true;
  std::error_code ec;
  const std::filesystem::path temporary = std::filesystem::temp_directory_path(ec);
  std::string folder = (temporary / "qbc-avra-XXXXXX").string();
  if (ec || mkdtemp(folder.data()) == nullptr) {
    why = "cannot make a folder in " + temporary.string() + ": " + (ec ? ec.message() : std::strerror(errno));
    return false;
  }
  path_ = folder;
  linked_ = standing_ = true;
  for (const auto& [name, file] : deviceFiles) {
    links_[name] = file;
    if (symlink(file.c_str(), (folder + "/" + name).c_str()) != 0) {
      why = "cannot link " + folder + "/" + name + " to " + file + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

std::optional<std::string> AssemblerWorkFolder::FileNamed(const std::string& name) const {
  if (linked_) {
    const auto link = links_.find(name);
    if (link == links_.end()) return std::nullopt;
    return link->second;
  }
  if (!IsRegularFile(path_ + "/" + name)) return std::nullopt;
  return path_ + "/" + name;
}

void AssemblerWorkFolder::Clear() {
  if (!standing_) return;
  for (const auto& link : links_) unlink((path_ + "/" + link.first).c_str());
  rmdir(path_.c_str());
  standing_ = false;
}

std::string FileOfMessage(const std::string& named, const std::string& programFolder, const AssemblerWorkFolder& work) {
  const std::string glued = programFolder + "/";
  if (programFolder.empty() || !StartsWith(named, glued)) return named;
  const std::string opened = named.substr(glued.size());
  if (StartsWith(opened, "/")) return opened;
  // A name avra opened in its working folder, where it looks first; else the name is the
  // path it opened (a file of the program's folder, or one under it).
  return work.FileNamed(opened).value_or(named);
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

std::vector<std::string> DeviceFilesAmong(const std::vector<std::string>& sources, const AssemblerWorkFolder& work,
                                          const std::string& incFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::canonical(incFolder, ec);
  if (ec) return {};
  std::vector<std::string> files;
  std::set<fs::path> seen;
  for (const std::string& source : sources) {
    const std::optional<std::string> opened = fs::path(source).is_absolute() ? source : work.FileNamed(source);
    if (!opened) continue;
    // (a link is the file it names: an installation may link to another's files)
    const fs::path place = fs::canonical(*opened, ec);
    if (ec || place.parent_path() != folder || !FindDeviceFile(folder.string(), place.filename().string())) continue;
    if (seen.insert(place).second) files.push_back(place.string());
  }
  return files;
}

}  // namespace qbc
