#pragma once
// Finding and replacing text in an editor as an editor's Replace dialog does: a match may
// have to have the case of the text searched for, and may have to be a whole word (the
// characters before and after it are no word characters), so that replacing "start" leaves
// "I2CStart" alone. A text the editor cannot hold (held_text.h) is never searched for nor
// put in.
#include <QString>

#include "ide/app/editor/held_text.h"

class QsciScintilla;

namespace qbc {

struct SearchText {
  QString what;
  bool matchCase = false;
  bool wholeWord = false;
};

// Selects the next match after the selection (after the caret without one), going on from
// the start of the text when none follows. False when the text holds no match.
bool FindNextMatch(QsciScintilla* editor, const SearchText& search);

// When the selection is a match, replaces it with `with` (one undo step) and returns true;
// anything else selected is left as it is. Nothing is found or replaced where the search
// text or `with` holds characters the editor cannot hold.
bool ReplaceSelectedMatch(QsciScintilla* editor, const SearchText& search, const QString& with);

// Replaces every match from the start of the text to its end, each once (a replacement that
// holds the text searched for is not searched again), as one undo step. Returns how many.
int ReplaceAllMatches(QsciScintilla* editor, const SearchText& search, const QString& with);

}  // namespace qbc
