#include "lib/Accounting/Planning/Goals/GoalStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "support/TestDates.h"

#include <QDate>

namespace goalstoretest {

GoalBook::GoalBook()
{
    calendar = std::make_shared<const orv::Calendar>(QStringLiteral("UTC"), QStringLiteral("en_US"));
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    const auto goalExtension = std::make_shared<ORVCAccountingGoalExtension>();
    dataStore->addDataStoreExtension(goalExtension);
    orv::Error error;
    EXPECT_TRUE(dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Book.tallora"))), QUrl(), {}, &error))
        << error.debugDescription().toStdString();
    if (dataStore->configuration() != 1) {
        EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    }
    const auto model = dataStore->managedObjectModel(&error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    coordinator = orv::PersistentStoreCoordinator::create(model);
    EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    context = ORVCAccountingContext::create(dataStore, managedObjectContext);
    goalExtension->addContextExtenstionToAccountingContext(context);
    extension = goalContextExtension(*context);
    EXPECT_TRUE(extension);
    perform([&] {
        context->setContextCalendar(*calendar);
        usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString(),
                                                        moc(), &error);
        EXPECT_TRUE(usd) << error.debugDescription().toStdString();
        EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
    });
}

GoalBook::~GoalBook()
{
    perform([&] { usd.reset(); });
    extension.reset();
    context.reset();
    dataStore->discardConfiguration();
}

orv::Date GoalBook::day(const char* iso) const
{
    const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return orvtest::dateFromFields(*calendar, date.year(), date.month(), date.day());
}

ORVCAccountingAccountBaseRef GoalBook::account(ORVCAccountClass accountClass, const char* name)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, usd, QString(), moc(),
                                                                   &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

void GoalBook::deposit(const ORVCAccountingAccountBaseRef& account, const char* iso, const char* amount)
{
    const auto type = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
    const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(type, account, day(iso).addingTimeInterval(12 * 3600),
                                                                              orv::Decimal::fromString(QString::fromLatin1(amount)), moc());
    EXPECT_TRUE(lineItem) << iso << " " << amount;
}

std::shared_ptr<ORVFAmortizationPlan> GoalBook::plan(const char* startIso, const char* principal, const char* monthly) const
{
    ORVFAmortizationPlanSegment segment;
    segment.setCurrentPrincipal(goaltest::amount(principal));
    segment.setContribution(goaltest::amount(monthly));
    segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    return ORVFAmortizationPlan::initWithStartDate(day(startIso), segment, std::nullopt);
}

ORVCAccountingGoalRef GoalBook::goalWithPlan(const QString& name, const std::shared_ptr<ORVFAmortizationPlan>& plan,
                                             const QList<ORVCAccountingAccountBaseRef>& holding,
                                             const QList<ORVCAccountingAccountBaseRef>& liability)
{
    orv::Error error;
    auto goal = extension->insertNewGoalWithName(name, false, plan, holding, liability, QString(), &error);
    EXPECT_TRUE(goal) << name.toStdString() << ": " << error.debugDescription().toStdString();
    return goal;
}

std::vector<std::string> textsOf(const ORVCAccountingGoalBalanceSeries& series)
{
    if (!series)
        return {"no series"};
    std::vector<std::string> texts;
    for (const auto& entry : *series)
        texts.push_back(goaltest::text(entry));
    return texts;
}

QStringList namesOf(const QList<ORVCAccountingGoalRef>& goals)
{
    QStringList names;
    for (const auto& goal : goals)
        names.append(goal->name());
    return names;
}

} // namespace goalstoretest
