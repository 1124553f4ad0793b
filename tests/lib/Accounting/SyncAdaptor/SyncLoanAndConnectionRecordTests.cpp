/*
 * Runs loan and bank connection records through the sync adaptor in both directions and checks
 * what reaches the accounting book, the identifier pairs and the log. LoanConnectionBook supplies
 * the book, engine and synced document, and two fixtures put an adaptor for a single record type
 * on top of it. A test creates local objects or applies incoming records, then reads the result
 * back through the extension contexts. Model objects are touched inside book.perform, while the
 * adaptor's update, fetch and delete calls are made outside it. The fixtures let go of their model
 * references inside perform too, before the book is destroyed.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/SyncAdaptor/SyncStoreTestSupport.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>

namespace {

const QString LoanRecordsLoanType = QStringLiteral("LoanInfo");
const QString LoanRecordsConnectionType = QStringLiteral("AccountConnectionInfo");

QList<ORVCAccountingDataStoreExtensionRef> loanConnectionBookExtensions()
{
    // Starts from the shared sync set and puts the import extension in front, so that the
    // connection tests can ask the same book for an import context.
    auto extensions = syncstoretest::syncBookExtensions();
    extensions.prepend(std::make_shared<ORVCAccountingImportExtension>());
    return extensions;
}

// A book with everything a sync pass needs around it: a cache folder, an engine and the synced
// document that holds the remote and local id pairs. Both fixtures own one by value, so a test
// starts with a fresh book and no pairs.
class LoanConnectionBook : public booktest::Book {
public:
    LoanConnectionBook()
        : booktest::Book(loanConnectionBookExtensions()), engine(QStringLiteral("Tallora"), QStringLiteral("DOC"), cacheFolder.path())
    {
        sync = orvcSyncContextExtension(*context);
        // The document is looked up under the same "DOC" id the engine was constructed with, so
        // pairs read through this member belong to the document the engine works for.
        perform([&] { document = sync->syncedDocumentWithID(QStringLiteral("DOC"), true); });
    }
    ~LoanConnectionBook()
    {
        // The destructor body runs before the members and the base Book are destroyed, so this is
        // the last point where perform can still release the two references in the context's own
        // setting.
        perform([&] {
            document.reset();
            sync.reset();
        });
    }
    // Lists the id pairs of a type as "remote=local", for example "REMOTE=LOCAL". The list is
    // sorted so that comparisons don't depend on the order of the query. A query that yields no
    // value reads as an empty list, the same as a type without pairs.
    QStringList rows(const QString& type)
    {
        QStringList result;
        perform([&] {
            for (const auto& row :
                 document->syncedHostedEntitiesOfType(type, std::nullopt).value_or(QList<ORVCAccountingSyncedHostedEntityRef>()))
                result.append(row->remoteID() + QLatin1Char('=') + row->localID());
        });
        result.sort();
        return result;
    }

    // Must stay declared before the engine: members are constructed in declaration order and the
    // engine's initializer calls cacheFolder.path(). Destruction runs the other way round, so the
    // engine is gone before QTemporaryDir removes the folder.
    QTemporaryDir cacheFolder;
    ORVCSyncEngine engine;
    ORVCAccountingSyncContextExtensionRef sync;
    ORVCAccountingSyncedDocumentRef document;
};

// Loan fixture with two loan accounts and an expense category for fees. Local loans start at rate
// 4.5 without the balloon flag and incoming records carry 7 with it, so the text from loanOf shows
// at once which side's values an account ended up with.
class SyncLoanRecords : public ::testing::Test {
protected:
    SyncLoanRecords()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({LoanRecordsLoanType}, book.context, book.cacheFolder.path());
        book.perform([&] {
            loans = loanContextExtension(*book.context);
            // Car becomes position 0 and House position 1 in accountIDs. The helpers take these
            // positions rather than ids, and any other value is out of range for QList::at.
            for (const char* name : {"Car", "House"})
                accountIDs.append(book.account(ORVCAccountClassLoan, name)->uniqueID());
            interestID = book.accountIn(ORVCAccountClassExpenseCategory, "Interest", nullptr)->uniqueID();
        });
    }
    ~SyncLoanRecords() override
    {
        // The loan context has to go while the book still exists, since the book member is
        // destroyed right after this body ends.
        book.perform([&] { loans.reset(); });
    }
    // Creates the loan information of an account under a chosen unique id. The ASSERT inside the
    // lambda leaves just the lambda, so after a failure the caller still gets a null reference
    // back.
    ORVCAccountingLoanAccountInfoRef localLoan(int account, const char* id)
    {
        ORVCAccountingLoanAccountInfoRef made;
        book.perform([&] {
            made = loans->findLoanAccountInfo(accountIDs.at(account), QString::fromUtf8(id), true);
            ASSERT_TRUE(made);
            EXPECT_TRUE(made->setInterestRate(orv::Decimal::fromString(QStringLiteral("4.5"))));
        });
        return made;
    }
    // Builds a record as another device would send it. The id is the remote id and need not match
    // any local loan; the account is named by reference.
    std::shared_ptr<ORVCSyncAccountingLoanInfo> incoming(const char* id, int account)
    {
        auto record = std::make_shared<ORVCSyncAccountingLoanInfo>(QString::fromUtf8(id));
        record->setLoanAccount(ORVCSyncEntityReference(QStringLiteral("Account"), accountIDs.at(account)));
        record->setInterestRate(orv::Decimal(7));
        record->setBalloonLoanFlag(true);
        return record;
    }
    // Reports the outcome of the whole batch. A record that is skipped still leaves the result
    // true, so tests about skipped records have to look at the log and the pairs as well.
    bool apply(const ORVCSyncEngineDataSource::Entities& records)
    {
        orv::Error error;
        return adaptor->updateModelWithSyncEntities(book.engine, records, LoanRecordsLoanType, true, orv::Date::now(), nullptr, nullptr,
                                                    &error);
    }
    // Asks for records by remote id. No value means the fetch failed, while an empty map means it
    // worked and there was nothing to send.
    std::optional<ORVCSyncEngineDataSource::EntityMap> sent(const QStringList& remoteIDs)
    {
        return adaptor->fetchSyncEntitiesWithIDs(book.engine, remoteIDs, LoanRecordsLoanType, nullptr);
    }
    // The loan information of the account as "id:rate:balloon", "none" without one.
    QString loanOf(int account)
    {
        QString text = QStringLiteral("none");
        book.perform([&] {
            // The last argument is false here and true in localLoan, so looking at an account
            // without a loan does not create one. A loan without a rate prints the default
            // Decimal.
            if (const auto info = loans->findLoanAccountInfo(accountIDs.at(account), QString(), false))
                text = info->uniqueID() + QLatin1Char(':') + info->interestRate().value_or(orv::Decimal()).toString() + QLatin1Char(':')
                    + (info->balloonLoan() ? QStringLiteral("balloon") : QStringLiteral("plain"));
        });
        return text;
    }

    LoanConnectionBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingLoanContextExtensionRef loans;
    QStringList accountIDs;
    QString interestID;
};

TEST_F(SyncLoanRecords, ALoanWithoutItsAccountIsNotSent)
{
    const auto info = localLoan(0, "L1");
    // The loan now names an account id that the book doesn't have. The fetch still succeeds and
    // simply leaves the loan out, because a record must carry a reference to its account.
    book.perform([&] { EXPECT_TRUE(info->setAccountingAccountID(QStringLiteral("gone"))); });
    const auto records = sent({QStringLiteral("L1")});
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->isEmpty());
}

TEST_F(SyncLoanRecords, AnIncomingLoanAdoptsTheAccountsLoanAndRecordsThePair)
{
    // Car already has the loan LOCAL at 4.5. The record REMOTE names the same account, so it is
    // matched by account instead of by id, and the pair REMOTE=LOCAL is what links the two ids
    // from then on.
    localLoan(0, "LOCAL");
    ASSERT_TRUE(apply({incoming("REMOTE", 0)}));
    EXPECT_EQ(loanOf(0), "LOCAL:7:balloon") << "fields overwritten, unique id kept";
    EXPECT_EQ(book.rows(LoanRecordsLoanType), QStringList{QStringLiteral("REMOTE=LOCAL")});
    // Asking by the remote id has to go back through the pair, as no local loan is called REMOTE.
    const auto records = sent({QStringLiteral("REMOTE")});
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 1);
    const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingLoanInfo>(records->value(QStringLiteral("REMOTE")));
    EXPECT_EQ(record->uniqueID(), "REMOTE") << "sent under the remote id";
    EXPECT_EQ(record->loanAccount()->uniqueID(), accountIDs.at(0));
}

TEST_F(SyncLoanRecords, ARemoteIdTakenByAnotherLoanGetsAFreshId)
{
    localLoan(0, "SAME");
    // The id SAME belongs to Car's loan, but the record points at House, which has none. A new
    // loan is made for House, and since unique ids can't be shared it gets another id, tied to the
    // record by the pair.
    ASSERT_TRUE(apply({incoming("SAME", 1)}));
    const QString made = loanOf(1);
    ASSERT_NE(made, "none");
    // The colon is part of the test so that the whole id is compared: "SAME:7:balloon" would be
    // caught, while a new id that merely begins with those letters would pass.
    EXPECT_FALSE(made.startsWith(QStringLiteral("SAME:")));
    // Takes the text before the first colon, which is the id in the "id:rate:balloon" form.
    const QString localID = made.section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(book.rows(LoanRecordsLoanType), QStringList{"SAME=" + localID});
    EXPECT_EQ(loanOf(0), "SAME:4.5:plain") << "the other loan is untouched";
}

TEST_F(SyncLoanRecords, AMoveToAnotherAccountIsLoggedAndTheReferenceDateOnlyFillsAGap)
{
    const auto info = localLoan(0, "MOVE");
    book.perform([&] { EXPECT_TRUE(info->setReferenceDate(book.day("2026-01-01"))); });
    // This first pass leaves the loan on its account and pairs it with MOVE, so the next record
    // with that id is an update of the same loan and not a new one.
    ASSERT_TRUE(apply({incoming("MOVE", 0)}));
    auto record = incoming("MOVE", 1);
    record->setReferenceDate(book.day("2030-05-05"));
    // Capturing starts after the first pass, so the message found below comes from the move.
    orvtest::LogCapture log;
    ASSERT_TRUE(apply({record}));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Changing LoanAccountInfo accountingAccountID from %1 to %2").arg(accountIDs.at(0), accountIDs.at(1))));
    book.perform([&] {
        EXPECT_EQ(info->accountingAccountID(), accountIDs.at(1));
        EXPECT_EQ(info->referenceDate(), book.day("2026-01-01")) << "a local reference date stays";
        // With the local date cleared, the very same record is applied again. Its date 2030-05-05
        // was ignored while 2026-01-01 was present and is taken now that there is nothing to
        // overwrite.
        EXPECT_TRUE(info->setReferenceDate(std::nullopt));
    });
    ASSERT_TRUE(apply({record}));
    book.perform([&] { EXPECT_EQ(info->referenceDate(), book.day("2030-05-05")) << "a missing one is filled"; });
}

TEST_F(SyncLoanRecords, FeesAreReplacedAndEmptied)
{
    const auto info = localLoan(0, "FEES");
    // Starts with a fee that the record doesn't mention. Comparing the full list afterwards shows
    // that {old, 1} is replaced by {interest, 12} and not kept next to it.
    book.perform([&] { EXPECT_TRUE(info->setFeeDetails({{QStringLiteral("old"), orv::Decimal(1)}})); });
    auto record = incoming("FEES", 0);
    auto fee = std::make_shared<ORVCSyncAccountingLoanInfoFeeDetail>();
    fee->setAmount(orv::Decimal(12));
    fee->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), interestID));
    record->setFeeDetails({ORVCSyncValue::fromObject(fee)});
    ASSERT_TRUE(apply({record}));
    book.perform([&] { EXPECT_EQ(info->feeDetails(), (ORVCAccountingLoanFeeList{{interestID, orv::Decimal(12)}})); });

    // And back out, then an incoming record without fees empties the list.
    const auto records = sent({QStringLiteral("FEES")});
    ASSERT_TRUE(records);
    const auto out = std::dynamic_pointer_cast<ORVCSyncAccountingLoanInfo>(records->value(QStringLiteral("FEES")));
    ASSERT_EQ(out->feeDetails().size(), 1);
    const auto detail = std::dynamic_pointer_cast<ORVCSyncAccountingLoanInfoFeeDetail>(ORVCSyncValue::object(out->feeDetails().at(0)));
    EXPECT_EQ(detail->account()->uniqueID(), interestID);
    // An empty fee list in the record is an instruction to empty the local list, unlike the
    // reference date above, where a local value is left alone.
    record->setFeeDetails({});
    ASSERT_TRUE(apply({record}));
    book.perform([&] { EXPECT_TRUE(info->feeDetails().isEmpty()); });
}

TEST_F(SyncLoanRecords, ThePaymentIntervalTravelsThroughTheRecordsConversion)
{
    // The empty rule is last on purpose of order: by then the target holds the annual schedule, so
    // that row passes only when the record really clears the interval.
    const QList<std::optional<ORVFDateRecurrenceRule>> rules = {scheduleForMonthlyPayments(15),
                                                                scheduleForSemiMonthlyPayments(1, 15),
                                                                scheduleForBiweeklyPayments(6),
                                                                scheduleForWeeklyPayments(2),
                                                                scheduleForQuarterlyPayments(),
                                                                scheduleForAnnualPayments(3, 15),
                                                                std::nullopt};
    const auto sourceInfo = localLoan(0, "RULE");
    // The record built below has the id TARGET and names account 1, so it lands on this loan, and
    // targetInfo can be read after every round without another lookup.
    const auto targetInfo = localLoan(1, "TARGET");
    for (qsizetype row = 0; row < rules.size(); ++row) {
        book.perform([&] { ASSERT_TRUE(sourceInfo->setPaymentInterval(rules.at(row))); });
        const auto records = sent({QStringLiteral("RULE")});
        ASSERT_TRUE(records);
        auto record = std::dynamic_pointer_cast<ORVCSyncAccountingLoanInfo>(records->value(QStringLiteral("RULE")));
        ASSERT_TRUE(record) << row;
        // The same record lands on the other loan (as a record of another device would).
        auto moved = std::make_shared<ORVCSyncAccountingLoanInfo>(QStringLiteral("TARGET"));
        // Copies the complete content of the record sent for RULE, including its reference to
        // account 0. The account must therefore be set after this call, or the record would still
        // point at the source loan.
        moved->setData(record->data());
        moved->setLoanAccount(ORVCSyncEntityReference(QStringLiteral("Account"), accountIDs.at(1)));
        ASSERT_TRUE(apply({moved}));
        book.perform([&] { EXPECT_EQ(targetInfo->paymentInterval(), rules.at(row)) << "row " << row; });
    }
}

TEST_F(SyncLoanRecords, ALoanWhoseAccountIsMissingIsSkippedAndDeletionsRemoveIt)
{
    auto record = incoming("NOWHERE", 0);
    record->setLoanAccount(ORVCSyncEntityReference(QStringLiteral("Account"), QStringLiteral("missing")));
    orvtest::LogCapture log;
    // The batch counts as applied although its one record was dropped. No pair may be left behind
    // either, since it would tie NOWHERE to a loan that doesn't exist.
    ASSERT_TRUE(apply({record}));
    EXPECT_TRUE(log.contains(QStringLiteral("Skipped LoanInfo record NOWHERE")));
    EXPECT_TRUE(book.rows(LoanRecordsLoanType).isEmpty());

    localLoan(1, "DOOMED");
    QStringList rejected;
    // DOOMED was created locally and has no pair, so the deletion has to find it by its own id.
    // The empty rejected list tells a deletion that was carried out from one that was refused.
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("DOOMED")}, LoanRecordsLoanType, orv::Date::now(),
                                                           &rejected, nullptr));
    EXPECT_EQ(loanOf(1), "none");
    EXPECT_TRUE(rejected.isEmpty());
}

// Connection fixture with one checking account. Its records all share the same account number,
// which the log tests search for to prove that it is not written out.
class SyncConnectionRecords : public ::testing::Test {
protected:
    SyncConnectionRecords()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({LoanRecordsConnectionType}, book.context, book.cacheFolder.path());
        book.perform([&] {
            imports = importContextExtension(*book.context);
            // Needed for the deletion test, which looks up a transaction type by its base type
            // before it can insert a transaction.
            ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc());
            checking = book.account(ORVCAccountClassChecking, "Checking");
            // Kept as a plain string next to the object so that records can be built outside
            // perform.
            checkingID = checking->uniqueID();
        });
    }
    ~SyncConnectionRecords() override
    {
        book.perform([&] {
            imports.reset();
            checking.reset();
        });
    }
    // A complete record of connection type 2 with a balance of 120. Tests change single fields of
    // it, so a difference in the outcome comes from the field they touched.
    std::shared_ptr<ORVCSyncAccountingAccountConnectionInfo> ofxRecord(const char* id, const char* sourceID)
    {
        auto record = std::make_shared<ORVCSyncAccountingAccountConnectionInfo>(QString::fromUtf8(id));
        record->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), checkingID));
        record->setConnectionType(2);
        record->setOFXAccountKind(2);
        record->setOFXAccountNumber(QStringLiteral("99887766"));
        record->setOFXSourceId(QString::fromUtf8(sourceID));
        record->setCurrentBalance(orv::Decimal(120));
        return record;
    }
    bool apply(const ORVCSyncEngineDataSource::Entities& records)
    {
        orv::Error error;
        return adaptor->updateModelWithSyncEntities(book.engine, records, LoanRecordsConnectionType, true, orv::Date::now(), nullptr,
                                                    nullptr, &error);
    }

    LoanConnectionBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingImportContextExtensionRef imports;
    ORVCAccountingAccountBaseRef checking;
    QString checkingID;
};

TEST_F(SyncConnectionRecords, TypeZeroIsNeverSentNorCreated)
{
    book.perform([&] {
        const auto info = imports->insertNewImportBankServiceInfoWithPrimaryAccountID(checkingID, 1, 2, 3, QStringLiteral("ZERO"));
        ASSERT_TRUE(info);
        // The connection is inserted normally and set to type 0 afterwards. Both ids are then
        // requested together, which shows that ZERO is left out without failing the fetch for ONE.
        info->setConnectionType(0);
        ASSERT_TRUE(imports->insertNewImportBankServiceInfoWithPrimaryAccountID(checkingID, 4, 5, 6, QStringLiteral("ONE")));
    });
    const auto records =
        adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("ZERO"), QStringLiteral("ONE")}, LoanRecordsConnectionType, nullptr);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->keys(), QStringList{QStringLiteral("ONE")});

    auto zero = std::make_shared<ORVCSyncAccountingAccountConnectionInfo>(QStringLiteral("NEWZERO"));
    zero->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), checkingID));
    zero->setConnectionType(0);
    // The other direction: the batch succeeds, but a record of type 0 is not enough to create a
    // connection.
    ASSERT_TRUE(apply({zero}));
    book.perform([&] { EXPECT_FALSE(imports->importBankServiceInfoForID(QStringLiteral("NEWZERO"))); });
}

TEST_F(SyncConnectionRecords, AnExistingConnectionTakesTheBalances)
{
    // The first pass creates the connection with type 2 and balance 120. The second record then
    // brings 75 and 60 with type 0, and the stored type must still be 2 afterwards.
    ASSERT_TRUE(apply({ofxRecord("OFX", "SRC")}));
    auto later = ofxRecord("OFX", "SRC");
    later->setCurrentBalance(orv::Decimal(75));
    later->setAvailableBalance(orv::Decimal(60));
    later->setConnectionType(0); // balances only
    ASSERT_TRUE(apply({later}));
    book.perform([&] {
        const auto info = imports->importBankServiceInfoForID(QStringLiteral("OFX"));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->connectionType(), 2);
        EXPECT_EQ(info->OFXAccountNumber(), "99887766") << "read back deciphered";
        EXPECT_EQ(info->currentBalance(), orv::Decimal(75));
        EXPECT_EQ(info->availableBalance(), orv::Decimal(60));
    });
}

TEST_F(SyncConnectionRecords, AnOFXRecordWithoutSourceIdIsSkippedAndLoggedWithoutItsNumber)
{
    ASSERT_TRUE(apply({ofxRecord("OLD", "SRC")}));
    orvtest::LogCapture log;
    // The refused record comes first, so AFTER can exist only if the adaptor carried on behind it.
    ASSERT_TRUE(apply({ofxRecord("OLD", ""), ofxRecord("AFTER", "SRC")})) << "the batch goes on";
    EXPECT_TRUE(log.contains(QStringLiteral("AccountConnectionInfo record OLD")));
    // Looks through all captured lines, not just the one about OLD, because the number must not
    // turn up in a message about another step either.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("99887766"))) << line.toStdString();
    book.perform([&] {
        const auto info = imports->importBankServiceInfoForID(QStringLiteral("OLD"));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->OFXSourceId(), "SRC") << "the refused record changes nothing";
        EXPECT_EQ(info->currentBalance(), orv::Decimal(120));
        EXPECT_TRUE(imports->importBankServiceInfoForID(QStringLiteral("AFTER")));
    });
}

TEST_F(SyncConnectionRecords, ARemoteDeletionLeavesTheTransactionsDates)
{
    ASSERT_TRUE(apply({ofxRecord("GONE", "SRC")}));
    ORVCAccountingTransactionRef transaction;
    std::optional<orv::Date> before;
    book.perform([&] {
        const auto food = book.accountIn(ORVCAccountClassExpenseCategory, "Food", nullptr);
        transaction = insertNewTransactionOfType(*book.context, transactionTypeForBaseType(*book.context, 2), book.day("2026-03-02"),
                                                 book.usd, QStringLiteral("TX"), {checking, food}, std::nullopt);
        ASSERT_TRUE(transaction);
        const auto line = transaction->orderedLineItems().at(0);
        // Gives the first line item a source of type "ofx", the kind of import trace that must
        // disappear together with the connection.
        ASSERT_TRUE(line->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("FIT1"), book.day("2026-03-02"), orv::Decimal(-5),
                                                 QStringLiteral("SHOP"), 0, false));
        ASSERT_TRUE(book.moc()->save());
        // Read after the save, so a date set while saving is already included. The later
        // comparison then sees just what the deletion does to the transaction.
        before = transaction->modificationDate();
    });
    QStringList rejected;
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("GONE")}, LoanRecordsConnectionType,
                                                           orv::Date::now(), &rejected, nullptr));
    book.perform([&] {
        EXPECT_FALSE(imports->importBankServiceInfoForID(QStringLiteral("GONE")));
        EXPECT_FALSE(transaction->orderedLineItems().at(0)->sourceForType(QStringLiteral("ofx"))) << "the connection's source goes";
        EXPECT_EQ(transaction->modificationDate(), before);
    });
}

TEST_F(SyncConnectionRecords, AConnectionWithoutIdFailsTheAddedQueryWithoutNamingItsNumbers)
{
    ASSERT_TRUE(apply({ofxRecord("KEPT", "SRC")}));
    orv::Error error;
    // Without a date the query lists the connection ids from the beginning. This call also proves
    // that it works before the id is removed.
    const auto listed = adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, LoanRecordsConnectionType, std::nullopt, &error);
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, QStringList{QStringLiteral("KEPT")});
    book.perform([&] {
        // Writes an empty value straight into the storage slot to produce a connection without an
        // id, a state the query has to report.
        imports->importBankServiceInfoForID(QStringLiteral("KEPT"))
            ->storeValue(ORVCAccountingImportBankServiceAccountInfo::UniqueIDSlot, QVariant());
    });
    orvtest::LogCapture log;
    // No value at all is expected here, not an empty list: one connection without an id fails the
    // whole query instead of being passed over.
    EXPECT_FALSE(adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, LoanRecordsConnectionType, std::nullopt, &error));
    EXPECT_EQ(error.code(), 1027);
    EXPECT_TRUE(log.contains(QStringLiteral("ORVCAccountingImportBankServiceAccountInfo has nil uniqueID")));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("99887766"))) << line.toStdString();
}

TEST_F(SyncConnectionRecords, ALocalDeletionMarksTheRecord)
{
    ASSERT_TRUE(apply({ofxRecord("MARK", "SRC")}));
    book.perform([&] {
        // Makes sure a row exists for MARK before the local deletion, since the mark is kept on
        // that row. The size check below shows that asking again did not leave two rows.
        ASSERT_TRUE(adaptor->createSyncedHostedEntities(LoanRecordsConnectionType, {QStringLiteral("MARK")}));
        const auto info = imports->importBankServiceInfoForID(QStringLiteral("MARK"));
        ASSERT_TRUE(ORVCAccountingImportBankServiceAccountInfo::deleteImportBankServiceAccountInfo(info, true, *book.moc()));
        // The connection itself is gone by now, but its row stays and still knows the remote id,
        // which is needed to name the deleted record to the other side.
        const auto marked = book.document->syncedHostedEntitiesMarkedForDeletionOfType(LoanRecordsConnectionType);
        ASSERT_TRUE(marked);
        ASSERT_EQ(marked->size(), 1);
        EXPECT_EQ(marked->at(0)->remoteID(), "MARK");
    });
}

} // namespace
