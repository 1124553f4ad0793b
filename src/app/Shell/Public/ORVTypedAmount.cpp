/*
 * Reads an amount as a person types it, with currency signs, grouping, a sign on either side or
 * accounting parentheses. The given formatter has the first say; if it yields no number, the text
 * is stripped to a bare numeral, checked against a strict pattern and given its sign back.
 */
#include "Shell/Public/ORVTypedAmount.h"

#include "platform/format/NumberFormatter.h"

#include <QRegularExpression>

namespace {

bool typedAmountIsDecoration(QChar c)
{
    return c.isSpace() || c.category() == QChar::Symbol_Currency;
}

bool typedAmountIsMinus(QStringView sign, const QLocale& locale)
{
    return sign == u"-" || sign == u"\u2212" || sign == locale.negativeSign();
}

// The numeral without decoration, its sign taken off: "-" or "+" when it had one, "()" for
// parentheses around it; none when more than one sign is left.
std::optional<QString> typedAmountSign(QString& numeral, const QLocale& locale)
{
    QString sign;
    // The length test leaves a bare "()" alone, which the numeral pattern then refuses.
    if (numeral.startsWith(QLatin1Char('(')) && numeral.endsWith(QLatin1Char(')')) && numeral.size() > 2) {
        numeral = numeral.mid(1, numeral.size() - 2);
        sign = QStringLiteral("()");
    }
    const QStringList signs{QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("\u2212"), locale.negativeSign(),
                            locale.positiveSign()};
    for (const QString& candidate : signs) {
        // Every string starts with an empty one, so an empty locale sign would match any numeral.
        if (candidate.isEmpty())
            continue;
        const bool leading = numeral.startsWith(candidate);
        const bool trailing = !leading && numeral.endsWith(candidate);
        if (!leading && !trailing)
            continue;
        // Parentheses already count as the sign, so "(-5)" is refused.
        if (!sign.isEmpty())
            return std::nullopt;
        numeral = leading ? numeral.mid(candidate.size()) : numeral.chopped(candidate.size());
        sign = typedAmountIsMinus(candidate, locale) ? QStringLiteral("-") : QStringLiteral("+");
        // One sign is taken off; a second, as in "--5" or "-5-", stays in the numeral and fails
        // the pattern.
        break;
    }
    return sign;
}

} // namespace

std::optional<orv::Decimal> parseTypedAmount(const QString& text, const orv::NumberFormatter* formatter, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (formatter) {
        QVariant value;
        if (formatter->getObjectValue(&value, trimmed))
            if (const auto read = orv::NumberFormatter::decimalFromValue(value); read && !read->isNaN())
                return read;
    }
    QString numeral;
    for (const QChar c : trimmed)
        if (!typedAmountIsDecoration(c))
            numeral.append(c);
    const std::optional<QString> sign = typedAmountSign(numeral, locale);
    if (!sign)
        return std::nullopt;
    const QString decimalPoint = locale.decimalPoint();
    // Grouping must go before the decimal point becomes a dot. Where "." groups and "," is the
    // decimal point, "1.234,56" turns into "1234,56" and then "1234.56"; the other order would
    // lose the decimal point.
    numeral.remove(locale.groupSeparator());
    if (decimalPoint != QStringLiteral(","))
        numeral.remove(QLatin1Char(','));
    numeral.replace(decimalPoint, QStringLiteral("."));
    // Accepts "5.", ".5" and "1e3", but no leftover letters or signs.
    static const QRegularExpression plainNumeral(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?$"));
    if (!plainNumeral.match(numeral).hasMatch())
        return std::nullopt;
    const orv::Decimal amount = orv::Decimal::fromString(numeral);
    if (amount.isNaN())
        return std::nullopt;
    return *sign == QLatin1String("-") || *sign == QLatin1String("()") ? -amount : amount;
}
