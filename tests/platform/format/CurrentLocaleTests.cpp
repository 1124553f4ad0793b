// The current locale as the formatters read it: the environment's, except that the C and POSIX
// locales (which ICU calls "en_US_POSIX") write and read as en_US; a locale named explicitly is
// always used as named.
#include "platform/format/DateFormatter.h"
#include "platform/format/Locale.h"
#include "platform/format/NumberFormatter.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

namespace {

// Makes ICU's default locale the given one for a test and puts the one before it back after it.
class CurrentLocaleScope {
public:
    explicit CurrentLocaleScope(const char* id) : m_saved(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(id), status);
    }
    ~CurrentLocaleScope()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }
    CurrentLocaleScope(const CurrentLocaleScope&) = delete;
    CurrentLocaleScope& operator=(const CurrentLocaleScope&) = delete;

private:
    icu::Locale m_saved;
};

QString currentLocaleCurrencyText(const QString& localeId, const char* amount)
{
    orv::NumberFormatter formatter;
    formatter.setLocaleId(localeId);
    formatter.setNumberStyle(orv::NumberFormatter::Style::Currency);
    formatter.setCurrencyCode(QStringLiteral("USD"));
    return formatter.stringFromNumber(orv::Decimal::fromString(QString::fromLatin1(amount)));
}

} // namespace

TEST(CurrentLocale, TheCAndPOSIXLocalesFormatAsEnUS)
{
    const struct {
        const char* environment; // ICU's default locale
        const char* id; // the current locale's id
        const char16_t* amount; // 1379.54 dollars, the current locale's way
        const char16_t* negative;
        const char* separator;
        const char* currency;
    } cases[] = {
        {"en_US_POSIX", "en_US", u"$1,379.54", u"-$165,062.38", ".", "USD"},
        {"c", "en_US", u"$1,379.54", u"-$165,062.38", ".", "USD"},
        {"en_US", "en_US", u"$1,379.54", u"-$165,062.38", ".", "USD"},
        {"de_DE", "de_DE", u"1.379,54\u00a0$", u"-165.062,38\u00a0$", ",", "EUR"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const CurrentLocaleScope scope(c.environment);
        EXPECT_EQ(orv::Locale::currentLocaleId(), QString::fromLatin1(c.id));
        EXPECT_EQ(currentLocaleCurrencyText(QString(), "1379.54"), QString::fromUtf16(c.amount));
        EXPECT_EQ(currentLocaleCurrencyText(QString(), "-165062.38"), QString::fromUtf16(c.negative));
        EXPECT_EQ(orv::Locale::decimalSeparator(), QString::fromLatin1(c.separator));
        EXPECT_EQ(orv::Locale::currencyCode(), QString::fromLatin1(c.currency));
    }
}

TEST(CurrentLocale, AnExplicitPOSIXLocaleStaysAsNamed)
{
    const CurrentLocaleScope scope("en_US_POSIX");
    // Texts for machines name the POSIX locale and keep its plain digits.
    EXPECT_EQ(currentLocaleCurrencyText(QStringLiteral("en_US_POSIX"), "1379.54"), QStringLiteral("$\u00a01379.54"));
    orv::NumberFormatter plain;
    plain.setLocaleId(QStringLiteral("en_US_POSIX"));
    plain.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    EXPECT_EQ(plain.stringFromNumber(orv::Decimal::fromString(QStringLiteral("1379.54"))), QStringLiteral("1379.54"));
}

TEST(CurrentLocale, DatesOfTheCLocaleReadMonthFirst)
{
    const CurrentLocaleScope scope("en_US_POSIX");
    orv::DateFormatter shortDate;
    shortDate.setDateStyle(orv::DateFormatter::Style::Short);
    shortDate.setTimeStyle(orv::DateFormatter::Style::None);
    EXPECT_EQ(shortDate.dateFormat(), QStringLiteral("M/d/yy"));
}
