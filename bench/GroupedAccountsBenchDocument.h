#pragma once
// The sidebar benchmarks' document: 2,000 checking accounts in the display currency, ten to a
// group, in 50 chains of groups four deep, each account with three bookings, made through the
// model a chain at a time and committed. Header-only; the benchmarks that share it are the sidebar
// and the account settings list.
#include "BenchRequire.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "platform/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdio>
#include <memory>
#include <sqlite3.h>

namespace groupedaccounts {

inline constexpr int chains = 50;
inline constexpr int depth = 4;
inline constexpr int accountsPerGroup = 10;
inline constexpr int bookingsPerAccount = 3;
inline constexpr int accounts = chains * depth * accountsPerGroup;

// The amount of an account's booking, the same in the document and in a plain database.
inline QString amount(int account, int booking)
{
    return QString::number(10 + (account * 7 + booking * 13) % 500) + QStringLiteral(".25");
}

inline QString accountName(int account)
{
    return QStringLiteral("Account %1").arg(account, 4, 10, QLatin1Char('0'));
}

// The booking's day: one a day from the first of January 2026, at noon UTC.
inline orv::Date bookingDate(int booking)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 1, 1 + booking), QTime(12, 0), Qt::UTC));
}

// What the benchmarks keep of the document's display currency.
struct DisplayCurrency {
    QString id;
    std::shared_ptr<ORVFNumberFormatter> formatter;
};

// A new document holding the groups, accounts and bookings. Its context holds none of the objects
// afterwards, as after opening the document.
inline DisplayCurrency makeDocument(std::unique_ptr<ORVDocument>& document)
{
    document = std::make_unique<ORVDocument>();
    orv::Error error;
    requireSuccess(document->initWithType(ORVDocumentTypeName, &error), "new document", error);
    document->giveNewDocumentLocaleDisplayCurrency();
    const QString displayCurrencyID = document->displayCurrencyID();
    requireSuccess(!displayCurrencyID.isEmpty(), "display currency");
    const auto context = document->accountingContext();
    std::shared_ptr<ORVCAccountingCurrency> currency;
    std::shared_ptr<ORVCAccountingGroupContextExtension> groups;
    ORVCAccountingGroupRef top;
    DisplayCurrency display{displayCurrencyID, nullptr};
    context->performBlockAndWait([&] {
        currency = context->currencyForId(displayCurrencyID);
        display.formatter = currency ? currency->currencyInfo()->formatter() : nullptr;
        groups = orvcGroupContextExtension(*context);
        top = groups ? groups->topLevelAccountsGroupCreate(true, &error) : nullptr;
    });
    requireSuccess(currency && top && display.formatter, "currency and top-level group", error);
    // A chain at a time, each committed: a context holding every unsaved object of the document
    // would make each of the set-up's own reads slower than the one before.
    int accountNumber = 0;
    for (int chain = 0; chain < chains; ++chain) {
        bool made = false;
        context->performBlockAndWait([&] {
            ORVCAccountingGroupRef parent = top;
            for (int level = 0; level < depth; ++level) {
                const auto group = groups->insertNewGroupWithID(QStringLiteral("G-%1-%2").arg(chain).arg(level),
                                                                QStringLiteral("Group %1.%2").arg(chain).arg(level), &error);
                if (!group || !parent->insertGroupableObject(group, parent->arrangedGroupableObjects().size()))
                    return;
                for (int index = 0; index < accountsPerGroup; ++index, ++accountNumber) {
                    const auto account =
                        std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(ORVCAccountingAccountBase::insertNewAccountOfClass(
                            ORVCAccountClassChecking, nullptr, accountName(accountNumber), false, currency, QString(),
                            context->managedObjectContext(), &error));
                    if (!account || !group->insertGroupableObject(account, group->arrangedGroupableObjects().size()))
                        return;
                    // A bulk writer: the running balances are held while the bookings go in.
                    account->beginEditingLineItems();
                    bool booked = true;
                    for (int booking = 0; booked && booking < bookingsPerAccount; ++booking)
                        booked = bool(insertNewTransactionOfType(*account, nullptr, bookingDate(booking),
                                                                 orv::Decimal::fromString(amount(accountNumber, booking)), &error));
                    account->endEditingLineItems();
                    if (!booked)
                        return;
                }
                parent = group;
            }
            made = true;
        });
        requireSuccess(made, "accounts and groups", error);
        requireSuccess(context->commitChanges(&error), "commit", error);
    }
    context->performBlockAndWait([&] {
        currency.reset();
        top.reset();
        groups.reset();
        context->managedObjectContext()->reset();
    });
    return display;
}

// Runs SQL on a plain database; a failure ends the benchmark with SQLite's message.
inline void exec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK)
        std::fprintf(stderr, "%s\n", message ? message : "");
    sqlite3_free(message);
    requireSuccess(result == SQLITE_OK, sql);
}

} // namespace groupedaccounts
