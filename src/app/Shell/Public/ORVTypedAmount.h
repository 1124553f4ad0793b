#pragma once
// What a person typed into an amount field, read as a decimal: the one reading every field that
// takes a typed amount uses (the Find page's amount bounds, the debt report's extra principal,
// the exchange-rate editor, the transaction editor, the budget item editor, the goals' set-up).
//
// A formatter, when given, reads the text first (a field that shows its amounts through a
// formatter takes back what it shows). Otherwise, and when the formatter cannot read it, the text
// is read in the locale: white space and currency symbols are decoration; group separators go
// (a comma too, where the comma is not the decimal point); the locale's decimal point or a dot
// marks the fraction; a leading or trailing minus (the ASCII one, the locale's, U+2212) or
// parentheses around the amount make it negative, a plus sign is allowed. Digits may end in an
// exponent ("1e3"). Anything else — letters, two signs, a sign with parentheses, no digits — is
// refused (none), and so is empty text: callers that take empty text as "no amount" test it first.
#include "platform/Decimal.h"

#include <QLocale>
#include <QString>

#include <optional>

namespace orv {
class NumberFormatter;
}

std::optional<orv::Decimal> parseTypedAmount(const QString& text, const orv::NumberFormatter* formatter = nullptr,
                                             const QLocale& locale = QLocale());
