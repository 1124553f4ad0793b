#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "support/TestDates.h"

#include <QDate>

namespace budgettest {

BudgetBook::BudgetBook(const QString& timeZone, bool withGoals, bool withTemplates)
{
    calendar = std::make_shared<orv::Calendar>(timeZone, QStringLiteral("en_US"));
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    const auto budgetExtension = std::make_shared<ORVCAccountingBudgetExtension>();
    dataStore->addDataStoreExtension(budgetExtension);
    const auto goalExtension = withGoals ? std::make_shared<ORVCAccountingGoalExtension>() : nullptr;
    if (goalExtension)
        dataStore->addDataStoreExtension(goalExtension);
    const auto templateExtension = withTemplates ? std::make_shared<ORVCAccountingTemplateExtension>() : nullptr;
    if (templateExtension)
        dataStore->addDataStoreExtension(templateExtension);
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
    budgetExtension->addContextExtenstionToAccountingContext(context);
    if (goalExtension)
        goalExtension->addContextExtenstionToAccountingContext(context);
    if (templateExtension) {
        templateExtension->addContextExtenstionToAccountingContext(context);
        templates = templateContextExtension(*context);
        EXPECT_TRUE(templates);
    }
    extension = budgetContextExtension(*context);
    EXPECT_TRUE(extension);
    perform([&] {
        context->setContextCalendar(*calendar);
        usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString(),
                                                        moc(), &error);
        EXPECT_TRUE(usd) << error.debugDescription().toStdString();
        EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
    });
}

BudgetBook::~BudgetBook()
{
    perform([&] { usd.reset(); });
    extension.reset();
    templates.reset();
    context.reset();
    dataStore->discardConfiguration();
}

orv::Date BudgetBook::day(const char* iso) const
{
    const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return orvtest::dateFromFields(*calendar, date.year(), date.month(), date.day());
}

ORVCAccountingAccountBaseRef BudgetBook::account(ORVCAccountClass accountClass, const char* name)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, usd, QString(), moc(),
                                                                   &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingBudgetRef BudgetBook::budget(const char* name)
{
    orv::Error error;
    auto made = extension->insertNewBudgetWithName(QString::fromUtf8(name), false, usd, std::nullopt, QString(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

void BudgetBook::save()
{
    orv::Error error;
    EXPECT_TRUE(moc()->save(&error)) << error.debugDescription().toStdString();
}

orv::Decimal amount(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

std::string text(const std::optional<orv::Decimal>& value)
{
    return value ? value->toString().toStdString() : std::string("none");
}

} // namespace budgettest
