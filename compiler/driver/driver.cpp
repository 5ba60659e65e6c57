#include "compiler/driver/driver.h"

#include <ctime>
#include <exception>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "compiler/base/compile_error.h"
#include "compiler/base/line_errors.h"
#include "compiler/base/whole_file.h"
#include "compiler/codegen/division/reciprocal_division.h"
#include "compiler/driver/first_pass.h"
#include "compiler/driver/keyword_dispatch.h"
#include "compiler/driver/link_step.h"
#include "compiler/driver/program_head.h"
#include "compiler/frontend/number_format_cells.h"
#include "compiler/frontend/source_files.h"
#include "compiler/driver/statement_loop.h"
#include "compiler/driver/keyword_list.h"
#include "compiler/statements/comm_display/one_wire.h"
#include "compiler/statements/peripherals/keypad_cells.h"
#include "compiler/version.h"

namespace qbc {

namespace {

std::string DocumentFolder(const std::string& documentPath) {
  std::size_t slash = documentPath.rfind('/');
  return slash == std::string::npos ? std::string() : documentPath.substr(0, slash + 1);
}

// The chips the generated code cannot run on: those without SRAM for the stacks, and the
// reduced core (tiny10, tiny20: sixteen registers, no adiw/sbiw), whose registers are not
// in the data space, so that its SRAM starts at 0x40.
bool UnsupportedDevice(const DeviceProfile& dev) {
  const bool reducedCore = dev.RamStart == 0x40;
  return dev.FlashEnd < 240 || dev.RamEnd < 62 || reducedCore;
}

std::string HeaderTimeLine() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[32];
  char date[32];
  std::strftime(time, sizeof time, "%H:%M:%S", &local);
  std::strftime(date, sizeof date, "%d-%m-%Y", &local);
  return std::string(";Created ") + time + ", " + date;
}

// The output file: made when the compilation opens it (a folder where it cannot be made
// ends the compilation there), written whole from the writer when it is closed. A file that
// cannot be written whole (a full disk) leaves the old file as it was, and the compilation
// fails. A link in its place is replaced, as the assembler replaces the .hex: what it
// points at is never written.
class OutputFile {
 public:
  void Open(CompilerState& st, const std::string& path) {
    path_ = path;
    std::string why;
    if (!file_.Open(path, why, Links::kReplace)) throw FileAccessFailure("Cannot write " + path + ": " + why);
    open_ = true;
    st.out.Clear();
  }
  void Close(CompilerState& st) {
    if (!open_) return;
    open_ = false;
    std::string why;
    if (!file_.Commit(st.out.Str(), why)) throw FileAccessFailure("Cannot write " + path_ + ": " + why);
  }
  void CloseAfterFailure(CompilerState& st) {
    try {
      Close(st);
    } catch (const CompileFailure&) {
      // the first failure is the one reported
    }
  }

 private:
  WholeFileWriter file_;
  bool open_ = false;
  std::string path_;
};

}  // namespace

void ConnectDriverEntries(CompilerState& st) {
  st.entries.compileBlock = CompileStatementBlock;
  st.entries.dispatchKeyword = DispatchFactorKeyword;
  st.entries.compileOneWire = Compile1WireStatement;
  st.entries.findRow = FindDispatchRow;
}

namespace {

// The widest format a compilation starts from (places before the point, after it).
struct WidestFormat {
  std::uint8_t digits = 0;
  std::uint8_t decimals = 0;
};

// One compilation from the first line. False when it has to be made again: code was
// compiled with number texts narrower than a Format further down makes them (`widest`
// then holds the program's widest format, and nothing is written or reported), or the
// program does not fit the flash where its divisions by constants could take less of it
// (`divisionWords` then holds the words they are to spare).
bool CompileOnce(CompilerState& st, const std::string& documentPath, const std::string& installDir,
                 int sourceCopyFd, OutputFile& output, WidestFormat& widest, int& divisionWords) {
  st.ResetCompilerGlobals();
  SpareDivisionWords(st, divisionWords);
  st.env.InstallDir = installDir;
  st.env.DocumentFolder = DocumentFolder(documentPath);
  NoteFormat(st.Cells<NumberFormatCells>(), widest.digits, widest.decimals);

  st.ErrorCount = 0;
  st.src.SourceLineNumber = 0;
  st.src.IncludeLevel = 0;
  st.src.TokenIndex = 0;
  st.src.IncludeStack[0].FileName = documentPath;

  const std::string sourceCopy = installDir + "/tmp.tmp";
  st.src.SourceFileNumber =
      sourceCopyFd < 0 ? OpenSourceFile(st, sourceCopy) : OpenSourceDescriptor(st, sourceCopy, sourceCopyFd);
  st.src.IncludeStack[0].FileNumber = st.src.SourceFileNumber;
  if (SourceFileSize(st, st.src.SourceFileNumber) < 2) {
    st.ErrorCount = 0;
    CompileError(st, "Nothing to compile!");
    CloseAllSourceFiles(st);
    return true;
  }

  output.Open(st, DocumentBaseName(documentPath) + ".asm");
  st.out.OperandSeparator = "\t";
  st.out.MnemonicIndent = "\t\t";
  st.out.CommentIndent = "\t\t\t";
  st.sym.CurrentSubName.clear();
  st.src.Tokens[0].Text = "<EOL>";

  st.out.Line(";Quorvil Basic Compiler for AVR " QBC_VERSION_TEXT);
  st.out.Line(HeaderTimeLine());
  st.out.Line(";");
  st.Cells<KeypadCells>().KeyColsPort = "     ";

  ScanDeclarations(st);
  if (UnsupportedDevice(st.dev)) {
    CompileError(st, "Unsupported Device!");
  } else {
    st.sym.CurrentSubIndex = 0;
    EmitProgramPrologue(st);
    CompileStatementBlock(st);
    ReportUnopenedBlockEnd(st);
    const NumberFormatCells& numbers = st.Cells<NumberFormatCells>();
    if (st.ErrorCount == 0 && ReadNarrowerThanWidest(numbers)) {
      // (the second compilation notes the same Formats: it starts from their widest)
      widest = {static_cast<std::uint8_t>(WidestPlaces(numbers)), static_cast<std::uint8_t>(WidestDecimals(numbers))};
      CloseAllSourceFiles(st);
      return false;
    }
    if (const int over = EmitLibraryAndSummary(st); over > 0 && st.ErrorCount == 0) {
      divisionWords += over;
      CloseAllSourceFiles(st);
      return false;
    }
  }
  CloseAllSourceFiles(st);
  output.Close(st);
  ReportCompiledOk(st);
  return true;
}

}  // namespace

void CompileProgram(CompilerState& st, const std::string& documentPath, const std::string& installDir,
                    int sourceCopyFd) {
  ConnectDriverEntries(st);
  // (the tests and the random programs ask for the check of the room below Y)
  if (const char* check = std::getenv("QBC_CHECK_Y_ROOM"); check != nullptr && *check != '\0') st.env.CheckYRoom = true;
  OutputFile output;
  WidestFormat widest;
  int divisionWords = 0;
  try {
    while (!CompileOnce(st, documentPath, installDir, sourceCopyFd, output, widest, divisionWords)) {
    }
  } catch (const CompilationStopped&) {
    // A limit of the compiler, listed as a compile error: the file ends where it stopped.
    CloseAllSourceFiles(st);
    output.CloseAfterFailure(st);
  } catch (const FileAccessFailure& failure) {
    // A file that cannot be read or written: it ends the compilation here; what was
    // written so far stays in the file. It counts as an error: the file is not a whole
    // program.
    CloseAllSourceFiles(st);
    output.CloseAfterFailure(st);
    if (st.ErrorCount < std::numeric_limits<std::int16_t>::max()) ++st.ErrorCount;
    if (st.report) st.report->Failure(failure.what());
  } catch (const std::exception& failure) {
    // Anything else that escaped was met while compiling a line of the program: the user
    // learns which line from a numbered error; the compilation ends here, since the
    // statement was left half compiled.
    ReportCompilerFailure(st, failure);
    CloseAllSourceFiles(st);
    output.CloseAfterFailure(st);
  }
}

std::string DocumentBaseName(const std::string& documentPath) {
  const std::string folder = DocumentFolder(documentPath);
  const std::string fileName = documentPath.substr(folder.size());
  return folder + std::filesystem::path(fileName).stem().string();
}

}  // namespace qbc
