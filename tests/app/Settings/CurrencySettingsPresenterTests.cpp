// The rows of the currency settings page over a document with US dollars (the display currency),
// euros and yen, USD→EUR 0.9 entered by the user and EUR→USD 1.111111, nothing stored for yen:
// a line per other currency in row order, "No rate" for a pair without a stored rate, the display
// currency's position, the row height, the commands by selection and the row after a deletion.
#include "Settings/Presenters/ORVCurrencyExchangeRateEditorModel.h"
#include "Settings/Presenters/ORVCurrencySettingsPresenter.h"

#include "app/Settings/SettingsPageTestWindow.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"

#include <QLocale>

namespace {

// Reads the number from its decimal text, so 0.9 and 1.111111 are compared digit for digit and are
// never rounded to the nearest double on the way.
orv::Decimal settingsDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// The text is taken by value because QString::replace changes it in place. With a comma as the
// default locale's decimal point "0.9000" becomes "0,9000", so the expected texts follow the
// locale the tests run in.
QString localised(QString text)
{
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

class CurrencySettingsPresenterTests : public ::testing::Test {
protected:
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    ORVCurrencySettingsPresenter presenter;

    // An ASSERT cannot be used in a constructor because it returns a value-less return from the
    // function, so failures here are only recorded. A missing context is caught again in
    // addCurrencies before it is used.
    CurrencySettingsPresenterTests()
    {
        orv::Error error;
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        context = document.accountingEngine() ? document.accountingEngine()->mainQueueContext() : nullptr;
        if (!context)
            ADD_FAILURE() << "no main-queue context";
        presenter.setMainContext(context, &document);
    }
    // The presenter lets go of the context first, then the fixture drops its own reference, and
    // the document closes last, when neither of them still holds the context.
    ~CurrencySettingsPresenterTests() override
    {
        presenter.setMainContext(nullptr);
        context = nullptr;
        document.close();
    }
    // An ASSERT in this helper ends the helper and not the test that called it; the row count the
    // tests assert after refreshing is what stops them from indexing rows that were not made.
    void addCurrencies(const QStringList& codes)
    {
        ASSERT_TRUE(context);
        for (const QString& code : codes)
            ASSERT_TRUE(context->currencyForCurrencyCode(code, true)) << code.toStdString();
    }
    void addThreeCurrencies()
    {
        addCurrencies({QStringLiteral("USD"), QStringLiteral("EUR"), QStringLiteral("JPY")});
        const auto rates = orvcExchangeRateContextExtension(*context);
        ASSERT_TRUE(rates);
        // One call stores both directions. The reverse rate is given with exactly six decimals (1
        // / 0.9 is 1.1111...), so the text expected for EUR→USD has a known number of digits. Yen
        // is left out on purpose of the "No rate" lines.
        ASSERT_TRUE(rates->setExchangeRate(settingsDecimal("0.9"), idOf("USD"), idOf("EUR"), settingsDecimal("1.111111"),
                                           ORVCurrencyExchangeRateEditorModel::userEnteredDataSource, true, orv::Date::now()));
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    }
    // The result is dereferenced unchecked, so the currency must have been added to the document
    // before its id is asked for.
    QString idOf(const char* code) { return context->currencyForCurrencyCode(QString::fromUtf8(code), false)->uniqueId(); }
};

TEST_F(CurrencySettingsPresenterTests, EveryCurrencyHasALinePerOtherCurrencyAndPairsWithoutARateSayNoRate)
{
    addThreeCurrencies();
    presenter.refresh(idOf("USD"));
    const auto& rows = presenter.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(presenter.supportsExchangeRates());
    // Two rate lines in each row make it 30 higher than the 47 expected for a document with a
    // single currency.
    EXPECT_EQ(presenter.rowHeight(), 77);
    const QStringList codes = {rows.at(0)->currency()->code(), rows.at(1)->currency()->code(), rows.at(2)->currency()->code()};
    // By name: Euro, Japanese Yen, US Dollar.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("EUR"), QStringLiteral("JPY"), QStringLiteral("USD")}));
    EXPECT_EQ(presenter.selectedDefaultCurrencyIndex(), 2);
    ASSERT_EQ(presenter.orderedCurrencyNames().size(), 3);
    EXPECT_EQ(presenter.orderedCurrencyNames().at(2), rows.at(2)->currency()->currencyInfo()->displayName());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // The flag on the rows and the selected index must name the same row, here the last one by
        // name.
        EXPECT_EQ(rows.at(row)->isDisplayCurrency(), row == 2) << row;
        const auto& lines = rows.at(row)->exchangeRates();
        ASSERT_EQ(lines.size(), 2) << row;
        QStringList others;
        for (qsizetype line = 0; line < lines.size(); ++line) {
            EXPECT_EQ(lines.at(line).orderIndex, line);
            EXPECT_EQ(lines.at(line).fromCurrencyCode, codes.at(row));
            others.append(lines.at(line).toCurrencyCode);
        }
        QStringList expected = codes;
        // A row does not list itself: for row 1 (JPY) the codes left are EUR and USD, in that
        // order.
        expected.removeAt(row);
        EXPECT_EQ(others, expected) << row; // the other currencies in row order
    }
    const struct {
        qsizetype row, line;
        std::optional<orv::Decimal> rate;
        QString text;
    } cases[] = {
        {0, 0, std::nullopt, QStringLiteral("No rate")}, // EUR→JPY
        {0, 1, settingsDecimal("1.111111"), localised(QStringLiteral("1.111111"))}, // EUR→USD
        {1, 0, std::nullopt, QStringLiteral("No rate")}, // JPY→EUR
        {1, 1, std::nullopt, QStringLiteral("No rate")}, // JPY→USD
        {2, 0, settingsDecimal("0.9"), localised(QStringLiteral("0.9000"))}, // USD→EUR
        {2, 1, std::nullopt, QStringLiteral("No rate")}, // USD→JPY: never the stand-in of 1
    };
    for (const auto& c : cases) {
        const auto& line = rows.at(c.row)->exchangeRates().at(c.line);
        // The rate is compared as an optional, so a pair without a stored rate must hold no value
        // at all; a 0 or 1 with the right text would still fail.
        EXPECT_EQ(line.exchangeRate, c.rate) << c.row << "," << c.line;
        EXPECT_EQ(ORVCurrencySettingsPresenter::exchangeRateText(line.exchangeRate), c.text) << c.row << "," << c.line;
    }
}

TEST_F(CurrencySettingsPresenterTests, ADisplayCurrencyNotAmongTheRowsFlagsNoneAndSelectsTheFirst)
{
    addThreeCurrencies();
    presenter.refresh(QStringLiteral("no-such-currency"));
    ASSERT_EQ(presenter.rows().size(), 3);
    // An index of 0 therefore does not prove that the first row is the display currency; only the
    // row's flag tells.
    EXPECT_EQ(presenter.selectedDefaultCurrencyIndex(), 0);
    for (const auto& row : presenter.rows())
        EXPECT_FALSE(row->isDisplayCurrency());
}

TEST_F(CurrencySettingsPresenterTests, OneCurrencyHasNoLinesAndTheBaseHeight)
{
    addCurrencies({QStringLiteral("USD")});
    // Counting the active currencies first shows that the new document brought none of its own
    // besides the dollar, which the base height depends on.
    const auto currencies = context->orderedActiveCurrencies();
    ASSERT_EQ(currencies.size(), 1) << "the fixture wants a document of one currency";
    presenter.refresh(currencies.first()->uniqueId());
    ASSERT_EQ(presenter.rows().size(), 1);
    EXPECT_TRUE(presenter.rows().first()->exchangeRates().isEmpty());
    EXPECT_TRUE(presenter.rows().first()->isDisplayCurrency());
    EXPECT_FALSE(presenter.supportsExchangeRates());
    EXPECT_EQ(presenter.rowHeight(), 47);
}

TEST_F(CurrencySettingsPresenterTests, RowsAreTheSameRowWhenTheyShowTheSameCurrency)
{
    addThreeCurrencies();
    presenter.refresh(idOf("USD"));
    // A copy, not a reference: the second refresh replaces the presenter's list, and a reference
    // would compare the new rows with themselves.
    const auto first = presenter.rows();
    presenter.refresh(idOf("EUR"));
    ASSERT_EQ(first.size(), presenter.rows().size());
    EXPECT_NE(first.at(0), presenter.rows().at(0)); // new objects
    // Row 0 is the euro both times, but it is the display currency only after the second refresh,
    // so equality goes by the currency and leaves that flag out.
    EXPECT_TRUE(*first.at(0) == *presenter.rows().at(0));
    EXPECT_FALSE(*first.at(0) == *presenter.rows().at(1));
}

TEST_F(CurrencySettingsPresenterTests, TheCommandsFollowTheSelection)
{
    addThreeCurrencies();
    presenter.refresh(idOf("USD"));
    ASSERT_EQ(presenter.rows().size(), 3);
    const struct {
        qsizetype selected;
        bool edit, remove;
    } selections[] = {{0, false, false}, {1, true, true}, {2, false, true}, {3, false, false} /* every row: one must stay */};
    // Editing depends on the number of selected rows alone and needs exactly one. Deleting also
    // depends on the rows present: of three, one or two may go, but not all three.
    for (const auto& c : selections) {
        EXPECT_EQ(ORVCurrencySettingsPresenter::editEnabled(c.selected), c.edit) << c.selected;
        EXPECT_EQ(presenter.deleteEnabled(c.selected), c.remove) << c.selected;
    }
}

TEST_F(CurrencySettingsPresenterTests, AfterADeletionTheRowAtItsPlaceOrTheLastRowIsSelected)
{
    // Two rows are what is left after deleting the middle row of three, or the last of three.
    addCurrencies({QStringLiteral("USD"), QStringLiteral("EUR")});
    // An empty display currency id still gives a row for each currency.
    presenter.refresh(QString());
    ASSERT_EQ(presenter.rows().size(), 2);
    // With two rows left, place 1 still exists and is kept, while place 2 is past the end and
    // falls back to the last row, 1.
    EXPECT_EQ(presenter.rowToSelectAfterDeletingFrom(1), 1);
    EXPECT_EQ(presenter.rowToSelectAfterDeletingFrom(2), 1);
    // Without a context the refresh leaves no rows, so there is nothing to select and the answer
    // is no value rather than 0.
    presenter.setMainContext(nullptr);
    presenter.refresh(QString());
    EXPECT_EQ(presenter.rowToSelectAfterDeletingFrom(0), std::nullopt);
}

TEST(CurrencySettingsRateTextTests, RatesShowAtLeastFourSignificantDigits)
{
    // Digits are padded, never cut: "0.9" has one significant digit and gets three zeros,
    // "1.111111" keeps all seven. Leading zeros do not count, so 0.0000005 becomes 0.0000005000.
    // 2000000 is written without group separators, and zero shows as 0.000.
    const struct {
        const char* rate;
        const char* text;
    } cases[] = {
        {"0.9", "0.9000"}, {"4", "4.000"},     {"1.111111", "1.111111"}, {"2000000", "2000000"}, {"0.0000005", "0.0000005000"},
        {"0", "0.000"},    {"123.4", "123.4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ORVCurrencySettingsPresenter::exchangeRateText(settingsDecimal(c.rate)), localised(QString::fromUtf8(c.text))) << c.rate;
    EXPECT_EQ(ORVCurrencySettingsPresenter::exchangeRateText(std::nullopt), QStringLiteral("No rate"));
}

} // namespace
