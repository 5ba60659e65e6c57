#include "compiler/codegen/data_list.h"

#include "compiler/codegen/flash_tables.h"
#include "compiler/base/compile_error.h"
#include "compiler/base/labels.h"
#include "compiler/frontend/source_reader.h"

namespace qbc {

namespace {

void StartLine(CompilerState& st, const char* directive) {
  st.out.InstrOpen(Sep::kNarrow, directive);
}

// A list of texts: each text and its terminating 0 byte, read back by counting the
// terminators. The assembler pads a .db line of an odd count of bytes with a 0, which would
// read as one more, empty, text: where a source line ends after an odd count, the last
// terminator opens the next line instead.
int EmitTextList(CompilerState& st) {
  int values = 0;
  int lineBytes = 0;
  auto put = [&](const std::string& piece, int bytes) {
    st.out.Put((lineBytes == 0 ? "" : ",") + piece);
    lineBytes += bytes;
  };
  StartLine(st, ".db");
  for (;;) {
    const std::string text = st.TokText();
    if (!text.empty()) put("\"" + text + "\"", static_cast<int>(text.size()));
    if (st.TokText(1) != "<EOL>") ++st.src.TokenIndex;
    ++values;
    if (st.TokText() != ",") {
      put("0", 1);
      st.out.Line();
      if (st.TokText() != "<EOL>" && st.TokText(1) == "<EOL>") ++st.src.TokenIndex;
      return values;
    }
    ++st.src.TokenIndex;  // past ","
    if (st.TokText() != "<EOL>") {
      put("0", 1);
      continue;
    }
    const bool even = (lineBytes + 1) % 2 == 0;
    if (even) put("0", 1);
    st.out.Line();
    CheckStatementEnd(st);
    StartLine(st, ".db");
    lineBytes = 0;
    if (!even) put("0", 1);
  }
}

}  // namespace

int EmitDataList(CompilerState& st, const std::string& label, std::uint8_t& elementType) {
  if (!label.empty()) EmitLabel(st, label);
  const char* directive = nullptr;
  switch (elementType) {
    case kTypeByte:
    case kTypeString:
    case kTypeFlashString: directive = ".db"; break;
    case kTypeInteger:
    case kTypeWord:
    case kTypeLong:
    case kTypeFloat: directive = ".dw"; break;  // a long or float is two words, low word first
    default:
      ++st.src.TokenIndex;
      return 0;
  }
  if (elementType == kTypeString || elementType == kTypeFlashString) return EmitTextList(st);
  const bool byteList = elementType == kTypeByte;
  StartLine(st, directive);
  int valuesOnLine = 0;
  int values = 0;
  for (;;) {
    EmitTableElement(st, elementType);
    ++valuesOnLine;
    ++values;
    // The writers stay on the last value of a line and step past any other value.
    if (st.TokText() != ",") {
      st.out.Line();
      if (st.TokText() != "<EOL>" && st.TokText(1) == "<EOL>") ++st.src.TokenIndex;
      return values;
    }
    ++st.src.TokenIndex;  // past ","
    if (st.TokText() == "<EOL>") {
      st.out.Line();
      if (byteList && valuesOnLine % 2 != 0) {
        ReportInPlace(st, "Number of databytes in line must be even!");
      }
      CheckStatementEnd(st);
      StartLine(st, directive);
      valuesOnLine = 0;
    } else {
      st.out.Put(",");
    }
  }
}

}  // namespace qbc
