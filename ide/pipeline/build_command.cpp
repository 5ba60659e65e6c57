#include "ide/pipeline/build_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "compiler/base/whole_file.h"
#include "compiler/driver/driver.h"
#include "ide/pipeline/assembler_report.h"
#include "ide/pipeline/assembler_run.h"
#include "ide/pipeline/build_locks.h"
#include "ide/pipeline/other_build_witness.h"
#include "ide/pipeline/source_copy.h"
#include "toolchain/output_temporaries.h"

namespace qbc {

namespace {

bool EndsIn(const std::string& path, const char* extension) {
  const std::string wanted = extension;
  if (path.size() < wanted.size()) return false;
  std::string tail = path.substr(path.size() - wanted.size());
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == wanted;
}

bool EndsInBas(const std::string& path) { return EndsIn(path, "bas"); }

// The assembler file of a document that is not compiled: the document itself where it is
// one (".asm" in any case), else the .asm of its base name (an included file's document
// builds the program beside it).
std::string AssemblerFileOf(const std::string& documentPath) {
  return EndsIn(documentPath, ".asm") ? documentPath : DocumentBaseName(documentPath) + ".asm";
}

// The document's own file gets the editor text (File Save); an unchanged file is left
// alone.
bool SaveDocument(const std::string& path, const std::string& text, std::string& why) {
  std::string current;
  if (ReadWholeFile(path, current, why) == FileRead::kRead && current == text) return true;
  return WriteWholeFile(path, text, why, true);
}

// The files the assembler makes beside the document, the .hex first: it goes first, so that
// no .hex stands beside files of another build.
constexpr const char* kOutputs[] = {".hex", ".eep", ".map"};

// The outputs of an earlier build must not outlive a build that fails: the programmer would
// load the old program, its EEPROM image or map would pass for this one's. One that cannot
// be removed (a read-only folder), or a folder in the place of the .hex, stops the build
// before anything is made; a folder in the place of the .eep or .map is the assembler's to
// report. A link is removed, not what it names.
bool RemoveOldOutputs(const std::string& baseName, std::string& failed, std::string& why) {
  for (const char* extension : kOutputs) {
    const std::string path = baseName + extension;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      if (extension != kOutputs[0]) continue;
      failed = path;
      why = std::strerror(EISDIR);
      return false;
    }
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      failed = path;
      why = std::strerror(errno);
      return false;
    }
  }
  return true;
}

// The installation's copy of the source that the compiler reads: every compilation made
// there writes it and removes it again.
std::string SourceCopyPath(const BuildPaths& paths) { return paths.installDir + "/tmp.tmp"; }

// Where a file lives: its folder with every link resolved, then its name, so that two names
// of one place compare equal. `followLast` resolves a link in the file's own place too (the
// document is written through one); the build's own files replace a link instead.
std::string PlaceOf(const std::string& path, bool followLast) {
  std::error_code ec;
  const std::filesystem::path p(path);
  std::filesystem::path place = followLast ? std::filesystem::weakly_canonical(p, ec)
                                           : std::filesystem::weakly_canonical(p.parent_path(), ec) / p.filename();
  return ec ? path : place.string();
}

// The file of a build that lives where the document does: the build would replace or
// remove the document with it. The source copy counts for every document (any
// compilation in the installation replaces and removes it), the .asm for a Basic one.
const char* BuildFileInPlaceOf(const BuildPaths& paths) {
  const std::string document = PlaceOf(paths.documentPath, true);
  const std::string baseName = DocumentBaseName(paths.documentPath);
  for (const char* extension : kOutputs)
    if (document == PlaceOf(baseName + extension, false)) return extension;
  if (EndsInBas(paths.documentPath) && document == PlaceOf(baseName + ".asm", false)) return ".asm";
  if (document == PlaceOf(SourceCopyPath(paths), false)) return "tmp.tmp";
  return nullptr;
}

void ReportFileError(ReportSink& report, const std::string& what, const std::string& path, const std::string& why) {
  report.SetText(WriteNumber(1) + ". " + what + " " + path + ": " + why + "\r\n");
}

// The report's lines about the locks the build went without ("" for none), each ending in
// CR LF: the user learns that builds here are not kept apart, and whether another build of
// the document wrote its files meanwhile (`otherBuildWrote`). Without the installation's
// lock that build may come from this installation too.
std::string UnlockedNotes(const BuildPaths& paths, bool otherBuildWrote) {
  std::string notes;
  if (!paths.unlocked.installation.empty())
    notes += "cannot lock here: " + paths.installDir + " (" + paths.unlocked.installation +
             "): this build kept its source copy to itself\r\n";
  if (!paths.unlocked.folder.empty()) {
    notes += "cannot lock here: " + DocumentFolder(paths.documentPath) + " (" + paths.unlocked.folder + "): ";
    if (otherBuildWrote)
      notes += "another build of this document wrote its files meanwhile; build again\r\n";
    else if (paths.unlocked.installation.empty())
      notes += "a build of this document from another installation may write its files meanwhile\r\n";
    else
      notes += "another build of this document may write its files meanwhile\r\n";
  }
  return notes;
}

}  // namespace

void RemoveUnfinishedBuild(const BuildPaths& paths) {
  const std::string baseName = DocumentBaseName(paths.documentPath);
  RemoveWriterLeftovers(paths.installDir + "/tmp.tmp");
  RemoveWriterLeftovers(baseName + ".asm");
  RemoveWriterLeftovers(baseName + ".map");
  for (const char* extension : kOutputs) RemoveFilesBeside(baseName + extension, IsAssemblerTemporaryName);
}

void RemoveStoppedBuild(const BuildPaths& paths) {
  // A build refused for its document's place made nothing; only a compilation writes the
  // source copy.
  if (!BuildFileInPlaceOf(paths)) {
    const std::string baseName = DocumentBaseName(paths.documentPath);
    for (const char* extension : kOutputs) unlink((baseName + extension).c_str());
    // Without the installation's lock the copy had no name: a tmp.tmp there is another
    // build's.
    if (EndsInBas(paths.documentPath) && paths.unlocked.installation.empty()) unlink(SourceCopyPath(paths).c_str());
  }
  RemoveUnfinishedBuild(paths);
}

int RunBuildCommand(CompilerState& st, const BuildPaths& paths, const std::string& documentText,
                    ReportSink& report, BuildOutcome* outcome, const std::function<void()>& wait) {
  const std::string tmp = SourceCopyPath(paths);
  const std::string baseName = DocumentBaseName(paths.documentPath);
  int errors = 0;
  bool assembled = false;
  SourceCopy copy;
  ExtractResult result;
  // Only a build without the folder's lock can meet another build of the document there.
  OtherBuildWitness witness;
  std::function<bool(bool)> otherBuildWrote;
  if (!paths.unlocked.folder.empty())
    otherBuildWrote = [&witness](bool failed) { return witness.OtherBuildWrote(failed); };
  st.report = &report;
  std::string why;
  std::string failed;
  // What a build stopped part-way left goes first: nothing of it is of this build.
  RemoveUnfinishedBuild(paths);
  const char* documentInPlace = BuildFileInPlaceOf(paths);
  if (documentInPlace) {
    report.SetText(WriteNumber(1) + ". Cannot build " + paths.documentPath + ": the build writes its " +
                   documentInPlace + " file in its place\r\n");
    errors = 1;
  } else if (!RemoveOldOutputs(baseName, failed, why)) {
    ReportFileError(report, "Cannot remove the old", failed, why);
    errors = 1;
  } else if (EndsInBas(paths.documentPath)) {
    report.SetText("Running Compiler ... ");
    if (!copy.Write(tmp, paths.unlocked.installation.empty(), documentText, why)) {
      ReportFileError(report, "Cannot write", tmp, why);
      errors = 1;
    } else {
      // A run-time failure of the compiler counts as an error: its .asm is partial.
      CompileProgram(st, paths.documentPath, paths.installDir, copy.Fd());
      errors = st.ErrorCount;
      if (errors == 0) {
        witness.Note(baseName + ".asm");
        result = Assembling(st, paths.installDir, baseName + ".asm", false, true, report, wait, otherBuildWrote);
        assembled = true;
      }
    }
  } else if (!SaveDocument(paths.documentPath, documentText, why)) {
    ReportFileError(report, "Cannot write", paths.documentPath, why);
    errors = 1;
  } else {
    const std::string asmPath = AssemblerFileOf(paths.documentPath);
    witness.Note(asmPath);
    result = Assembling(st, paths.installDir, asmPath, true, false, report, wait, otherBuildWrote);
    assembled = true;
  }
  // The files another build wrote meanwhile are its own: it may be putting them in place.
  if ((errors != 0 || result.errorLines != 0 || result.tooBig) && !documentInPlace && !witness.Found())
    RemoveOldOutputs(baseName, failed, why);
  if (outcome) {
    outcome->assembled = assembled;
    outcome->assemblerErrors = result.errorLines;
    outcome->tooBig = result.tooBig;
  }
  st.ResetCompilerGlobals();
  copy.Remove();
  const std::string notes = UnlockedNotes(paths, witness.Found());
  if (!notes.empty()) {
    const std::string& text = report.Text();
    report.Append(text.empty() || text.back() == '\n' ? notes : "\r\n" + notes);
  }
  return errors;
}

}  // namespace qbc
