/*
 * Builds the ordered folders searched for an included file and turns an `.include` name into
 * candidate paths in that order. AssemblerIncludeSearch sets the search up, AddIncludePath extends
 * it line by line, IncludeCandidates walks Folders(), and FindDeviceFile matches device file names
 * in the run folder regardless of letter case.
 */
#include "compiler/base/include_search.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "compiler/base/decl_text.h"

namespace qbc {

namespace {

void AddFolder(std::vector<std::string>& folders, const std::string& folder) {
  // Keeps first-seen order and drops a folder already present, compared as plain strings, so "a"
  // and "a/" both stay.
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

std::string Under(const std::string& folder, const std::string& name) {
  // An empty folder leaves the name bare, relative to the working directory.
  return folder.empty() ? name : folder + "/" + name;
}

}  // namespace

std::vector<std::string> IncludeSearch::Folders() const {
  std::vector<std::string> folders;
  // The run folder, avra's own folder and the named folders are not checked against each other, so
  // one folder can appear twice.
  if (!runFolder.empty()) folders.push_back(runFolder);
  folders.push_back(kAssemblerOwnFolder);
  folders.insert(folders.end(), named.begin(), named.end());
  return folders;
}

IncludeSearch AssemblerIncludeSearch(const std::string& incFolder, const std::string& documentFolder,
                                     const std::vector<std::string>& includePaths) {
  IncludeSearch search;
  search.runFolder = incFolder;
  search.documentFolder = documentFolder;
  // The document's folder always leads the named list, even when it is empty.
  search.named.push_back(documentFolder);
  for (const std::string& folder : includePaths) AddFolder(search.named, folder);
  return search;
}

std::string IncludePathUnderDocument(const std::string& documentFolder, const std::string& written) {
  return !written.empty() && written.front() == '/' ? written : Under(documentFolder, written);
}

void AddIncludePath(IncludeSearch& search, const std::string& written) {
  if (written.empty()) return;
  AddFolder(search.named, IncludePathUnderDocument(search.documentFolder, written));
  // For an absolute path both additions give the same folder, and AddFolder keeps only one.
  AddFolder(search.named, written.front() == '/' ? written : Under(search.runFolder, written));
}

std::vector<std::string> IncludeCandidates(const IncludeSearch& search, const std::string& name) {
  if (name.empty()) return {};
  if (name.front() == '/') return {name};
  std::vector<std::string> paths;
  for (const std::string& folder : search.Folders()) {
    const std::optional<std::string> device =
        !search.runFolder.empty() && folder == search.runFolder ? FindDeviceFile(folder, name) : std::nullopt;
    paths.push_back(device ? *device : Under(folder, name));
  }
  return paths;
}

std::optional<std::string> FindDeviceFile(const std::string& folder, const std::string& name) {
  constexpr std::string_view kTail = "def.inc";
  const std::string lower = LowerText(name);
  // The name must be longer than the tail, so "def.inc" alone names no device file.
  if (lower.size() <= kTail.size() || lower.compare(lower.size() - kTail.size(), kTail.size(), kTail) != 0)
    return std::nullopt;
  std::error_code ec;
  const std::string asWritten = folder + "/" + name;
  // An exact name is taken without a directory scan; a file system error counts as not found.
  if (std::filesystem::is_regular_file(asWritten, ec)) return asWritten;
  if (name.find('/') != std::string::npos) return std::nullopt;
  // (the least of the names, should the folder hold several that differ in case only)
  std::optional<std::string> found;
  // A failing directory read ends the scan. Names are compared in lower case, so "M16DEF.INC"
  // matches "m16def.inc".
  for (auto entry = std::filesystem::directory_iterator(folder, ec); !ec && entry != std::filesystem::directory_iterator();
       entry.increment(ec)) {
    const std::string fileName = entry->path().filename().string();
    std::error_code kindError;
    if (LowerText(fileName) == lower && (!found || fileName < *found) && entry->is_regular_file(kindError))
      found = fileName;
  }
  if (!found) return std::nullopt;
  return folder + "/" + *found;
}

}  // namespace qbc
