#pragma once
// A set of Unicode code points, tested one code point at a time. Sets are cheap values that
// share their test; the named sets follow the Unicode general categories.

#include "Foundation/ORVFoundationExport.h"

#include <QString>

#include <functional>

class ORV_FOUNDATION_EXPORT ORVFCharacterSet {
public:
    using Test = std::function<bool(char32_t)>;

    // The empty set.
    ORVFCharacterSet();
    explicit ORVFCharacterSet(Test test);

    // Decimal digits: general category Nd.
    static ORVFCharacterSet decimalDigitCharacterSet();
    // Letters and marks: categories L* and M*.
    static ORVFCharacterSet letterCharacterSet();
    // Spaces (category Zs) and the tab.
    static ORVFCharacterSet whitespaceCharacterSet();
    // Line feed through carriage return, next line, line and paragraph separators.
    static ORVFCharacterSet newlineCharacterSet();
    // The membership test of the newline set, for loops over text that need no set object.
    static constexpr bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }
    static ORVFCharacterSet whitespaceAndNewlineCharacterSet();
    // Exactly the code points of the given text.
    static ORVFCharacterSet characterSetWithCharactersInString(const QString& characters);

    bool characterIsMember(char32_t character) const { return m_test(character); }
    ORVFCharacterSet invertedSet() const;
    ORVFCharacterSet unionWith(const ORVFCharacterSet& other) const;

private:
    Test m_test;
};
