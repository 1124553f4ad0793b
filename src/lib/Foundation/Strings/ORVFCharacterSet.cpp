/*
 * Represents each set as a stored predicate: the factories wrap small tests, and the derived sets
 * capture copies of their operands' tests, so a result stays usable after its operands are gone.
 * Each inversion or union adds one more closure call to a membership test.
 */
#include "Foundation/Strings/ORVFCharacterSet.h"

#include <QChar>
#include <QSet>

// A real closure rather than an empty function object, which would throw when called.
ORVFCharacterSet::ORVFCharacterSet() : m_test([](char32_t) { return false; }) {}

ORVFCharacterSet::ORVFCharacterSet(Test test) : m_test(std::move(test)) {}

ORVFCharacterSet ORVFCharacterSet::decimalDigitCharacterSet()
{
    return ORVFCharacterSet([](char32_t c) { return QChar::category(c) == QChar::Number_DecimalDigit; });
}

ORVFCharacterSet ORVFCharacterSet::letterCharacterSet()
{
    return ORVFCharacterSet([](char32_t c) { return QChar::isLetter(c) || QChar::isMark(c); });
}

ORVFCharacterSet ORVFCharacterSet::whitespaceCharacterSet()
{
    // The tab needs its own test because Unicode classes it as a control character, not a space
    // separator.
    return ORVFCharacterSet([](char32_t c) { return c == U'\t' || QChar::category(c) == QChar::Separator_Space; });
}

ORVFCharacterSet ORVFCharacterSet::newlineCharacterSet()
{
    return ORVFCharacterSet(&isNewline);
}

ORVFCharacterSet ORVFCharacterSet::whitespaceAndNewlineCharacterSet()
{
    return whitespaceCharacterSet().unionWith(newlineCharacterSet());
}

ORVFCharacterSet ORVFCharacterSet::characterSetWithCharactersInString(const QString& characters)
{
    // Going through UCS-4 joins surrogate pairs, so a character above U+FFFF becomes one member
    // instead of two halves.
    QSet<char32_t> members;
    for (const char32_t c : characters.toUcs4())
        members.insert(c);
    return ORVFCharacterSet([members](char32_t c) { return members.contains(c); });
}

ORVFCharacterSet ORVFCharacterSet::invertedSet() const
{
    return ORVFCharacterSet([test = m_test](char32_t c) { return !test(c); });
}

ORVFCharacterSet ORVFCharacterSet::unionWith(const ORVFCharacterSet& other) const
{
    return ORVFCharacterSet([a = m_test, b = other.m_test](char32_t c) { return a(c) || b(c); });
}
