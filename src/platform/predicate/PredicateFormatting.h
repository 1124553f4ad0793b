#pragma once
// Writing predicate parts back in the format language.

#include <QString>
#include <QVariant>

namespace orv {

// Whether a word is reserved in the format language (any letter case).
bool isReservedPredicateWord(const QString& word);
// A key as written in a key path; reserved words get the "#" escape.
QString formatKey(const QString& key);
// A constant as a literal: nil, YES/NO, numbers, quoted strings, {lists}; other values
// (objects, dates) are described, not meant to be parsed again.
QString formatConstant(const QVariant& value);

} // namespace orv
