/*
 * Writes the amount of a check in words by cutting its whole part into groups of three digits,
 * lowest first. writtenStringFromValue rounds the amount, walks the groups and puts the words of a
 * higher group in front of those already found. convertLessThanOneThousand words one group from
 * the tens and single-number tables, and stringForLargeAmount supplies the scale word. Nothing is
 * kept between calls.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingAmountInWords.h"

#include <QCoreApplication>

namespace {

QString checkPrintingWordsLocalized(const char* text)
{
    return QCoreApplication::translate("ORVCheckPrintingController", text);
}

} // namespace

QString ORVCheckPrintingAmountInWords::writtenStringFromValue(const orv::Decimal& value)
{
    if (value.isNaN())
        return QString();
    const orv::Decimal cents = value.absolute().rounded(2, orv::RoundingMode::Plain);
    if (cents.isZero())
        return checkPrintingWordsLocalized("Zero");
    const std::optional<qint64> whole = cents.toInt64();
    const std::optional<qint64> hundredths = cents.multiplyingByPowerOf10(2).toInt64();
    if (!whole || !hundredths)
        return QString();
    // Taken from the rounded hundredths, not from the value passed in: 1234.56 gives 123456 and so
    // 56.
    const int fraction = int(*hundredths % 100);

    QString words;
    quint64 remaining = quint64(*whole);
    for (int group = 0;; ++group) {
        // A group of zeros adds neither words nor a scale: 1000234 reads One Million Two Hundred
        // Thirty Four, without a Thousand.
        if (remaining % 1000 != 0) {
            const QString chunk = convertLessThanOneThousand(int(remaining % 1000));
            // The lowest group has no scale word, and the null text marks it. It is worded first,
            // so assigning the chunk outright loses nothing.
            const QString scale = stringForLargeAmount(group);
            words = scale.isNull() ? chunk : QStringLiteral("%1 %2 %3").arg(chunk, scale, words);
        }
        if (remaining <= 999)
            break;
        remaining /= 1000;
    }
    const QString cent = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    // Filled by position in one pass, so words holding "%" signs could not disturb it.
    return checkPrintingWordsLocalized("%1 %2 and %3/100").arg(QString(), words, cent);
}

QString ORVCheckPrintingAmountInWords::convertLessThanOneThousand(int group)
{
    // Numbers below 20 have words of their own: 215 ends in Fifteen, while 234 takes tens digit 3
    // and unit 4 for Thirty Four.
    const int belowHundred = group % 100;
    const int hundreds = group / 100;
    const QString rest = belowHundred > 19
        ? QStringLiteral("%1 %2").arg(stringForTensDigit((group / 10) % 10), stringForSingleDigit(group % 10))
        : stringForSingleDigit(belowHundred);
    if (group < 100)
        return rest;
    return QStringLiteral("%1 %2 %3").arg(stringForSingleDigit(hundreds), checkPrintingWordsLocalized("Hundred"), rest);
}

QString ORVCheckPrintingAmountInWords::stringForLargeAmount(int scale)
{
    static const char* const words[] = {"Thousand", "Million", "Billion", "Trillion", "Quadrillion", "Quintillion"};
    if (scale < 1 || scale > 6)
        return QString();
    return checkPrintingWordsLocalized(words[scale - 1]);
}

QString ORVCheckPrintingAmountInWords::stringForTensDigit(int digit)
{
    static const char* const words[] = {"", "Ten", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
    if (digit < 0 || digit > 9)
        return QString();
    return digit == 0 ? QStringLiteral("") : checkPrintingWordsLocalized(words[digit]);
}

QString ORVCheckPrintingAmountInWords::stringForSingleDigit(int number)
{
    static const char* const words[] = {"",         "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                                        "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                                        "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
    if (number < 0 || number > 19)
        return QString();
    return number == 0 ? QStringLiteral("") : checkPrintingWordsLocalized(words[number]);
}
