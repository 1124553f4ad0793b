// From one document to another through the sync service: a document with two accounts and ten
// transactions is put on the service with a password and synchronised; a second, empty document
// then joins that server document through the nested set-up and takes the same accounts,
// balances and transactions.
#include "SyncSetupTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDate>
#include <QTimeZone>

using namespace syncsetuptest;

namespace {

// An account as both documents must show it: its name, its line items' count and their sum.
struct SyncEndToEndAccount {
    QString name;
    int lineItems = 0;
    QString total;
    bool operator==(const SyncEndToEndAccount&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SyncEndToEndAccount& account)
{
    return out << account.name.toStdString() << " " << account.lineItems << " " << account.total.toStdString();
}

std::vector<SyncEndToEndAccount> syncEndToEndAccounts(ORVDocument& document)
{
    std::vector<SyncEndToEndAccount> accounts;
    const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    reader->performBlockAndWait([&] {
        for (const auto& account : reader->orderedActiveSourceAccounts()) {
            SyncEndToEndAccount row{account->name(), 0, QString()};
            orv::Decimal total;
            for (const auto& object : account->lineItems())
                if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object)) {
                    ++row.lineItems;
                    total = total + lineItem->transactionAmount().value_or(orv::Decimal());
                }
            row.total = total.toString();
            accounts.push_back(row);
        }
    });
    std::sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return accounts;
}

// Ten transfers from the first account to the second, committed.
bool syncEndToEndBookTransfers(ORVDocument& document, const QString& from, const QString& to)
{
    const auto context = document.accountingContext();
    bool booked = false;
    context->performBlockAndWait([&] {
        const auto objects = context->managedObjectContext();
        ORVCAccountingAccountBaseRef source;
        ORVCAccountingAccountBaseRef destination;
        for (const auto& account : context->orderedActiveSourceAccounts()) {
            if (account->name() == from)
                source = account;
            if (account->name() == to)
                destination = account;
        }
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(), *objects);
        booked = source && destination && type;
        for (int day = 1; booked && day <= 10; ++day) {
            const QDateTime noon(QDate(2026, 2, day), QTime(12, 0), Qt::UTC);
            const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(
                type, source, orv::Date::fromQDateTime(noon), orv::Decimal::fromString(QStringLiteral("-%1.25").arg(day * 10)), objects);
            booked = lineItem && lineItem->transaction()->setTitle(QStringLiteral("Transfer %1").arg(day));
            for (const auto& other : booked ? lineItem->transaction()->lineItems() : QList<ORVCAccountingLineItemRef>())
                if (other != lineItem)
                    other->setAccount(destination);
        }
    });
    return booked && context->commitChanges();
}

class SyncSetupEndToEndTests : public SyncSetupTests {};

} // namespace

TEST_F(SyncSetupEndToEndTests, ADocumentPushedToTheServiceFillsAnotherThatJoinsIt)
{
    ORVDocument* first = openDocument(QStringLiteral("Household"), {QStringLiteral("Checking"), QStringLiteral("Savings")});
    ASSERT_TRUE(first);
    ASSERT_TRUE(syncEndToEndBookTransfers(*first, QStringLiteral("Checking"), QStringLiteral("Savings")));
    const auto pushed = syncEndToEndAccounts(*first);
    ASSERT_EQ(pushed.size(), 2u);
    ASSERT_EQ(pushed.front().lineItems, 10);

    ASSERT_TRUE(startSetup(first));
    ASSERT_TRUE(waitFor<ORVSyncDocumentNameStep>());
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVSyncPushNewServerDocumentStep>());
    ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("household-secret")));
    ASSERT_TRUE(type(QStringLiteral("confirmationPassword"), QStringLiteral("household-secret")));
    ASSERT_TRUE(click(QStringLiteral("Create")));
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();
    const QStringList ids = service.documentIDs(ServiceToken);
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(service.documentMembers(ServiceToken, ids.first()).value(QStringLiteral("name")).toString(), QStringLiteral("Household"));
    EXPECT_FALSE(service.currentToken(ServiceToken, ids.first()).isEmpty()) << "the service holds the pushed entities";

    fixture = QStringLiteral("sync-pull-fixture");
    ORVDocument* second = openDocument(QStringLiteral("Joined"));
    ASSERT_TRUE(second);
    ASSERT_TRUE(startSetup(second));
    auto* list = waitFor<ORVSyncListServerDocumentsStep>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return list->rows()->rowCount() == 1; })) << alertsSeen().toStdString();
    list->documentsView()->tableView()->selectRow(0);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVSyncPullNewServerDocumentStep>());
    ASSERT_TRUE(type(QStringLiteral("password"), QStringLiteral("household-secret")));
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();

    EXPECT_EQ(syncEndToEndAccounts(*second), pushed);
    const auto binding = storedBinding(*second);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, ids.first());
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::incremental);
    EXPECT_EQ(storedPassword(*second, ids.first()), QStringLiteral("household-secret"));
}
