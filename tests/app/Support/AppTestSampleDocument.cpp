/*
 * Builds documents for tests by inserting model objects through a document's accounting context
 * and committing them together. Filling an open document, with plain checking accounts or with the
 * sample household book, goes through one edit helper that runs a lambda on the context and
 * commits if it succeeds. The package makers fill a fresh document, set a passcode if one is
 * given, write it to disk and close it. Within the book, accounts come before the bookings and the
 * loan, which look them up by name.
 */
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCollator>
#include <QDate>

#include <algorithm>
#include <optional>

namespace apptest {

namespace {

using ContextRef = std::shared_ptr<orv::ManagedObjectContext>;

// The document's dollar, made when it has none yet.
ORVCAccountingCurrencyRef sampleDocumentDollar(const ContextRef& context, orv::Error* error)
{
    // Looked up first so that a document that already holds the dollar, for example after
    // addAccounts, does not get a second USD.
    if (auto existing = ORVCAccountingCurrency::currencyForCurrencyCode(QStringLiteral("USD"), *context))
        return existing;
    return ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                     QString(), context, error);
}

// Runs the edit on the document's context and commits it; false when the edit or the commit failed.
bool sampleDocumentEdit(ORVDocument& document, orv::Error* error, const std::function<bool(const ContextRef&)>& edit)
{
    const auto context = document.accountingContext();
    if (!context)
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError));
    // The block is waited for, so the lambda may capture locals by reference and the result is
    // settled before it is read.
    bool edited = false;
    context->performBlockAndWait([&] { edited = edit(context->managedObjectContext()); });
    // A failed edit skips the commit, and nothing here undoes what it had inserted into the
    // context before failing.
    return edited && context->commitChanges(error);
}

// A transaction of the base type in the account for the amount, its other side in the category.
bool sampleDocumentBook(const ContextRef& context, const SampleBook::Booking& booking,
                        const QHash<QString, ORVCAccountingAccountBaseRef>& accounts, orv::Error* error)
{
    const orv::Decimal amount = orv::Decimal::fromString(QString::fromLatin1(booking.amount));
    // The sign picks the type: "-84.17" books a withdrawal and "3250.00" a deposit; zero would
    // count as a deposit.
    const qint64 baseType = amount.isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit;
    const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(baseType, QString(), *context);
    // Noon UTC keeps the calendar day the same in time zones less than twelve hours away: day 5
    // becomes 5 January 2026, 12:00 UTC.
    const QDateTime noon(QDate(2026, 1, booking.day), QTime(12, 0), Qt::UTC);
    // Answers the line item on the account's side. A name missing from the hash would pass a null
    // account, so bookings must use names that fill inserts.
    const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(type, accounts.value(booking.account),
                                                                              orv::Date::fromQDateTime(noon), amount, context);
    if (!lineItem)
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError));
    const auto transaction = lineItem->transaction();
    if (!transaction->setTitle(booking.title, error))
        return false;
    // The account's own item is told apart by pointer and kept; the rest move to the category. For
    // Corner Market the card keeps its -84.17 item and the other side goes to Groceries.
    for (const auto& other : transaction->lineItems()) {
        if (other != lineItem)
            other->setAccount(accounts.value(booking.category));
    }
    return true;
}

} // namespace

bool addAccounts(ORVDocument& document, const QStringList& names, orv::Error* error)
{
    return sampleDocumentEdit(document, error, [&](const ContextRef& context) {
        const auto usd = sampleDocumentDollar(context, error);
        // Without a dollar this starts false and the && below skips the inserts, as it does after
        // the first failed name. An empty list still goes on to the commit.
        bool made = bool(usd);
        for (const QString& name : names)
            made = made
                && bool(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, name, false, usd, QString(),
                                                                           context, error));
        return made;
    });
}

namespace {

// A package of the accounts, saved through a document of its own, its store locked when a passcode is given.
QUrl sampleDocumentPackage(const QString& folder, const QString& name, const QStringList& accounts, const std::optional<QString>& passcode)
{
    ORVDocument document;
    orv::Error error;
    // The error stays local, so a caller learns of a failure from the empty URL alone.
    if (!document.initWithType(ORVDocumentTypeName, &error) || !addAccounts(document, accounts, &error))
        return {};
    // Set before the write, so that the package is saved with its store already locked.
    if (passcode && !document.setPasscode(passcode, &error))
        return {};
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/") + name + QStringLiteral(".tallora"));
    if (!document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        return {};
    // Closed before the URL is handed out, so a test can open the package without this document
    // still holding it.
    document.close();
    return url;
}

} // namespace

QUrl makePackage(const QString& folder, const QString& name, const QStringList& accounts)
{
    return sampleDocumentPackage(folder, name, accounts, std::nullopt);
}

QUrl makeLockedPackage(const QString& folder, const QString& name, const QStringList& accounts, const QString& passcode)
{
    return sampleDocumentPackage(folder, name, accounts, passcode);
}

QList<SampleBook::Booking> SampleBook::bookings()
{
    return {
        {QStringLiteral("January pay"), checking, salary, "3250.00", 2},
        {QStringLiteral("Corner Market"), creditCard, groceries, "-84.17", 5},
        {QStringLiteral("January rent"), checking, rent, "-1400.00", 3},
    };
}

QStringList SampleBook::accountNames()
{
    QStringList names{checking, savings, creditCard, brokerage, mortgage, salary, groceries, rent};
    QCollator collator;
    // Numeric mode orders digits by value, so "Account 2" would come before "Account 10". The list
    // above must be kept in step with the table in fill.
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

bool SampleBook::fill(ORVDocument& document, orv::Error* error)
{
    return sampleDocumentEdit(document, error, [&](const ContextRef& context) {
        const auto usd = sampleDocumentDollar(context, error);
        if (!usd)
            return false;
        // Categories are accounts of the income and expense classes, so one loop makes both sides
        // that a booking needs.
        const QList<std::pair<ORVCAccountClass, QString>> classes{
            {ORVCAccountClassChecking, checking},         {ORVCAccountClassSavings, savings},      {ORVCAccountClassCreditCard, creditCard},
            {ORVCAccountClassInvestment, brokerage},      {ORVCAccountClassMortgage, mortgage},    {ORVCAccountClassIncomeCategory, salary},
            {ORVCAccountClassExpenseCategory, groceries}, {ORVCAccountClassExpenseCategory, rent},
        };
        QHash<QString, ORVCAccountingAccountBaseRef> accounts;
        for (const auto& [accountClass, name] : classes) {
            auto account =
                ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, name, false, usd, QString(), context, error);
            if (!account)
                return false;
            accounts.insert(name, std::move(account));
        }
        for (const Booking& booking : bookings()) {
            if (!sampleDocumentBook(context, booking, accounts, error))
                return false;
        }
        if (!ORVCAccountingBudget::insertNewBudgetWithName(budget, false, usd, std::nullopt, QString(), context, error))
            return false;
        if (!ORVCAccountingSecurity::insertNewSecurity(securityName, securitySymbol, QString(), usd, false, QString(), context, error))
            return false;
        // The mortgage needs no null check because the loop above returns at the first account
        // that fails. The loan info is tied to it by unique ID.
        const auto loan =
            ORVCAccountingLoanAccountInfo::insertNewLoanAccountInfo(accounts.value(mortgage)->uniqueId(), QString(), context, error);
        return loan && loan->setInterestRate(orv::Decimal::fromString(QStringLiteral("0.0425")), error);
    });
}

} // namespace apptest
