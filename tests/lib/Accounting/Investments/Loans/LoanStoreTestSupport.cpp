#include "lib/Accounting/Investments/Loans/LoanStoreTestSupport.h"

#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "support/TestDates.h"

#include <QDate>

namespace loanstoretest {

LoanBook::LoanBook()
{
    calendar = std::make_shared<const orv::Calendar>(QStringLiteral("UTC"), QStringLiteral("en_US"));
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    const auto templateExtension = std::make_shared<ORVCAccountingTemplateExtension>();
    dataStore->addDataStoreExtension(templateExtension);
    loanExtension = std::make_shared<ORVCAccountingLoanExtension>();
    dataStore->addDataStoreExtension(loanExtension);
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
    templateExtension->addContextExtenstionToAccountingContext(context);
    loanExtension->addContextExtenstionToAccountingContext(context);
    extension = loanContextExtension(*context);
    EXPECT_TRUE(extension);
    perform([&] {
        context->setContextCalendar(*calendar);
        usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                        QString(), moc(), &error);
        EXPECT_TRUE(usd) << error.debugDescription().toStdString();
        EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
    });
}

LoanBook::~LoanBook()
{
    perform([&] { usd.reset(); });
    extension.reset();
    context.reset();
    dataStore->discardConfiguration();
}

orv::Date LoanBook::day(const char* iso) const
{
    const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return orvtest::dateFromFields(*calendar, date.year(), date.month(), date.day());
}

ORVCAccountingAccountBaseRef LoanBook::account(ORVCAccountClass accountClass, const char* name)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, usd,
                                                                   QString(), moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingLoanAccountInfoRef LoanBook::loanFor(const ORVCAccountingAccountBaseRef& account)
{
    orv::Error error;
    auto info = extension->findLoanAccountInfo(account->uniqueId(), QString(), true, &error);
    EXPECT_TRUE(info) << error.debugDescription().toStdString();
    return info;
}

} // namespace loanstoretest
