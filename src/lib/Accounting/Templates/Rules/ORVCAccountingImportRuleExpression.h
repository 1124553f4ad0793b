#pragma once
// Import-rule expressions: regular expressions (ICU syntax, matched ignoring case) over the
// details text a bank or a file gives an imported transaction.
//
// Expressions are user and sync data and details texts come from outside, so: matching goes
// through the predicate layer's MATCHES, which compiles a pattern once, answers "no match" for a
// pattern that does not compile or a match that runs past its time limit and logs that once
// (with the pattern, never the text); texts longer than the cap below match nothing; and no
// bank text or amount is written to the log.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QString>

// Details texts longer than this are not matched (real ones are a few dozen characters).
inline constexpr qsizetype ORVCAccountingImportDetailsMaximumLength = 1024;

// Cocoa's formatting error, which a refused expression carries.
inline constexpr qint64 ORVCAccountingExpressionFormattingError = 2048;

// Compiles the expression case-insensitively; a missing or empty one fails with 2048 and no
// user information, one that does not compile with 2048 naming the compiler's complaint and
// where it stopped.
[[nodiscard]] bool orvcValidateImportRuleExpression(const QString& expression, orv::Error* error = nullptr);

// Whether the whole details text matches the expression, ignoring case and diacritics.
ORV_ACCOUNTING_TESTS_EXPORT bool orvcImportRuleExpressionMatchesDetails(const QString& expression, const QString& details);

// Whether the expression matches somewhere in the text (case ignored); `whole` tells whether
// it covers all of it.
bool orvcImportRuleExpressionFindsMatch(const QString& expression, const QString& text, bool* whole);

// The expression that recognises later details texts like this one: literal text stays, digit
// runs and runs of one repeated character become patterns; with the flags, any text may come
// before or after. Null when the text has fewer than four literal characters, is longer than
// the cap, or gives an expression that does not compile or does not match the text.
QString orvcImportRuleExpressionForDetails(const QString& details, bool matchAnyPrefix, bool matchAnySuffix);
