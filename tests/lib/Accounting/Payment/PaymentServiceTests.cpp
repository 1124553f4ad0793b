/*
 * Tests a payment service and the accounts, payments, schedules and payees that belong to it.
 * Objects are inserted through a service and then looked up or removed, either through a service,
 * which must see its own objects alone, or through the book's payment extension, which searches
 * without regard to the service. Other tests read raw stored values by key to check what the typed
 * getters and setters write. The remaining ones cover the clean-up of line item sources when a
 * payment account is removed, and an account link that is derived from an id. Each test builds its
 * own book, so nothing carries over between them.
 */
#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingPaymentNumberCodec.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "platform/KeyValueObserving.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using paymentstoretest::PaymentStoreBook;

namespace {

// Records notifications in order of arrival; the change details are ignored, since the tests read
// the new value from the object itself.
class PaymentServiceRecorder : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        keyPaths.append(keyPath);
    }
    QStringList keyPaths;
};

// Answers -1 when the lookup gives no list at all, so that a failed lookup is not mistaken for an
// account with 0 sources.
qsizetype paymentServiceSourceCount(const ORVCAccountingPrimaryAccount& account, const QString& type)
{
    const auto sources = lineItemSourcesForType(account, type, std::nullopt);
    return sources ? sources->size() : -1;
}

} // namespace

TEST(PaymentService, NumbersAreStoredThroughTheSharedCodec)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto account = service->insertNewOFXPaymentAccountInfoWithAccountId(
            QStringLiteral("A1"), QStringLiteral("CHECKING"), QStringLiteral("123456"), QStringLiteral("021000021"), QString(), QString());
        ASSERT_TRUE(account);
        // A 6-digit account number is shorter than a cipher block: stored as it is.
        EXPECT_EQ(account->valueForKey(QStringLiteral("pAccountNumberData")).toByteArray(), QByteArray("123456"));
        // A 9-digit routing number: 8 enciphered bytes and the ninth digit.
        const QByteArray routing = account->valueForKey(QStringLiteral("pAccountRoutingNumberData")).toByteArray();
        // The size is asserted first because the next checks split the value into 8 bytes and 1
        // byte.
        ASSERT_EQ(routing.size(), 9);
        EXPECT_NE(routing.left(8), QByteArray("02100002"));
        EXPECT_EQ(routing.right(1), QByteArray("1"));
        // Comparing with the codec's own output ties the stored form to the codec, so both sides
        // must change together.
        EXPECT_EQ(routing, ORVCAccountingPaymentNumberCodec::encipheredNumber(QStringLiteral("021000021")));
        // The getters give back the plain digits, for the short number stored as it is as well as
        // for the enciphered one.
        EXPECT_EQ(account->bankAccountNumber(), QStringLiteral("123456"));
        EXPECT_EQ(account->bankRoutingNumber(), QStringLiteral("021000021"));
        EXPECT_EQ(account->bankAccountType(), QStringLiteral("CHECKING"));
        EXPECT_EQ(account->paymentAccountStatus(), 0);
        EXPECT_EQ(account->paymentService(), service);

        // A null number removes the stored value instead of storing empty bytes: the key then
        // holds an invalid variant, and the getter answers a null string, not merely an empty one.
        account->setBankAccountNumber(QString());
        EXPECT_FALSE(account->valueForKey(QStringLiteral("pAccountNumberData")).isValid());
        EXPECT_TRUE(account->bankAccountNumber().isNull());
    });
}

TEST(PaymentService, TheLookupByNumbersNeedsBothToMatch)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        auto add = [&](const char* id, const char* number, const char* routing) {
            return service->insertNewOFXPaymentAccountInfoWithAccountId(QString::fromLatin1(id), QStringLiteral("CHECKING"),
                                                                        QString::fromLatin1(number), QString::fromLatin1(routing),
                                                                        QString(), QString());
        };
        // A1 and A2 share the account number and differ in routing, so a lookup by number alone
        // would confuse them. A3 and A4 agree in both, which leaves the fetch order to decide.
        const auto first = add("A1", "111222333444", "021000021");
        add("A2", "111222333444", "011000015");
        const auto twin = add("A3", "555", "021000021");
        add("A4", "555", "021000021");
        struct Case {
            const char* number;
            const char* routing;
            // The text starting with "first" is no id but a marker: the loop below then works out
            // the expected account from the fetch.
            QString expectedId; // null: none
        };
        const QList<Case> cases = {
            {"111222333444", "021000021", QStringLiteral("A1")},
            {"111222333444", "011000015", QStringLiteral("A2")},
            {"111222333444", "999999999", QString()},
            {"111222333445", "021000021", QString()},
            {"555", "021000021", QStringLiteral("first of the fetch")},
        };
        // Fetched once, after all four accounts are in, as the reference order for the case with
        // two equal accounts.
        const auto all = ORVCAccountingOFXPaymentAccountInfo::fetchPaymentAccountInfos(*book.moc());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.number);
            const auto found =
                book.payments().paymentAccountInfoForBankAccountNumber(QString::fromLatin1(c.number), QString::fromLatin1(c.routing));
            // Tests for null, not for empty: the cases that expect no account use a default
            // QString, which is null.
            if (c.expectedId.isNull()) {
                EXPECT_FALSE(found);
            } else if (c.expectedId.startsWith(u"first")) {
                // Of two equal accounts, the first in fetch order.
                ORVCAccountingOFXPaymentAccountInfoRef expected;
                // Comparing the number is enough here, since both accounts with 555 also have the
                // same routing number.
                for (const auto& account : all)
                    if (!expected && account->bankAccountNumber() == u"555")
                        expected = account;
                EXPECT_EQ(found, expected);
            } else {
                ASSERT_TRUE(found);
                EXPECT_EQ(found->primaryAccountId(), c.expectedId);
            }
        }
        EXPECT_TRUE(first && twin);
    });
}

// The objects are made at one service and asked for through both. The misses at the wrong service
// mean something only because the same ids are found at the right one.
TEST(PaymentService, PerServiceLookupsNeverAnswerAnotherServicesObject)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto mine = book.service(QStringLiteral("Mine"), QStringLiteral("s1"));
        const auto other = book.service(QStringLiteral("Other"), QStringLiteral("s2"));
        const auto otherAccount = other->insertNewOFXPaymentAccountInfoWithAccountId(
            QStringLiteral("A2"), QStringLiteral("SAVINGS"), QStringLiteral("9"), QStringLiteral("9"), QString(), QString());
        ASSERT_TRUE(other->insertNewOFXPaymentWithId(QStringLiteral("P1"), otherAccount));
        ASSERT_TRUE(other->insertNewOFXPaymentScheduleWithId(QStringLiteral("S1"), otherAccount));
        // The payee is inserted by entity name and linked to its service afterwards, unlike the
        // account, payment and schedule, which the service inserts itself.
        auto otherPayee = std::dynamic_pointer_cast<ORVCAccountingOFXPayee>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingOFXPayee::EntityName, book.moc()));
        ASSERT_TRUE(otherPayee);
        otherPayee->setPayeeListId(QStringLiteral("L1"));
        EXPECT_TRUE(otherPayee->setPaymentService(other));

        EXPECT_FALSE(mine->paymentForPaymentId(QStringLiteral("P1")));
        EXPECT_FALSE(mine->paymentScheduleForPaymentScheduleId(QStringLiteral("S1")));
        EXPECT_FALSE(mine->payeeForPayeeListId(QStringLiteral("L1")));
        EXPECT_TRUE(other->paymentForPaymentId(QStringLiteral("P1")));
        EXPECT_TRUE(other->paymentScheduleForPaymentScheduleId(QStringLiteral("S1")));
        EXPECT_EQ(other->payeeForPayeeListId(QStringLiteral("L1")), otherPayee);
        // An empty id finds nothing, also where an object has none.
        ASSERT_TRUE(other->insertNewOFXPaymentWithId(QString(), otherAccount));
        // The payment just inserted has a null id, so a plain comparison of ids would match it;
        // the lookup has to turn an empty id away.
        EXPECT_FALSE(other->paymentForPaymentId(QString()));

        // Removing through the wrong service leaves the object.
        mine->removeOFXPaymentForId(QStringLiteral("P1"));
        mine->removeOFXPaymentScheduleForId(QStringLiteral("S1"));
        mine->removeOFXPaymentAccountInfoForAccountId(QStringLiteral("A2"));
        EXPECT_TRUE(other->paymentForPaymentId(QStringLiteral("P1")));
        EXPECT_TRUE(other->paymentScheduleForPaymentScheduleId(QStringLiteral("S1")));
        EXPECT_EQ(other->paymentAccounts().size(), 1);

        other->removeOFXPaymentForId(QStringLiteral("P1"));
        other->removeOFXPaymentScheduleForId(QStringLiteral("S1"));
        // The removals are processed before the check, and the lookups that follow search the
        // whole context, so they also show that the objects were not just unlinked from their
        // service.
        book.moc()->processPendingChanges();
        EXPECT_FALSE(book.payments().paymentForPaymentId(QStringLiteral("P1")));
        EXPECT_FALSE(book.payments().paymentScheduleForPaymentScheduleId(QStringLiteral("S1")));
        // The account, the payee and the payment without an id are still there, and the context
        // must save with them.
        EXPECT_TRUE(book.moc()->save());
    });
}

// Uses two register accounts with the same sources. One has its payment account at a different
// service than the one asked to remove it, the other is deleted before the removal; together they
// show that the two halves of the removal do not depend on each other.
TEST(PaymentService, RemovingAPaymentAccountTakesTheRegisterAccountsPaymentSourcesFirst)
{
    PaymentStoreBook book;
    std::shared_ptr<ORVCAccountingPrimaryAccount> kept;
    std::shared_ptr<ORVCAccountingPrimaryAccount> gone;
    book.perform([&] {
        kept = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassChecking, "Kept"));
        gone = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassChecking, "Gone"));
        ASSERT_TRUE(kept && gone);
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto other = book.service(QStringLiteral("Other"), QStringLiteral("s2"));
        // Each account gets one line item of -10 with one source of type ofxpayment and one of
        // type ofx, so both counts start at 1. The second type is there to show that the removal
        // picks by type.
        for (const auto& account : {kept, gone}) {
            orv::Error error;
            auto lineItem = insertNewTransactionOfType(*account, nullptr, book.day("2026-03-01"), orv::Decimal(-10), &error);
            ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
            ASSERT_TRUE(lineItem->insertNewSourceForType(QStringLiteral("ofxpayment"), QStringLiteral("P1"), book.day("2026-03-01"),
                                                         orv::Decimal(-10), QString(), 1, true));
            ASSERT_TRUE(lineItem->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("F1"), book.day("2026-03-01"),
                                                         orv::Decimal(-10), QString(), 1, true));
        }
        // The register account is there, its payment account is at another service: only the
        // account's payment sources go.
        ASSERT_TRUE(other->insertNewOFXPaymentAccountInfoWithAccountId(kept->uniqueId(), QStringLiteral("CHECKING"), QStringLiteral("1"),
                                                                       QStringLiteral("2"), QString(), QString()));
        // This service has no payment account with the id, yet the call still clears the payment
        // sources of the register account. The payment account at the other service must stay.
        service->removeOFXPaymentAccountInfoForAccountId(kept->uniqueId());
        EXPECT_EQ(paymentServiceSourceCount(*kept, QStringLiteral("ofxpayment")), 0);
        EXPECT_EQ(paymentServiceSourceCount(*kept, QStringLiteral("ofx")), 1);
        EXPECT_EQ(other->paymentAccounts().size(), 1);
        // The second register account has the same source id P1 and keeps its source: the clean-up
        // goes by account, not by source id alone.
        EXPECT_EQ(paymentServiceSourceCount(*gone, QStringLiteral("ofxpayment")), 1);

        // The register account is gone: the payment account still goes.
        const QString goneId = gone->uniqueId();
        ASSERT_TRUE(service->insertNewOFXPaymentAccountInfoWithAccountId(goneId, QStringLiteral("CHECKING"), QStringLiteral("1"),
                                                                         QStringLiteral("2"), QString(), QString()));
        book.moc()->deleteObject(gone);
        // Processing the delete first makes sure that the removal below runs when the register
        // account no longer exists.
        book.moc()->processPendingChanges();
        service->removeOFXPaymentAccountInfoForAccountId(goneId);
        book.moc()->processPendingChanges();
        EXPECT_TRUE(service->paymentAccounts().isEmpty());
        // Asks the whole context as well, since an account that had merely lost its service would
        // also leave the service's list empty.
        EXPECT_FALSE(book.payments().paymentAccountInfoForPrimaryAccountId(goneId));
    });
}

// The payment account stores an id, and primaryAccount is looked up from it. Both the setter and
// the undo must therefore move the link and announce it to observers.
TEST(PaymentService, ThePrimaryAccountFollowsItsIdThroughUndo)
{
    PaymentStoreBook book;
    std::shared_ptr<ORVCAccountingPrimaryAccount> first;
    std::shared_ptr<ORVCAccountingPrimaryAccount> second;
    book.perform([&] {
        first = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassChecking, "First"));
        second = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassSavings, "Second"));
    });
    // Asserted outside the block on purpose: here a failure ends the whole test, whereas inside
    // the block it would let the next block run with null accounts.
    ASSERT_TRUE(first && second);
    ORVCAccountingOFXPaymentAccountInfoRef account;
    PaymentServiceRecorder recorder;
    auto undo = std::make_shared<orv::UndoManager>();
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        account = service->insertNewOFXPaymentAccountInfoWithAccountId(first->uniqueId(), QStringLiteral("CHECKING"), QStringLiteral("1"),
                                                                       QStringLiteral("2"), QString(), QString());
        ASSERT_TRUE(account);
        orv::Error error;
        // With the first id committed before the observer and the undo manager come in, the later
        // undo has just the change to the second account to take back.
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_EQ(account->primaryAccount(), first);
        account->addObserver(&recorder, QStringLiteral("primaryAccount"));
        book.moc()->setUndoManager(undo);
    });
    book.perform([&] {
        account->setPrimaryAccountId(second->uniqueId());
        // One change of the id gives exactly one notification, under the name of the derived key
        // and not that of the id.
        EXPECT_EQ(recorder.keyPaths, QStringList{QStringLiteral("primaryAccount")});
        EXPECT_EQ(account->primaryAccount(), second);
    });
    book.perform([&] { book.moc()->undo(); });
    book.perform([&] {
        EXPECT_EQ(account->primaryAccountId(), first->uniqueId());
        // The undo adds one more notification to the one from the setter, which makes 2.
        EXPECT_EQ(recorder.keyPaths.size(), 2);
        EXPECT_EQ(account->primaryAccount(), first);
        // The observer goes before the recorder leaves scope, as the payment account and the book
        // are destroyed after it.
        account->removeObserver(&recorder, QStringLiteral("primaryAccount"));
        book.moc()->setUndoManager(nullptr);
    });
}

// Checks what a new service answers before anything is set, then that written values come back.
// The URL gets the closest look because its stored text and its typed value can differ.
TEST(PaymentService, PlainPropertiesReadWhatTheyStore)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        EXPECT_FALSE(service->serviceActive());
        EXPECT_EQ(service->minimumCheckProcessingDays(), 0);
        EXPECT_EQ(service->syncMode(), 0);
        EXPECT_TRUE(service->url().isEmpty());
        // The space is stored as %20, so the stored text is the encoded form, and reading it back
        // gives a URL equal to the encoded one.
        service->setUrl(QUrl(QStringLiteral("https://ofx.example.test/bill pay")));
        EXPECT_EQ(service->valueForKey(QStringLiteral("pURL")).toString(), QStringLiteral("https://ofx.example.test/bill%20pay"));
        EXPECT_EQ(service->url(), QUrl(QStringLiteral("https://ofx.example.test/bill%20pay")));
        // Writing by key takes any text, so a malformed value can end up in the store. The getter
        // must then answer an empty URL.
        EXPECT_TRUE(service->setValueForKey(QStringLiteral("http://[not a url"), QStringLiteral("pURL")));
        EXPECT_TRUE(service->url().isEmpty());
        // An empty URL clears the stored value, so the key holds an invalid variant and not an
        // empty string.
        service->setUrl(QUrl());
        EXPECT_FALSE(service->valueForKey(QStringLiteral("pURL")).isValid());
        service->setServiceActive(true);
        service->setSyncMode(1);
        service->setWithdrawalDaysOffset(2);
        service->setCanAddPayees(true);
        service->setPayeeSyncToken(QStringLiteral("T9"));
        EXPECT_TRUE(service->serviceActive());
        EXPECT_EQ(service->syncMode(), 1);
        EXPECT_EQ(service->withdrawalDaysOffset(), 2);
        EXPECT_TRUE(service->canAddPayees());
        EXPECT_EQ(service->payeeSyncToken(), QStringLiteral("T9"));
    });
}
