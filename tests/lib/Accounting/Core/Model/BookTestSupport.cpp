/*
 * Builds a working accounting document for a test and takes it down again. The constructor goes
 * from data store to coordinator to managed object context to accounting context, each step
 * needing the one before, and then fills in the calendar, the dollar currency and the transaction
 * types on the context's queue. The account and currency helpers insert straight into that
 * context, so they must be called from within perform(). Failures are reported through EXPECT, so
 * construction carries on after one.
 */
#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "support/TestDates.h"

#include <QDate>

#include <gtest/gtest.h>

namespace booktest {

Book::Book(const QList<ORVCAccountingDataStoreExtensionRef>& extensions, const QString& timeZone)
{
    // An empty time zone leaves calendar null and the context's own calendar in place; day()
    // dereferences calendar and so needs a book made with a time zone.
    if (!timeZone.isEmpty())
        calendar = std::make_shared<const orv::Calendar>(timeZone, QStringLiteral("en_US"));
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // Extensions are added before the store is configured and before its object model is fetched
    // for the coordinator.
    for (const auto& extension : extensions)
        dataStore->addDataStoreExtension(extension);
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
    for (const auto& extension : extensions)
        extension->addContextExtenstionToAccountingContext(context);
    // The context uses a private queue, so its objects are touched inside perform(). The call
    // waits, which makes usd ready when the constructor returns.
    perform([&] {
        if (calendar)
            context->setContextCalendar(*calendar);
        usd = currency("USD", "US Dollar", "$");
        EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
    });
}

Book::~Book()
{
    // The currency is a managed object, so it is released on the queue while the context still
    // exists. The context goes next, then the configuration. The folder member is declared first
    // and so is destroyed last, after everything that uses its files.
    perform([&] { usd.reset(); });
    context.reset();
    dataStore->discardConfiguration();
}

orv::Date Book::day(const char* iso) const
{
    const QDate date = QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
    return orvtest::dateFromFields(*calendar, date.year(), date.month(), date.day());
}

ORVCAccountingAccountBaseRef Book::account(ORVCAccountClass accountClass, const char* name)
{
    return accountIn(accountClass, name, usd);
}

ORVCAccountingAccountBaseRef Book::accountIn(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency,
                                             const ORVCAccountingAccountBaseRef& parent)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, QString::fromUtf8(name), false, currency,
                                                                   QString(), moc(), &error);
    // EXPECT is used because ASSERT cannot return from a function with a result; on failure the
    // caller receives null.
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingCurrencyRef Book::currency(const char* code, const char* name, const char* symbol)
{
    orv::Error error;
    auto made = ORVCAccountingCurrency::insertNewCurrency(QString::fromUtf8(code), QString::fromUtf8(name), false,
                                                          QString::fromUtf8(symbol), QString(), moc(), &error);
    EXPECT_TRUE(made) << code << ": " << error.debugDescription().toStdString();
    return made;
}

} // namespace booktest
