/*
 * Exercises the stored record that ties an accounting account to its online connection, either OFX
 * or direct access. The tests insert records through the book's import extension, then check
 * setters, switches between the two connection kinds, lookups and deletion. Many of them first
 * push the modification date back to a day long past, so that a later stamp proves the record was
 * marked and an unchanged one proves it was not. Deletion is followed through an observer on the
 * context, key changes through a key-value observer, and log output through a capture.
 */
#include "lib/Accounting/Import/ImportStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingAccountBase_ORVCAccountingImportBankServiceAccountInfo.h"
#include "platform/KeyValueObserving.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using importstoretest::ImportStoreBook;

namespace {

using InfoRef = ORVCAccountingImportBankServiceAccountInfoRef;

// The parse result is dereferenced without a test, so pass only literals that parse as a decimal.
orv::Decimal bankInfoDecimal(const char* text)
{
    return *orvfDecimalNumberWithString(QString::fromLatin1(text));
}

// Records the deletion notices of bank-service account information, as the payment extension
// receives them.
class BankInfoDeletionRecorder : public ORVCAccountingDataStoreExtension {
public:
    // A context extension has to be built on a data store extension. This one answers a null
    // string for each file, store and bundle name and serves only as that argument for the
    // observer below.
    BankInfoDeletionRecorder() : ORVCAccountingDataStoreExtension(QStringLiteral("BankInfoDeletionRecorder")) {}
    QString modelFileName() const override { return QString(); }
    QString storeFileName() const override { return QString(); }
    QString storeType() const override { return QString(); }
    QString configurationName() const override { return QString(); }
    QString bundlePath() const override { return QString(); }
};

// Writes both notices into one log as "will <id>" and "did <id>", so a test can check their order
// and number with a single list comparison.
class BankInfoDeletionObserver : public ORVCAccountingContextExtension, public ORVCAccountingImportDeletionObserver {
public:
    explicit BankInfoDeletionObserver(std::shared_ptr<ORVCAccountingDataStoreExtension> extension)
        : ORVCAccountingContextExtension(std::move(extension))
    {
    }
    void willDeleteImportBankServiceAccountInfoWithId(const QString& uniqueID) override { events.add(QStringLiteral("will ") + uniqueID); }
    void didDeleteImportBankServiceAccountInfoWithId(const QString& uniqueID) override { events.add(QStringLiteral("did ") + uniqueID); }
    orvtest::EventLog events;
};

// Call this before the deletion under test, since notices sent earlier are not in the log. The
// returned pointer is what the test reads the events from.
std::shared_ptr<BankInfoDeletionObserver> bankInfoObserve(ImportStoreBook& book)
{
    auto observer = std::make_shared<BankInfoDeletionObserver>(std::make_shared<BankInfoDeletionRecorder>());
    book.context->addContextExtension(observer);
    return observer;
}

// Notes each change notice of the keys it watches, before ("will") and after ("did").
class BankInfoChangeRecorder : public orv::KeyValueObserver {
public:
    // With the prior option an observer is called twice for a change, and isPrior tells the call
    // before the change from the one after it.
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange& change, void*) override
    {
        events.append((change.isPrior ? QStringLiteral("will ") : QStringLiteral("did ")) + keyPath);
    }
    QStringList events;
};

} // namespace

// Runs each reported value through the same four steps: a new value, an equal one, none against a
// value, and none against none. Only the first and third may move the modification date.
TEST(ImportBankServiceAccountInfo, ReportedValuesMarkTheRecordOnlyWhenTheyChange)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto info = book.ofxInfo(QStringLiteral("acct"), QStringLiteral("1234567890"));
        ASSERT_TRUE(info);
        // Has to lie well before the present, because a marked record is recognised by a date
        // later than this one.
        const orv::Date old = book.day("2001-01-01");
        const orv::Date reported = book.day("2024-03-01");
        using Setter = std::function<bool(const QVariant&)>;
        struct Case {
            const char* name;
            Setter set;
            QVariant value;
            QVariant equalValue;
        };
        // Turns a member setter into one that takes a QVariant, so amounts and dates fit in one
        // table; an invalid variant stands for no value. The setter is captured by copy because
        // the parameter is gone once this lambda has returned, while info outlives the table.
        const auto decimalSetter = [&](bool (ORVCAccountingImportBankServiceAccountInfo::*setter)(const ORVFAmount&, orv::Error*)) {
            return Setter([&, setter](const QVariant& value) {
                return (info.get()->*setter)(value.isValid() ? ORVFAmount(value.value<orv::Decimal>()) : std::nullopt, nullptr);
            });
        };
        const auto dateSetter =
            [&](bool (ORVCAccountingImportBankServiceAccountInfo::*setter)(const std::optional<orv::Date>&, orv::Error*)) {
                return Setter([&, setter](const QVariant& value) {
                    return (info.get()->*setter)(value.isValid() ? std::optional(value.value<orv::Date>()) : std::nullopt, nullptr);
                });
            };
        using Info = ORVCAccountingImportBankServiceAccountInfo;
        const QVariant amount = QVariant::fromValue(bankInfoDecimal("12.5"));
        // Same number with another count of decimals: 12.5 and 12.50 have to compare as equal, or
        // a repeated import would mark the record each time.
        const QVariant sameAmount = QVariant::fromValue(bankInfoDecimal("12.50"));
        const QVariant date = QVariant::fromValue(reported);
        // A separate Date object built from the same interval, so equality rests on the point in
        // time and not on a shared object.
        const QVariant sameDate = QVariant::fromValue(orv::Date(reported.timeIntervalSinceReferenceDate()));
        const Case cases[] = {
            {"currentBalance", decimalSetter(&Info::setCurrentBalance), amount, sameAmount},
            {"availableBalance", decimalSetter(&Info::setAvailableBalance), amount, sameAmount},
            {"nextPaymentMinimum", decimalSetter(&Info::setNextPaymentMinimum), amount, sameAmount},
            {"lastPaymentAmount", decimalSetter(&Info::setLastPaymentAmount), amount, sameAmount},
            {"nextPaymentDate", dateSetter(&Info::setNextPaymentDate), date, sameDate},
            {"lastPaymentDate", dateSetter(&Info::setLastPaymentDate), date, sameDate},
            {"importSessionDate", dateSetter(&Info::setImportSessionDate), date, sameDate},
            {"lastImportedTransactionDate", dateSetter(&Info::setLastImportedTransactionDate), date, sameDate},
            {"lastSuccessfulImportDate", dateSetter(&Info::setLastSuccessfulImportDate), date, sameDate},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Puts the stamp back to the old date; the assertion after it makes sure that worked,
            // as the comparisons below would mean nothing otherwise.
            info->floorModifiedDateTo(old);
            ASSERT_EQ(info->modificationDate(), old);
            ASSERT_TRUE(c.set(c.value));
            EXPECT_GT(*info->modificationDate(), old) << "a new value marks the record";
            EXPECT_EQ(info->valueForKey(QString::fromLatin1(c.name)), c.value);

            // The previous step moved the stamp, so it must be lowered again before the equal
            // value is tried.
            info->floorModifiedDateTo(old);
            ASSERT_TRUE(c.set(c.equalValue));
            EXPECT_EQ(info->modificationDate(), old) << "an equal value is no change";

            // No reset is needed here, because the equal value has just been shown to leave the
            // stamp at the old date.
            ASSERT_TRUE(c.set(QVariant()));
            EXPECT_GT(*info->modificationDate(), old) << "none against a value is a change";
            EXPECT_FALSE(info->valueForKey(QString::fromLatin1(c.name)).isValid());

            info->floorModifiedDateTo(old);
            ASSERT_TRUE(c.set(QVariant()));
            EXPECT_EQ(info->modificationDate(), old) << "none against none is no change";
        }
        orv::Error error;
        // Not-a-number is refused: the setter returns false and fills the error instead of storing
        // it.
        EXPECT_FALSE(info->setCurrentBalance(orv::Decimal::notANumber(), &error));
        EXPECT_FALSE(error.isNull());
    });
}

// The counterpart to the reported values: changing which account or bank the record points to
// leaves the modification date alone, even though the values differ from the earlier ones.
TEST(ImportBankServiceAccountInfo, TheIdentificationIsStoredWithoutMarking)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto info = book.ofxInfo(QStringLiteral("acct"), QStringLiteral("1234567890"));
        ASSERT_TRUE(info);
        const orv::Date old = book.day("2001-01-01");
        info->floorModifiedDateTo(old);
        info->setAccountingAccountId(QStringLiteral("other"));
        info->setOFXAccountNumber(QStringLiteral("99"));
        info->setOFXBranchId(QStringLiteral("b"));
        info->setConnectionType(1);
        info->setBankServiceItemId(5);
        EXPECT_EQ(info->modificationDate(), old);
        EXPECT_EQ(info->accountingAccountId(), QStringLiteral("other"));
        EXPECT_EQ(info->OFXAccountNumber(), QStringLiteral("99"));
        // The number can be read under its public key as well as through the getter, while the
        // line after next but three shows it is held under another key, pOFXAccountNumberData.
        EXPECT_EQ(info->valueForKey(QStringLiteral("OFXAccountNumber")), QVariant(QStringLiteral("99")));
        EXPECT_EQ(info->valueForKey(QStringLiteral("connectionType")), QVariant(1));
        EXPECT_EQ(info->bankServiceItemId(), 5);
        // A null string removes the stored data altogether, so the key has no value and the getter
        // returns null, not an empty string.
        info->setOFXAccountNumber(QString());
        EXPECT_FALSE(info->valueForKey(QStringLiteral("pOFXAccountNumberData")).isValid());
        EXPECT_TRUE(info->OFXAccountNumber().isNull());
    });
}

// Unlike a balance or a date, a session result marks the record even when it repeats the previous
// one; the second round sets the same pair again to show it.
TEST(ImportBankServiceAccountInfo, TheSessionResultAlwaysMarksAndAnnouncesDomainThenCode)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto info = book.ofxInfo(QStringLiteral("acct"), QStringLiteral("1234567890"));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{0, 0}));
        BankInfoChangeRecorder recorder;
        // The prior option adds the notice before the change, without which the "will" entries
        // would be absent.
        info->addObserver(&recorder, QStringLiteral("pImportSessionResultDomain"), orv::KeyValueObservingOptionPrior);
        info->addObserver(&recorder, QStringLiteral("pImportSessionResultCode"), orv::KeyValueObservingOptionPrior);
        const orv::Date old = book.day("2001-01-01");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            recorder.events.clear();
            info->floorModifiedDateTo(old);
            info->setImportSessionResult({3, 2000});
            EXPECT_GT(*info->modificationDate(), old);
            EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{3, 2000}));
            // The notices are nested: the code's change opens and closes inside the domain's. An
            // observer told that the domain has changed can therefore already read the new code.
            EXPECT_EQ(recorder.events,
                      (QStringList{"will pImportSessionResultDomain", "will pImportSessionResultCode", "did pImportSessionResultCode",
                                   "did pImportSessionResultDomain"}));
        }
        // The recorder is local to this lambda, so it has to be unregistered before it goes out of
        // scope; the record would otherwise keep a dangling pointer.
        info->removeObserver(&recorder, QStringLiteral("pImportSessionResultDomain"));
        info->removeObserver(&recorder, QStringLiteral("pImportSessionResultCode"));
        // Each part is read as a 32-bit value.
        info->setImportSessionResult({2, (qint64(1) << 32) + 7});
        // The code passed in is 4294967296 + 7. Its low 32 bits are 7, and that is what comes
        // back; the domain 2 fits and is unchanged.
        EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{2, 7}));
    });
}

// A switch needs a number and a source id in each kind used here. On top of that, kind 1 (bank)
// needs a routing number and a bank type, and kind 3 (investment) a broker id; kind 2 (credit
// card) needs nothing more.
TEST(ImportBankServiceAccountInfo, TheSwitchToOFXValidatesTheIdentification)
{
    // A null text pointer means the value is absent and "" that it is present but empty. The table
    // has rows for both with the routing number and the broker id, since both have to be refused.
    struct Case {
        const char* name;
        std::optional<qint64> kind;
        const char* number;
        const char* routing;
        std::optional<qint64> bankType;
        const char* brokerId;
        const char* sourceId;
        bool switched;
    };
    const Case cases[] = {
        {"bank with an empty routing number", 1, "1234", "", 1, nullptr, "src", false},
        {"bank without a routing number", 1, "1234", nullptr, 1, nullptr, "src", false},
        {"bank without a bank type", 1, "1234", "021000021", std::nullopt, nullptr, "src", false},
        {"investment without broker id", 3, "1234", nullptr, std::nullopt, nullptr, "src", false},
        {"investment with an empty broker id", 3, "1234", nullptr, std::nullopt, "", "src", false},
        {"empty source id", 2, "1234", nullptr, std::nullopt, nullptr, "", false},
        {"empty number", 2, "", nullptr, std::nullopt, nullptr, "src", false},
        {"credit card with number and source", 2, "1234", nullptr, std::nullopt, nullptr, "src", true},
        {"bank with everything", 1, "1234", "021000021", 2, nullptr, "src", true},
        {"investment with broker id", 3, "1234", nullptr, std::nullopt, "broker.example", "src", true},
    };
    ImportStoreBook book;
    book.perform([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            orv::Error error;
            // Each case starts from a new direct-access record with the ids 11, 22 and 33, so a
            // refused switch can be seen to leave them alone and an accepted one to clear them.
            // The null id argument lets the cases share one book without clashing.
            const auto info =
                book.imports().insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("acct"), 11, 22, 33, QString(), &error);
            ASSERT_TRUE(info) << error.debugDescription().toStdString();
            const orv::Date old = book.day("2001-01-01");
            info->floorModifiedDateTo(old);
            // Keeps null and empty apart: fromUtf8 on "" gives an empty string that is not null,
            // while a null pointer becomes a null QString.
            const auto text = [](const char* value) { return value ? QString::fromUtf8(value) : QString(); };
            EXPECT_EQ(info->setOFXAccountKind(c.kind, text(c.number), text(c.routing), c.bankType, QStringLiteral("branch"),
                                              QStringLiteral("key"), text(c.brokerId), text(c.sourceId)),
                      c.switched);
            // Checked for both outcomes: neither a refused nor a completed switch marks the
            // record.
            EXPECT_EQ(info->modificationDate(), old);
            if (c.switched) {
                EXPECT_EQ(info->connectionType(), ORVCAccountingImportConnectionTypeOFX);
                EXPECT_EQ(info->OFXAccountKind(), c.kind);
                EXPECT_EQ(info->OFXAccountNumber(), text(c.number));
                EXPECT_EQ(info->OFXRoutingNumber(), text(c.routing));
                EXPECT_EQ(info->OFXBankAccountType(), c.bankType);
                EXPECT_EQ(info->OFXBranchId(), QStringLiteral("branch"));
                EXPECT_EQ(info->OFXAccountKey(), QStringLiteral("key"));
                EXPECT_EQ(info->OFXBrokerId(), text(c.brokerId));
                EXPECT_EQ(info->OFXSourceId(), text(c.sourceId));
                // The ids of the former connection must be gone, otherwise a lookup by one of them
                // could still find a record that now belongs to OFX.
                EXPECT_FALSE(info->bankServiceAccountId() || info->bankServiceItemId() || info->bankServiceId());
            } else {
                // A refusal has to leave no partial write: connection kind and ids are as
                // inserted, and neither the account kind nor the number was stored before the
                // check failed.
                EXPECT_EQ(info->connectionType(), ORVCAccountingImportConnectionTypeDirectAccess);
                EXPECT_EQ(info->bankServiceAccountId(), 11);
                EXPECT_EQ(info->bankServiceItemId(), 22);
                EXPECT_EQ(info->bankServiceId(), 33);
                EXPECT_FALSE(info->OFXAccountKind().has_value());
                EXPECT_FALSE(info->valueForKey(QStringLiteral("pOFXAccountNumberData")).isValid());
            }
        }
    });
}

TEST(ImportBankServiceAccountInfo, TheSwitchToDirectAccessNeedsAllThreeIdsAndClearsOFX)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto info = book.ofxInfo(QStringLiteral("acct"), QStringLiteral("1234567890"));
        ASSERT_TRUE(info);
        // Gives pOFXBrokerId a value, so that finding it empty after the switch shows it was
        // cleared.
        info->setOFXBrokerId(QStringLiteral("broker"));
        // One missing id is enough to refuse, whether the last or the first, and the record keeps
        // its OFX connection and number.
        EXPECT_FALSE(info->setYodleeBankServiceAccountId(1, 2, std::nullopt));
        EXPECT_FALSE(info->setYodleeBankServiceAccountId(std::nullopt, 2, 3));
        EXPECT_EQ(info->connectionType(), ORVCAccountingImportConnectionTypeOFX);
        EXPECT_EQ(info->OFXAccountNumber(), QStringLiteral("1234567890"));

        EXPECT_TRUE(info->setYodleeBankServiceAccountId(1, 2, 3));
        EXPECT_EQ(info->connectionType(), ORVCAccountingImportConnectionTypeDirectAccess);
        EXPECT_EQ(info->bankServiceAccountId(), 1);
        EXPECT_EQ(info->bankServiceItemId(), 2);
        EXPECT_EQ(info->bankServiceId(), 3);
        // Reads the stored keys directly, because an invalid variant shows that nothing is left in
        // the store, not even an empty string.
        for (const char* key : {"pOFXAccountKind", "pOFXBankAccountType", "pOFXAccountNumberData", "pOFXRoutingNumberData", "pOFXSourceId",
                                "pOFXBranchId", "pOFXAccountKey", "pOFXBrokerId"})
            EXPECT_FALSE(info->valueForKey(QString::fromLatin1(key)).isValid()) << key;
    });
}

TEST(ImportBankServiceAccountInfo, ANewRecordIsStampedAndATakenIdIsRefused)
{
    ImportStoreBook book;
    book.perform([&] {
        orv::Error error;
        const auto info = book.imports().insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("acct"), 1, 2, 3,
                                                                                            QStringLiteral("info-1"), &error);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->uniqueID(), QStringLiteral("info-1"));
        EXPECT_TRUE(info->creationTime().has_value());
        EXPECT_TRUE(info->modificationDate().has_value());
        EXPECT_EQ(book.imports().importBankServiceInfoForID(QStringLiteral("info-1")), info);

        const auto generated = book.ofxInfo(QStringLiteral("acct2"), QStringLiteral("42"));
        ASSERT_TRUE(generated);
        EXPECT_FALSE(generated->uniqueID().isEmpty());

        // The id "info-1" belongs to a direct-access record, yet the OFX insertion is refused too:
        // ids are unique across both connection kinds.
        const auto again = book.imports().insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            QStringLiteral("acct3"), 2, QStringLiteral("7"), QString(), std::nullopt, QString(), QString(), QString(),
            QStringLiteral("src"), QStringLiteral("info-1"), &error);
        EXPECT_FALSE(again);
        EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
        EXPECT_EQ(error.code(), ORVCAccountingImportUniqueIDInUseError);
        // "info-1" and the generated one make two; the refused insertion must not leave a
        // half-made third record behind.
        EXPECT_EQ(book.imports().allActiveImportBankServiceAccountInfos().size(), 2);
        // A null id finds nothing, so it cannot be mistaken for a record without an id.
        EXPECT_FALSE(book.imports().importBankServiceInfoForID(QString()));

        // The stamps: an equal floor changes nothing.
        const orv::Date created = *info->creationTime();
        // Brings the stamp to the creation time whatever it was, so the result is ignored here.
        // The same call again then has nothing to lower and returns false.
        info->floorModifiedDateTo(created);
        EXPECT_FALSE(info->floorModifiedDateTo(created));
        EXPECT_FALSE(info->floorModifiedDateTo(std::nullopt));
        // A date 60 seconds earlier does lower the stamp, which is reported as true.
        EXPECT_TRUE(info->floorModifiedDateTo(orv::Date(created.timeIntervalSinceReferenceDate() - 60)));
    });
}

TEST(ImportBankServiceAccountInfo, LookupsTellRecordsApartAndAnswerTheLastOfSeveral)
{
    ImportStoreBook book;
    book.perform([&] {
        // Checking and savings share one number and differ only in the bank account type, 1 and 2;
        // the third has a number of its own.
        const auto checking = book.ofxInfo(QStringLiteral("a1"), QStringLiteral("555123456"), 1);
        const auto savings = book.ofxInfo(QStringLiteral("a2"), QStringLiteral("555123456"), 2);
        const auto other = book.ofxInfo(QStringLiteral("a3"), QStringLiteral("555999999"), 1);
        ASSERT_TRUE(checking && savings && other);
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();

        auto& imports = book.imports();
        EXPECT_EQ(imports.importBankServiceInfoForOFXAccountKind(1, 1, QStringLiteral("555123456")), checking);
        EXPECT_EQ(imports.importBankServiceInfoForOFXAccountKind(1, 2, QStringLiteral("555123456")), savings);
        // A type that is given must match. Type 3 finds nothing rather than falling back to one of
        // the two records with that number, and the next line shows the same for another account
        // kind.
        EXPECT_EQ(imports.importBankServiceInfoForOFXAccountKind(1, 3, QStringLiteral("555123456")), nullptr);
        EXPECT_EQ(imports.importBankServiceInfoForOFXAccountKind(2, std::nullopt, QStringLiteral("555123456")), nullptr);
        EXPECT_EQ(imports.importBankServiceInfoForOFXAccountKind(1, std::nullopt, QStringLiteral("555999999")), other);
        // Without a type, the first in fetch order of the two.
        InfoRef first;
        // The test does not fix the fetch order, so the expected record is taken from the full
        // list: whichever of the two comes up first.
        for (const auto& info : imports.allActiveImportBankServiceAccountInfos())
            if (!first && (info == checking || info == savings))
                first = info;
        EXPECT_EQ(imports.importBankServiceInfoForOFXAccountKind(1, std::nullopt, QStringLiteral("555123456")), first);

        // Two records of one account: the soft check, and the last one fetched.
        const auto second = book.ofxInfo(QStringLiteral("a1"), QStringLiteral("777"), 1);
        ASSERT_TRUE(book.context->commitChanges(&error));
        const auto byAccount = imports.importBankServiceAccountInfoForAccountingAccountIds({QStringLiteral("a1")});
        ASSERT_EQ(byAccount.size(), 2);
        // Must be in place before the lookup, since the message about several matches is logged
        // during that call.
        orvtest::LogCapture log;
        const auto found = imports.importBankServiceInfoForPrimaryAccountID(QStringLiteral("a1"));
        // Two records for one account are tolerated: the lookup logs the message and still answers
        // one of them. Either is accepted here, as their order is not fixed.
        EXPECT_TRUE(found == checking || found == second);
        EXPECT_TRUE(log.contains(QStringLiteral("We should have at most one match")));

        // Lists: by account id ascending; by item ids.
        const auto listed = imports.importBankServiceAccountInfoForAccountingAccountIds({QStringLiteral("a3"), QStringLiteral("a2")});
        ASSERT_EQ(listed.size(), 2);
        // The ids were passed as a3, a2, but the answer starts with the record of a2.
        EXPECT_EQ(listed[0], savings);
        EXPECT_EQ(listed[1], other);
        const auto direct =
            imports.insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("d1"), 100, 200, 300, QString(), &error);
        ASSERT_TRUE(direct);
        // Item id 201 belongs to no record and simply adds nothing, so the list holds the single
        // match for 200.
        EXPECT_EQ(imports.findImportBankServiceAccountsByItemId({200, 201}), QList<InfoRef>{direct});
        EXPECT_EQ(imports.importBankServiceInfoForBankServiceAccountID(100), direct);
        EXPECT_EQ(imports.importBankServiceInfoForBankServiceAccountID(101), nullptr);
        // Three records from the start, the second one for a1 and the direct-access one make five.
        // The last has not been committed, so pending insertions count as well.
        EXPECT_EQ(imports.allActiveImportBankServiceAccountInfos().size(), 5);
    });
}

TEST(ImportBankServiceAccountInfo, DeletionRemovesTheConnectionsSourcesAndTellsTheExtensions)
{
    ImportStoreBook book;
    const auto observer = bankInfoObserve(book);
    book.perform([&] {
        const auto account = book.primary(ORVCAccountClassChecking, "Checking");
        const auto ofxLine = book.lineItemWithSource(account, "2024-01-10", kORVCAccountingLineItemSourceOFX, QStringLiteral("T1"));
        const auto bothLine = book.lineItemWithSource(account, "2024-01-11", kORVCAccountingLineItemSourceOFX, QStringLiteral("T2"));
        // This line item gets a source of each connection type, to show that a deletion takes only
        // the sources of its own connection.
        ASSERT_TRUE(bothLine->insertNewSourceForType(kORVCAccountingLineItemSourceYodlee, QStringLiteral("Y2"), book.day("2024-01-11"),
                                                     orv::Decimal(-10), QString(), 1, true));
        const auto info = book.ofxInfo(account->uniqueId(), QStringLiteral("1234567890"));
        ASSERT_TRUE(info);
        orv::Error error;
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        const orv::Date old = book.day("2020-06-01");
        // Pushes the transactions back so that any marking by the deletions below would show as a
        // later date.
        for (const auto& line : {ofxLine, bothLine})
            line->transaction()->floorModifiedDateTo(old);

        const QString id = info->uniqueID();
        // With false as the second argument the sources are removed without marking their
        // transactions, as the two date checks at the end of this block confirm.
        EXPECT_TRUE(ORVCAccountingImportBankServiceAccountInfo::deleteImportBankServiceAccountInfo(info, false, *book.moc(), &error));
        EXPECT_TRUE(info->isDeleted());
        EXPECT_EQ(observer->events.events(), (QStringList{QStringLiteral("will ") + id, QStringLiteral("did ") + id}));
        EXPECT_FALSE(ofxLine->sourceForType(kORVCAccountingLineItemSourceOFX));
        EXPECT_FALSE(bothLine->sourceForType(kORVCAccountingLineItemSourceOFX));
        // The other connection's source survives, although it sits on the same line item as the
        // one just removed.
        EXPECT_TRUE(bothLine->sourceForType(kORVCAccountingLineItemSourceYodlee));
        EXPECT_EQ(ofxLine->transaction()->modificationDate(), old);
        EXPECT_EQ(bothLine->transaction()->modificationDate(), old);

        // Through the context extension (marking), a direct-access record takes its "yodlee" sources.
        const auto direct =
            book.imports().insertNewImportBankServiceInfoWithPrimaryAccountID(account->uniqueId(), 1, 2, 3, QString(), &error);
        ASSERT_TRUE(direct);
        EXPECT_TRUE(book.imports().deleteImportBankServiceAccountInfo(direct, &error));
        EXPECT_FALSE(bothLine->sourceForType(kORVCAccountingLineItemSourceYodlee));
        // The transaction still carried the old date from the first deletion, so a later one can
        // only come from this call.
        EXPECT_GT(*bothLine->transaction()->modificationDate(), old);
        // Deleting a null record is not an error; it returns true.
        EXPECT_TRUE(book.imports().deleteImportBankServiceAccountInfo(nullptr, &error));
    });
}

// Without an account there are no line items to look through, but the record must still go and
// both notices must still be sent, or an extension would keep data for an id that no longer
// exists.
TEST(ImportBankServiceAccountInfo, ARecordWhoseAccountIsGoneIsStillDeletedWithBothNotices)
{
    ImportStoreBook book;
    const auto observer = bankInfoObserve(book);
    book.perform([&] {
        const auto info = book.ofxInfo(QStringLiteral("no-such-account"), QStringLiteral("1234567890"));
        ASSERT_TRUE(info);
        // Taken before the deletion, so the notices can be compared without reading from a deleted
        // record.
        const QString id = info->uniqueID();
        EXPECT_TRUE(ORVCAccountingImportBankServiceAccountInfo::deleteImportBankServiceAccountInfo(info, true, *book.moc()));
        // This test commits nothing itself, so the deleted record may be flagged as deleted or
        // already be detached from its context; both count.
        EXPECT_TRUE(info->isDeleted() || !info->managedObjectContext());
        EXPECT_EQ(observer->events.events(), (QStringList{QStringLiteral("will ") + id, QStringLiteral("did ") + id}));
        EXPECT_TRUE(book.imports().allActiveImportBankServiceAccountInfos().isEmpty());
    });
}

TEST(ImportBankServiceAccountInfo, TheAccountReadsItsPaymentsThroughItsInformation)
{
    ImportStoreBook book;
    book.perform([&] {
        const auto card = book.primary(ORVCAccountClassCreditCard, "Card");
        // Before any information record exists for the card, the readers answer with no value
        // instead of failing.
        EXPECT_FALSE(nextPaymentDate(*card).has_value());
        EXPECT_FALSE(lastPaymentAmount(*card).has_value());
        // The account's unique id is the only link between the two: the readers below are given
        // just the card and find this record through it.
        const auto info = book.ofxInfo(card->uniqueId(), QStringLiteral("4111111111111111"));
        ASSERT_TRUE(info);
        ASSERT_TRUE(info->setNextPaymentDate(book.day("2024-05-20")));
        ASSERT_TRUE(info->setNextPaymentMinimum(bankInfoDecimal("35")));
        ASSERT_TRUE(info->setLastPaymentDate(book.day("2024-04-18")));
        ASSERT_TRUE(info->setLastPaymentAmount(bankInfoDecimal("120.25")));
        EXPECT_EQ(nextPaymentDate(*card), book.day("2024-05-20"));
        EXPECT_EQ(nextPaymentMinimum(*card), bankInfoDecimal("35"));
        EXPECT_EQ(lastPaymentDate(*card), book.day("2024-04-18"));
        EXPECT_EQ(lastPaymentAmount(*card), bankInfoDecimal("120.25"));
    });
}

// Walks through steps that log or fail, such as a double match, a refused insertion and deletions,
// then searches the whole log for the account and routing numbers.
TEST(ImportBankServiceAccountInfo, NoNumberReachesTheLog)
{
    // Declared outside the inner block so that it outlives the book and also captures what is
    // logged while the book is torn down.
    orvtest::LogCapture log;
    {
        ImportStoreBook book;
        book.perform([&] {
            const auto account = book.primary(ORVCAccountClassChecking, "Checking");
            book.lineItemWithSource(account, "2024-01-10", kORVCAccountingLineItemSourceOFX, QStringLiteral("T1"));
            const auto first = book.ofxInfo(account->uniqueId(), QStringLiteral("98765432101"));
            // A second record for the same account, there to provoke the message about more than
            // one match.
            const auto second = book.ofxInfo(account->uniqueId(), QStringLiteral("98765432102"));
            ASSERT_TRUE(first && second);
            EXPECT_TRUE(book.imports().importBankServiceInfoForPrimaryAccountID(account->uniqueId()));
            EXPECT_TRUE(book.imports().importBankServiceInfoForOFXAccountKind(1, 1, QStringLiteral("98765432101")));
            orv::Error error;
            // Reusing the first record's id forces the refusal, an error path that has both an
            // account number and a routing number at hand.
            EXPECT_FALSE(book.imports().insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
                account->uniqueId(), 1, QStringLiteral("98765432103"), QStringLiteral("021000021"), 1, QString(), QString(), QString(),
                QStringLiteral("src"), first->uniqueID(), &error));
            EXPECT_TRUE(book.imports().deleteImportBankServiceAccountInfo(first));
            ORVCAccountingContext& context = *book.context;
            // The second record is still attached at this point, so deleting the account is
            // covered with connection information present.
            EXPECT_TRUE(orvcDeletePrimaryAccount(context, account));
        });
    }
    // Proves that the capture was working; with an empty log the loop below would pass without
    // checking a line.
    EXPECT_TRUE(log.contains(QStringLiteral("We should have at most one match")));
    for (const QString& line : log.lines()) {
        // The first entry is the ten-digit beginning shared by the three account numbers above, so
        // one search covers them all.
        for (const char* secret : {"9876543210", "021000021"})
            EXPECT_FALSE(line.contains(QString::fromLatin1(secret))) << line.toStdString();
    }
}
