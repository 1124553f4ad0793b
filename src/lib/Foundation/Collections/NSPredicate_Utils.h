#pragma once
// String-comparison predicates with optional case and diacritic folding.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Error.h"
#include "platform/predicate/Predicate.h"

#include <optional>

// "%K <operator>[cd] %@" with the key path and the value; the modifier holds "c" for case and
// "d" for diacritic folding, in that order, and is left out when neither is asked for. Nothing
// (and the parse error) when the operator is not one of the language's.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT std::optional<orv::Predicate>
orvfStringPredicate(const QString& operatorText, const QString& keyPath, bool caseInsensitive, bool diacriticInsensitive,
                    const QVariant& value, orv::Error* error = nullptr);
[[nodiscard]] ORV_FOUNDATION_EXPORT std::optional<orv::Predicate>
orvfStringEqualsPredicateWithKey(const QString& keyPath, bool caseInsensitive, bool diacriticInsensitive, const QVariant& value,
                                 orv::Error* error = nullptr);
// A regular-expression match of the whole text.
[[nodiscard]] ORV_FOUNDATION_TESTS_EXPORT std::optional<orv::Predicate>
orvfStringMatchPredicateWithKey(const QString& keyPath, bool caseInsensitive, bool diacriticInsensitive, const QVariant& value,
                                orv::Error* error = nullptr);
