#pragma once
// A small document for the advisor's tests: US dollars, the categories Food and Rent (expenses)
// and Salary (income); the tests add the accounts, transactions, budgets and import records they
// need. An advisor of one recommendation per test, its clock pinned, answers the budget id the
// test gives.
#include "Dashboards/Presenters/ORVAdvisor.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

namespace advisortest {

using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

inline orv::Date local(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

inline constexpr double day = 24 * 60 * 60;

struct Line {
    AccountRef account; // null: uncategorized
    const char* amount;
};

// Answers the budget id it is given and the context it is given.
class FixedDataSource : public ORVAdvisorDataSource {
public:
    std::shared_ptr<ORVCAccountingContext> accountingContextForAdvisor(const ORVAdvisor&) override { return context; }
    QString budgetIDForAdvisor(const ORVAdvisor&) override { return budgetID; }
    std::shared_ptr<ORVCAccountingContext> context;
    QString budgetID;
};

class Book : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<orv::ManagedObjectContext> moc() { return context->managedObjectContext(); }
    void perform(const std::function<void()>& work) { context->performBlockAndWait(work); }
    void save();

    AccountRef account(ORVCAccountClass accountClass, const char* name);
    std::shared_ptr<ORVCAccountingTransaction> book(qint64 baseType, const orv::Date& date, const QList<Line>& lines,
                                                    bool adjustment = false);
    // A monthly budget of USD with the items' monthly spending, `source` as its source and its items'
    // categories and `unbudgeted` as destinations; its id.
    QString budget(const char* name, const AccountRef& source, const QList<std::pair<AccountRef, const char*>>& monthly,
                   const QList<AccountRef>& unbudgeted = {});
    void lastImported(const AccountRef& account, const orv::Date& date);

    // An advisor of one track "t", one activity "a" and one recommendation "r" of the condition.
    ORVAdvisorRecommendationRef recommendation(ORVAdvisorCondition condition);
    // The recommendation's test run in the document's context.
    ORVAdvisorRecommendationResult::Ref run(const ORVAdvisorRecommendationRef& recommendation, bool cancelled = false);
    QStringList ids(const QList<AccountRef>& accounts);

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingCurrency> usd;
    AccountRef food, rent, salary;
    orv::Date now = local(2024, 3, 15, 10);
    std::shared_ptr<FixedDataSource> dataSource = std::make_shared<FixedDataSource>();
    QList<ORVAdvisorRef> advisors;
};

} // namespace advisortest
