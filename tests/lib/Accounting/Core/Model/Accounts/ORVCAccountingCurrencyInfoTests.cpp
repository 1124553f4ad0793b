/*
 * Checks currency descriptions: formatting and parsing of amounts, rounding and decimal
 * arithmetic, the list of common currencies, equality, archiving and the cached formatters. Most
 * tests build a currency through one helper with an explicit locale, ask it for a formatter or a
 * rounding behaviour and compare exact text or decimals. Formatters and behaviours are made on
 * first use and then kept, so settings that influence them must be in place before the first call.
 * The last test has several threads make that first call together and compares the objects they
 * got.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QLocale>

#include <gtest/gtest.h>

#include <latch>
#include <thread>

namespace {

// The formatters separate amount and symbol with U+00A0, so an expected text with an ordinary
// space would not match.
const QString ORVCAccountingCurrencyInfoTestsNbsp = QString(QChar(0x00A0));

QString ORVCAccountingCurrencyInfoTestsText(const char* text)
{
    return QString::fromUtf8(text);
}

// Uses EXPECT because gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. A text that does not parse is reported and the caller goes on with NaN.
orv::Decimal ORVCAccountingCurrencyInfoTestsDecimal(const char* text)
{
    const orv::Decimal value = orv::Decimal::fromString(QString::fromUtf8(text));
    EXPECT_FALSE(value.isNaN()) << text;
    return value;
}

// The name becomes "Test " plus the code and the currency id stays null. Passing the locale keeps
// the expected texts independent of the machine's own settings.
std::shared_ptr<ORVCAccountingCurrencyInfo> ORVCAccountingCurrencyInfoTestsMake(const char* code, const char* symbol, const char* localeId)
{
    return std::make_shared<ORVCAccountingCurrencyInfo>(QString::fromUtf8(code), QStringLiteral("Test %1").arg(code),
                                                        QString::fromUtf8(symbol), QString(), QString::fromUtf8(localeId));
}

// Sets the user default for the life of a test and removes it again.
class ORVCAccountingCurrencyInfoTestsSystemSymbols {
public:
    // Must be constructed before the first formatter() call of the currency under test, since a
    // formatter already made does not follow the default.
    explicit ORVCAccountingCurrencyInfoTestsSystemSymbols(bool on)
    {
        orv::UserDefaults::standard().setBool(on, ORVCAccountingCurrencyInfo::UseSystemCurrencySymbolsDefault);
    }
    ~ORVCAccountingCurrencyInfoTestsSystemSymbols()
    {
        // Removes the key instead of writing false, so later tests see the default as unset.
        orv::UserDefaults::standard().removeObjectForKey(ORVCAccountingCurrencyInfo::UseSystemCurrencySymbolsDefault);
    }
};

// Each amount is formatted and the text is read back, so a row checks both directions: what the
// formatter writes it must also parse to the same decimal.
TEST(ORVCAccountingCurrencyInfo, FormatsAndReadsAmountsInTwoLocales)
{
    struct Case {
        const char* code;
        const char* symbol;
        const char* locale;
        const char* amount;
        QString shown;
    };
    const QString nbsp = ORVCAccountingCurrencyInfoTestsNbsp;
    // The currency sets the number of decimals (JPY 0, USD and EUR 2, KWD 3), while the locale
    // sets the separators and the side of the symbol. In en_US a sign such as $ touches the
    // digits, but the letters KD are set off by a no-break space.
    const Case cases[] = {
        {"USD", "$", "en_US", "1234.56", QStringLiteral("$1,234.56")},
        {"USD", "$", "en_US", "-0.5", QStringLiteral("-$0.50")},
        {"EUR", "€", "de_DE", "1234.56", QStringLiteral("1.234,56") + nbsp + QStringLiteral("€")},
        {"EUR", "€", "en_US", "1234.56", QStringLiteral("€1,234.56")},
        {"USD", "$", "de_DE", "-1234.5", QStringLiteral("-1.234,50") + nbsp + QStringLiteral("$")},
        {"JPY", "¥", "en_US", "1234", QStringLiteral("¥1,234")},
        {"JPY", "¥", "de_DE", "1234", QStringLiteral("1.234") + nbsp + QStringLiteral("¥")},
        {"KWD", "KD", "en_US", "1234.567", QStringLiteral("KD") + nbsp + QStringLiteral("1,234.567")},
        {"KWD", "KD", "de_DE", "1234.567", QStringLiteral("1.234,567") + nbsp + QStringLiteral("KD")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.locale << " " << c.amount);
        const auto info = ORVCAccountingCurrencyInfoTestsMake(c.code, c.symbol, c.locale);
        const orv::Decimal amount = ORVCAccountingCurrencyInfoTestsDecimal(c.amount);
        const QString shown = info->formatter()->stringFromNumber(amount);
        EXPECT_EQ(shown, c.shown);

        QVariant read;
        orv::Error error;
        EXPECT_TRUE(info->formatter()->getObjectValue(&read, shown, nullptr, &error)) << error.debugDescription().toStdString();
        // Stops here if parsing gave no decimal, because value() would then return a default one
        // and hide the cause.
        ASSERT_TRUE(read.canConvert<orv::Decimal>());
        EXPECT_EQ(read.value<orv::Decimal>(), amount);
    }
}

TEST(ORVCAccountingCurrencyInfo, DisplayNameAndSymbol)
{
    const auto dollars = ORVCAccountingCurrencyInfoTestsMake("USD", "$", "en_US");
    EXPECT_EQ(dollars->displayName(), QStringLiteral("Test USD $"));
    EXPECT_EQ(dollars->displaySymbol(), QStringLiteral("$"));
    // A locale that writes the sign after the amount has no symbol before it.
    EXPECT_EQ(ORVCAccountingCurrencyInfoTestsMake("EUR", "€", "de_DE")->displaySymbol(), QString());
    // The description holds the object's address in hexadecimal, so the expected text has to be
    // built from this very pointer.
    EXPECT_EQ(
        dollars->description(),
        QStringLiteral("<ORVCAccountingCurrencyInfo: 0x%1, name: Test USD, symbol: $>").arg(QString::number(quintptr(dollars.get()), 16)));
}

TEST(ORVCAccountingCurrencyInfo, ChfIsNotRoundedToFiveCentsAndIdrShowsCents)
{
    // Swiss cash amounts are commonly rounded to 0.05, which would turn 1.23 into 1.25; the
    // formatter must keep the exact cents.
    const auto francs = ORVCAccountingCurrencyInfoTestsMake("CHF", "CHF", "en_US");
    EXPECT_EQ(francs->formatter()->stringFromNumber(ORVCAccountingCurrencyInfoTestsDecimal("1.23")),
              QStringLiteral("CHF") + ORVCAccountingCurrencyInfoTestsNbsp + QStringLiteral("1.23"));
    // For these codes a whole amount still shows two decimals, so 7 ends in "7.00".
    for (const char* code : {"IDR", "COP", "CRC"}) {
        const auto info = ORVCAccountingCurrencyInfoTestsMake(code, "X", "en_US");
        EXPECT_EQ(info->formatter()->minimumFractionDigits(), 2) << code;
        EXPECT_TRUE(info->formatter()->stringFromNumber(ORVCAccountingCurrencyInfoTestsDecimal("7")).endsWith(QStringLiteral("7.00")))
            << code;
    }
}

// The currency is given the symbol "US$$", which differs from the platform's "$", so the text
// tells which of the two was used. Each block ends the life of its setting before the next one
// begins.
TEST(ORVCAccountingCurrencyInfo, TheUserDefaultLetsThePlatformSymbolWin)
{
    const orv::Decimal one = ORVCAccountingCurrencyInfoTestsDecimal("1");
    {
        ORVCAccountingCurrencyInfoTestsSystemSymbols systemSymbols(true);
        const auto info = ORVCAccountingCurrencyInfoTestsMake("USD", "US$$", "en_US");
        EXPECT_EQ(info->formatter()->stringFromNumber(one), QStringLiteral("$1.00"));
    }
    {
        ORVCAccountingCurrencyInfoTestsSystemSymbols systemSymbols(false);
        const auto info = ORVCAccountingCurrencyInfoTestsMake("USD", "US$$", "en_US");
        EXPECT_EQ(info->formatter()->stringFromNumber(one), QStringLiteral("US$$1.00"));
    }
    // A formatter made before a change of the default keeps what it was made with.
    const auto cached = ORVCAccountingCurrencyInfoTestsMake("USD", "US$$", "en_US");
    // This first call makes and caches the formatter while the default is unset; the default is
    // switched on only afterwards. Both the same pointer and the unchanged "US$$" are then
    // expected.
    const auto formatter = cached->formatter();
    ORVCAccountingCurrencyInfoTestsSystemSymbols systemSymbols(true);
    EXPECT_EQ(cached->formatter(), formatter);
    EXPECT_EQ(cached->formatter()->stringFromNumber(one), QStringLiteral("US$$1.00"));
}

// The symbol passed in is "SIGN", so a formatter that still wrote a currency symbol would fail
// every row.
TEST(ORVCAccountingCurrencyInfo, PriceFormattersShowMoreDigitsAndNoSign)
{
    struct Case {
        const char* code;
        const char* locale;
        const char* price;
        const char* shown;
    };
    // A price keeps at least the decimals its currency row shows, as 5 becomes "5.00", and may
    // show many more. Rounded to ten decimals, 1234.123456789012 ends in .1234567890, and the
    // trailing zero is not shown, which leaves nine. JPY, without decimals for amounts, still
    // shows the half in 1,234.5.
    const Case cases[] = {
        {"USD", "en_US", "12.3456789012", "12.3456789012"},
        {"USD", "en_US", "5", "5.00"},
        {"USD", "en_US", "1234.5", "1,234.50"},
        {"EUR", "de_DE", "1234.123456789012", "1.234,123456789"},
        {"JPY", "en_US", "1234.5", "1,234.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.locale << " " << c.price);
        const auto info = ORVCAccountingCurrencyInfoTestsMake(c.code, "SIGN", c.locale);
        const orv::Decimal price = ORVCAccountingCurrencyInfoTestsDecimal(c.price);
        EXPECT_EQ(info->securityFormatter()->stringFromNumber(price), ORVCAccountingCurrencyInfoTestsText(c.shown));
        EXPECT_EQ(info->securityPriceHighPrecisionFormatter()->stringFromNumber(price), ORVCAccountingCurrencyInfoTestsText(c.shown));
        // Both give the same text here but are separate objects, so they must not share one cache
        // slot.
        EXPECT_NE(info->securityFormatter(), info->securityPriceHighPrecisionFormatter());
    }
}

// Checks the scale and the rounding mode on their own as well as the rounded result, so a failure
// shows which of them is off.
TEST(ORVCAccountingCurrencyInfo, AmountsRoundToTheCurrencyScale)
{
    struct Case {
        const char* code;
        qint16 scale;
        const char* amount;
        const char* rounded;
    };
    // Halves move away from zero on both sides: 1.235 gives 1.24, -1.235 gives -1.24 and -2.5 yen
    // gives -3. Anything below a half is dropped, as in 1234.49. QQQ, a code the locale cannot
    // name, falls back to two decimals.
    const Case cases[] = {
        {"USD", 2, "1.23456", "1.23"},   {"USD", 2, "1.235", "1.24"},   {"USD", 2, "-1.235", "-1.24"},  {"EUR", 2, "0.005", "0.01"},
        {"JPY", 0, "1234.5", "1235"},    {"JPY", 0, "-2.5", "-3"},      {"JPY", 0, "1234.49", "1234"},  {"KWD", 3, "1.23456", "1.235"},
        {"KWD", 3, "-0.0005", "-0.001"}, {"BHD", 3, "1.2344", "1.234"}, {"OMR", 3, "1.23456", "1.235"}, {"CHF", 2, "1.234", "1.23"},
        {"QQQ", 2, "1.234", "1.23"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.amount);
        const auto info = ORVCAccountingCurrencyInfoTestsMake(c.code, "X", "en_US");
        const std::shared_ptr<ORVFDecimalNumberHandler> behavior = info->behavior();
        EXPECT_EQ(behavior->scale(), c.scale);
        EXPECT_EQ(behavior->roundingMode(), orv::RoundingMode::Plain);
        orv::Error error;
        EXPECT_EQ(ORVCAccountingCurrencyInfoTestsDecimal(c.amount).rounded(behavior.get(), &error),
                  ORVCAccountingCurrencyInfoTestsDecimal(c.rounded));
    }
}

// The behaviour is passed into the operation itself, which rounds the result to the currency: 100
// / 3 is 33 in yen and 33.333 in Kuwaiti dinars.
TEST(ORVCAccountingCurrencyInfo, ArithmeticInTheCurrencyRoundsAndReportsErrorsWithoutCrashing)
{
    const auto yen = ORVCAccountingCurrencyInfoTestsMake("JPY", "¥", "en_US");
    const auto dinars = ORVCAccountingCurrencyInfoTestsMake("KWD", "KD", "en_US");
    orv::Error error;
    EXPECT_EQ(
        ORVCAccountingCurrencyInfoTestsDecimal("100").dividing(ORVCAccountingCurrencyInfoTestsDecimal("3"), yen->behavior().get(), &error),
        ORVCAccountingCurrencyInfoTestsDecimal("33"));
    EXPECT_EQ(ORVCAccountingCurrencyInfoTestsDecimal("100").dividing(ORVCAccountingCurrencyInfoTestsDecimal("3"), dinars->behavior().get(),
                                                                     &error),
              ORVCAccountingCurrencyInfoTestsDecimal("33.333"));
    // The sum is rounded, not its parts: 0.0004 + 0.0001 = 0.0005 becomes 0.001, whereas rounding
    // each part to three decimals first would give 0.
    EXPECT_EQ(ORVCAccountingCurrencyInfoTestsDecimal("0.0004").adding(ORVCAccountingCurrencyInfoTestsDecimal("0.0001"),
                                                                      dinars->behavior().get(), &error),
              ORVCAccountingCurrencyInfoTestsDecimal("0.001"));

    const auto dollars = ORVCAccountingCurrencyInfoTestsMake("USD", "$", "en_US");
    // A fresh error object is used here and again for the overflow, so a code left by an earlier
    // calculation cannot satisfy the check.
    orv::Error divideError;
    // A default-constructed Decimal is the zero divisor. The failure comes back as NaN plus an
    // error code and no exception leaves the call.
    const orv::Decimal quotient =
        ORVCAccountingCurrencyInfoTestsDecimal("10").dividing(orv::Decimal(), dollars->behavior().get(), &divideError);
    EXPECT_TRUE(quotient.isNaN());
    EXPECT_EQ(divideError.code(), qint64(orv::CalculationError::DivideByZero));

    orv::Error overflowError;
    // The square is 8.1e241, too large for the decimal type, so the result is NaN and the code
    // says Overflow.
    const orv::Decimal huge = ORVCAccountingCurrencyInfoTestsDecimal("9e120");
    const orv::Decimal product = huge.multiplying(huge, dollars->behavior().get(), &overflowError);
    EXPECT_TRUE(product.isNaN());
    EXPECT_EQ(overflowError.code(), qint64(orv::CalculationError::Overflow));
}

TEST(ORVCAccountingCurrencyInfo, CommonCurrenciesOfALocale)
{
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        const auto currencies = ORVCAccountingCurrencyInfo::commonCurrenciesForLocale(QString::fromUtf8(locale));
        // Also keeps the loops below from passing on an empty list.
        ASSERT_GT(currencies.size(), 100);
        // The order is checked with the rules of the same locale, ignoring case; comparing code
        // units would misplace accented names. Neighbours may compare equal, hence LE.
        QCollator collator{QLocale(QString::fromUtf8(locale))};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (qsizetype index = 1; index < currencies.size(); ++index)
            EXPECT_LE(collator.compare(currencies[index - 1]->name(), currencies[index]->name()), 0)
                << currencies[index - 1]->name().toStdString() << " / " << currencies[index]->name().toStdString();
        for (const auto& currency : currencies) {
            EXPECT_FALSE(currency->name().isEmpty());
            EXPECT_FALSE(currency->symbol().isEmpty());
            // Entries of the common list have no id; the archive test relies on such currencies
            // surviving without one.
            EXPECT_TRUE(currency->currencyId().isNull());
        }
    }
    // Gives a null pointer when the code is absent, which is why the results are asserted before
    // they are dereferenced.
    const auto find = [](const QList<std::shared_ptr<ORVCAccountingCurrencyInfo>>& list, const QString& code) {
        for (const auto& currency : list)
            if (currency->code() == code)
                return currency;
        return std::shared_ptr<ORVCAccountingCurrencyInfo>();
    };
    const auto english = ORVCAccountingCurrencyInfo::commonCurrenciesForLocale(QStringLiteral("en_US"));
    const auto german = ORVCAccountingCurrencyInfo::commonCurrenciesForLocale(QStringLiteral("de_DE"));
    ASSERT_TRUE(find(english, QStringLiteral("USD")) && find(german, QStringLiteral("USD")));
    EXPECT_EQ(find(english, QStringLiteral("USD"))->name(), QStringLiteral("US Dollar"));
    EXPECT_EQ(find(english, QStringLiteral("USD"))->symbol(), QStringLiteral("$"));
    EXPECT_EQ(find(german, QStringLiteral("USD"))->name(), QStringLiteral("US-Dollar"));
    ASSERT_TRUE(find(german, QStringLiteral("EUR")));
    EXPECT_EQ(find(german, QStringLiteral("EUR"))->symbol(), QStringLiteral("€"));
    // DEM is the German mark, which the euro replaced, so it must not be offered as a common
    // currency.
    EXPECT_FALSE(find(english, QStringLiteral("DEM")));
}

TEST(ORVCAccountingCurrencyInfo, CurrencyForCodeComparesExactly)
{
    const auto dollars = ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("USD"));
    ASSERT_TRUE(dollars);
    EXPECT_EQ(dollars->code(), QStringLiteral("USD"));
    // Repeated lookups hand out the same shared object, so its cached formatters are shared by all
    // who ask for that code.
    EXPECT_EQ(ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("USD")), dollars);
    // Unlike the lookup of stored currencies by code, this one respects case, and a null code
    // finds nothing.
    EXPECT_FALSE(ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("usd")));
    EXPECT_FALSE(ORVCAccountingCurrencyInfo::currencyForCode(QString()));
    // Compares addresses: the list is returned by reference and is the same object on each call.
    EXPECT_EQ(&ORVCAccountingCurrencyInfo::commonCurrencies(), &ORVCAccountingCurrencyInfo::commonCurrencies());
}

TEST(ORVCAccountingCurrencyInfo, ACodeTheLocaleCannotNameIsItsOwnNameAndSymbol)
{
    EXPECT_EQ(ORVCAccountingCurrencyInfo::displayNameForCurrencyCode(QStringLiteral("USD"), QStringLiteral("en_US")),
              QStringLiteral("US Dollar"));
    EXPECT_EQ(ORVCAccountingCurrencyInfo::displaySymbolForCurrencyCode(QStringLiteral("EUR"), QStringLiteral("de_DE")),
              QStringLiteral("€"));
    // The fallback covers a well-formed but unnamed code, one that is too short and a word that is
    // no code at all; each comes back unchanged.
    for (const char* code : {"QQQ", "XY", "Gold"}) {
        EXPECT_EQ(ORVCAccountingCurrencyInfo::displayNameForCurrencyCode(QString::fromUtf8(code), QStringLiteral("en_US")),
                  QString::fromUtf8(code));
        EXPECT_EQ(ORVCAccountingCurrencyInfo::displaySymbolForCurrencyCode(QString::fromUtf8(code), QStringLiteral("en_US")),
                  QString::fromUtf8(code));
    }
}

// Adds nothing but a distinct type, with the inherited constructors, to test the comparison of
// classes.
class ORVCAccountingCurrencyInfoTestsSubclass : public ORVCAccountingCurrencyInfo {
public:
    using ORVCAccountingCurrencyInfo::ORVCAccountingCurrencyInfo;
};

// Name, symbol and id play no part: euro and euros differ in all three yet are equal and must hash
// alike, while dollar shares name and symbol with euro and is different.
TEST(ORVCAccountingCurrencyInfo, EqualityIsByCodeAndExactClass)
{
    const ORVCAccountingCurrencyInfo euro(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("€"), {});
    const ORVCAccountingCurrencyInfo euros(QStringLiteral("EUR"), QStringLiteral("Euros"), QStringLiteral("EUR"), QStringLiteral("ID-1"));
    const ORVCAccountingCurrencyInfo dollar(QStringLiteral("USD"), QStringLiteral("Euro"), QStringLiteral("€"), {});
    const ORVCAccountingCurrencyInfoTestsSubclass subclassEuro(QStringLiteral("EUR"), QStringLiteral("Euro"), QStringLiteral("€"), {});
    EXPECT_TRUE(euro.isEqual(&euro));
    EXPECT_TRUE(euro.isEqual(&euros));
    EXPECT_EQ(euro.hash(), euros.hash());
    EXPECT_FALSE(euro.isEqual(&dollar));
    EXPECT_FALSE(euro.isEqual(nullptr));
    // Tested in both directions so that equality stays symmetric between base class and subclass.
    EXPECT_FALSE(euro.isEqual(&subclassEuro));
    EXPECT_FALSE(subclassEuro.isEqual(&euro));
}

TEST(ORVCAccountingCurrencyInfo, ArchiveKeepsTheStringsAndFormattersAreRebuilt)
{
    // Its formatter is made before archiving, so the test covers a currency whose cache is already
    // filled. The copy must then build a formatter of its own.
    const auto original = std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("KWD"), QStringLiteral("Dinar"), QStringLiteral("KD"),
                                                                       QStringLiteral("CUR-7"));
    (void)original->formatter();
    orv::Error error;
    const QByteArray data =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(original)), orv::PropertyListFormat::Binary, &error);
    ASSERT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
    orv::KeyedUnarchiver unarchiver;
    ORVCAccountingCurrencyInfo::registerWithUnarchiver(unarchiver);
    const QVariant decoded = unarchiver.decodeRootObject(data, {QStringLiteral("ORVCAccountingCurrencyInfo")}, &error);
    // Yields null both when decoding failed and when another type came back, so a single assertion
    // covers the two.
    const auto copy = std::dynamic_pointer_cast<ORVCAccountingCurrencyInfo>(decoded.value<orv::CodingRef>());
    ASSERT_TRUE(copy) << error.debugDescription().toStdString();
    EXPECT_EQ(copy->code(), QStringLiteral("KWD"));
    EXPECT_EQ(copy->name(), QStringLiteral("Dinar"));
    EXPECT_EQ(copy->symbol(), QStringLiteral("KD"));
    EXPECT_EQ(copy->currencyId(), QStringLiteral("CUR-7"));
    EXPECT_TRUE(copy->isEqual(original.get()));
    EXPECT_NE(copy->formatter(), original->formatter());
    // The scale is worked out again from the decoded code: KWD has three decimals.
    EXPECT_EQ(copy->behavior()->scale(), 3);

    // A common currency has no id: it comes back without one.
    const auto common =
        std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("Dollar"), QStringLiteral("$"), QString());
    const QByteArray commonData = orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(common)));
    const auto commonCopy =
        std::dynamic_pointer_cast<ORVCAccountingCurrencyInfo>(unarchiver.decodeRootObject(commonData).value<orv::CodingRef>());
    ASSERT_TRUE(commonCopy);
    // Tests for empty instead of null, so either form of a missing id is accepted after the round
    // trip.
    EXPECT_TRUE(commonCopy->currencyId().isEmpty());
    EXPECT_EQ(commonCopy->name(), QStringLiteral("Dollar"));
}

TEST(ORVCAccountingCurrencyInfo, SettersReplaceTheCachedObjects)
{
    const auto info = ORVCAccountingCurrencyInfoTestsMake("USD", "$", "en_US");
    const auto made = info->behavior();
    // Only the identity of this object matters below; its settings are not examined.
    const auto replacement = ORVFDecimalNumberHandler::decimalNumberHandlerWithRoundingMode(1, 4, 1, 0, 2, 0);
    info->setBehavior(replacement);
    EXPECT_EQ(info->behavior(), replacement);
    // Setting null clears the cache instead of leaving the currency without a behaviour. The next
    // read supplies one that is not the replacement and has the two decimals of USD again.
    info->setBehavior(nullptr);
    EXPECT_NE(info->behavior(), replacement);
    EXPECT_EQ(info->behavior()->scale(), 2);

    auto formatter = std::make_shared<ORVFNumberFormatter>();
    info->setFormatter(formatter);
    EXPECT_EQ(info->formatter(), formatter);
}

// If two threads could each build an object on first use, they would see different pointers. The
// test therefore compares addresses across threads, and texts as well, to show that the shared
// formatters work under concurrent use.
TEST(ORVCAccountingCurrencyInfo, ConcurrentFirstUseMakesEachCacheOnce)
{
    constexpr int threadCount = 8;
    const auto shared = ORVCAccountingCurrencyInfoTestsMake("KWD", "KD", "en_US");
    // What one thread saw. The smart pointers keep the objects alive until the comparison, so a
    // freed address cannot be reused and look equal; common is a plain pointer because only the
    // address of the list is compared.
    struct Seen {
        std::shared_ptr<ORVFNumberFormatter> formatter;
        std::shared_ptr<ORVFNumberFormatter> securityFormatter;
        std::shared_ptr<ORVFNumberFormatter> highPrecisionFormatter;
        std::shared_ptr<ORVFDecimalNumberHandler> behavior;
        const QList<std::shared_ptr<ORVCAccountingCurrencyInfo>>* common = nullptr;
        std::shared_ptr<ORVCAccountingCurrencyInfo> commonEuro;
        QString shown;
        QString commonShown;
    };
    // Sized in full before any thread starts, so the elements never move; each thread writes only
    // to its own and needs no lock.
    std::vector<Seen> seen(threadCount);
    // Holds every thread until all eight have arrived, so the first calls fall close together. The
    // count must equal the number of threads, or they would wait forever.
    std::latch start(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // The index is captured by value because the loop goes on changing it. The other captures
        // are references, which stay valid since the threads are joined inside this function.
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            Seen& mine = seen[size_t(index)];
            // Half the threads start with the behaviour, which makes the formatter on its way.
            if (index % 2) {
                mine.behavior = shared->behavior();
                mine.formatter = shared->formatter();
            } else {
                mine.formatter = shared->formatter();
                mine.behavior = shared->behavior();
            }
            mine.securityFormatter = shared->securityFormatter();
            mine.highPrecisionFormatter = shared->securityPriceHighPrecisionFormatter();
            mine.shown = mine.formatter->stringFromNumber(orv::Decimal::fromString(QStringLiteral("1234.5678")));
            mine.common = &ORVCAccountingCurrencyInfo::commonCurrencies();
            mine.commonEuro = ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("EUR"));
            // A missing euro is only skipped here; the assertion after the join reports it.
            if (mine.commonEuro)
                mine.commonShown = mine.commonEuro->formatter()->stringFromNumber(orv::Decimal::fromString(QStringLiteral("2.5")));
        });
    }
    // No result may be read before this point: joining makes the writes of the threads visible
    // here.
    for (std::thread& thread : threads)
        thread.join();

    const Seen& first = seen.front();
    ASSERT_TRUE(first.formatter && first.behavior && first.securityFormatter && first.commonEuro);
    EXPECT_EQ(first.behavior->scale(), 3);
    // 1234.5678 rounded to the three decimals of KWD.
    EXPECT_EQ(first.shown, QStringLiteral("KD") + ORVCAccountingCurrencyInfoTestsNbsp + QStringLiteral("1,234.568"));
    for (const Seen& other : seen) {
        EXPECT_EQ(other.formatter, first.formatter);
        EXPECT_EQ(other.securityFormatter, first.securityFormatter);
        EXPECT_EQ(other.highPrecisionFormatter, first.highPrecisionFormatter);
        EXPECT_EQ(other.behavior, first.behavior);
        EXPECT_EQ(other.common, first.common);
        EXPECT_EQ(other.commonEuro, first.commonEuro);
        EXPECT_EQ(other.shown, first.shown);
        EXPECT_EQ(other.commonShown, first.commonShown);
    }
    EXPECT_NE(first.securityFormatter, first.highPrecisionFormatter);
}

} // namespace
