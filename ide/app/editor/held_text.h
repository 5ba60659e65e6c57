#pragma once
// What a document's editor can hold. Our documents hold Latin-1 text (one byte a character,
// as the compiler reads it): a character beyond it ("€") would be converted to another
// ("?"), so it is never put in nor searched for, and the user is told why.
#include <QString>

class QsciScintilla;

namespace qbc {

// The characters of `text` the editor's text cannot hold, each once, in order ("" when it
// can hold them all).
QString CharactersNotHeld(const QsciScintilla* editor, const QString& text);

// What the user is told of such characters: "This document cannot hold "€": " and
// `consequence` ("nothing can match it.").
QString NotHeldText(const QString& characters, const QString& consequence);

}  // namespace qbc
