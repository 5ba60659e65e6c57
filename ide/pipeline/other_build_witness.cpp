#include "ide/pipeline/other_build_witness.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <thread>

#include "compiler/base/whole_file.h"
#include "compiler/driver/driver.h"
#include "toolchain/output_temporaries.h"

namespace qbc {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

bool OtherBuildWitness::Identity::operator==(const Identity& o) const {
  return dev == o.dev && ino == o.ino && size == o.size && SameTime(modified, o.modified) &&
         SameTime(changed, o.changed);
}

std::optional<OtherBuildWitness::Identity> OtherBuildWitness::IdentityOf(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return std::nullopt;
  return Identity{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The assembler file's text less its comment lines, which assemble to nothing: the
// compiler's head names the time of the compilation, which two builds of one text need not
// share.
std::optional<std::string> OtherBuildWitness::TextOf(const std::string& path) {
  std::string text, why;
  if (ReadWholeFile(path, text, why) != FileRead::kRead) return std::nullopt;
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::size_t first = text.find_first_not_of(" \t", at);
    if (first >= end || text[first] != ';') kept.append(text, at, end + 1 - at);
    at = end + 1;
  }
  return kept;
}

// The names of the temporary files the writers of the document's files give them: the
// compiler's .asm, the assembler's .map, avra's .hex and .eep (and its object file, under
// the .hex's name).
std::set<std::string> OtherBuildWitness::Temporaries() const {
  std::set<std::string> names;
  const std::string base = NameOf(baseName_);
  DIR* dir = opendir(FolderOf(baseName_).c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (IsWriterTemporaryName(name, NameOf(asmPath_)) || IsWriterTemporaryName(name, base + ".map") ||
        IsAssemblerTemporaryName(name, base + ".hex") || IsAssemblerTemporaryName(name, base + ".eep"))
      names.insert(name);
  }
  closedir(dir);
  return names;
}

void OtherBuildWitness::Note(const std::string& asmPath) {
  asmPath_ = asmPath;
  baseName_ = DocumentBaseName(asmPath);
  asm_ = IdentityOf(asmPath);
  asmText_ = TextOf(asmPath);
  temporaries_ = Temporaries();
  noted_ = true;
  found_ = false;
}

bool OtherBuildWitness::SeenNow() const {
  if (IdentityOf(asmPath_) != asm_) return true;
  // This build's own writers have ended: a temporary file that was not there before is
  // another writer's.
  for (const std::string& name : Temporaries())
    if (temporaries_.count(name) == 0) return true;
  return false;
}

bool OtherBuildWitness::OtherBuildWrote(bool failed, std::chrono::milliseconds patience) {
  if (!noted_) return false;
  found_ = SeenNow();
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!found_ && failed && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    found_ = SeenNow();
  }
  // (the .hex in place is whole: whichever build assembled it, it is of this text)
  if (found_ && !failed && asmText_ && TextOf(asmPath_) == asmText_) found_ = false;
  return found_;
}

}  // namespace qbc
