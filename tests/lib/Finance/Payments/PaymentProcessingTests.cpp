// Folding bill-payment answers into the model, with answers built as object graphs: one table per
// kind of answer (payee list, payments, payment models), plus the step tables.

#include "Finance/Payments/ORVCAccountingPaymentContextExtension_ORVSPayment.h"
#include "lib/Finance/Support/PaymentDocument.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace orvtest;

// The ids come back sorted, so a case can compare them with a literal list without relying on the
// order in which the payee hands out its descriptors.
QStringList paymentProcessingAccountIds(const ORVCAccountingOFXPayeeRef& payee)
{
    QStringList ids;
    for (const auto& descriptor : payee->payeeAccountDescriptors())
        ids.append(descriptor->accountId());
    ids.sort();
    return ids;
}

// The document every case starts from: one service ("S", token "OLD") with the payee "L1" named
// "Gas Co", a paying account with tokens "OLD", and a register payment "P1" on 1 May.
struct PaymentProcessingWorld {
    // The document is declared first because members are destroyed in reverse order: the
    // references below are released before the document they were taken from.
    PaymentDocument document;
    ORVCAccountingOFXPaymentServiceRef service;
    ORVCAccountingOFXPaymentAccountInfoRef account;
    std::shared_ptr<ORVCAccountingPrimaryAccount> checking;
    // The register side of payment P1. Holding a shared pointer keeps the object alive after the
    // fold has deleted it from the register, so a case can still ask it for its transaction.
    std::shared_ptr<ORVCAccountingLineItem> paid;
    ORVCAccountingOFXPayeeRef gas;

    PaymentProcessingWorld()
    {
        // The objects are made in dependency order inside one perform block: the paying account
        // needs the service and the bank account, and the payee needs the service.
        document.perform([&] {
            checking = document.bankAccount(QStringLiteral("Checking"));
            service = document.service(QStringLiteral("Bank"), QStringLiteral("1001"));
            account = document.paymentAccount(service, checking);
            // Three separate tokens start at "OLD": the payee token lives on the service, the
            // payment and schedule tokens on the paying account. That lets a case tell a kept
            // token ("OLD") from a stored one ("NEW") and from a cleared one.
            service->setPayeeSyncToken(QStringLiteral("OLD"));
            account->setPaymentSyncToken(QStringLiteral("OLD"));
            account->setPaymentScheduleSyncToken(QStringLiteral("OLD"));
            gas = document.payee(service, QStringLiteral("L1"), QStringLiteral("Gas Co"));
            // The date of 1 May differs from the other dates the cases use (3, 8 and 10 May), so a
            // moved transaction can be traced to the date that moved it.
            paid = document.paidLineItem(checking, QStringLiteral("P1"), paymentDay(2024, 5, 1));
        });
    }
    ORVCAccountingPaymentContextExtension& payments() { return document.payments(); }
};

// ---- Payee list ----

struct PayeeCase {
    const char* name;
    // May be left empty; the test calls it only when it is set.
    std::function<void(PaymentProcessingWorld&)> setup;
    // A function and not a finished answer, so the object graph is built when the case runs and
    // not while the static table is initialised.
    std::function<ORVCOFXPayeeSyncResponseRef()> answer;
    bool succeeds;
    // Zero stands for no error, which is how the test reads an error object that was not filled
    // in.
    qint64 errorCode;
    // A QString() here also matches an empty token, since QString equality does not tell null from
    // empty.
    QString tokenAfter;
    // May be empty, as the test looks before calling it. It receives the error as well, so that a
    // row can look at the failed items the error carries.
    std::function<void(PaymentProcessingWorld&, const orv::Error&)> check;
};

// Failures name the case.
void PrintTo(const PayeeCase& row, std::ostream* out)
{
    *out << row.name;
}

// The fixture holds no state; the test body makes a new world for the row it runs, so no row sees
// the changes of another.
class PayeeProcessingTest : public testing::TestWithParam<PayeeCase> {};

// Runs one row: prepare the world, fold the answer, then compare result, error code and stored
// token before the row's own check. All of it happens inside one perform block, so the checks read
// the model in the same block that changed it.
TEST_P(PayeeProcessingTest, FoldsThePayeeList)
{
    const PayeeCase& row = GetParam();
    PaymentProcessingWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        // A failed ASSERT inside setup or check returns from that lambda alone, and the test body
        // goes on with the lines after it.
        if (row.setup)
            row.setup(world);
        orv::Error error;
        // The temporary reference returned by answer() lives until the end of this full
        // expression, which keeps the dereferenced answer valid for the whole call.
        const bool ok = processPayeeSyncResponse(world.payments(), *row.answer(), world.service, &error);
        EXPECT_EQ(ok, row.succeeds) << error.debugDescription().toStdString();
        EXPECT_EQ(error ? error.code() : 0, row.errorCode);
        // Compared for failing rows too, because the two kinds of failure treat the token
        // differently: failed items still store the new one, an insertion failure leaves the old
        // one.
        EXPECT_EQ(world.service->payeeSyncToken(), row.tokenAfter);
        if (row.check)
            row.check(world, error);
    });
}

// Columns follow PayeeCase: name, setup, answer, success, error code, token afterwards, check. The
// rows separate an item the server refused, which is collected while the walk goes on, from an
// item that cannot be inserted, which ends the walk.
const PayeeCase payeeCases[] = {
    {"TokenMinusOneKeepsTheStoredToken",
     {},
     [] { return syncResponse<ORVCOFXPayeeSyncResponse>(QStringLiteral("-1"), {}); },
     true,
     0,
     QStringLiteral("OLD"),
     {}},
    {"NoTokenClearsIt", {}, [] { return syncResponse<ORVCOFXPayeeSyncResponse>(QString(), {}); }, true, 0, QString(), {}},
    {"ANewTokenIsStored",
     {},
     [] { return syncResponse<ORVCOFXPayeeSyncResponse>(QStringLiteral("NEW"), {}); },
     true,
     0,
     QStringLiteral("NEW"),
     {}},
    {"FailedItemsAreListedAndTheOthersApplied",
     {},
     [] {
         // L2 and L4 carry the non-zero statuses 10500 and 2000 and the transaction ids "A" and
         // "B"; L3 between them is given no status. L3 has to be applied although a failure
         // precedes it, which shows that the walk continues.
         return syncResponse<ORVCOFXPayeeSyncResponse>(
             QStringLiteral("NEW"),
             {payeeTransaction(ofxPayee<ORVCOFXAddedPayee>(QStringLiteral("L2"), QStringLiteral("Water")), 10500, "A"),
              payeeTransaction(ofxPayee<ORVCOFXAddedPayee>(QStringLiteral("L3"), QStringLiteral("Power"))),
              payeeTransaction(ofxPayee<ORVCOFXAddedPayee>(QStringLiteral("L4"), QStringLiteral("Phone")), 2000, "B")});
     },
     false,
     ORVSOFXPaymentErrorItemsFailed,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world, const orv::Error& error) {
         // The error carries the refused transactions themselves, in the order of the answer, so a
         // caller can tell which requests failed.
         const auto failed = orvsPaymentErrorUnderlyingObjects(error);
         // Has to be an ASSERT: the lines below index the list, and a shorter one would be read
         // past its end.
         ASSERT_EQ(failed.size(), 2);
         EXPECT_EQ(failed[0]->transactionId(), QStringLiteral("A"));
         EXPECT_EQ(failed[1]->transactionId(), QStringLiteral("B"));
         EXPECT_FALSE(world.payments().payeeForPayeeListId(QStringLiteral("L2")));
         ASSERT_TRUE(world.payments().payeeForPayeeListId(QStringLiteral("L3")));
         EXPECT_EQ(world.payments().payeeForPayeeListId(QStringLiteral("L3"))->payeeInfo()->name(), QStringLiteral("Power"));
         EXPECT_FALSE(world.payments().payeeForPayeeListId(QStringLiteral("L4")));
     }},
    {"AnInsertionFailureStopsTheWalkAndKeepsTheOldToken",
     {},
     [] {
         // L3 has a null name, and a payee without a name cannot be inserted. The place in the
         // middle matters: L2 shows what happens to items before the failure, L4 what happens to
         // those after it.
         return syncResponse<ORVCOFXPayeeSyncResponse>(
             QStringLiteral("NEW"),
             {payeeTransaction(ofxPayee<ORVCOFXAddedPayee>(QStringLiteral("L2"), QStringLiteral("Water"))),
              payeeTransaction(ofxPayee<ORVCOFXAddedPayee>(QStringLiteral("L3"), QString())),
              payeeTransaction(ofxPayee<ORVCOFXAddedPayee>(QStringLiteral("L4"), QStringLiteral("Phone")))});
     },
     false,
     orv::NSValidationMissingMandatoryPropertyError,
     QStringLiteral("OLD"),
     [](PaymentProcessingWorld& world, const orv::Error& error) {
         // The code is a Cocoa validation code and not one of the payment errors, so the domain is
         // checked along with the number.
         EXPECT_EQ(error.domain(), orv::NSCocoaErrorDomain);
         // What was applied before the failure stays in the model; the fold itself does not take
         // L2 back out. With the token still "OLD", the sync position does not move past the items
         // that were not reached.
         EXPECT_TRUE(world.payments().payeeForPayeeListId(QStringLiteral("L2")));
         EXPECT_FALSE(world.payments().payeeForPayeeListId(QStringLiteral("L3")));
         EXPECT_FALSE(world.payments().payeeForPayeeListId(QStringLiteral("L4")));
     }},
    {"AnAddedPayeeIsMadeWithItsAddressAndNumbers",
     {},
     [] {
         auto payee = ofxPayee<ORVCOFXAddedPayee>(QStringLiteral("L2"), QStringLiteral("Water"), {QStringLiteral("N1")});
         payee->setPayeeId(QStringLiteral("STD-7"));
         // The scope is given here as an OFX enumerator and read back below as the plain number 1,
         // which pins the value that ends up in the model.
         payee->setPayeeIdScope(ORVCOFXPayeeIdScopeGlobal);
         payee->setMinimumRequiredProcessingDays(4);
         return syncResponse<ORVCOFXPayeeSyncResponse>(QStringLiteral("NEW"), {payeeTransaction(payee)});
     },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world, const orv::Error&) {
         const auto made = world.payments().payeeForPayeeListId(QStringLiteral("L2"));
         ASSERT_TRUE(made);
         EXPECT_EQ(made->paymentService(), world.service);
         EXPECT_EQ(made->payeeInfo()->name(), QStringLiteral("Water"));
         // The row sets no city, so this value is part of the address that ofxPayee fills in by
         // itself. Changing that helper's address means changing this check and the one for the
         // standard name.
         EXPECT_EQ(made->payeeInfo()->city(), QStringLiteral("Springfield"));
         EXPECT_EQ(made->payeeId(), QStringLiteral("STD-7"));
         EXPECT_EQ(made->payeeIdScope(), 1);
         EXPECT_EQ(made->minimumProcessingDays(), 4);
         EXPECT_EQ(paymentProcessingAccountIds(made), QStringList{QStringLiteral("N1")});
     }},
    {"AStandardPayeeNameWinsOverTheRecipient",
     {},
     [] {
         // Both names are present and differ: the recipient is "GAS COMPANY LLC", the standard
         // name "Gas Co Standard". The payee L1 was "Gas Co" before, so the check can tell which
         // of the three names was kept.
         auto payee = ofxPayee<ORVCOFXModifiedPayee>(QStringLiteral("L1"), QStringLiteral("GAS COMPANY LLC"));
         payee->setStandardPayeeName(QStringLiteral("Gas Co Standard"));
         return syncResponse<ORVCOFXPayeeSyncResponse>(QStringLiteral("NEW"), {payeeTransaction(payee)});
     },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world, const orv::Error&) {
         EXPECT_EQ(world.gas->payeeInfo()->name(), QStringLiteral("Gas Co Standard"));
         EXPECT_EQ(world.gas->payeeInfo()->city(), QStringLiteral("Springfield"));
     }},
    {"AModifiedPayeeReconcilesItsAccountNumbers",
     [](PaymentProcessingWorld& world) {
         // Worked through: the payee starts with N1 and N2, and the answer lists N1 and N3. N2 has
         // to go, N3 has to be added, and N1 has to survive with its descriptor name "first",
         // which the answer does not contain.
         world.gas->payee()->addPayeeAccountWithId(QStringLiteral("N1"), QStringLiteral("first"));
         world.gas->payee()->addPayeeAccountWithId(QStringLiteral("N2"), QStringLiteral("second"));
     },
     [] {
         return syncResponse<ORVCOFXPayeeSyncResponse>(
             QStringLiteral("NEW"),
             {payeeTransaction(ofxPayee<ORVCOFXModifiedPayee>(QStringLiteral("L1"), QStringLiteral("Gas Co"),
                                                              {QStringLiteral("N1"), QStringLiteral("N3")}))});
     },
     true, 0, QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world, const orv::Error&) {
         const auto descriptors = world.gas->payeeAccountDescriptors();
         ASSERT_EQ(descriptors.size(), 2);
         // Looks at the account id before judging a descriptor, since the order of the descriptors
         // is not part of what is tested.
         for (const auto& descriptor : descriptors) {
             if (descriptor->accountId() == QStringLiteral("N1")) {
                 EXPECT_EQ(descriptor->name(), QStringLiteral("first"));
             } else {
                 EXPECT_EQ(descriptor->accountId(), QStringLiteral("N3"));
                 // The answer brings only the number, so a descriptor made from it has a null
                 // name, not merely an empty one.
                 EXPECT_TRUE(descriptor->name().isNull());
             }
         }
     }},
    {"ADeletedPayeeLeavesItsService",
     {},
     [] {
         // The deletion carries a null name: the payee is found by its list id alone, and the
         // missing name is no error here as it is for an added payee.
         return syncResponse<ORVCOFXPayeeSyncResponse>(QStringLiteral("NEW"),
                                                       {payeeTransaction(ofxPayee<ORVCOFXDeletedPayee>(QStringLiteral("L1"), QString()))});
     },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world, const orv::Error&) { EXPECT_FALSE(world.payments().payeeForPayeeListId(QStringLiteral("L1"))); }},
    {"ADeletedPayeeOfAnUnknownListIdChangesNothing",
     {},
     [] {
         // L9 is not in the document. Deleting something already absent counts as success, so the
         // token advances as usual.
         return syncResponse<ORVCOFXPayeeSyncResponse>(QStringLiteral("NEW"),
                                                       {payeeTransaction(ofxPayee<ORVCOFXDeletedPayee>(QStringLiteral("L9"), QString()))});
     },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world, const orv::Error&) {
         // The one payee is "Gas Co" from the starting document: nothing was removed, and no payee
         // was made for L9.
         EXPECT_EQ(world.payments().OFXPayees().size(), 1);
         EXPECT_EQ(world.gas->payeeInfo()->name(), QStringLiteral("Gas Co"));
     }},
};

// The row name becomes part of the test name, so it must be unique within its table and consist of
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Cases, PayeeProcessingTest, testing::ValuesIn(payeeCases),
                         [](const testing::TestParamInfo<PayeeCase>& info) { return info.param.name; });

// ---- Payments ----

struct PaymentCase {
    const char* name;
    std::function<void(PaymentProcessingWorld&)> setup;
    std::function<ORVCOFXPaymentSyncResponseRef()> answer;
    bool succeeds;
    qint64 errorCode;
    QString tokenAfter;
    // Must be set, unlike the check of a payee row: the test calls it without looking, and calling
    // an empty std::function throws. Rows with nothing more to check pass a lambda with an empty
    // body.
    std::function<void(PaymentProcessingWorld&)> check;
};

// Failures name the case.
void PrintTo(const PaymentCase& row, std::ostream* out)
{
    *out << row.name;
}

class PaymentSyncProcessingTest : public testing::TestWithParam<PaymentCase> {};

TEST_P(PaymentSyncProcessingTest, FoldsThePayments)
{
    const PaymentCase& row = GetParam();
    PaymentProcessingWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        if (row.setup)
            row.setup(world);
        orv::Error error;
        // 3 May is handed in as the day of the sync. It reappears in the checks as the date of the
        // last status check and as the status date of a canceled payment.
        const bool ok = processPaymentSyncResponse(world.payments(), *row.answer(), world.account, paymentDay(2024, 5, 3), &error);
        EXPECT_EQ(ok, row.succeeds) << error.debugDescription().toStdString();
        EXPECT_EQ(error ? error.code() : 0, row.errorCode);
        EXPECT_EQ(world.account->paymentSyncToken(), row.tokenAfter);
        row.check(world);
    });
}

// Wraps a single payment as an answer without a failure status. The token defaults to "NEW", which
// is what the rows built with it expect to find stored.
ORVCOFXPaymentSyncResponseRef paymentAnswer(const ORVCOFXPaymentRef& payment, const QString& token = QStringLiteral("NEW"))
{
    return syncResponse<ORVCOFXPaymentSyncResponse>(token, {paymentTransaction(payment)});
}

// Asks from both sides: the line item has lost its transaction, and the bank account lists no
// items. The second half works because the world puts just one item into that account.
bool paymentProcessingLineItemIsGone(PaymentProcessingWorld& world)
{
    return !world.paid->transaction() && world.checking->lineItems().isEmpty();
}

// Stores payment P1 of the paying account with status "processing".
void paymentProcessingStoreP1(PaymentProcessingWorld& world)
{
    // Used as a setup function by the rows that need a payment known before the answer arrives. It
    // returns void, which the ASSERT below requires.
    const auto stored = world.service->insertNewOFXPaymentWithId(QStringLiteral("P1"), world.account);
    ASSERT_TRUE(stored);
    // A starting status that differs from the canceled, no-funds and processed states the answers
    // report, so an update, or the lack of one, is visible.
    stored->setStatus(ORVCAccountingOFXPayment::WillProcess);
}

const PaymentCase paymentCases[] = {
    {"AnAddedPaymentIsMadeAndMovesItsRegisterTransaction",
     {},
     [] {
         auto payment =
             ofxPayment<ORVCOFXAddedPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusWillProcessOn, QStringLiteral("L1"));
         // The status date of 8 May lies apart from the due date of 10 May and the sync day of 3
         // May. The register transaction must move from 1 May to 8 May, so it follows the status
         // date and not the due date.
         payment->setProcessingStatusDate(paymentDay(2024, 5, 8));
         payment->setCurrencyCode(QStringLiteral("USD"));
         // No schedule M7 exists in the document; the id is simply kept on the stored payment.
         payment->setPaymentModelId(QStringLiteral("M7"));
         return paymentAnswer(payment);
     },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         const auto stored = world.payments().paymentForPaymentId(QStringLiteral("P1"));
         ASSERT_TRUE(stored);
         EXPECT_EQ(stored->payerBankAccount(), world.account);
         EXPECT_EQ(stored->status(), 1);
         // Amount, due date and memo are not set in this row, nor is the account number ACCT-9
         // below; they are what ofxPayment puts into a payment by itself.
         EXPECT_EQ(stored->transactionAmount(), orv::Decimal(125));
         EXPECT_EQ(stored->dueDate(), paymentDay(2024, 5, 10));
         EXPECT_EQ(stored->memo(), QStringLiteral("rent"));
         EXPECT_EQ(stored->lastStatusCheckDate(), paymentDay(2024, 5, 3));
         EXPECT_EQ(stored->statusDate(), paymentDay(2024, 5, 8));
         EXPECT_EQ(stored->payee(), world.gas);
         EXPECT_EQ(stored->currencyCode(), QStringLiteral("USD"));
         EXPECT_EQ(stored->paymentScheduleId(), QStringLiteral("M7"));
         // The number given with the payment has been added to the payee, which the world creates
         // without any.
         EXPECT_EQ(paymentProcessingAccountIds(world.gas), QStringList{QStringLiteral("ACCT-9")});
         EXPECT_EQ(world.paid->transaction()->date(), paymentDay(2024, 5, 8));
     }},
    {"ACheckNumberWithLeadingZerosNumbersTheTransaction",
     {},
     [] {
         auto payment =
             ofxPayment<ORVCOFXAddedPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusProcessedOn, QStringLiteral("L1"));
         // The register holds the check number as an integer and the payment keeps the text:
         // "0042" becomes 42 on the transaction and stays "0042" on the stored payment.
         payment->setCheckNumber(QStringLiteral("0042"));
         return paymentAnswer(payment);
     },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         EXPECT_EQ(world.paid->transaction()->checkNumber(), 42);
         EXPECT_EQ(world.payments().paymentForPaymentId(QStringLiteral("P1"))->checkNumber(), QStringLiteral("0042"));
     }},
    {"ACanceledPaymentDeletesItsLineItemAndIsMarkedCanceled", paymentProcessingStoreP1,
     [] { return paymentAnswer(ofxPayment<ORVCOFXCanceledPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusNone)); }, true, 0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         EXPECT_TRUE(paymentProcessingLineItemIsGone(world));
         const auto stored = world.payments().paymentForPaymentId(QStringLiteral("P1"));
         EXPECT_EQ(stored->status(), ORVCAccountingOFXPayment::Canceled);
         // The status date of the cancellation is the day passed to the fold, 3 May.
         EXPECT_EQ(stored->statusDate(), paymentDay(2024, 5, 3));
     }},
    {"ACanceledPaymentDeletesItsLineItemAlsoWithoutAStoredPayment",
     {},
     [] { return paymentAnswer(ofxPayment<ORVCOFXCanceledPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusNone)); },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         // The register item is found by the payment id itself, so the deletion does not depend on
         // a stored payment.
         EXPECT_TRUE(paymentProcessingLineItemIsGone(world));
         // A cancellation of an unknown payment does not create one.
         EXPECT_FALSE(world.payments().paymentForPaymentId(QStringLiteral("P1")));
     }},
    {"NoFundsDeletesTheLineItem", paymentProcessingStoreP1,
     [] { return paymentAnswer(ofxPayment<ORVCOFXModifiedPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusNoFundsOn)); }, true,
     0, QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         // The answer is a modified payment, not a canceled one: here the processing status alone
         // leads to the deletion.
         EXPECT_TRUE(paymentProcessingLineItemIsGone(world));
         EXPECT_EQ(world.payments().paymentForPaymentId(QStringLiteral("P1"))->status(), ORVCAccountingOFXPayment::NoFunds);
     }},
    {"FailedDeletesTheLineItem",
     {},
     [] { return paymentAnswer(ofxPayment<ORVCOFXModifiedPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusFailedOn)); },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         EXPECT_TRUE(paymentProcessingLineItemIsGone(world));
         // Nothing was stored before this row ran, so a modified payment with an unknown id
         // creates the payment as well as setting its status.
         EXPECT_EQ(world.payments().paymentForPaymentId(QStringLiteral("P1"))->status(), ORVCAccountingOFXPayment::Failed);
     }},
    {"AProcessedPaymentKeepsItsLineItem",
     {},
     [] { return paymentAnswer(ofxPayment<ORVCOFXModifiedPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusProcessedOn)); },
     true,
     0,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) { EXPECT_EQ(world.checking->lineItems().size(), 1); }},
    {"AnUnknownPayeeReusesTheLastUnknownPayeeInfo",
     [](PaymentProcessingWorld& world) { (void)world.payments().insertNewPayeeInfoWithName(ORVSUnknownPayeeName); },
     [] {
         // The list id L9 matches no payee, so one has to be made under the placeholder name.
         // Setup has already inserted one payee info with that name.
         return paymentAnswer(
             ofxPayment<ORVCOFXAddedPayment>(QStringLiteral("P2"), ORVCOFXPaymentProcessingStatusWillProcessOn, QStringLiteral("L9")));
     },
     true, 0, QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         // Still one: the new payee L9 shares the existing placeholder info. Payment models behave
         // differently and end up with two.
         EXPECT_EQ(world.payments().payeeInfosForName(ORVSUnknownPayeeName).size(), 1);
         const auto stored = world.payments().paymentForPaymentId(QStringLiteral("P2"));
         ASSERT_TRUE(stored && stored->payee());
         EXPECT_EQ(stored->payee()->payeeListId(), QStringLiteral("L9"));
         EXPECT_EQ(stored->payee()->payeeInfo()->name(), ORVSUnknownPayeeName);
     }},
    {"FailedItemsAreListedAndTheTokenStored",
     {},
     [] {
         // P2 is refused with status 2000 and P3 is not. Refused items turn the result into a
         // failure, yet P3 is stored and the token advances.
         return syncResponse<ORVCOFXPaymentSyncResponse>(
             QStringLiteral("NEW"),
             {paymentTransaction(ofxPayment<ORVCOFXAddedPayment>(QStringLiteral("P2"), ORVCOFXPaymentProcessingStatusWillProcessOn), 2000,
                                 "X"),
              paymentTransaction(ofxPayment<ORVCOFXAddedPayment>(QStringLiteral("P3"), ORVCOFXPaymentProcessingStatusWillProcessOn))});
     },
     false,
     ORVSOFXPaymentErrorItemsFailed,
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         EXPECT_FALSE(world.payments().paymentForPaymentId(QStringLiteral("P2")));
         EXPECT_TRUE(world.payments().paymentForPaymentId(QStringLiteral("P3")));
     }},
    {"AnInsertionFailureStopsTheWalkAndKeepsTheOldToken",
     [](PaymentProcessingWorld& world) {
         paymentProcessingStoreP1(world);
         // An account without its service makes the insertion of a payment fail for a missing
         // mandatory property. P1 is stored before the link is cut.
         ASSERT_TRUE(world.account->setPaymentService(nullptr));
     },
     [] {
         // P2 comes first and needs an insertion; P1 follows and needs just an update of a payment
         // that exists. The order matters, because P1 then shows whether the walk went on after
         // the failure.
         return syncResponse<ORVCOFXPaymentSyncResponse>(
             QStringLiteral("NEW"),
             {paymentTransaction(ofxPayment<ORVCOFXAddedPayment>(QStringLiteral("P2"), ORVCOFXPaymentProcessingStatusWillProcessOn)),
              paymentTransaction(ofxPayment<ORVCOFXModifiedPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusProcessedOn))});
     },
     false, orv::NSValidationMissingMandatoryPropertyError, QStringLiteral("OLD"),
     [](PaymentProcessingWorld& world) {
         EXPECT_FALSE(world.payments().paymentForPaymentId(QStringLiteral("P2")));
         // Had the walk continued, P1 would have left the "will process" status.
         EXPECT_EQ(world.payments().paymentForPaymentId(QStringLiteral("P1"))->status(), ORVCAccountingOFXPayment::WillProcess);
     }},
    {"TokenMinusOneKeepsTheStoredToken",
     {},
     [] { return syncResponse<ORVCOFXPaymentSyncResponse>(QStringLiteral("-1"), {}); },
     true,
     0,
     QStringLiteral("OLD"),
     [](PaymentProcessingWorld&) {}},
    {"NoTokenClearsIt",
     {},
     [] { return syncResponse<ORVCOFXPaymentSyncResponse>(QString(), {}); },
     true,
     0,
     QString(),
     [](PaymentProcessingWorld&) {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PaymentSyncProcessingTest, testing::ValuesIn(paymentCases),
                         [](const testing::TestParamInfo<PaymentCase>& info) { return info.param.name; });

// An unreadable check number is no failure of the fold: the payment is processed, a message is
// logged, and the number already on the transaction stays.
TEST(PaymentProcessingTest, ACheckNumberThatIsNoPositiveIntegerIsLoggedAndIgnored)
{
    PaymentProcessingWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        // Given a number beforehand, so that overwriting or clearing it would show: 7 must still
        // be there afterwards.
        ASSERT_TRUE(world.paid->transaction()->setCheckNumber(7));
        auto payment =
            ofxPayment<ORVCOFXAddedPayment>(QStringLiteral("P1"), ORVCOFXPaymentProcessingStatusWillProcessOn, QStringLiteral("L1"));
        payment->setCheckNumber(QStringLiteral("ABC"));
        // Has to exist before the call, as the message is written during it.
        LogCapture log;
        EXPECT_TRUE(processPaymentSyncResponse(world.payments(), *paymentAnswer(payment), world.account, paymentDay(2024, 5, 3)));
        // The text is compared literally, with function name and offending value, so rewording the
        // message means changing this line too.
        EXPECT_TRUE(log.contains(QStringLiteral("processPaymentSyncResponse: Cannot convert checkNumber to integer: ABC")));
        EXPECT_EQ(world.paid->transaction()->checkNumber(), 7);
    });
}

// ---- Payment models ----

struct ModelCase {
    const char* name;
    std::function<void(PaymentProcessingWorld&)> setup;
    std::function<ORVCOFXPaymentModelSyncResponseRef()> answer;
    QString tokenAfter;
    std::function<void(PaymentProcessingWorld&)> check;
    // Stands last with a default, so rows that succeed can leave it out. There is no separate
    // success flag: the test expects success exactly when this is zero.
    qint64 errorCode = 0;
};

// Failures name the case.
void PrintTo(const ModelCase& row, std::ostream* out)
{
    *out << row.name;
}

class PaymentModelProcessingTest : public testing::TestWithParam<ModelCase> {};

TEST_P(PaymentModelProcessingTest, FoldsThePaymentModels)
{
    const ModelCase& row = GetParam();
    PaymentProcessingWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        if (row.setup)
            row.setup(world);
        orv::Error error;
        EXPECT_EQ(processPaymentModelSyncResponse(world.payments(), *row.answer(), world.account, paymentDay(2024, 5, 3), &error),
                  row.errorCode == 0)
            << error.debugDescription().toStdString();
        EXPECT_EQ(error ? error.code() : 0, row.errorCode);
        // Payment models have a token of their own on the account, apart from the one used for
        // payments.
        EXPECT_EQ(world.account->paymentScheduleSyncToken(), row.tokenAfter);
        row.check(world);
    });
}

ORVCOFXPaymentModelSyncResponseRef modelAnswer(const ORVCOFXPaymentModelRef& model)
{
    return syncResponse<ORVCOFXPaymentModelSyncResponse>(QStringLiteral("NEW"), {paymentModelTransaction(model)});
}

const ModelCase modelCases[] = {
    {"AnAddedModelBecomesASchedule",
     {},
     [] {
         auto model =
             ofxPaymentModel<ORVCOFXAddedPaymentModel>(QStringLiteral("M1"), ORVCOFXPaymentFrequencyQuarterly, QStringLiteral("L1"));
         model->setTotalPayments(12);
         model->setCurrencyCode(QStringLiteral("USD"));
         return modelAnswer(model);
     },
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         const auto schedule = world.payments().paymentScheduleForPaymentScheduleId(QStringLiteral("M1"));
         ASSERT_TRUE(schedule);
         EXPECT_EQ(schedule->payerBankAccount(), world.account);
         // The stored frequency is the schedule's own number, not the OFX one; the table in the
         // modified-model test below lists the mapping.
         EXPECT_EQ(schedule->paymentFrequency(), 6);
         EXPECT_EQ(schedule->totalPayments(), 12);
         // The amount of 40 and the start date of 1 June are not set in this row; ofxPaymentModel
         // supplies them.
         EXPECT_EQ(schedule->paymentAmount(), orv::Decimal(40));
         EXPECT_EQ(schedule->paymentStartDate(), paymentDay(2024, 6, 1));
         EXPECT_EQ(schedule->payee(), world.gas);
         EXPECT_EQ(schedule->currencyCode(), QStringLiteral("USD"));
     }},
    {"AnUnknownPayeeAlwaysGetsANewUnknownPayeeInfo",
     [](PaymentProcessingWorld& world) { (void)world.payments().insertNewPayeeInfoWithName(ORVSUnknownPayeeName); },
     [] {
         return modelAnswer(
             ofxPaymentModel<ORVCOFXAddedPaymentModel>(QStringLiteral("M1"), ORVCOFXPaymentFrequencyWeekly, QStringLiteral("L9")));
     },
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         // One info comes from setup and one from the fold: a payment model does not reuse the
         // placeholder that a payment would share.
         EXPECT_EQ(world.payments().payeeInfosForName(ORVSUnknownPayeeName).size(), 2);
         const auto schedule = world.payments().paymentScheduleForPaymentScheduleId(QStringLiteral("M1"));
         ASSERT_TRUE(schedule && schedule->payee());
         EXPECT_EQ(schedule->payee()->payeeListId(), QStringLiteral("L9"));
     }},
    {"ACanceledModelOfAnUnknownIdChangesNothing",
     {},
     [] { return modelAnswer(ofxPaymentModel<ORVCOFXCanceledPaymentModel>(QStringLiteral("M9"), ORVCOFXPaymentFrequencyNone)); },
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) { EXPECT_TRUE(world.payments().OFXPaymentSchedules().isEmpty()); }},
    {"ACanceledModelIsRemoved",
     [](PaymentProcessingWorld& world) {
         ASSERT_TRUE(world.service->insertNewOFXPaymentScheduleWithId(QStringLiteral("M1"), world.account));
     },
     [] { return modelAnswer(ofxPaymentModel<ORVCOFXCanceledPaymentModel>(QStringLiteral("M1"), ORVCOFXPaymentFrequencyNone)); },
     QStringLiteral("NEW"), [](PaymentProcessingWorld& world) { EXPECT_TRUE(world.payments().OFXPaymentSchedules().isEmpty()); }},
    {"FailedItemsAreListedAndTheOthersApplied",
     {},
     [] {
         // M1 is refused with status 2000, M2 is applied after it, and the token still advances
         // although the row expects an error.
         return syncResponse<ORVCOFXPaymentModelSyncResponse>(
             QStringLiteral("NEW"),
             {paymentModelTransaction(ofxPaymentModel<ORVCOFXAddedPaymentModel>(QStringLiteral("M1"), ORVCOFXPaymentFrequencyWeekly), 2000,
                                      "F"),
              paymentModelTransaction(
                  ofxPaymentModel<ORVCOFXAddedPaymentModel>(QStringLiteral("M2"), ORVCOFXPaymentFrequencyWeekly, QStringLiteral("L1")))});
     },
     QStringLiteral("NEW"),
     [](PaymentProcessingWorld& world) {
         EXPECT_FALSE(world.payments().paymentScheduleForPaymentScheduleId(QStringLiteral("M1")));
         EXPECT_TRUE(world.payments().paymentScheduleForPaymentScheduleId(QStringLiteral("M2")));
     },
     ORVSOFXPaymentErrorItemsFailed},
    {"AnInsertionFailureStopsTheWalkAndKeepsTheOldToken",
     [](PaymentProcessingWorld& world) { ASSERT_TRUE(world.account->setPaymentService(nullptr)); },
     [] {
         // With the account cut off from its service by setup, a schedule cannot be inserted. No
         // schedule is left in the model and the token stays "OLD".
         return syncResponse<ORVCOFXPaymentModelSyncResponse>(
             QStringLiteral("NEW"),
             {paymentModelTransaction(ofxPaymentModel<ORVCOFXAddedPaymentModel>(QStringLiteral("M1"), ORVCOFXPaymentFrequencyWeekly)),
              paymentModelTransaction(ofxPaymentModel<ORVCOFXAddedPaymentModel>(QStringLiteral("M2"), ORVCOFXPaymentFrequencyWeekly))});
     },
     QStringLiteral("OLD"), [](PaymentProcessingWorld& world) { EXPECT_TRUE(world.payments().OFXPaymentSchedules().isEmpty()); },
     orv::NSValidationMissingMandatoryPropertyError},
    {"TokenMinusOneKeepsTheStoredToken",
     {},
     [] { return syncResponse<ORVCOFXPaymentModelSyncResponse>(QStringLiteral("-1"), {}); },
     QStringLiteral("OLD"),
     [](PaymentProcessingWorld&) {}},
    {"NoTokenClearsIt",
     {},
     [] { return syncResponse<ORVCOFXPaymentModelSyncResponse>(QString(), {}); },
     QString(),
     [](PaymentProcessingWorld&) {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PaymentModelProcessingTest, testing::ValuesIn(modelCases),
                         [](const testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

// The numbers have to be translated, not copied: OFX 3 becomes 4 while OFX 5 becomes 3. One
// schedule is updated again and again, and its frequency is compared after each answer.
TEST(PaymentProcessingTest, AModifiedModelUpdatesItsScheduleByTheFrequencyTable)
{
    // OFX FREQ number → schedule frequency, a missing value (0) and an unknown one giving monthly.
    const QList<std::pair<qint32, qint64>> table{{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 0}, {5, 3}, {6, 5}, {7, 6}, {8, 7}, {9, 8}, {42, 0}};
    PaymentProcessingWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        const auto schedule = world.service->insertNewOFXPaymentScheduleWithId(QStringLiteral("M1"), world.account);
        ASSERT_TRUE(schedule);
        for (const auto& [ofx, expected] : table) {
            // Reset to a value that no entry expects. Without it, an entry could pass on a number
            // left from earlier, for instance the first one, which expects 0.
            schedule->setPaymentFrequency(99);
            EXPECT_TRUE(processPaymentModelSyncResponse(
                world.payments(), *modelAnswer(ofxPaymentModel<ORVCOFXModifiedPaymentModel>(QStringLiteral("M1"), ofx)), world.account,
                paymentDay(2024, 5, 3)));
            EXPECT_EQ(schedule->paymentFrequency(), expected) << "FREQ " << ofx;
        }
        // Eleven modifications of M1 leave one schedule, so a modified model with a known id
        // updates in place and adds nothing.
        EXPECT_EQ(world.payments().OFXPaymentSchedules().size(), 1);
    });
}

TEST(PaymentProcessingTest, CheckNumberTexts)
{
    // Surrounding spaces are skipped and reading stops at the first character that is no digit, so
    // "12abc" gives 12 and " 15 " gives 15. The result must be positive: "0", "-3", "ABC" and a
    // null text give no value.
    const QList<std::pair<QString, std::optional<qint64>>> table{{QStringLiteral("0042"), 42},
                                                                 {QStringLiteral("7"), 7},
                                                                 {QStringLiteral("12abc"), 12},
                                                                 {QStringLiteral("ABC"), {}},
                                                                 {QStringLiteral("0"), {}},
                                                                 {QStringLiteral("-3"), {}},
                                                                 {QString(), {}},
                                                                 {QStringLiteral(" 15 "), 15}};
    for (const auto& [text, expected] : table)
        EXPECT_EQ(orvsCheckNumberValue(text), expected) << text.toStdString();
}

} // namespace
