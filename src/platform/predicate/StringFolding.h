#pragma once
// Case and diacritic folding of strings with ICU, as the [c] and [d] options use it.

#include <QString>

namespace orv {

// Folds case (full Unicode case folding) and/or removes diacritics (canonical decomposition,
// combining marks dropped, composed again). Options as in Predicate.h.
QString foldedString(const QString& text, unsigned options);

} // namespace orv
