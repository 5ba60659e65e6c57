#include "compiler/base/asm_writer.h"

#include <algorithm>
#include <cstring>

namespace qbc {

void AsmWriter::Line(std::string_view text) {
  text_.append(text);
  text_.append("\r\n");
  ++lines_;
}

void AsmWriter::AppendLines(std::string_view lines) {
  text_.append(lines);
  for (std::size_t at = lines.find('\n'); at != std::string_view::npos; at = lines.find('\n', at + 1)) ++lines_;
}

void AsmWriter::InsertLines(std::size_t position, std::string_view lines) {
  if (position > text_.size()) position = text_.size();
  text_.insert(position, lines);
  for (char c : lines)
    if (c == '\n') ++lines_;
  Moved(position, static_cast<std::ptrdiff_t>(lines.size()));
}

void AsmWriter::Moved(std::size_t from, std::ptrdiff_t by) {
  for (std::size_t& a : anchors_)
    if (a >= from) a = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(a) + by);
  // (a mark at the place itself stays: the lines put there belong to its source line)
  for (auto m = std::upper_bound(marks_.begin(), marks_.end(), from,
                                 [](std::size_t p, const Mark& k) { return p < k.position; });
       m != marks_.end(); ++m)
    m->position = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m->position) + by);
}

void AsmWriter::Replace(const std::vector<Piece>& pieces) {
  if (pieces.empty()) return;
  for (const Piece& p : pieces) {
    for (std::size_t i = p.position; i < p.position + p.length; ++i)
      if (text_[i] == '\n') --lines_;
    for (char c : p.text)
      if (c == '\n') ++lines_;
  }
  // What the pieces before each stretch of kept text added: the stretch after piece k
  // moves by added[k + 1].
  std::vector<std::ptrdiff_t> added(pieces.size() + 1, 0);
  for (std::size_t k = 0; k < pieces.size(); ++k)
    added[k + 1] = added[k] + static_cast<std::ptrdiff_t>(pieces[k].text.size()) -
                   static_cast<std::ptrdiff_t>(pieces[k].length);
  // The text is rewritten where it lies (a program's output may be the size of the flash
  // many times over, and a copy of it would double the memory the compilation takes). A
  // stretch that moves down lands only where text already moved or replaced stood, so
  // those go first in order; then the ones moving up, last first; then the pieces' texts.
  const std::size_t oldSize = text_.size();
  const std::size_t newSize = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(oldSize) + added.back());
  if (newSize > oldSize) text_.resize(newSize);
  char* const data = text_.data();
  auto stretch = [&](std::size_t k) {  // the kept text after the k pieces before it
    const std::size_t from = k == 0 ? 0 : pieces[k - 1].position + pieces[k - 1].length;
    const std::size_t to = k == pieces.size() ? oldSize : pieces[k].position;
    if (to > from && added[k] != 0)
      std::memmove(data + static_cast<std::ptrdiff_t>(from) + added[k], data + from, to - from);
  };
  for (std::size_t k = 1; k <= pieces.size(); ++k)
    if (added[k] < 0) stretch(k);
  for (std::size_t k = pieces.size(); k >= 1; --k)
    if (added[k] > 0) stretch(k);
  for (std::size_t k = 0; k < pieces.size(); ++k)
    std::memcpy(data + static_cast<std::ptrdiff_t>(pieces[k].position) + added[k], pieces[k].text.data(),
                pieces[k].text.size());
  text_.resize(newSize);
  // The positions kept move by what the pieces before them added: an anchor at or after a
  // piece's end, a mark after it (or at the end of a piece that replaced text: the text
  // there is the next line's). The pieces lie in order, so those before a position are the
  // first ones, found by their ends. A mark inside a piece's replaced text goes to where
  // its new text begins: the marks stay in order, for SourceAt.
  auto before = [&](std::size_t position) {
    return static_cast<std::size_t>(std::upper_bound(pieces.begin(), pieces.end(), position,
                                                     [](std::size_t at, const Piece& p) {
                                                       return at < p.position + p.length;
                                                     }) -
                                    pieces.begin());
  };
  for (std::size_t& a : anchors_) a = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(a) + added[before(a)]);
  for (Mark& m : marks_) {
    std::size_t k = before(m.position);
    if (k < pieces.size() && pieces[k].position < m.position) {
      m.position = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pieces[k].position) + added[k]);
      continue;
    }
    while (k > 0 && pieces[k - 1].length == 0 && pieces[k - 1].position == m.position) --k;
    m.position = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m.position) + added[k]);
  }
}

void AsmWriter::MarkSource(std::string_view fileName, std::int32_t lineNumber) {
  std::uint32_t file = lastMarkFile_;
  if (file >= markFiles_.size() || markFiles_[file] != fileName) {
    const auto known = std::find(markFiles_.begin(), markFiles_.end(), fileName);
    file = static_cast<std::uint32_t>(known - markFiles_.begin());
    if (known == markFiles_.end()) markFiles_.emplace_back(fileName);
    lastMarkFile_ = file;
  }
  // (lines that wrote nothing, blank or declarations, leave no mark of their own)
  if (!marks_.empty() && marks_.back().position == text_.size())
    marks_.back() = {text_.size(), file, lineNumber};
  else
    marks_.push_back({text_.size(), file, lineNumber});
}

std::optional<AsmWriter::SourcePlace> AsmWriter::SourceAt(std::size_t position) const {
  const auto m = std::upper_bound(marks_.begin(), marks_.end(), position,
                                  [](std::size_t p, const Mark& k) { return p < k.position; });
  if (m == marks_.begin()) return std::nullopt;
  const Mark& mark = *(m - 1);
  return SourcePlace{markFiles_[mark.file], mark.lineNumber};
}

std::size_t AsmWriter::Anchor() {
  anchors_.push_back(text_.size());
  return anchors_.size() - 1;
}

void AsmWriter::InsertAtAnchor(std::size_t anchor, std::string_view lines) {
  if (anchor < anchors_.size()) InsertLines(anchors_[anchor], lines);
}

AsmWriter AsmWriter::Blank() const {
  AsmWriter w;
  w.OperandSeparator = OperandSeparator;
  w.MnemonicIndent = MnemonicIndent;
  w.CommentIndent = CommentIndent;
  return w;
}

void AsmWriter::Instr(Sep sep, std::string_view mnemonic, std::string_view operands) {
  InstrAfter(Indent(sep), sep, mnemonic, operands);
}

void AsmWriter::Instr(std::string_view label, Sep sep, std::string_view mnemonic, std::string_view operands) {
  if (label.empty()) {
    InstrAfter(Indent(sep), sep, mnemonic, operands);
    return;
  }
  if (sep != Sep::kColumn) {
    InstrAfter(LabelLead(label), sep, mnemonic, operands);
    return;
  }
  std::string lead(label);
  lead += ':';
  InstrAfter(PadToColumn(lead), sep, mnemonic, operands);
}

std::string_view AsmWriter::Indent(Sep sep) const {
  static constexpr std::string_view kColumnIndent = "        ";
  static_assert(kColumnIndent.size() == ColumnWidth);
  return sep == Sep::kColumn ? kColumnIndent : std::string_view(MnemonicIndent);
}

std::string AsmWriter::PadToColumn(std::string_view text) {
  std::string padded(text);
  padded.append(text.size() < ColumnWidth ? ColumnWidth - text.size() : 1, ' ');
  return padded;
}

std::string AsmWriter::GapAfter(Sep sep, std::string_view mnemonic) const {
  if (sep != Sep::kColumn) return Gap(sep);
  return PadToColumn(mnemonic).substr(mnemonic.size());
}

std::string AsmWriter::LabelLead(std::string_view label) const {
  if (label.empty()) return MnemonicIndent;
  std::string lead(label);
  lead += ':';
  lead += OperandSeparator;
  return lead;
}

void AsmWriter::InstrAfter(std::string_view lead, Sep sep, std::string_view mnemonic, std::string_view operands) {
  // Most lines go straight onto the text. Pieces that may be views of the text itself are
  // safe there only while it does not move: a line that needs more room is put together
  // aside first.
  const std::size_t gap = operands.empty()                  ? 0
                          : sep != Sep::kColumn             ? Gap(sep).size()
                          : mnemonic.size() < ColumnWidth ? ColumnWidth - mnemonic.size()
                                                            : 1;
  const std::size_t size = lead.size() + mnemonic.size() + gap + operands.size() + 2;
  if (text_.capacity() - text_.size() < size) {
    Line(Compose(lead, sep, mnemonic, operands));
    return;
  }
  // (the line is put in place piece by piece: one growth of the text, not one a piece)
  const std::size_t at = text_.size();
  text_.resize(at + size);
  char* out = text_.data() + at;
  auto put = [&](std::string_view piece) {
    std::memcpy(out, piece.data(), piece.size());
    out += piece.size();
  };
  put(lead);
  put(mnemonic);
  if (!operands.empty()) {
    if (sep != Sep::kColumn) {
      put(Gap(sep));
    } else {
      std::memset(out, ' ', gap);
      out += gap;
    }
    put(operands);
  }
  put("\r\n");
  ++lines_;
}

void AsmWriter::InstrOpen(Sep sep, std::string_view mnemonic) {
  Put(Compose(Indent(sep), sep, mnemonic, {}));
  Put(GapAfter(sep, mnemonic));
}

std::string AsmWriter::InstrText(Sep sep, std::string_view mnemonic, std::string_view operands) const {
  return Compose(Indent(sep), sep, mnemonic, operands);
}

std::string AsmWriter::Compose(std::string_view lead, Sep sep, std::string_view mnemonic,
                               std::string_view operands) const {
  const std::string gap = GapAfter(sep, mnemonic);
  std::string line;
  line.reserve(lead.size() + mnemonic.size() + gap.size() + operands.size());
  line += lead;
  line += mnemonic;
  if (!operands.empty()) {
    line += gap;
    line += operands;
  }
  return line;
}

void AsmWriter::Label(std::string_view label) {
  std::string line(label);
  line += ':';
  Line(line);
}

void AsmWriter::Text(std::string_view block) {
  if (!block.empty() && block.front() == '\n') block.remove_prefix(1);
  if (!block.empty() && block.back() == '\n') block.remove_suffix(1);
  std::string line;
  std::size_t start = 0;
  while (start <= block.size()) {
    std::size_t end = block.find('\n', start);
    if (end == std::string_view::npos) end = block.size();
    std::string_view raw = block.substr(start, end - start);
    line.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 't') {
        line += '\t';
        ++i;
      } else {
        line += raw[i];
      }
    }
    Line(line);
    start = end + 1;
  }
}

}  // namespace qbc
