/*
 * Finds which characters of a text a Latin-1 editor cannot hold, and words the message that tells
 * the user about them.
 */
#include "ide/app/editor/held_text.h"

#include <Qsci/qsciscintilla.h>

namespace qbc {

QString CharactersNotHeld(const QsciScintilla* editor, const QString& text) {
  QString missing;
  // An editor set to UTF-8 can hold any character, so the result is empty.
  if (editor->isUtf8()) return missing;
  for (const char32_t c : text.toUcs4()) {
    const QString one = QString::fromUcs4(&c, 1);
    // Code points above 0xFF lie outside Latin-1. Each is listed once, in the order first met, so
    // "€a€" gives "€".
    if (c > 0xFF && !missing.contains(one)) missing += one;
  }
  return missing;
}

QString NotHeldText(const QString& characters, const QString& consequence) {
  return QStringLiteral("This document cannot hold \"") + characters + QStringLiteral("\": ") + consequence;
}

}  // namespace qbc
