/*
 * Runs import operations that bring transactions from a fake content service into an accounting
 * document. A test fills the service with items, accounts and transactions, ties document accounts
 * to service accounts, builds an operation with the refresh helper and runs it. It then checks
 * both ends: line items and import session results in the document, and the requests in the
 * service's log. Model objects are reached through document.perform, so the helpers copy plain
 * values out of it. The tests settle which accounts are searched, over which dates and pages, and
 * what remains after a cancel or a failed commit.
 */
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "Finance/DirectAccess/ORVSDirectAccessImportOperation.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "lib/Finance/DirectAccess/DirectAccessImportSupport.h"
#include "lib/Finance/DirectAccess/DirectAccessTestSupport.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using orvtest::DirectAccessDocument;
using orvtest::usdMoney;

// The name goes into the XML as it is, so it must not contain markup characters. The balance is
// 100.00 for all accounts made here, which the test that creates an account relies on.
QByteArray daOperationBankAccount(qint64 identifier, const char* name)
{
    return "<bank-account><identifier>" + QByteArray::number(identifier) + "</identifier><account-name>" + QByteArray(name)
        + "</account-name><account-type>1</account-type><current-balance>" + usdMoney("100.00") + "</current-balance></bank-account>";
}

// `count` transactions of the account, one a day back from the day, newest first.
QList<QByteArray> daOperationTransactions(qint64 first, qint64 count, const QDate& newest = QDate(2023, 11, 10))
{
    QList<QByteArray> transactions;
    // Identifiers rise while dates fall: first 1 and count 3 give 1, 2 and 3 on 10, 9 and 8
    // November 2023. A count of 0 gives an empty list.
    for (qint64 index = 0; index < count; ++index)
        transactions.append(
            orvtest::bankTransactionBody(first + index, newest.addDays(-index).toString(Qt::ISODate), QStringLiteral("-1.25")));
    return transactions;
}

// Cuts the text from the start date to the end date out of a request, so that requests can be
// compared by window alone, whatever their account or page size. The result is empty when the body
// has no such text.
QString daOperationWindow(const QByteArray& body)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("(<from-date>.*</to-date>)")).match(QString::fromUtf8(body));
    return match.captured(1);
}

// The expected text is made by the same message function that builds requests, so the tests need
// not repeat its date format. The 50 and the account 1 lie outside the part that is cut out and do
// not affect the comparison.
QString daOperationExpectedWindow(const orv::Date& from, const orv::Date& to)
{
    return daOperationWindow(messageForRetrieveTransactions(50, {1}, from, to).toUtf8());
}

class DirectAccessImportOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.ready());
        ASSERT_TRUE(document.ready());
    }

    // An item of content service 77 with the accounts, added to the fake service.
    void addItem(qint64 itemId, const QList<QByteArray>& accounts, qint64 status = 0)
    {
        orvtest::FakeContentItem item;
        item.identifier = itemId;
        item.contentServiceId = 77;
        // A status other than 0 stands for an item whose last refresh failed, such as 403 for item
        // 901 below.
        item.initialStatus = status;
        item.accounts = accounts;
        fixture.service.addItem(item);
    }

    // Returns the operation ready but not yet run, so a test can still add a progress item or keep
    // a weak pointer for an observer.
    std::shared_ptr<ORVSDirectAccessImportOperation> refresh(const QSet<qint64>& items, const QSet<qint64>& accounts)
    {
        auto operation = fixture.prepare(
            ORVSDirectAccessImportOperation::makeWithItemAccountIDs(items, accounts, fixture.service.serviceURL(), QStringLiteral("1")));
        // Makes the document's context the parent of the operation's work, so that what the import
        // commits shows up in the document.
        operation->setParentContext(document.context);
        return operation;
    }

    // Creates the account and links it to the service account in one go; the import finds its
    // target through that link.
    std::shared_ptr<ORVCAccountingPrimaryAccount> connected(const QString& name, qint64 serviceAccountId, qint64 itemId = 900)
    {
        const auto account = document.account(ORVCAccountClassChecking, name);
        document.connect(account, serviceAccountId, itemId);
        return account;
    }

    QString idOf(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
    {
        QString id;
        document.perform([&] { id = account->uniqueId(); });
        return id;
    }

    ORVCAccountingImportResult resultOf(qint64 serviceAccountId, std::optional<orv::Date>* sessionDate = nullptr)
    {
        // The starting value stays when the service account has no import info, and it can't be
        // taken for a real result such as {0, 0}. The session date is then left as the caller
        // passed it.
        ORVCAccountingImportResult result{-1, -1};
        const auto info = document.infoOfServiceAccount(serviceAccountId);
        document.perform([&] {
            if (!info)
                return;
            result = info->importSessionResult();
            if (sessionDate)
                *sessionDate = info->importSessionDate();
        });
        return result;
    }

    // Goes over the whole log since the fixture was made, in order of arrival. A test with several
    // runs has to compare with an earlier size.
    QList<orvtest::FakeContentRequest> searches() const
    {
        QList<orvtest::FakeContentRequest> found;
        for (const auto& request : fixture.service.log())
            if (request.action == QStringLiteral("searchTransactionsByAccountIdWithDateRange"))
                found.append(request);
        return found;
    }

    orvtest::DirectAccessFixture fixture;
    DirectAccessDocument document;
};

TEST_F(DirectAccessImportOperationTest, AnEmptyItemSetTouchesNothing)
{
    const auto progress = std::make_shared<ORVFProgressItem>();
    // Account 501 is asked for without an item; the empty item set alone ends the run.
    const auto operation = refresh({}, {501});
    operation->setProgress(progress);
    orvtest::DirectAccessFixture::run(operation);
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    // An empty list is a successful answer and differs from the missing list of a failed run.
    ASSERT_TRUE(ids);
    EXPECT_TRUE(ids->isEmpty());
    EXPECT_FALSE(error);
    EXPECT_TRUE(fixture.service.log().isEmpty()) << "no request";
    EXPECT_EQ(progress->children().size(), 0) << "no progress item";
    EXPECT_FALSE(operation->transactionImporter());
}

TEST_F(DirectAccessImportOperationTest, RefreshImportsTheRequestedAccountsAndMarksTheOthers)
{
    // Item 900: 501 requested, 502 not; 503 requested but gone. Item 901's last refresh failed.
    addItem(900, {daOperationBankAccount(501, "Wanted"), daOperationBankAccount(502, "Not asked for")});
    addItem(901, {daOperationBankAccount(511, "Stale A"), daOperationBankAccount(512, "Stale B")}, 403);
    fixture.service.setAccountTransactions(501, daOperationTransactions(1, 30));
    fixture.service.setAccountTransactions(502, daOperationTransactions(100, 5));
    const auto wanted = connected(QStringLiteral("Wanted"), 501);
    // The account itself is not read again. It is connected so that service account 503 has import
    // info, where the run can note that the account is gone; the two stale accounts below serve
    // the same purpose.
    const auto gone = connected(QStringLiteral("Gone"), 503);
    const auto staleA = connected(QStringLiteral("Stale A"), 511, 901);
    const auto staleB = connected(QStringLiteral("Stale B"), 512, 901);

    const auto operation = refresh({900, 901}, {501, 503, 511, 512});
    orvtest::DirectAccessFixture::run(operation);
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    ASSERT_TRUE(ids) << error.debugDescription().toStdString();
    EXPECT_FALSE(error);
    // Only the account that was imported is listed. The missing one and the two of the failed item
    // get a session result but no place in the answer.
    EXPECT_EQ(*ids, QStringList{idOf(wanted)});
    EXPECT_EQ(document.lineItemCount(idOf(wanted)), 30);

    struct Expected {
        qint64 serviceAccount;
        ORVCAccountingImportResult result;
    };
    // The failed item's status is passed on to both of its accounts, hence 403 in the results of
    // 511 and 512, while 503 has a result of its own because its item was fine but did not list
    // it.
    for (const Expected& row : {Expected{501, {0, 0}}, Expected{503, {2, 9}}, Expected{511, {4, 403}}, Expected{512, {4, 403}}}) {
        std::optional<orv::Date> sessionDate;
        EXPECT_EQ(resultOf(row.serviceAccount, &sessionDate), row.result) << row.serviceAccount;
        EXPECT_EQ(sessionDate, fixture.now()) << row.serviceAccount << ": the session date is the run's";
    }
    const auto searched = searches();
    ASSERT_EQ(searched.size(), 1) << "502 is skipped, the failed item's accounts are not searched";
    EXPECT_EQ(searched.first().ids, QList<qint64>{501});
    for (const auto& request : fixture.service.log())
        EXPECT_EQ(request.token, QByteArray("token-1")) << request.action.toStdString();
    (void)gone;
    (void)staleA;
    (void)staleB;
}

TEST_F(DirectAccessImportOperationTest, SetUpSpecsWithoutAccountAreCreatedOnlyWhenAllowed)
{
    addItem(900, {daOperationBankAccount(501, "New Checking")});
    fixture.service.setAccountTransactions(501, daOperationTransactions(1, 12));
    // The order matters. The turn without permission must leave nothing behind and must come
    // first, since both turns share one document and one request log.
    for (const bool create : {false, true}) {
        const auto service = orvtest::directAccessAccount(daOperationBankAccount(501, "New Checking"));
        ORVCAccountingImportAccountSpecRef spec;
        // Made anew in each turn, because a run that creates the account writes the new account's
        // id into the spec.
        document.perform([&] { spec = ORVSDirectAccessImporter::importAccountSpecForAccount(service, *document.context); });
        ASSERT_TRUE(spec && spec->accountID().isEmpty());
        auto operation = fixture.prepare(
            ORVSDirectAccessImportOperation::makeWithAccountSpecs({900}, {spec}, fixture.service.serviceURL(), QStringLiteral("1")));
        operation->setParentContext(document.context);
        operation->setShouldCreateAccountIfNeeded(create);
        orvtest::DirectAccessFixture::run(operation);
        const auto ids = operation->resultingAccountIDs();
        ASSERT_TRUE(ids);
        if (!create) {
            EXPECT_TRUE(ids->isEmpty());
            // Without an account to fill, the service is not even searched.
            EXPECT_TRUE(searches().isEmpty());
            continue;
        }
        ASSERT_EQ(ids->size(), 1);
        EXPECT_EQ(ids->first(), spec->accountID());
        // The twelve transactions of -1.25 add up to -15.00, so the thirteenth line item has to be
        // 115.00 for the account to reach the reported 100.00.
        EXPECT_EQ(document.lineItemCount(ids->first()), 13) << "12 transactions and the balance adjustment";
        document.perform([&] {
            const auto account = document.context->primaryAccountForId(ids->first());
            ASSERT_TRUE(account);
            // The date lies far beyond all transactions, so the balance takes in all of them and
            // the adjustment.
            EXPECT_EQ(balanceByDate(*account, DirectAccessDocument::utc(2100, 1, 1)), orv::Decimal(100))
                << "the balance the service reports";
            ASSERT_TRUE(account->organization()) << "the organisation of the catalogue site";
            EXPECT_EQ(account->organization()->name(), QStringLiteral("Example Bank"));
        });
    }
}

TEST_F(DirectAccessImportOperationTest, CancellingBetweenTwoAccountsKeepsTheFirst)
{
    addItem(900, {daOperationBankAccount(501, "First"), daOperationBankAccount(502, "Second")});
    fixture.service.setAccountTransactions(501, daOperationTransactions(1, 10));
    fixture.service.setAccountTransactions(502, daOperationTransactions(100, 10));
    const auto first = connected(QStringLiteral("First"), 501);
    const auto second = connected(QStringLiteral("Second"), 502);
    const auto operation = refresh({900}, {501, 502});
    // The observer stays with the fake service after the run. A shared pointer in it would keep
    // the operation alive for as long.
    std::weak_ptr<ORVSDirectAccessImportOperation> weak = operation;
    // The search for 502 is the first request that belongs to the second account. By then the
    // first account is done, so the cancel falls between the two.
    fixture.service.setRequestObserver([weak](const orvtest::FakeContentRequest& request) {
        if (request.action == QStringLiteral("searchTransactionsByAccountIdWithDateRange") && request.ids == QList<qint64>{502})
            if (const auto running = weak.lock())
                running->cancel();
    });
    orvtest::DirectAccessFixture::run(operation);
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    ASSERT_TRUE(ids);
    // A cancel is not reported as an error: the answer lists what was finished before it.
    EXPECT_FALSE(error);
    EXPECT_EQ(*ids, QStringList{idOf(first)});
    EXPECT_EQ(document.lineItemCount(idOf(second)), 0);
}

TEST_F(DirectAccessImportOperationTest, WindowsFollowTheAccountsHistory)
{
    const orv::Date today = fixture.now();
    // All three windows end four days after the fixture's present time; the rows differ only in
    // where they start.
    const orv::Date end = today.addingTimeInterval(4 * 86400.0);
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<ORVCAccountingPrimaryAccount>&)> prepare;
        orv::Date from;
    };
    // With a last imported date the window goes back seven days before it, from 1 October to 24
    // September 2023. An account with no history at all starts at the fixed date of the first row.
    const QList<Case> cases{
        {"never imported, no transactions", [](const auto&) {}, DirectAccessDocument::utc(2022, 1, 1, 0)},
        {"last imported date",
         [&](const auto& account) {
             document.perform([&] {
                 const auto info = importContextExtension(*document.context)->importBankServiceInfoForPrimaryAccountID(account->uniqueId());
                 ASSERT_TRUE(info->setLastImportedTransactionDate(DirectAccessDocument::utc(2023, 10, 1)));
             });
         },
         DirectAccessDocument::utc(2023, 9, 24)},
        {"newest transaction in the future",
         [&](const auto& account) {
             document.perform([&] {
                 // The January date is there to show that the newest transaction counts. That one,
                 // on 25 December, lies in the future, so the window starts seven days before its
                 // own end and not seven days before the transaction.
                 for (const orv::Date& date : {DirectAccessDocument::utc(2023, 1, 5), DirectAccessDocument::utc(2023, 12, 25)})
                     ASSERT_TRUE(insertNewTransactionOfType(*account, nullptr, date, orv::Decimal(-3)));
             });
         },
         end.addingTimeInterval(-7 * 86400.0)},
    };
    qint64 serviceAccount = 600;
    for (const Case& row : cases) {
        // Each row gets its own service account and item, 601 with 6010 and so on, so the history
        // made for one row can't move the window of the next.
        ++serviceAccount;
        addItem(serviceAccount * 10, {daOperationBankAccount(serviceAccount, row.name)});
        fixture.service.setAccountTransactions(serviceAccount, {});
        const auto account = connected(QString::fromLatin1(row.name), serviceAccount, serviceAccount * 10);
        // Runs after the account is connected, because the second row needs the import info of
        // that account.
        row.prepare(account);
        // The log still holds the searches of earlier rows, so the row is judged by the growth of
        // exactly one and by the last entry.
        const qsizetype before = searches().size();
        orvtest::DirectAccessFixture::run(refresh({serviceAccount * 10}, {serviceAccount}));
        const auto searched = searches();
        ASSERT_EQ(searched.size(), before + 1) << row.name;
        EXPECT_EQ(daOperationWindow(searched.last().body), daOperationExpectedWindow(row.from, end)) << row.name;
    }
}

TEST_F(DirectAccessImportOperationTest, PagesOverOneSearchWithoutAskingForTheFirstPageAgain)
{
    addItem(900, {daOperationBankAccount(501, "Busy")});
    // With 50 to a page, 120 transactions make three pages. The search itself brings 1 to 50, and
    // the other two are fetched from the cache; the last range stops at 120 and not at 150.
    fixture.service.setAccountTransactions(501, daOperationTransactions(1, 120));
    const auto account = connected(QStringLiteral("Busy"), 501);
    const auto operation = refresh({900}, {501});
    orvtest::DirectAccessFixture::run(operation);
    ASSERT_TRUE(operation->resultingAccountIDs());
    EXPECT_EQ(document.lineItemCount(idOf(account)), 120);
    // Collects the start and end index of each cache request as text such as "51-100"; the first
    // captured text is the whole match and is dropped.
    QStringList ranges;
    for (const auto& request : fixture.service.log())
        if (request.action == QStringLiteral("getTransactionsFromCache"))
            ranges.append(QRegularExpression(QStringLiteral("<start-index>(\\d+)</start-index><end-index>(\\d+)</end-index>"))
                              .match(QString::fromUtf8(request.body))
                              .capturedTexts()
                              .mid(1)
                              .join(u'-'));
    EXPECT_EQ(ranges, (QStringList{QStringLiteral("51-100"), QStringLiteral("101-120")})) << "the first page came with the search";
    EXPECT_EQ(searches().size(), 1);
}

TEST_F(DirectAccessImportOperationTest, PagingEndsWhenAServiceKeepsReportingFewerHitsWithNothingNew)
{
    addItem(900, {daOperationBankAccount(501, "Stuck")});
    fixture.service.setAccountTransactions(501, daOperationTransactions(1, 50));
    // The service has only 50 transactions, but its searches are made to report the counts 50 and
    // 100, so the counts alone suggest that more is to come.
    fixture.service.setSearchCounts(50, 100);
    const auto account = connected(QStringLiteral("Stuck"), 501);
    const auto operation = refresh({900}, {501});
    orvtest::DirectAccessFixture::run(operation);
    const auto ids = operation->resultingAccountIDs();
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, QStringList{idOf(account)});
    // The first search brings all 50. The second finds nothing older, and that ends the paging;
    // going by the counts alone, the run would search on.
    EXPECT_EQ(searches().size(), 2) << "the second search brought nothing older";
    // The number stays at 50 after two searches, so nothing is entered twice.
    EXPECT_EQ(document.lineItemCount(idOf(account)), 50);
}

} // namespace

namespace {

// The commit of the second account is refused: once its search is asked for, every later save of
// the operation's context carries the deletion of the dollar, which the accounts deny.
TEST_F(DirectAccessImportOperationTest, AFailedCommitAnswersNoneAndKeepsTheEarlierAccounts)
{
    addItem(900, {daOperationBankAccount(501, "First"), daOperationBankAccount(502, "Second")});
    fixture.service.setAccountTransactions(501, daOperationTransactions(1, 10));
    fixture.service.setAccountTransactions(502, daOperationTransactions(100, 10));
    const auto first = connected(QStringLiteral("First"), 501);
    const auto second = connected(QStringLiteral("Second"), 502);
    const auto operation = refresh({900}, {501, 502});
    std::weak_ptr<ORVSDirectAccessImportOperation> weak = operation;
    fixture.service.setRequestObserver([weak](const orvtest::FakeContentRequest& request) {
        // Waits for the second account's search, so the first account has been saved before the
        // observer below can disturb a save.
        if (request.action != QStringLiteral("searchTransactionsByAccountIdWithDateRange") || request.ids != QList<qint64>{502})
            return;
        const auto running = weak.lock();
        // The importer belongs to the running operation and is missing if that is gone, in which
        // case nothing is set up.
        const auto importer = running ? running->transactionImporter() : nullptr;
        if (!importer)
            return;
        // A bare pointer, because the block is kept by an observer on this very context; a shared
        // one would make the context keep itself alive.
        ORVCAccountingContext* const work = importer->accountingContext().get();
        (void)work->managedObjectContext()->addObserver(
            orv::NSManagedObjectContextWillSaveNotification, [work](const orv::ContextNotification&) {
                // Runs just before a save, so the deletion becomes part of that same save and
                // makes it fail. If no dollar is found, the save is left as it is.
                if (const auto dollar = work->currencyForCurrencyCode(QStringLiteral("USD"), false))
                    work->managedObjectContext()->deleteObject(dollar);
            });
    });
    orvtest::DirectAccessFixture::run(operation);
    orv::Error error;
    // Unlike a cancel, a failed commit gives no list at all, even though the first account was
    // imported; a caller can't learn from the answer that it stayed.
    EXPECT_FALSE(operation->resultingAccountIDs(&error));
    EXPECT_TRUE(error) << "the commit's error";
    EXPECT_EQ(document.lineItemCount(idOf(first)), 10) << "the first account stays committed";
    EXPECT_EQ(document.lineItemCount(idOf(second)), 0);
}

} // namespace
