// Typed amounts: what every amount field reads from the text a person typed, in the locale and,
// where the field has one, through its formatter.
#include "Shell/Public/ORVTypedAmount.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

struct TypedAmountCase {
    const char* locale;
    QString text;
    std::optional<QString> amount; // none: refused
};

std::optional<orv::Decimal> typedAmountExpected(const std::optional<QString>& amount)
{
    return amount ? std::optional(orv::Decimal::fromString(*amount)) : std::nullopt;
}

} // namespace

TEST(TypedAmounts, ReadSignsParenthesesGroupsAndCurrencySymbolsInTheLocaleAndRefuseTheRest)
{
    const QList<TypedAmountCase> cases{
        // Plain numerals, signs on either side, parentheses for a negative amount.
        {"en_US", QStringLiteral("12.5"), QStringLiteral("12.5")},
        {"en_US", QStringLiteral("  7  "), QStringLiteral("7")},
        {"en_US", QStringLiteral(".25"), QStringLiteral("0.25")},
        {"en_US", QStringLiteral("3."), QStringLiteral("3")},
        {"en_US", QStringLiteral("-12.5"), QStringLiteral("-12.5")},
        {"en_US", QStringLiteral("+12.5"), QStringLiteral("12.5")},
        {"en_US", QStringLiteral("12.5-"), QStringLiteral("-12.5")},
        {"en_US", QStringLiteral("\u221212.5"), QStringLiteral("-12.5")},
        {"en_US", QStringLiteral("(12.5)"), QStringLiteral("-12.5")},
        {"en_US", QStringLiteral("1e3"), QStringLiteral("1000")},
        // Group separators and currency symbols are decoration.
        {"en_US", QStringLiteral("1,234.56"), QStringLiteral("1234.56")},
        {"en_US", QStringLiteral("$1,234.56"), QStringLiteral("1234.56")},
        {"en_US", QStringLiteral("-$5"), QStringLiteral("-5")},
        {"en_US", QStringLiteral("($1,000)"), QStringLiteral("-1000")},
        {"en_US", QStringLiteral("€ 20"), QStringLiteral("20")},
        {"en_US", QStringLiteral("£3.10"), QStringLiteral("3.1")},
        // A comma is the decimal point where the locale has it so, and a dot groups there.
        {"de_DE", QStringLiteral("1,5"), QStringLiteral("1.5")},
        {"de_DE", QStringLiteral("1.234,5"), QStringLiteral("1234.5")},
        {"de_DE", QStringLiteral("-1.234,50\u00a0€"), QStringLiteral("-1234.5")},
        {"fr_FR", QStringLiteral("1\u202f234,5"), QStringLiteral("1234.5")},
        // Refused: empty text, letters, no digits, two signs, a sign inside parentheses.
        {"en_US", QString(), std::nullopt},
        {"en_US", QStringLiteral("   "), std::nullopt},
        {"en_US", QStringLiteral("abc"), std::nullopt},
        {"en_US", QStringLiteral("12x"), std::nullopt},
        {"en_US", QStringLiteral("12abc"), std::nullopt},
        {"en_US", QStringLiteral("$"), std::nullopt},
        {"en_US", QStringLiteral("-"), std::nullopt},
        {"en_US", QStringLiteral("()"), std::nullopt},
        {"en_US", QStringLiteral("--5"), std::nullopt},
        {"en_US", QStringLiteral("-5-"), std::nullopt},
        {"en_US", QStringLiteral("(-5)"), std::nullopt},
        {"en_US", QStringLiteral("1.2.3"), std::nullopt},
        {"en_US", QStringLiteral("NaN"), std::nullopt},
        {"en_US", QStringLiteral("5 USD"), std::nullopt},
    };
    for (const TypedAmountCase& typed : cases)
        EXPECT_EQ(parseTypedAmount(typed.text, nullptr, QLocale(QString::fromLatin1(typed.locale))), typedAmountExpected(typed.amount))
            << typed.locale << " \"" << typed.text.toStdString() << "\"";
}

TEST(TypedAmounts, AFormatterReadsFirstAndTheLocaleReadsWhatItCannot)
{
    auto dollars = std::make_shared<ORVFNumberFormatter>();
    dollars->setLocaleId(QStringLiteral("de_DE"));
    dollars->setNumberStyle(orv::NumberFormatter::Style::Currency);
    dollars->setCurrencyCode(QStringLiteral("USD"));
    const QLocale english(QStringLiteral("en_US"));
    // What the formatter shows reads back through it, whatever the locale of the program.
    EXPECT_EQ(parseTypedAmount(dollars->stringFromNumber(orv::Decimal::fromString(u"1234.5")), dollars.get(), english),
              orv::Decimal::fromString(u"1234.5"));
    // Plain digits the formatter refuses are read in the locale.
    EXPECT_EQ(parseTypedAmount(QStringLiteral("12.5"), dollars.get(), english), orv::Decimal::fromString(u"12.5"));
    EXPECT_EQ(parseTypedAmount(QStringLiteral("12x"), dollars.get(), english), std::nullopt);
}
