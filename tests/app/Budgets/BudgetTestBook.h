#pragma once
// The budget book the budget tests share: US dollars (and euros without a stored rate), Checking,
// Savings and Visa; income Salary; expenses Groceries, Dining, Rent, Gifts, Car and Home with its
// child Electricity; the budget "Household" (monthly items from 1 January 2026: Salary 3,000,
// Groceries 400, Dining 100; Gifts 150 from 1 June) and the schedules Rent 1,200 on the 1st and
// Electricity 80 on the 15th from Checking; March 2026's transactions (Rent, two groceries, a dinner,
// an uncategorized cash withdrawal, Electricity, Salary); the budget "Envelopes" with the same items
// and an envelope budget from 1 February; the goal "Vacation", whose envelope in "Envelopes" received
// 150 on 5 March. Dates are days in UTC; the book's "now" is 16 March 2026 12:00.
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Shell/Public/ORVDocument.h"

#include <QDateTime>
#include <QTimeZone>

#include <functional>
#include <gtest/gtest.h>

namespace budgettest {

using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

inline orv::Date day(int year, int month, int dayOfMonth, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, dayOfMonth), QTime(hour, 0), QTimeZone::utc()));
}

inline orv::Date march(int dayOfMonth, int hour = 0)
{
    return day(2026, 3, dayOfMonth, hour);
}

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

inline QString text(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

inline QString dayText(const std::optional<orv::Date>& date)
{
    return date ? date->toQDateTime().toUTC().date().toString(Qt::ISODate) : QStringLiteral("none");
}

inline const orv::Date bookNow = march(16, 12);

struct Line {
    AccountRef account; // none: an uncategorized line
    const char* amount;
};

class Book : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<orv::ManagedObjectContext> moc() { return context->managedObjectContext(); }
    void perform(const std::function<void()>& work) { context->performBlockAndWait(work); }
    // Commits the document's context.
    void save();

    AccountRef account(ORVCAccountClass accountClass, const char* name, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                       const AccountRef& parent = nullptr);
    std::shared_ptr<ORVCAccountingTransaction> book(const orv::Date& date, const char* title, const QList<Line>& lines,
                                                    const std::shared_ptr<ORVCAccountingCurrency>& currency = nullptr);
    // A monthly schedule from `from` to `category` of `amount` (as the category sees it), first due on `start`.
    void schedule(const AccountRef& from, const AccountRef& category, const char* amount, const orv::Date& start, const QString& title);
    // A budget of the household's monthly items (Salary, Groceries, Dining; Gifts from June).
    ORVCAccountingBudgetRef householdBudget(const char* name);
    // Adds the amount to the envelope (of an account, else of the goal) on the day, in the day's
    // envelope transaction.
    void allocate(const ORVCAccountingBudgetRef& budget, const AccountRef& envelopeAccount, const char* amount, const orv::Date& date,
                  const ORVCAccountingGoalRef& goal = nullptr);

    // Runs an operation on the test's thread in a read-only context of the document.
    QVariant run(const std::shared_ptr<ORVCAccountingOperation>& operation);

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingCurrency> usd, eur;
    AccountRef checking, savings, visa;
    AccountRef salary, groceries, dining, rent, gifts, car, home, electricity;
    ORVCAccountingBudgetRef household, envelopes;
    ORVCAccountingGoalRef vacation;
    QString householdID, envelopesID, usdID;
};

} // namespace budgettest
