/*
 * Finds and replaces through Scintilla's target. FindBetween sets the search flags and target
 * range and searches; it leaves the target on the match, which ReplaceTarget then overwrites.
 * Positions are byte offsets into the editor's text. Texts are converted to the editor's encoding
 * only after Held has confirmed that every character fits. FindNextMatch wraps round to the start.
 * ReplaceSelectedMatch acts only when the selection is exactly one match. ReplaceAllMatches walks
 * forward, past each replacement in turn.
 */
#include "ide/app/editor/editor_search.h"

#include <Qsci/qsciscintilla.h>

namespace qbc {

namespace {

using Sci = QsciScintillaBase;

// The text as the editor holds it: Latin-1 in our documents, UTF-8 in an editor set so.
// Only for a text the editor can hold (CharactersNotHeld).
QByteArray EditorBytes(const QsciScintilla* editor, const QString& text) {
  return editor->isUtf8() ? text.toUtf8() : text.toLatin1();
}

bool Held(const QsciScintilla* editor, const QString& text) { return CharactersNotHeld(editor, text).isEmpty(); }

struct Match {
  long start = -1;
  long end = -1;
  bool Found() const { return start >= 0; }
};

// The first match in [from, to); the editor's target is left on it.
Match FindBetween(QsciScintilla* editor, const SearchText& search, long from, long to) {
  if (!Held(editor, search.what)) return {};
  const QByteArray what = EditorBytes(editor, search.what);
  // An empty search text or an empty or reversed range finds nothing, so the returned Match stays
  // at -1 and Found() is false.
  if (what.isEmpty() || from >= to) return {};
  const long flags = (search.matchCase ? Sci::SCFIND_MATCHCASE : 0) | (search.wholeWord ? Sci::SCFIND_WHOLEWORD : 0);
  editor->SendScintilla(Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
  editor->SendScintilla(Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
  editor->SendScintilla(Sci::SCI_SETTARGETEND, static_cast<unsigned long>(to));
  const long at = editor->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(what.size()), what.constData());
  if (at < 0) return {};
  // SCI_SEARCHINTARGET moves the target onto the match, so the match end is read back from the
  // target. ReplaceTarget later depends on the target being left there.
  return {at, editor->SendScintilla(Sci::SCI_GETTARGETEND)};
}

long Length(const QsciScintilla* editor) { return editor->SendScintilla(Sci::SCI_GETLENGTH); }

// Replaces the editor's target with `with`; returns the replacement's length.
long ReplaceTarget(QsciScintilla* editor, const QString& with) {
  const QByteArray bytes = EditorBytes(editor, with);
  return editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
}

void Select(QsciScintilla* editor, long start, long end) {
  int line = 0;
  int index = 0;
  // The match's line is scrolled into view first, so a match on a hidden line is shown as it is
  // selected.
  editor->lineIndexFromPosition(static_cast<int>(start), &line, &index);
  editor->ensureLineVisible(line);
  editor->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(start), end);
}

}  // namespace

bool FindNextMatch(QsciScintilla* editor, const SearchText& search) {
  // Searching from the selection's end skips a match that is already selected, so repeated calls
  // step from one match to the next.
  const long caret = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
  Match m = FindBetween(editor, search, caret, Length(editor));
  // The wrapped search covers the whole text, so a lone match that is already selected is found
  // and selected again.
  if (!m.Found()) m = FindBetween(editor, search, 0, Length(editor));
  if (!m.Found()) return false;
  Select(editor, m.start, m.end);
  return true;
}

bool ReplaceSelectedMatch(QsciScintilla* editor, const SearchText& search, const QString& with) {
  const long start = editor->SendScintilla(Sci::SCI_GETSELECTIONSTART);
  const long end = editor->SendScintilla(Sci::SCI_GETSELECTIONEND);
  if (!Held(editor, with)) return false;
  const Match m = FindBetween(editor, search, start, end);
  // The selection must be exactly one match. Searching for "start" with "starts" selected finds
  // only the first five bytes, so the selection is left alone and false is returned.
  if (m.start != start || m.end != end) return false;
  editor->beginUndoAction();
  const long length = ReplaceTarget(editor, with);
  editor->endUndoAction();
  // The replacement selected: the next search goes on after it.
  Select(editor, start, start + length);
  return true;
}

int ReplaceAllMatches(QsciScintilla* editor, const SearchText& search, const QString& with) {
  int count = 0;
  long from = 0;
  if (!Held(editor, with)) return 0;
  editor->beginUndoAction();
  for (Match m = FindBetween(editor, search, from, Length(editor)); m.Found();
       m = FindBetween(editor, search, from, Length(editor))) {
    // The next search starts after the replacement. Replacing "a" with "aa" in "a a": the first
    // match is at 0 and its replacement is 2 long, so from is 2. The next match is at 3, the
    // original second "a", and the new "aa" is not searched again. Length is re-read on each pass
    // because every replacement changes it.
    from = m.start + ReplaceTarget(editor, with);
    ++count;
  }
  editor->endUndoAction();
  return count;
}

}  // namespace qbc
