/*
 * Turns a written amount into a plain numeral in one pass from left to right and converts that
 * numeral at the end. take() sorts each character: digits, signs and the exponent mark go into
 * m_buffer, while separators and the fraction bar are only remembered by their position in it.
 * After the pass the decimal point is inserted or the fraction's digits are replaced by their
 * value. parse() resets the members first, so one parser can read several texts in turn.
 */
#include "Foundation/Numbers/ORVFFormattedAmountParser.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

namespace {

bool isAsciiDigit(QChar ch)
{
    // QChar::isDigit() would also accept digits of other scripts.
    return ch >= u'0' && ch <= u'9';
}

bool isSpaceOrLineBreak(QChar ch)
{
    return ch.isSpace();
}

// The value of a fraction as four decimals ("%.4f").
QString fourDecimals(const orv::Decimal& value)
{
    // Rounding first leaves at most four decimals, so the loop below only has to pad: 0.5 becomes
    // "0.5000" and 1 becomes "1.0000".
    QString text = value.rounded(4, orv::RoundingMode::Plain).toString();
    qsizetype point = text.indexOf(u'.');
    if (point < 0) {
        text.append(u'.');
        point = text.size() - 1;
    }
    while (text.size() - point - 1 < 4)
        text.append(u'0');
    return text;
}

} // namespace

std::optional<orv::Decimal> ORVFFormattedAmountParser::parse(const QString& text)
{
    *this = ORVFFormattedAmountParser();
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!take(text, i))
            return std::nullopt;
    }
    if (m_separatorCount > 0)
        placeDecimalPoint();
    else if (m_sawFraction && m_fractionLength > 0)
        evaluateFraction();

    const orv::Decimal value = orv::Decimal::fromString(m_buffer);
    if (value.isNaN())
        return std::nullopt;
    // The parentheses must enclose the whole text apart from outer spaces: "(1,234.56)" gives
    // -1234.56.
    if (m_firstNonSpace == u'(' && m_lastNonSpace == u')')
        return orvfDecimalNumberByNegatingNumber(value);
    return value;
}

bool ORVFFormattedAmountParser::take(const QString& text, qsizetype index)
{
    const QChar ch = text[index];
    if (!isSpaceOrLineBreak(ch)) {
        m_lastNonSpace = ch;
        if (m_firstNonSpace.isNull())
            m_firstNonSpace = ch;
    }
    const QChar last = m_buffer.isEmpty() ? QChar() : m_buffer.back();
    if (isAsciiDigit(ch))
        return takeDigit(ch);
    if (ch == u'+') {
        // A leading plus is dropped, whereas a leading minus is kept in the numeral. Elsewhere
        // both signs are accepted only directly after the exponent mark.
        if (m_buffer.isEmpty())
            return true;
        if (last != u'e')
            return false;
        m_buffer.append(ch);
        return true;
    }
    if (ch == u'-') {
        if (!m_buffer.isEmpty() && last != u'e')
            return false;
        m_buffer.append(ch);
        return true;
    }
    if (ch == u',' || ch == u'.')
        return takeSeparator(ch);
    if (ch == u'/')
        return takeFractionBar(text, index);
    // An exponent mark needs a number before it; before one, 'E' is the start of a currency code
    // such as "EUR" and is skipped like other leading letters.
    const bool bufferHasDigit = std::any_of(m_buffer.cbegin(), m_buffer.cend(), isAsciiDigit);
    if ((ch == u'e' || ch == u'E') && bufferHasDigit) {
        if (m_exponent)
            return false;
        m_buffer.append(u'e');
        m_exponent = true;
        return true;
    }
    // Until the buffer has content, currency codes and symbols are skipped. After that a letter
    // refuses the text, but spaces and symbols are still skipped, so "1 234" reads as 1234.
    if (m_buffer.isEmpty())
        return true;
    return !ch.isLetter();
}

bool ORVFFormattedAmountParser::takeDigit(QChar ch)
{
    // Exponent digits stay out of m_digitsSinceSeparator. "1,5e+30" has one digit after the comma,
    // not three, and so reads as 1.5e+30.
    if (m_exponent) {
        const QChar last = m_buffer.isEmpty() ? QChar() : m_buffer.back();
        if (!isAsciiDigit(last) && last != u'+' && last != u'-')
            return false;
        m_buffer.append(ch);
        return true;
    }
    m_buffer.append(ch);
    ++m_digitsSinceSeparator;
    return true;
}

bool ORVFFormattedAmountParser::takeSeparator(QChar ch)
{
    if (m_exponent)
        return false;
    // Two separators need at least two digits between them: "1,2,3" is refused here.
    if (!m_buffer.isEmpty() && m_separatorCount > 0 && m_buffer.size() - m_separatorPosition <= 1)
        return false;
    if (m_separatorCount > 0 && m_lastSeparator != ch)
        m_mixedSeparators = true;
    // The position counts buffer characters, not text characters, because placeDecimalPoint()
    // inserts there: in "USD 1,234" it is 1.
    m_separatorPosition = m_buffer.size();
    ++m_separatorCount;
    m_lastSeparator = ch;
    m_digitsSinceSeparator = 0;
    return true;
}

bool ORVFFormattedAmountParser::takeFractionBar(const QString& text, qsizetype index)
{
    if (m_exponent || m_sawFraction)
        return false;
    m_sawFraction = true;
    // The digits are read from the text because the denominator has not reached the buffer yet;
    // take() appends it afterwards.
    qsizetype numeratorStart = index;
    while (numeratorStart > 0 && isAsciiDigit(text[numeratorStart - 1]))
        --numeratorStart;
    qsizetype denominatorEnd = index + 1;
    while (denominatorEnd < text.size() && isAsciiDigit(text[denominatorEnd]))
        ++denominatorEnd;
    const qsizetype numeratorDigits = index - numeratorStart;
    const qsizetype denominatorDigits = denominatorEnd - index - 1;
    const orv::Decimal numerator =
        numeratorDigits ? orv::Decimal::fromString(QStringView(text).mid(numeratorStart, numeratorDigits)) : orv::Decimal();
    orv::Decimal denominator =
        denominatorDigits ? orv::Decimal::fromString(QStringView(text).mid(index + 1, denominatorDigits)) : orv::Decimal();
    // A missing or zero denominator counts as 1, which avoids a division by zero: "3/0" gives 3.
    if (denominator.isZero())
        denominator = orv::Decimal(1);
    m_fractionValue = numerator.dividing(denominator);
    // The length covers both numbers, since both end up side by side in the buffer. For "5 1/2"
    // the buffer becomes "512", with the fraction at position 1 and length 2.
    m_fractionLength = numeratorDigits + denominatorDigits;
    m_fractionStart = std::max<qsizetype>(0, m_buffer.size() - numeratorDigits);
    return true;
}

void ORVFFormattedAmountParser::placeDecimalPoint()
{
    // A last separator before exactly three digits that is a ',' or one of several equal
    // separators groups thousands; anything else marks the decimals.
    const bool onlyPoint = m_lastSeparator == u'.' && m_separatorCount == 1;
    // "1,234" and "1.234.567" stay whole numbers, "1.234" keeps its point, and "1.234,567" becomes
    // 1234.567.
    if (m_mixedSeparators || m_digitsSinceSeparator != 3 || onlyPoint)
        m_buffer.insert(m_separatorPosition, u'.');
}

void ORVFFormattedAmountParser::evaluateFraction()
{
    const QString value = fourDecimals(m_fractionValue);
    const qsizetype length = std::min(m_fractionLength, m_buffer.size() - m_fractionStart);
    if (m_fractionValue < orv::Decimal(1)) {
        // Without its leading zero the value joins the whole number before it: "5 1/2" turns "512"
        // into "5.5000".
        m_buffer.replace(m_fractionStart, length, value.mid(1));
    } else if (m_fractionStart == 0 && length == m_buffer.size()) {
        // The fraction is the whole amount, as in "3/2", which gives "1.5000".
        m_buffer = value;
    } else {
        // With "5 3/2" the fraction is dropped and "5" remains.
        m_buffer.remove(m_fractionStart, length);
        ORVFLog("Cannot append improper fraction to end of amount: %1", m_buffer);
    }
}
