/*
 * Opens a data store in a temporary folder, attaches an accounting context to it and fills that
 * context with a currency, accounts and transaction types for the helpers to build on. The
 * constructor must keep its order, since later steps use what earlier ones made: store, model,
 * coordinator, context, then the objects in it. The helpers all work in this one context, and
 * save() writes its changes out. Failed steps are recorded as expectations and do not stop the
 * code by themselves.
 */
#include "app/TransactionEntry/CompanionTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace companiontest {

Book::Book()
{
    const auto templateDataStoreExtension = std::make_shared<ORVCAccountingTemplateExtension>();
    // Both extensions are in place before the store is configured and its object model is read.
    // The template extension is also kept in a local, because it is needed again once the context
    // exists.
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    dataStore->addDataStoreExtension(templateDataStoreExtension);
    orv::Error error;
    EXPECT_TRUE(dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Companions.tallora"))), QUrl(), {}, &error))
        << error.debugDescription().toStdString();
    if (dataStore->configuration() != 1) {
        EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    }
    const auto model = dataStore->managedObjectModel(&error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    coordinator = orv::PersistentStoreCoordinator::create(model);
    EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    context = ORVCAccountingContext::create(dataStore, managedObjectContext);
    // The template extension has to be attached to the context before the next line looks it up
    // there; templates() dereferences that result.
    templateDataStoreExtension->addContextExtenstionToAccountingContext(context);
    templateExtension = templateContextExtension(*context);
    EXPECT_TRUE(templateExtension);
    usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                    QString(), moc(), &error);
    EXPECT_TRUE(usd) << error.debugDescription().toStdString();
    EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
    // Makes an account without a parent in the shared context. The bank accounts pass the dollar
    // currency, so usd must be made first; the two categories pass none.
    const auto account = [&](ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency) {
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                       QString(), moc(), &error);
        EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
        return made;
    };
    checking = account(ORVCAccountClassChecking, "Everyday Checking", usd);
    savings = account(ORVCAccountClassSavings, "Rainy Day Savings", usd);
    groceries = account(ORVCAccountClassExpenseCategory, "Groceries", nullptr);
    dining = account(ORVCAccountClassExpenseCategory, "Dining", nullptr);
    // Looked up, not made: the default types inserted above must already be in the context.
    withdrawal = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
}

Book::~Book()
{
    // Releases the objects before the context that holds them, and the context before the store's
    // configuration is discarded. The folder is the first member declared, so it is destroyed
    // last, after the store and coordinator members.
    checking.reset();
    savings.reset();
    groceries.reset();
    dining.reset();
    withdrawal.reset();
    usd.reset();
    templateExtension.reset();
    context.reset();
    dataStore->discardConfiguration();
}

ORVCAccountingTransactionTemplateRef Book::makeTemplate(const QString& title, const ORVCAccountingAccountBaseRef& category)
{
    orv::Error error;
    auto made = templateExtension->insertNewTransactionTemplateWithTitle(title, withdrawal, usd, QString(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    // Without a category the template is returned just as it was inserted, with no amount set on
    // it here.
    if (!made || !category)
        return made;
    made->beginEditing();
    const auto lines = made->orderedLineItems();
    // A line the new template already has is reused, so that the category does not end up on a
    // second one.
    const auto line = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
    EXPECT_TRUE(line);
    if (line) {
        EXPECT_TRUE(line->setTransactionAmount(orv::Decimal::fromString(QStringLiteral("-12")), &error));
        EXPECT_TRUE(line->setAccount(category, &error)) << error.debugDescription().toStdString();
    }
    made->endEditingAndRecalculateTransactionAmount(true);
    return made;
}

void Book::schedule(const ORVCAccountingTransactionTemplateRef& transactionTemplate)
{
    orv::Error error;
    const auto start = orv::Date::fromQDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // The checking field is typed as the base account, so it is cast to the primary account the
    // call takes; the cast gives null for an account of another kind.
    const auto recurring =
        ORVCAccountingScheduleVersions(templates())
            .insertNewRecurringTransaction(transactionTemplate, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking), start,
                                           QString(), QString(), &error);
    EXPECT_TRUE(recurring) << error.debugDescription().toStdString();
}

std::shared_ptr<ORVCAccountingTag> Book::tag(const QString& name)
{
    orv::Error error;
    auto made = tagForName(*context, name, true, &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingLineItemRef Book::book(const char* amount, const QString& title)
{
    orv::Error error;
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    if (!transaction)
        return nullptr;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(usd, &error));
    // A fixed date keeps the booked transaction the same whenever the test runs.
    EXPECT_TRUE(transaction->setDate(orv::Date(800000000.0), &error));
    EXPECT_TRUE(transaction->setTransactionType(withdrawal, &error));
    EXPECT_TRUE(transaction->setTitle(title, &error));
    const auto mine = transaction->insertNewLineItem();
    mine->setAccount(checking);
    EXPECT_TRUE(mine->setTransactionAmount(orv::Decimal::fromString(QString::fromUtf8(amount)), &error));
    const auto other = transaction->insertNewLineItem();
    other->setAccount(groceries);
    // The second line takes the negated amount so that the two sum to zero: "-40" puts -40 on
    // checking and 40 on groceries.
    EXPECT_TRUE(other->setTransactionAmount(orv::Decimal::fromString(QString::fromUtf8(amount)).negated(), &error));
    transaction->clearEditingHistory();
    EXPECT_TRUE(transaction->endEditing());
    // The context is not saved here; a test that needs the transaction stored calls save()
    // afterwards.
    return mine;
}

bool Book::save()
{
    orv::Error error;
    const bool saved = moc()->save(&error);
    EXPECT_TRUE(saved) << error.debugDescription().toStdString();
    return saved;
}

} // namespace companiontest
