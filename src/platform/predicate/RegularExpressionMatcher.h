#pragma once
// Whole-string regular-expression matching with ICU, as MATCHES uses it.
//
// Patterns often come from users (import rules), so a pattern that does not compile matches
// nothing and is logged once, and every match runs under ICU's time limit so that a
// catastrophic pattern gives up instead of hanging the application.

#include <QString>

namespace orv {

class RegularExpressionMatcher {
public:
    // Whether the whole text matches the pattern; options as in Predicate.h ([c] makes the
    // match case-insensitive, [d] ignores diacritics in the text and the pattern).
    static bool matches(const QString& pattern, const QString& text, unsigned options);

    // The ICU time limit of one match, in its own units (300 is a few tens of milliseconds):
    // far above any real details text, far below a visible hang.
    static constexpr int kTimeLimit = 300;
};

} // namespace orv
