// One amount format on every screen: the sidebar's value of an account, the register's amounts
// and balances and the editor's balance line are all written by the currency formatter of the
// account's currency in the user's locale, so that for each locale the three agree. Under the C
// and POSIX locales (ICU's "en_US_POSIX") amounts are written as en_US writes them.
#include "SourceList/Presenters/ORVSourceListModelObjects.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

namespace {

// Makes ICU's default locale (the user's locale to every formatter without one of its own) the
// given one for a test and puts the one before it back after it.
class AmountFormatLocale {
public:
    explicit AmountFormatLocale(const char* id) : m_saved(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(id), status);
    }
    ~AmountFormatLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }
    AmountFormatLocale(const AmountFormatLocale&) = delete;
    AmountFormatLocale& operator=(const AmountFormatLocale&) = delete;

private:
    icu::Locale m_saved;
};

// The three screens' texts of one line item's amounts.
struct AmountFormatShown {
    QString sidebar; // the account's value in the sidebar
    QString register_; // the register row's deposit or balance
    QString editor; // the editor's balance line
};

QString amountFormatSidebar(registertest::Book& book, const ORVCAccountingAccountBaseRef& account)
{
    ORVSourceListModelObjects::ValueCache cache;
    const auto currency = account->currency()->currencyInfo();
    const std::optional<orv::Decimal> value =
        ORVSourceListModelObjects::valueOfSourceListNodeInCurrency(account, *currency, *book.context, &cache);
    return value ? ORVSourceListModelObjects::formattedValue(cache, currency->formatter(), *value) : QString();
}

QString amountFormatEditor(const ORVCAccountingLineItemRef& lineItem)
{
    ORVTransactionEditorPresenter presenter;
    presenter.beginEditing(lineItem, true);
    const QString text = presenter.runningBalanceText();
    presenter.endEditing();
    return text;
}

} // namespace

TEST(AmountFormats, TheSidebarTheRegisterAndTheEditorAgreeInEachLocale)
{
    const struct {
        const char* locale;
        const char16_t* deposit; // 1379.54
        const char16_t* balance; // −165062.38
    } locales[] = {
        {"en_US", u"$1,379.54", u"-$165,062.38"},
        {"de_DE", u"1.379,54\u00a0$", u"-165.062,38\u00a0$"},
        {"fr_CH", u"1\u202f379.54\u00a0$", u"-165\u202f062.38\u00a0$"},
        {"en_US_POSIX", u"$1,379.54", u"-$165,062.38"}, // the C and POSIX locales
    };
    for (const auto& entry : locales) {
        SCOPED_TRACE(entry.locale);
        const AmountFormatLocale locale(entry.locale);
        registertest::Book book; // its currencies make their formatters in this locale
        const QString deposit = QString::fromUtf16(entry.deposit);
        const QString balance = QString::fromUtf16(entry.balance);

        const auto salary = book.book(book.checking, book.salary, "1379.54", registertest::day(1), QStringLiteral("Pay"));
        const auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(salary);
        EXPECT_EQ(row->valueForKey(QStringLiteral("depositText")).toString(), deposit);
        EXPECT_EQ(row->valueForKey(QStringLiteral("balanceText")).toString(), deposit);
        EXPECT_EQ(amountFormatEditor(salary), QStringLiteral("Balance ") + deposit);
        EXPECT_EQ(amountFormatSidebar(book, book.checking), deposit);

        const auto house = book.book(book.checking, book.rent, "-166441.92", registertest::day(2), QStringLiteral("House"));
        const auto second = ORVLineItemTableRepresentedObject::representedObjectForLineItem(house);
        EXPECT_EQ(second->valueForKey(QStringLiteral("balanceText")).toString(), balance);
        EXPECT_EQ(amountFormatEditor(house), QStringLiteral("Balance ") + balance);
        EXPECT_EQ(amountFormatSidebar(book, book.checking), balance);
    }
}
