// The bill-payment session data: records and the selection, payee addresses by exact recipient,
// the pending ids with and without line items, the credentials by payment service, a record's
// display values over the household book, the result screens' values (which failures may be
// sent again), and the routes of the two payment tests (which account pays).
#include "app/OnlineBanking/PaymentTestBook.h"

#include "OnlineBanking/Presenters/ORVPaymentResultValues.h"
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"
#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

namespace {

// The defaults give a complete address. Callers pass an empty recipient or postal code to reach
// the cases where a part is missing.
std::shared_ptr<ORVCOFXPayeeAddress> paymentDataAddress(const QString& recipient, const QString& postalCode = QStringLiteral("62701"))
{
    auto address = std::make_shared<ORVCOFXPayeeAddress>();
    address->setRecipient(recipient);
    address->setStreet1(QStringLiteral("1 Main Street"));
    address->setCity(QStringLiteral("Springfield"));
    address->setState(QStringLiteral("IL"));
    address->setPostalCode(postalCode);
    return address;
}

// The records are compared as pointers, so two empty records still count as different ones.
TEST(PaymentSessionDataTests, RecordsAreAddedOnceAndRemovingTheSelectedOneClearsTheSelection)
{
    ORVMAssistantSession session{QUrl(), QUrl()};
    // The wrapper keeps its values in the session's data. That is why the tests can also look at
    // session.data() directly, which tells a key that is absent from a list that is empty.
    ORVPaymentSessionData data(session);
    const auto first = std::make_shared<ORVPaymentSessionRecord>();
    const auto second = std::make_shared<ORVPaymentSessionRecord>();
    // A null record must not even create the list's key. Payee addresses behave differently: there
    // the container is made before the entry is turned down.
    data.addPaymentSessionRecord(nullptr);
    EXPECT_FALSE(session.data().contains(ORVPaymentSessionKey::paymentSessionRecords)) << "nothing for no record";
    data.addPaymentSessionRecord(first);
    // Adding the same pointer again changes nothing, so three calls leave two records, in the
    // order they were first added.
    data.addPaymentSessionRecord(first);
    data.addPaymentSessionRecord(second);
    EXPECT_EQ(data.paymentSessionRecords(), (QList<ORVPaymentSessionRecordRef>{first, second}));

    data.setSelectedPaymentSessionRecord(second);
    data.removePaymentSessionRecord(first);
    EXPECT_EQ(data.selectedPaymentSessionRecord(), second) << "another record leaves the selection";
    // Removing the selected record must also drop the selection, or later steps would work on a
    // payment no longer in the list.
    data.removePaymentSessionRecord(second);
    EXPECT_FALSE(data.selectedPaymentSessionRecord());
    EXPECT_TRUE(data.paymentSessionRecords().isEmpty());

    data.addPaymentSessionRecord(first);
    data.setSelectedPaymentSessionRecord(first);
    // Clearing takes the key itself out of the session as well as the selection, so the session
    // looks as it did before the first record.
    data.removeAllPaymentSessionRecords();
    EXPECT_FALSE(data.selectedPaymentSessionRecord());
    EXPECT_FALSE(session.data().contains(ORVPaymentSessionKey::paymentSessionRecords));

    // A copy shares the objects but is another record.
    first->paymentAccountNumber = QStringLiteral("ACCT-1");
    first->payeeAddress = paymentDataAddress(QStringLiteral("Gas Co"));
    // The copy is shallow. Both records point to one address object, so a change made to that
    // object through either shows in both, while strings such as the account number are held
    // separately.
    const auto copied = first->copy();
    EXPECT_NE(copied, first);
    EXPECT_EQ(copied->payeeAddress, first->payeeAddress);
    EXPECT_EQ(copied->paymentAccountNumber, QStringLiteral("ACCT-1"));
}

TEST(PaymentSessionDataTests, PayeeAddressesAreKeptByTheirExactRecipient)
{
    ORVMAssistantSession session{QUrl(), QUrl()};
    ORVPaymentSessionData data(session);
    // An address is stored under its recipient, so one without a recipient has no key and is
    // dropped, though the dictionary already exists by then.
    data.addPaymentSessionPayeeAddress(paymentDataAddress(QString()));
    EXPECT_TRUE(session.data().contains(ORVPaymentSessionKey::paymentSessionPayeeAddresses)) << "the dictionary is made";
    EXPECT_TRUE(data.paymentSessionPayeeAddresses().isEmpty()) << "an address without recipient is not stored";

    // The two names differ only in case and must stay two entries; a lookup that ignored case
    // would return the wrong address for one of them.
    const auto upper = paymentDataAddress(QStringLiteral("Electric Co"));
    const auto lower = paymentDataAddress(QStringLiteral("electric co"));
    data.addPaymentSessionPayeeAddress(upper);
    data.addPaymentSessionPayeeAddress(lower);
    EXPECT_EQ(data.paymentSessionPayeeAddresses().size(), 2);
    EXPECT_EQ(data.payeeAddressForRecipient(QStringLiteral("Electric Co")), upper);
    EXPECT_EQ(data.payeeAddressForRecipient(QStringLiteral("electric co")), lower);
    // The other postal code makes this visibly a different address, and the pointer comparison
    // below proves that the new object took the place of the old one under the same name.
    const auto later = paymentDataAddress(QStringLiteral("Electric Co"), QStringLiteral("62702"));
    data.addPaymentSessionPayeeAddress(later);
    EXPECT_EQ(data.payeeAddressForRecipient(QStringLiteral("Electric Co")), later) << "a later address replaces the earlier";
    // Removal goes by the exact recipient too: of the two entries only the one spelled in lower
    // case goes.
    data.removePaymentSessionPayeeAddress(lower);
    EXPECT_EQ(data.paymentSessionPayeeAddresses().keys(), QStringList{QStringLiteral("Electric Co")});
    data.removeAllPaymentSessionPayeeAddresses();
    EXPECT_FALSE(session.data().contains(ORVPaymentSessionKey::paymentSessionPayeeAddresses));
}

// Two stores are kept in step here: a set of all pending payment ids, and a map from line item id
// to payment id for those that have a line item. Each removal has to update both.
TEST(PaymentSessionDataTests, PendingIdsWithAndWithoutLineItems)
{
    ORVMAssistantSession session{QUrl(), QUrl()};
    ORVPaymentSessionData data(session);
    // A line item id alone is not enough. Without a payment id neither store may change, or the
    // map would lead to an empty payment.
    data.addPendingPaymentId(QString(), QStringLiteral("L0"));
    EXPECT_TRUE(data.pendingPaymentIds().isEmpty()) << "no payment id adds nothing";
    EXPECT_TRUE(data.pendingPaymentIdsForLineItems().isEmpty());

    data.addPendingPaymentId(QStringLiteral("P1"), QStringLiteral("L1"));
    data.addPendingPaymentId(QStringLiteral("P2"));
    data.addPendingPaymentId(QStringLiteral("P3"), QStringLiteral("L3"));
    EXPECT_EQ(data.pendingPaymentIds(), (QSet<QString>{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
    EXPECT_EQ(data.pendingPaymentIdsForLineItems(),
              (QHash<QString, QString>{{QStringLiteral("L1"), QStringLiteral("P1")}, {QStringLiteral("L3"), QStringLiteral("P3")}}))
        << "an id without line item is in the set only";
    // Reads the raw value instead of going through the accessor, which fixes the stored form: a
    // map with the line item id as key and the payment id as a string.
    EXPECT_EQ(session.data().value(ORVPaymentSessionKey::pendingPaymentIdsForLineItems).toMap().value(QStringLiteral("L1")).toString(),
              QStringLiteral("P1"))
        << "stored as strings under the shared key";

    data.removePendingPaymentId(QStringLiteral("P2"));
    EXPECT_FALSE(data.pendingPaymentIds().contains(QStringLiteral("P2"))) << "gone from the set without a line item";
    // Removal by line item also takes the payment id out of the set. P2 is already gone, so
    // dropping P1 leaves only P3.
    data.removePendingPaymentIdForLineItem(QStringLiteral("L1"));
    EXPECT_EQ(data.pendingPaymentIds(), QSet<QString>{QStringLiteral("P3")});
    EXPECT_FALSE(data.pendingPaymentIdsForLineItems().contains(QStringLiteral("L1")));
    // Here only the payment id is given, so the map entry has to be found by its value: P3 leads
    // to the entry under L3.
    data.removePendingPaymentId(QStringLiteral("P3"));
    EXPECT_TRUE(data.pendingPaymentIdsForLineItems().isEmpty());
    data.addPendingPaymentId(QStringLiteral("P4"), QStringLiteral("L4"));
    data.removeAllPendingPaymentIds();
    EXPECT_TRUE(data.pendingPaymentIds().isEmpty());
    EXPECT_TRUE(data.pendingPaymentIdsForLineItems().isEmpty());
}

TEST(PaymentSessionDataTests, CredentialsAreKeptPerServiceOnlyInTheSession)
{
    ORVMAssistantSession session{QUrl(), QUrl()};
    ORVPaymentSessionData data(session);
    // Both have the same user name, so only the service id can keep them apart.
    const auto first = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("one"));
    const auto second = std::make_shared<ORVCOFXUserCredentials>(QStringLiteral("jdoe"), QStringLiteral("two"));
    data.setCredentialsForPaymentServiceId(first, QString());
    EXPECT_FALSE(session.data().contains(ORVPaymentSessionKey::paymentServiceCredentials)) << "no service, nothing kept";
    // A null service is accepted for both storing and reading, and simply yields no credentials.
    data.setCredentialsForPaymentService(first, nullptr);
    EXPECT_FALSE(data.credentialsForPaymentService(nullptr));
    data.setCredentialsForPaymentServiceId(first, QStringLiteral("S1"));
    data.setCredentialsForPaymentServiceId(second, QStringLiteral("S2"));
    EXPECT_EQ(data.credentialsForPaymentServiceId(QStringLiteral("S1")), first);
    EXPECT_EQ(data.credentialsForPaymentServiceId(QStringLiteral("S2")), second);
    // Storing null is how one service's credentials are removed. S2 is still there afterwards,
    // which gives removeAllCredentials below something to clear.
    data.setCredentialsForPaymentServiceId(nullptr, QStringLiteral("S1"));
    EXPECT_FALSE(data.credentialsForPaymentServiceId(QStringLiteral("S1"))) << "none removes them";
    data.removeAllCredentials();
    EXPECT_FALSE(data.credentialsForPaymentServiceId(QStringLiteral("S2")));
}

// Sets up the sample book with bill payments and one line item of the checking account for records
// to use. The session is bound to the book's accounting context, since the functions under test
// receive only the session.
class PaymentRecordValues : public testing::Test {
protected:
    void SetUp() override
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error));
        context = document.accountingEngine()->mainQueueContext();
        orvSetSessionAccountingContext(session, context);
        // Adds the stored payment P-paid to the payee Cable. The tests below look up both its
        // status and its payee's address, so the id and the name must stay as they are.
        ASSERT_TRUE(paymenttest::addPayments(*context, {{QStringLiteral("P-paid"), 2, -2, QStringLiteral("Cable"), "60.00"}}, true, &error))
            << error.localizedDescription().toStdString();
        context->performBlockAndWait([&] {
            // One service pays from the account, so that its name is the record's.
            const auto payments = paymentContextExtension(*context);
            // With a second service paying from checking, the name a record reports could be
            // either one's.
            for (const auto& service : payments->OFXPaymentServices())
                if (service->name() == QStringLiteral("Old Bank"))
                    payments->removeOFXPaymentServiceWithId(service->paymentServiceId());
            ASSERT_TRUE(context->commitChanges());
            const auto checking = paymenttest::findChecking(*context);
            // Keeps the first item that casts to a full line item; once it is found, the remaining
            // passes do nothing. If the account is missing, lineItem stays null and the assertion
            // after the block reports it.
            if (checking)
                for (const auto& item : checking->lineItems())
                    if (!lineItem)
                        lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(item);
        });
        ASSERT_TRUE(lineItem) << "a line item of the checking account";
    }

    // Members are destroyed in reverse order, so the line item, session and context are released
    // before the document they come from.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    ORVMAssistantSession session{QUrl(), QUrl()};
    std::shared_ptr<ORVCAccountingLineItem> lineItem;
};

TEST_F(PaymentRecordValues, AmountAndPayeeValuesOfARecord)
{
    ORVPaymentSessionRecord record;
    // An empty record has to answer each of these without a line item: the amount as an empty
    // optional and the texts as empty strings.
    EXPECT_FALSE(record.paymentAmount()) << "no line item, no amount";
    EXPECT_TRUE(record.paymentAmountString().isEmpty());
    EXPECT_TRUE(record.payeeName().isEmpty());
    // The record reads and changes objects of the accounting context, so the work runs inside its
    // block.
    context->performBlockAndWait([&] {
        record.paymentLineItem = lineItem;
        // The sign is turned both ways. A payment amount of 50 is stored on the line item as -50,
        // money leaving the account, and is read back as 50.
        ASSERT_TRUE(record.setPaymentAmount(orv::Decimal::fromString(QStringLiteral("50"))));
        EXPECT_EQ(lineItem->accountAmount(), orv::Decimal::fromString(QStringLiteral("-50"))) << "a payment of 50 draws 50";
        EXPECT_EQ(*record.paymentAmount(), orv::Decimal::fromString(QStringLiteral("50")));
        EXPECT_TRUE(record.paymentAmountString().contains(QStringLiteral("50.00"))) << record.paymentAmountString().toStdString();
        // The record holds no service itself; the name is reached through the account of its line
        // item.
        EXPECT_EQ(record.paymentServiceName(), QStringLiteral("First Bank Bill Pay"));

        // The listed payee's values, unless the record has an address of its own.
        record.payeeListId = QStringLiteral("list-1");
        EXPECT_EQ(record.payeeName(), QStringLiteral("Cable"));
        EXPECT_EQ(record.payeeAddress1String(), QStringLiteral("1 Main Street"));
        EXPECT_EQ(record.payeeAddress2String(), QStringLiteral("Springfield, IL 62701"));
        // The result is an optional list. An empty list means the payee is listed but has no
        // account numbers, and no value means it isn't listed. Comparing with an empty list would
        // fail on a missing value, so the two cases can't be confused.
        EXPECT_EQ(record.payeeAccountNumbers(), QStringList{}) << "listed, without account descriptors";
        // The record's own address wins although the list id is still set. City and state are
        // filled in, yet the missing postal code alone leaves the whole second line empty.
        record.payeeAddress = paymentDataAddress(QStringLiteral("Gas Co"), QString());
        EXPECT_EQ(record.payeeName(), QStringLiteral("Gas Co"));
        EXPECT_TRUE(record.payeeAddress2String().isEmpty()) << "no postal code, no second line";
        record.payeeListId.clear();
        EXPECT_FALSE(record.payeeAccountNumbers()) << "not listed";
    });
}

TEST_F(PaymentRecordValues, ResultTextsAndWhichFailuresMaySendAgain)
{
    ORVPaymentSessionData data(session);
    // Holds because no result contradicts it, so callers that need at least one payment must check
    // for that separately.
    EXPECT_TRUE(ORVPaymentResultValues::allScheduled(session)) << "no results count as all scheduled";
    const auto record = std::make_shared<ORVPaymentSessionRecord>();
    record->paymentLineItem = lineItem;

    auto scheduled = std::make_shared<ORVPaymentResult>();
    // The id leads to the payment stored in SetUp, and the text comes from that payment, not from
    // the result object.
    scheduled->paymentId = QStringLiteral("P-paid");
    scheduled->paymentRecord = record;
    EXPECT_EQ(ORVPaymentResultValues::statusString(session, *scheduled), QStringLiteral("Paid")) << "the stored payment's status";

    // Has neither a payment id nor an error. The service to contact is found through the record's
    // line item; the next result has no record, so its text falls back to "your bank".
    auto unanswered = std::make_shared<ORVPaymentResult>();
    unanswered->paymentRecord = record;
    EXPECT_TRUE(ORVPaymentResultValues::statusString(session, *unanswered)
                    .endsWith(QStringLiteral("Please contact First Bank Bill Pay for more details.")));
    auto withoutAccount = std::make_shared<ORVPaymentResult>();
    EXPECT_TRUE(ORVPaymentResultValues::statusString(session, *withoutAccount)
                    .endsWith(QStringLiteral("Please contact your bank for more details.")));

    // The flag answers whether the bank can be holding a payment after this error. It is true only
    // when the bank answered with a refusal or the user cancelled. After a lost connection, a
    // timeout or a missing confirmation the request may have arrived, so sending again could pay
    // twice.
    const struct {
        const char* what;
        orv::Error error;
        bool leavesNoPayment;
    } failures[] = {
        {"the bank's refusal", orv::Error::make(ORVCOFXServiceErrorDomain, 2000, QStringLiteral("Refused")), true},
        {"a declined prompt", orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError), true},
        {"no confirmation", orv::Error::make(ORVSOFXPaymentErrorDomain, 2, QStringLiteral("The bank did not confirm the payment.")), false},
        {"a lost connection", orv::Error(orv::NSURLErrorDomain, -1005), false},
        {"a timeout", orv::Error(orv::NSURLErrorDomain, -1001), false},
    };
    for (const auto& c : failures)
        EXPECT_EQ(ORVPaymentResultValues::failureLeavesNoPayment(c.error), c.leavesNoPayment) << c.what;

    auto unconfirmed = std::make_shared<ORVPaymentResult>();
    unconfirmed->paymentRecord = record;
    // The table is also used by index: entry 2 is the missing confirmation and entry 0 the
    // refusal. Reordering its rows changes what the rest of this test checks.
    unconfirmed->paymentError = failures[2].error;
    data.addPaymentSessionResult(scheduled);
    data.addPaymentSessionResult(unconfirmed);
    EXPECT_FALSE(ORVPaymentResultValues::allScheduled(session));
    EXPECT_FALSE(ORVPaymentResultValues::canTryAgain(session)) << "an unknown outcome is not sent again";
    EXPECT_TRUE(
        ORVPaymentResultValues::statusString(session, *unconfirmed).contains(QStringLiteral("The bank may have received this payment.")));

    auto refused = std::make_shared<ORVPaymentResult>();
    refused->paymentRecord = record;
    refused->paymentError = failures[0].error;
    // One refused payment is enough to offer another try, even with the unconfirmed one still
    // among the results.
    data.addPaymentSessionResult(refused);
    EXPECT_TRUE(ORVPaymentResultValues::canTryAgain(session));
    // A refusal shows the bank's own message unchanged, with no advice to contact anyone.
    EXPECT_EQ(ORVPaymentResultValues::statusString(session, *refused), QStringLiteral("Refused"));
    // Rows follow the order in which results were added: scheduled, unconfirmed, refused. Only the
    // scheduled one is checked to have a processing date.
    const QList<ORVPaymentResultRow> rows = ORVPaymentResultValues::rows(session);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].scheduled);
    EXPECT_FALSE(rows[0].processingDateText.isEmpty()) << "the bank's due date";
    EXPECT_FALSE(rows[1].scheduled);
    EXPECT_TRUE(rows[1].processingDateText.isEmpty());
}

class PaymentRoutes : public PaymentRecordValues {
protected:
    // Returns null for an unknown name, and the callers below use the result at once, so pass only
    // names that the sample book has.
    std::shared_ptr<ORVCAccountingPrimaryAccount> account(const QString& name)
    {
        for (const auto& each : context->orderedActiveSourceAccounts())
            if (each->name() == name)
                return each;
        return nullptr;
    }
    // The book's service pays from checking with that status; savings pays with its own status
    // (none: savings cannot pay bills).
    void payWith(qint64 checkingStatus, std::optional<qint64> savingsStatus = std::nullopt, bool serviceActive = true)
    {
        context->performBlockAndWait([&] {
            const auto payments = paymentContextExtension(*context);
            // SetUp left the service to be used here in first place. On an empty list value(0)
            // gives null rather than failing, and the assertion catches that.
            const auto service = payments->OFXPaymentServices().value(0);
            ASSERT_TRUE(service);
            service->setServiceActive(serviceActive);
            payments->paymentAccountInfoForPrimaryAccountId(account(apptest::SampleBook::checking)->uniqueId())
                ->setPaymentAccountStatus(checkingStatus);
            const QString savingsID = account(apptest::SampleBook::savings)->uniqueId();
            // With no savings status the savings account is left as it is. An info made by an
            // earlier call in the same test therefore stays, with its old status.
            if (savingsStatus) {
                // A second call in the same test finds the info made by the first and only changes
                // its status, so savings never gets two entries.
                auto info = payments->paymentAccountInfoForPrimaryAccountId(savingsID);
                if (!info)
                    info = service->insertNewOFXPaymentAccountInfoWithAccountId(savingsID, QStringLiteral("SAVINGS"), QStringLiteral("555"),
                                                                                QStringLiteral("021000021"), {}, {});
                info->setPaymentAccountStatus(*savingsStatus);
            }
        });
    }
    QString checkingID() { return account(apptest::SampleBook::checking)->uniqueId(); }
    QString savingsID() { return account(apptest::SampleBook::savings)->uniqueId(); }
};

TEST_F(PaymentRoutes, ANewPaymentGoesToTheDetailsOnlyWithAChosenOrOnlyActiveAccount)
{
    ORVPaymentSessionData data(session);
    // The rows share one book and run in order. Those without a savings status come before savings
    // is first set up, except the last, where the inactive service decides the route. A new row
    // without savings belongs near the top. chosenIsChecking counts only for the collect-info
    // route.
    const struct {
        const char* what;
        qint64 checking;
        std::optional<qint64> savings;
        bool active;
        bool chooseSavings;
        const char* route;
        bool chosenIsChecking;
    } cases[] = {
        {"one active account", 1, std::nullopt, true, false, "collect-info", true},
        {"one available account", 2, std::nullopt, true, false, "change-account", false},
        {"two active, none chosen", 1, 1, true, false, "change-account", false},
        {"two active, savings chosen", 1, 1, true, true, "collect-info", false},
        {"the chosen one pending: cleared, the only other active", 1, 3, true, true, "collect-info", true},
        {"no active service", 1, std::nullopt, false, false, "present-no-accounts", false},
    };
    for (const auto& c : cases) {
        payWith(c.checking, c.savings, c.active);
        // The call under test writes the selection, so each row sets it again; otherwise the
        // account chosen in one row would carry over to the next.
        data.setSelectedPaymentAccountID(c.chooseSavings ? savingsID() : QString());
        // The function returns the route and also settles the account. In the first row nothing is
        // chosen and checking becomes the selection, being the only active one. In the fifth,
        // savings is chosen but has status 3, so the choice is dropped and checking takes its
        // place.
        EXPECT_EQ(ORVPaymentSubmission::testPaymentsEnabled(session), QString::fromLatin1(c.route)) << c.what;
        if (QString::fromLatin1(c.route) == QStringLiteral("collect-info")) {
            EXPECT_EQ(data.selectedPaymentAccountID(), c.chosenIsChecking ? checkingID() : savingsID()) << c.what;
        } else if (QString::fromLatin1(c.route) == QStringLiteral("change-account")) {
            // When the user still has to choose, no account may be left selected, not even one
            // that is available but not active.
            EXPECT_TRUE(data.selectedPaymentAccountID().isEmpty()) << c.what;
        }
    }
}

TEST_F(PaymentRoutes, LineItemsOfAnAccountWithoutBillPaymentAreSetApart)
{
    // Savings gets no payment info in this test, which is what makes its line item unpayable.
    payWith(1);
    ORVPaymentSessionData data(session);
    std::shared_ptr<ORVCAccountingLineItem> first, savingsItem, last;
    context->performBlockAndWait([&] {
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(),
                                                                                    *context->managedObjectContext());
        // Makes a withdrawal of 5 and returns the line item on the named account, the side that
        // would be paid from.
        const auto make = [&](const QString& name) {
            return ORVCAccountingTransaction::insertNewTransactionType(type, account(name), paymenttest::now, orv::Decimal(-5),
                                                                       context->managedObjectContext());
        };
        first = make(apptest::SampleBook::checking);
        savingsItem = make(apptest::SampleBook::savings);
        last = make(apptest::SampleBook::checking);
    });
    ASSERT_TRUE(first && savingsItem && last);
    // The unpayable item stands between two payable ones, so the check below also shows that
    // taking it out keeps the order of the rest.
    data.setSelectedPaymentLineItems({first, savingsItem, last});
    // The call sorts the selection as it decides: {first, savingsItem, last} becomes {first,
    // last}, and savingsItem moves to the invalid list, which is what the warning is about.
    EXPECT_EQ(ORVPaymentSubmission::testPaymentsEnabledForSelectedLineItems(session), QStringLiteral("present-warning"));
    EXPECT_EQ(data.selectedPaymentLineItems(), (QList<std::shared_ptr<ORVCAccountingLineItem>>{first, last})) << "in order";
    EXPECT_EQ(data.selectedInvalidPaymentLineItems(), QList<std::shared_ptr<ORVCAccountingLineItem>>{savingsItem});
    // Calling again with the reduced selection finds nothing to set apart, so the route goes on
    // and the invalid list from the first call is emptied.
    EXPECT_EQ(ORVPaymentSubmission::testPaymentsEnabledForSelectedLineItems(session), QStringLiteral("continue")) << "all payable now";
    EXPECT_TRUE(data.selectedInvalidPaymentLineItems().isEmpty());

    // Without an active service no account can pay. The route changes, but the two selected items
    // stay in place and aren't moved to the invalid list.
    payWith(1, std::nullopt, false);
    EXPECT_EQ(ORVPaymentSubmission::testPaymentsEnabledForSelectedLineItems(session), QStringLiteral("present-no-accounts"));
    EXPECT_EQ(data.selectedPaymentLineItems().size(), 2) << "nothing else changes";
}

} // namespace
