#pragma once
// Case and diacritic folding of strings with ICU, as the [c] and [d] options use it, and the
// order of strings that predicates and sorting share with SQL.

#include "platform/ORVPlatformExport.h"

#include <QString>

namespace orv {

// Folds case (full Unicode case folding) and/or removes diacritics (canonical decomposition,
// combining marks dropped, composed again). Options as in Predicate.h.
ORV_PLATFORM_EXPORT QString foldedString(const QString& text, unsigned options);

// Orders strings by Unicode code point (negative, zero or positive), the order of SQLite's
// BINARY collation over UTF-8 and so of its indexes. UTF-16 unit order differs from it where
// characters above U+FFFF meet U+E000-U+FFFF.
int compareByCodePoint(QStringView left, QStringView right);

} // namespace orv
