// Reading the bill-payment synchronisation answers: payee lists, payments, payment models and
// payment mail, from hand-written answers (no bank sample holds bill payment).

#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"
#include "OFXTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ofxtest::dec;
using ofxtest::utc;

// An OFX 1.x answer with a good sign-on and the given bill-payment part.
QByteArray billPayAnswer(const QByteArray& billPayMessages)
{
    // The empty line ends the header block; the body after it is SGML, where value elements need
    // no closing tag. The sign-on status is 0, so what a test sees is decided by the bill-payment
    // part.
    return QByteArray("OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                      "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n"
                      "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                      "<DTSERVER>20260301120000<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>"
                      "<BILLPAYMSGSRSV1>")
        + billPayMessages + "</BILLPAYMSGSRSV1></OFX>\n";
}

// Wraps a body in a transaction element with its id and status. The status is the inner text of
// STATUS, so a case can supply any code and severity, and an empty body gives a transaction that
// has nothing but its status. Starting from a QByteArray matters, since two char pointers cannot
// be added.
QByteArray transaction(const char* element, const char* trnuid, const QByteArray& status, const QByteArray& body)
{
    return QByteArray("<") + element + "><TRNUID>" + trnuid + "<STATUS>" + status + "</STATUS>" + body + "</" + element + ">";
}

// Success takes both halves, code 0 and severity INFO; code 0 with severity ERROR is read as an
// error by the transaction error test.
const QByteArray goodStatus = "<CODE>0<SEVERITY>INFO";

// Used directly under a synchronisation as well as inside PMTINFO, so the account of the response
// and the payer of a payment are read from separate elements with equal content.
const QByteArray payerAccount = "<BANKACCTFROM><BANKID>121000248<ACCTID>4400123<ACCTTYPE>CHECKING</BANKACCTFROM>";

// An answer that fails to parse becomes an empty list, so the callers' size checks stop the test
// before any element is touched.
QList<ORVCOFXSynchronizedResponseRef> readSyncResponses(const QByteArray& billPayMessages)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(billPayAnswer(billPayMessages));
    return response ? response->paymentSynchronizedResponses() : QList<ORVCOFXSynchronizedResponseRef>{};
}

// --- Payees ------------------------------------------------------------------------------

enum class PayeeKind {
    // The kind stands for the element in the answer and the class expected for it: PAYEERS gives
    // an added payee, PAYEEMODRS a modified one and PAYEEDELRS a deleted one.
    Added,
    Modified,
    Deleted
};

// One payee answer and everything to be read from it. Null texts are turned into null strings by
// fromLatin1, and these compare equal to an empty getter result.
struct PayeeCase {
    const char* name;
    QByteArray answer;
    PayeeKind kind;
    const char* listId;
    const char* recipient; // null: no address
    const char* standardId;
    qint32 scope;
    // Empty when the answer has no DAYSTOPAY; this keeps "not stated" apart from zero days.
    std::optional<qint64> days;
    const char* standardName;
    QStringList accountNumbers;
    const char* payeeBankAccount; // ACCTID, null: none
};

class OFXPayeeSyncReaderTest : public ::testing::TestWithParam<PayeeCase> {};

TEST_P(OFXPayeeSyncReaderTest, ReadsThePayee)
{
    // Puts the case's payee element into one successful transaction of a payee synchronisation, so
    // the checks of token, id and status are the same for each case and the rest comes from the
    // parameter.
    const PayeeCase& c = GetParam();
    const QList<ORVCOFXSynchronizedResponseRef> responses = readSyncResponses(
        "<PAYEESYNCRS><TOKEN>P-17<LOSTSYNC>N" + transaction("PAYEETRNRS", "T-1", goodStatus, c.answer) + "</PAYEESYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    // The list holds the common response type, so the cast is what proves the kind; it gives null
    // for any other response and the next line stops there.
    auto sync = std::dynamic_pointer_cast<ORVCOFXPayeeSyncResponse>(responses.first());
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->token(), QStringLiteral("P-17"));
    ASSERT_EQ(sync->payeeTransactions().size(), 1);
    const ORVCOFXPayeeTransactionResponseRef answer = sync->payeeTransactions().first();
    EXPECT_EQ(answer->transactionId(), QStringLiteral("T-1"));
    EXPECT_TRUE(answer->transactionError().isNull());
    const ORVCOFXPayeeRef payee = answer->payee();
    ASSERT_TRUE(payee);
    // Checks the class of the payee object, which alone tells added, modified and deleted apart;
    // the getters below exist on the common type.
    switch (c.kind) {
    case PayeeKind::Added:
        EXPECT_TRUE(std::dynamic_pointer_cast<ORVCOFXAddedPayee>(payee));
        break;
    case PayeeKind::Modified:
        EXPECT_TRUE(std::dynamic_pointer_cast<ORVCOFXModifiedPayee>(payee));
        break;
    case PayeeKind::Deleted:
        EXPECT_TRUE(std::dynamic_pointer_cast<ORVCOFXDeletedPayee>(payee));
        break;
    }
    EXPECT_EQ(payee->payeeListId(), QString::fromLatin1(c.listId));
    // Presence is asserted before the recipient is read, and a case without an address must give a
    // null pointer, not an address with empty fields.
    if (c.recipient) {
        ASSERT_TRUE(payee->payeeAddress());
        EXPECT_EQ(payee->payeeAddress()->recipient(), QString::fromLatin1(c.recipient));
    } else {
        EXPECT_FALSE(payee->payeeAddress());
    }
    EXPECT_EQ(payee->payeeId(), QString::fromLatin1(c.standardId));
    EXPECT_EQ(payee->payeeIdScope(), c.scope);
    EXPECT_EQ(payee->minimumRequiredProcessingDays(), c.days);
    EXPECT_EQ(payee->standardPayeeName(), QString::fromLatin1(c.standardName));
    EXPECT_EQ(payee->accountNumbers(), c.accountNumbers);
    if (c.payeeBankAccount) {
        ASSERT_TRUE(payee->payeeBankAccount());
        EXPECT_EQ(payee->payeeBankAccount()->accountNumber(), QString::fromLatin1(c.payeeBankAccount));
    } else {
        EXPECT_FALSE(payee->payeeBankAccount());
    }
}

// The name here, City Power, differs from the CITY POWER CO in EXTDPAYEE. Both elements contain a
// NAME, so the difference shows that recipient and standard payee name are not mixed up.
const QByteArray payeeAddress = "<PAYEE><NAME>City Power<ADDR1>1 Grid Way<CITY>Springfield<STATE>IL<POSTALCODE>62701"
                                "<PHONE>555-0100</PAYEE>";

// The first case repeats PAYACCT and expects both numbers in document order. The second has no
// EXTDPAYEE, so standard id, scope, days and standard name stay at their empty values, while
// BANKACCTTO gives the payee's own account. The third writes the scope as "user" in lower case,
// and the last has just a list id.
INSTANTIATE_TEST_SUITE_P(
    Answers, OFXPayeeSyncReaderTest,
    ::testing::Values(PayeeCase{"AddedWithStandardPayee",
                                "<PAYEERS><PAYEELSTID>L-1" + payeeAddress
                                    + "<EXTDPAYEE><PAYEEID>STD-9<IDSCOPE>GLOBAL<NAME>CITY POWER CO<DAYSTOPAY>4</EXTDPAYEE>"
                                      "<PAYACCT>ACC-1<PAYACCT>ACC-2</PAYEERS>",
                                PayeeKind::Added, "L-1", "City Power", "STD-9", ORVCOFXPayeeIdScopeGlobal, 4, "CITY POWER CO",
                                QStringList{"ACC-1", "ACC-2"}, nullptr},
                      PayeeCase{"AddedWithoutStandardPayee",
                                "<PAYEERS><PAYEELSTID>L-2" + payeeAddress
                                    + "<BANKACCTTO><BANKID>021000021<ACCTID>998877<ACCTTYPE>SAVINGS</BANKACCTTO><PAYACCT>X1</PAYEERS>",
                                PayeeKind::Added, "L-2", "City Power", nullptr, ORVCOFXPayeeIdScopeNone, std::nullopt, nullptr,
                                QStringList{"X1"}, "998877"},
                      PayeeCase{"ModifiedUserScope",
                                "<PAYEEMODRS><PAYEELSTID>L-3" + payeeAddress
                                    + "<EXTDPAYEE><PAYEEID>U-4<IDSCOPE>user<NAME>Power<DAYSTOPAY>2</EXTDPAYEE></PAYEEMODRS>",
                                PayeeKind::Modified, "L-3", "City Power", "U-4", ORVCOFXPayeeIdScopeUser, 2, "Power", QStringList{},
                                nullptr},
                      PayeeCase{"Deleted", "<PAYEEDELRS><PAYEELSTID>L-4</PAYEEDELRS>", PayeeKind::Deleted, "L-4", nullptr, nullptr,
                                ORVCOFXPayeeIdScopeNone, std::nullopt, nullptr, QStringList{}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OFXPayeeSyncReaderAddressTest, EveryAddressFieldIsRead)
{
    // Gives each of the nine fields a different value, so that two getters reading each other's
    // element would show up in the list comparison.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<PAYEESYNCRS><TOKEN>1"
                          + transaction("PAYEETRNRS", "T", goodStatus,
                                        "<PAYEERS><PAYEELSTID>L<PAYEE><NAME>N<ADDR1>A1<ADDR2>A2<ADDR3>A3<CITY>C<STATE>ST<POSTALCODE>PC"
                                        "<COUNTRY>USA<PHONE>PH</PAYEE></PAYEERS>")
                          + "</PAYEESYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    const auto sync = std::dynamic_pointer_cast<ORVCOFXPayeeSyncResponse>(responses.first());
    ASSERT_TRUE(sync);
    const ORVCOFXPayeeAddressRef address = sync->payeeTransactions().first()->payee()->payeeAddress();
    ASSERT_TRUE(address);
    const QStringList read{address->recipient(), address->street1(),    address->street2(),     address->street3(), address->city(),
                           address->state(),     address->postalCode(), address->countryCode(), address->phone()};
    EXPECT_EQ(read, (QStringList{"N", "A1", "A2", "A3", "C", "ST", "PC", "USA", "PH"}));
    // COUNTRY is read as countryCode, but completeness does not depend on it, nor on the second
    // and third street lines.
    EXPECT_TRUE(address->isComplete());
}

// --- Payments ----------------------------------------------------------------------------

struct PaymentStatusCase {
    // Spelled in varying case by the cases, because the code is compared without regard to case.
    const char* code; // null: no PMTPRCSTS
    qint32 status;
};

class OFXPaymentStatusReaderTest : public ::testing::TestWithParam<PaymentStatusCase> {};

TEST_P(OFXPaymentStatusReaderTest, StatusCodeWithoutRegardToCase)
{
    const PaymentStatusCase& c = GetParam();
    // Without a code the whole PMTPRCSTS element is left out, including its date; a null code
    // therefore means both no status and no date.
    const QByteArray status = c.code ? QByteArray("<PMTPRCSTS><PMTPRCCODE>") + c.code + "<DTPMTPRC>20260305</PMTPRCSTS>" : QByteArray();
    // The payee's ids appear in PMTRS, PMTINFO and EXTDPAYEE with matching values, and the account
    // in the synchronisation and in PMTINFO. The test can thus check the payment, its info object
    // and the response from one answer.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<PMTSYNCRS><TOKEN>42" + payerAccount
                          + transaction("PMTTRNRS", "T-7", goodStatus,
                                        "<PMTRS><SRVRTID>PAY-1<PAYEELSTID>L-1<CURDEF>USD<PMTINFO>" + payerAccount
                                            + "<TRNAMT>125.40<PAYEEID>STD-9<PAYEELSTID>L-1<PAYACCT>ACC-1<DTDUE>20260310120000.000[-5:EST]"
                                              "<MEMO>March bill<BILLREFINFO>REF-3</PMTINFO>"
                                              "<EXTDPAYEE><PAYEEID>STD-9<IDSCOPE>GLOBAL<NAME>CITY POWER CO<DAYSTOPAY>3</EXTDPAYEE>"
                                              "<CHECKNUM>0012A"
                                            + status + "<RECSRVRTID>MODEL-5</PMTRS>")
                          + "</PMTSYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    const auto sync = std::dynamic_pointer_cast<ORVCOFXPaymentSyncResponse>(responses.first());
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->token(), QStringLiteral("42"));
    ASSERT_TRUE(sync->bankAccount());
    EXPECT_EQ(sync->bankAccount()->accountNumber(), QStringLiteral("4400123"));
    ASSERT_EQ(sync->paymentTransactions().size(), 1);
    const ORVCOFXPaymentRef payment = sync->paymentTransactions().first()->payment();
    ASSERT_TRUE(std::dynamic_pointer_cast<ORVCOFXAddedPayment>(payment));
    // LOSTINMAIL is an unknown code and gives 0, the same as no status at all.
    EXPECT_EQ(payment->processingStatus(), c.status);
    // The date depends on the element being there, not on the code being known, so the unknown
    // code still comes with its date. 20260305 has no time of day and is read as 12:00 UTC, which
    // keeps the calendar day the same in most time zones.
    if (c.code)
        EXPECT_EQ(payment->processingStatusDate(), utc("2026-03-05T12:00:00.000Z"));
    else
        EXPECT_FALSE(payment->processingStatusDate());
    EXPECT_EQ(payment->paymentId(), QStringLiteral("PAY-1"));
    EXPECT_EQ(payment->payeeListId(), QStringLiteral("L-1"));
    EXPECT_EQ(payment->currencyCode(), QStringLiteral("USD"));
    // Check numbers are text: 0012A would lose its zeros and its letter as an integer.
    EXPECT_EQ(payment->checkNumber(), QStringLiteral("0012A"));
    EXPECT_EQ(payment->paymentModelId(), QStringLiteral("MODEL-5"));
    EXPECT_EQ(payment->payeeId(), QStringLiteral("STD-9"));
    EXPECT_EQ(payment->payeeIdScope(), ORVCOFXPayeeIdScopeGlobal);
    EXPECT_EQ(payment->standardPayeeName(), QStringLiteral("CITY POWER CO"));
    EXPECT_EQ(payment->minimumRequiredProcessingDays(), std::optional<qint64>(3));
    const ORVCOFXPaymentInfoRef info = payment->paymentInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->transactionAmount(), dec("125.40"));
    // DTDUE is noon with an offset of -5 hours, so in UTC it is 12:00 + 5:00 = 17:00 on the same
    // day.
    EXPECT_EQ(info->paymentDueDate(), utc("2026-03-10T17:00:00.000Z"));
    EXPECT_EQ(info->accountNumber(), QStringLiteral("ACC-1"));
    EXPECT_EQ(info->memo(), QStringLiteral("March bill"));
    EXPECT_EQ(info->billerReferenceInfo(), QStringLiteral("REF-3"));
    EXPECT_EQ(info->payeeId(), QStringLiteral("STD-9"));
    ASSERT_TRUE(info->payerBankAccount());
    EXPECT_EQ(info->payerBankAccount()->routingNumber(), QStringLiteral("121000248"));
    EXPECT_EQ(info->payerBankAccount()->accountType(), ORVCOFXBankAccountTypeChecking);
    // The payee was named by PAYEEID, so there is no address; the next test covers a payee given
    // by address.
    EXPECT_FALSE(info->payeeAddress());
}

// 1 to 5 are the known codes in mixed spelling. 0 appears twice, for the missing element and for
// the unknown text, so callers cannot tell these two apart by the status.
INSTANTIATE_TEST_SUITE_P(Codes, OFXPaymentStatusReaderTest,
                         ::testing::Values(PaymentStatusCase{nullptr, 0}, PaymentStatusCase{"WillProcessOn", 1},
                                           PaymentStatusCase{"processedon", 2}, PaymentStatusCase{"NOFUNDSON", 3},
                                           PaymentStatusCase{"FailedOn", 4}, PaymentStatusCase{"canceledON", 5},
                                           PaymentStatusCase{"LOSTINMAIL", 0}));

TEST(OFXPaymentSyncReaderTest, ModifiedAndCanceledPaymentsAndPayeeByAddress)
{
    // The modified payment describes its payee by a PAYEE element and has no list id outside
    // PMTINFO. The cancelled one consists of its id alone. Together they cover the fallbacks and
    // the empty values that the fully filled payment above does not reach.
    const QList<ORVCOFXSynchronizedResponseRef> responses = readSyncResponses(
        "<PMTSYNCRS><TOKEN>43" + payerAccount
        + transaction("PMTTRNRS", "T-8", goodStatus,
                      "<PMTMODRS><SRVRTID>PAY-2<PMTINFO><TRNAMT>-10<PAYEE><NAME>Gym<ADDR1>2 Main</PAYEE><PAYEELSTID>L-8"
                      "<PAYACCT>G-1<DTDUE>20260401</PMTINFO><PMTPRCSTS><PMTPRCCODE>WILLPROCESSON<DTPMTPRC>20260330</PMTPRCSTS>"
                      "</PMTMODRS>")
        + transaction("PMTTRNRS", "T-9", goodStatus, "<PMTCANCRS><SRVRTID>PAY-3</PMTCANCRS>") + "</PMTSYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    const auto sync = std::dynamic_pointer_cast<ORVCOFXPaymentSyncResponse>(responses.first());
    ASSERT_TRUE(sync);
    const QList<ORVCOFXPaymentTransactionResponseRef> transactions = sync->paymentTransactions();
    ASSERT_EQ(transactions.size(), 2);
    const ORVCOFXPaymentRef modified = transactions[0]->payment();
    ASSERT_TRUE(std::dynamic_pointer_cast<ORVCOFXModifiedPayment>(modified));
    EXPECT_EQ(modified->paymentId(), QStringLiteral("PAY-2"));
    EXPECT_EQ(modified->payeeListId(), QStringLiteral("L-8")); // from PMTINFO
    // Neither PAYEEID nor EXTDPAYEE is in the answer, and the reader does not put the list id in
    // their place.
    EXPECT_TRUE(modified->payeeId().isNull());
    ASSERT_TRUE(modified->paymentInfo() && modified->paymentInfo()->payeeAddress());
    EXPECT_EQ(modified->paymentInfo()->payeeAddress()->recipient(), QStringLiteral("Gym"));
    // Name and first street line are not enough for completeness, yet the address is still handed
    // back; reading does not discard partial addresses.
    EXPECT_FALSE(modified->paymentInfo()->payeeAddress()->isComplete());
    // The sign is kept as sent; the amount is not turned positive.
    EXPECT_EQ(modified->paymentInfo()->transactionAmount(), dec("-10"));
    EXPECT_EQ(modified->processingStatus(), ORVCOFXPaymentProcessingStatusWillProcessOn);
    const ORVCOFXPaymentRef canceled = transactions[1]->payment();
    ASSERT_TRUE(std::dynamic_pointer_cast<ORVCOFXCanceledPayment>(canceled));
    EXPECT_EQ(canceled->paymentId(), QStringLiteral("PAY-3"));
    // A cancellation has no PMTINFO, so code that handles payments of any class has to test this
    // pointer before using it.
    EXPECT_FALSE(canceled->paymentInfo());
    EXPECT_EQ(canceled->processingStatus(), ORVCOFXPaymentProcessingStatusNone);
    EXPECT_EQ(transactions[1]->transactionId(), QStringLiteral("T-9"));
}

// --- Payment models ----------------------------------------------------------------------

struct FrequencyCase {
    // Inserted as the FREQ value; some cases use mixed case to show that spelling in capitals is
    // not required.
    const char* text;
    qint32 frequency;
};

class OFXPaymentModelFrequencyReaderTest : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(OFXPaymentModelFrequencyReaderTest, ReadsTheModel)
{
    const FrequencyCase& c = GetParam();
    // Sets three different amounts: 50.00 for the regular payment, 75.00 for the first and 25.5
    // for the last. A reader that took one for another would fail the comparisons below.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<RECPMTSYNCRS><TOKEN>M-1" + payerAccount
                          + transaction("RECPMTTRNRS", "T-3", goodStatus,
                                        QByteArray("<RECPMTRS><RECSRVRTID>MODEL-1<PAYEELSTID>L-1<CURDEF>USD<RECURRINST><NINSTS>12<FREQ>")
                                            + c.text + "</RECURRINST><PMTINFO>" + payerAccount
                                            + "<TRNAMT>50.00<PAYEEID>STD-1<PAYEELSTID>L-1<PAYACCT>A<DTDUE>20260115</PMTINFO>"
                                              "<INITIALAMT>75.00<FINALAMT>25.5</RECPMTRS>")
                          + "</RECPMTSYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    const auto sync = std::dynamic_pointer_cast<ORVCOFXPaymentModelSyncResponse>(responses.first());
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->token(), QStringLiteral("M-1"));
    ASSERT_EQ(sync->paymentModelTransactions().size(), 1);
    const ORVCOFXPaymentModelRef model = sync->paymentModelTransactions().first()->paymentModel();
    ASSERT_TRUE(std::dynamic_pointer_cast<ORVCOFXAddedPaymentModel>(model));
    // Comes from RECURRINST, like the count of 12, while the payee ids and the due date come from
    // the PMTINFO beside it.
    EXPECT_EQ(model->paymentFrequency(), c.frequency);
    EXPECT_EQ(model->paymentModelId(), QStringLiteral("MODEL-1"));
    EXPECT_EQ(model->payeeListId(), QStringLiteral("L-1"));
    EXPECT_EQ(model->payeeId(), QStringLiteral("STD-1"));
    EXPECT_EQ(model->totalPayments(), std::optional<qint64>(12));
    EXPECT_EQ(model->firstPaymentAmount(), dec("75.00"));
    EXPECT_EQ(model->finalPaymentAmount(), dec("25.5"));
    ASSERT_TRUE(model->paymentInfo());
    EXPECT_EQ(model->paymentInfo()->transactionAmount(), dec("50.00"));
    // A date without a time again means 12:00 UTC, as for the processing date of a payment.
    EXPECT_EQ(model->paymentInfo()->paymentDueDate(), utc("2026-01-15T12:00:00.000Z"));
}

// The texts map to 1 to 9 in this order, and the numbers must agree with the
// ORVCOFXPaymentFrequency constants used elsewhere, such as quarterly as 7. A text outside the
// list, here DAILY, gives 0 and leaves the rest of the model readable.
INSTANTIATE_TEST_SUITE_P(Frequencies, OFXPaymentModelFrequencyReaderTest,
                         ::testing::Values(FrequencyCase{"WEEKLY", 1}, FrequencyCase{"BiWeekly", 2}, FrequencyCase{"TWICEMONTHLY", 3},
                                           FrequencyCase{"monthly", 4}, FrequencyCase{"FOURWEEKS", 5}, FrequencyCase{"BIMONTHLY", 6},
                                           FrequencyCase{"QUARTERLY", 7}, FrequencyCase{"SEMIANNUALLY", 8}, FrequencyCase{"ANNUALLY", 9},
                                           FrequencyCase{"DAILY", 0}));

TEST(OFXPaymentModelSyncReaderTest, ModifiedAndCanceledModelsWithoutCountOrAmounts)
{
    // RECURRINST has a frequency but no NINSTS, and neither INITIALAMT nor FINALAMT is present, so
    // the optional getters must stay empty.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<RECPMTSYNCRS><TOKEN>M-2" + payerAccount
                          + transaction("RECPMTTRNRS", "T-4", goodStatus,
                                        "<RECPMTMODRS><RECSRVRTID>MODEL-2<RECURRINST><FREQ>QUARTERLY</RECURRINST><PMTINFO><TRNAMT>9"
                                        "<PAYEEID>S<PAYEELSTID>L-9<PAYACCT>A<DTDUE>20260201</PMTINFO><MODPENDING>N</RECPMTMODRS>")
                          + transaction("RECPMTTRNRS", "T-5", goodStatus, "<RECPMTCANCRS><RECSRVRTID>MODEL-3<CANPENDING>Y</RECPMTCANCRS>")
                          + "</RECPMTSYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    const auto sync = std::dynamic_pointer_cast<ORVCOFXPaymentModelSyncResponse>(responses.first());
    ASSERT_TRUE(sync);
    const auto transactions = sync->paymentModelTransactions();
    ASSERT_EQ(transactions.size(), 2);
    const ORVCOFXPaymentModelRef modified = transactions[0]->paymentModel();
    ASSERT_TRUE(std::dynamic_pointer_cast<ORVCOFXModifiedPaymentModel>(modified));
    EXPECT_EQ(modified->paymentFrequency(), ORVCOFXPaymentFrequencyQuarterly);
    // An empty count is not the same as a count of zero: the answer simply states no number of
    // payments.
    EXPECT_FALSE(modified->totalPayments());
    EXPECT_FALSE(modified->firstPaymentAmount());
    EXPECT_FALSE(modified->finalPaymentAmount());
    // As with modified payments, the list id is taken from PMTINFO when the model element has none
    // of its own.
    EXPECT_EQ(modified->payeeListId(), QStringLiteral("L-9"));
    const ORVCOFXPaymentModelRef canceled = transactions[1]->paymentModel();
    ASSERT_TRUE(std::dynamic_pointer_cast<ORVCOFXCanceledPaymentModel>(canceled));
    EXPECT_EQ(canceled->paymentModelId(), QStringLiteral("MODEL-3"));
    // A cancelled model has no RECURRINST, so its frequency is the none value, the same as for an
    // unknown text.
    EXPECT_EQ(canceled->paymentFrequency(), ORVCOFXPaymentFrequencyNone);
}

// --- Tokens, statuses, mail and order ----------------------------------------------------

TEST(OFXBillPaymentSyncReaderTest, MissingTokenIsNone)
{
    // One synchronisation is empty but for LOSTSYNC and the other holds just an account. Both must
    // still produce a response, so a caller learns that the server answered even when there is no
    // token to keep.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<PAYEESYNCRS><LOSTSYNC>N</PAYEESYNCRS><PMTSYNCRS>" + payerAccount + "</PMTSYNCRS>");
    ASSERT_EQ(responses.size(), 2);
    for (const ORVCOFXSynchronizedResponseRef& response : responses) {
        // Checks for a null string and not merely an empty one, so a missing token can be told
        // from an empty text.
        EXPECT_TRUE(response->token().isNull());
        EXPECT_TRUE(response->transactions().isEmpty());
    }
}

struct TransactionErrorCase {
    // The inner text of STATUS, handed to transaction() in place of goodStatus.
    const char* status;
    qint64 expectedCode;
};

class OFXBillPaymentTransactionErrorTest : public ::testing::TestWithParam<TransactionErrorCase> {};

TEST_P(OFXBillPaymentTransactionErrorTest, ErrorStatusOfOneTransaction)
{
    const TransactionErrorCase& c = GetParam();
    // The failing transaction comes first and has no body, followed by a good one, so the test
    // also shows that reading continues after an error.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<PMTSYNCRS><TOKEN>5" + payerAccount + transaction("PMTTRNRS", "T-err", c.status, "")
                          + transaction("PMTTRNRS", "T-ok", goodStatus, "<PMTCANCRS><SRVRTID>P</PMTCANCRS>") + "</PMTSYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    const auto sync = std::dynamic_pointer_cast<ORVCOFXPaymentSyncResponse>(responses.first());
    ASSERT_TRUE(sync);
    const auto transactions = sync->paymentTransactions();
    ASSERT_EQ(transactions.size(), 2);
    EXPECT_TRUE(transactions[0]->transactionError().is(ORVCOFXServiceErrorDomain, c.expectedCode))
        << transactions[0]->transactionError().debugDescription().toStdString();
    // No payment object is made for the failed transaction. Callers need to look at
    // transactionError() or test the pointer before they use payment().
    EXPECT_FALSE(transactions[0]->payment());
    EXPECT_TRUE(transactions[1]->transactionError().isNull());
    EXPECT_TRUE(transactions[1]->payment());
}

// Severity decides whether a status is an error. Code 0 with ERROR cannot be used as an error code
// and is reported as -100, whereas 10500 is passed on unchanged.
INSTANTIATE_TEST_SUITE_P(Statuses, OFXBillPaymentTransactionErrorTest,
                         ::testing::Values(TransactionErrorCase{"<CODE>0<SEVERITY>ERROR", -100},
                                           TransactionErrorCase{"<CODE>10500<SEVERITY>ERROR<MESSAGE>Payment too late", 10500}));

TEST(OFXBillPaymentSyncReaderTest, PaymentMailIsHandedBackAsRead)
{
    // Mail goes through the general response interface: its token, account, transaction id and
    // status are read, and the transactions come from transactions() instead of a getter for one
    // kind.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<PMTMAILSYNCRS><TOKEN>MAIL-1<LOSTSYNC>N" + payerAccount
                          + transaction("PMTMAILTRNRS", "T-m", goodStatus,
                                        "<PMTMAILRS><MAIL><USERID>u<DTCREATED>20260301<FROM>Bank<TO>u<SUBJECT>Hi<MSGBODY>Text<INCIMAGES>N"
                                        "<USEHTML>N</MAIL></PMTMAILRS>")
                          + "</PMTMAILSYNCRS>");
    ASSERT_EQ(responses.size(), 1);
    const auto mail = std::dynamic_pointer_cast<ORVCOFXPaymentMailSyncResponse>(responses.first());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->token(), QStringLiteral("MAIL-1"));
    ASSERT_EQ(mail->transactions().size(), 1);
    EXPECT_EQ(mail->transactions().first()->transactionId(), QStringLiteral("T-m"));
    EXPECT_TRUE(mail->transactions().first()->transactionError().isNull());
    ASSERT_TRUE(mail->bankAccount());
    EXPECT_EQ(mail->bankAccount()->accountNumber(), QStringLiteral("4400123"));
}

TEST(OFXBillPaymentSyncReaderTest, ResponsesComeAsPayeePaymentModelMailEachKindInDocumentOrder)
{
    // The two payment synchronisations stand on either side of the payee one. The result has to
    // gather them, pay-a before pay-b, and put the payee response in front of both, which a plain
    // document order would not give.
    const QList<ORVCOFXSynchronizedResponseRef> responses =
        readSyncResponses("<PMTMAILSYNCRS><TOKEN>mail</PMTMAILSYNCRS><RECPMTSYNCRS><TOKEN>model</RECPMTSYNCRS>"
                          "<PMTSYNCRS><TOKEN>pay-a</PMTSYNCRS><PAYEESYNCRS><TOKEN>payee</PAYEESYNCRS><PMTSYNCRS><TOKEN>pay-b</PMTSYNCRS>");
    QStringList tokens;
    for (const ORVCOFXSynchronizedResponseRef& response : responses)
        tokens.append(response->token());
    EXPECT_EQ(tokens, (QStringList{"payee", "pay-a", "pay-b", "model", "mail"}));
    // Fatal, because the indexes below need all five entries: 0 is the payee response, 1 and 2 are
    // the payments, 3 is the model and 4 the mail.
    ASSERT_EQ(responses.size(), 5);
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVCOFXPayeeSyncResponse>(responses[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ORVCOFXPaymentModelSyncResponse>(responses[3]));
}

TEST(OFXBillPaymentSyncReaderTest, AnswerWithoutBillPaymentHasNoSyncResponses)
{
    // The message set is present but empty. The answer still parses to a response, and having no
    // synchronisations is reported as an empty list, not as a failure.
    const ORVCOFXServiceResponseRef response = ofxtest::parse(billPayAnswer(""));
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->paymentSynchronizedResponses().isEmpty());
}

// --- Payee address completeness ----------------------------------------------------------

class OFXPayeeAddressCompleteTest : public ::testing::TestWithParam<int> {};

TEST_P(OFXPayeeAddressCompleteTest, EachRequiredFieldMissingInTurn)
{
    using Setter = void (ORVCOFXPayeeAddress::*)(const QString&);
    // The table and the test parameter belong together: the parameter is an index into these six
    // setters. A further required field needs an entry here, a larger loop bound below and a wider
    // range in the instantiation.
    const Setter required[] = {&ORVCOFXPayeeAddress::setRecipient, &ORVCOFXPayeeAddress::setStreet1,    &ORVCOFXPayeeAddress::setCity,
                               &ORVCOFXPayeeAddress::setState,     &ORVCOFXPayeeAddress::setPostalCode, &ORVCOFXPayeeAddress::setPhone};
    // Three ways for a field to be missing: a null string, an empty one and one of blanks. The
    // last shows that completeness ignores surrounding white space.
    for (const QString& missing : {QString(), QStringLiteral(""), QStringLiteral("   ")}) {
        ORVCOFXPayeeAddress address;
        // Fills all six fields with "x" except the one under test. With parameter 2, for example,
        // the city gets the missing value and the other five are set.
        for (int index = 0; index < 6; ++index)
            (address.*required[index])(index == GetParam() ? missing : QStringLiteral("x"));
        EXPECT_FALSE(address.isComplete()) << "field " << GetParam() << " as \"" << missing.toStdString() << "\"";
        (address.*required[GetParam()])(QStringLiteral("filled"));
        // Filling that one field turns the same object complete, which proves that nothing else
        // was the cause of the failure before.
        EXPECT_TRUE(address.isComplete());
    }
}

// The end of Range is not included, so the parameters are 0 to 5, one for each setter in the
// table.
INSTANTIATE_TEST_SUITE_P(Fields, OFXPayeeAddressCompleteTest, ::testing::Range(0, 6));

TEST(OFXPayeeAddressTest, OptionalFieldsAreNotRequired)
{
    ORVCOFXPayeeAddress address;
    // A new address has no field set and counts as incomplete, so an object that was never filled
    // cannot pass for usable.
    EXPECT_FALSE(address.isComplete());
    address.setRecipient(QStringLiteral("N"));
    address.setStreet1(QStringLiteral("1 Road"));
    address.setCity(QStringLiteral("C"));
    address.setState(QStringLiteral("CA"));
    address.setPostalCode(QStringLiteral("90001"));
    address.setPhone(QStringLiteral("555"));
    EXPECT_TRUE(address.isComplete()); // no second or third street line, no country
}

TEST(OFXPaymentCodesTest, FrequencyTextsRoundTrip)
{
    // Turns each number into its text and back. Two frequencies sharing a text, or a text the
    // reader does not know, would break the equality for at least one number.
    for (qint32 frequency = 1; frequency <= 9; ++frequency)
        EXPECT_EQ(ORVCOFXPaymentCodes::paymentFrequency(ORVCOFXPaymentCodes::paymentFrequencyText(frequency)), frequency);
    // 0 and 10 lie just outside the valid range and have no text; the null string lets a caller
    // recognise this instead of sending a wrong frequency.
    EXPECT_TRUE(ORVCOFXPaymentCodes::paymentFrequencyText(0).isNull());
    EXPECT_TRUE(ORVCOFXPaymentCodes::paymentFrequencyText(10).isNull());
    // Scope texts are matched without regard to case, as the lower-case "global" shows, and an
    // unknown text gives the none value.
    EXPECT_EQ(ORVCOFXPaymentCodes::payeeIdScope(QStringLiteral("global")), ORVCOFXPayeeIdScopeGlobal);
    EXPECT_EQ(ORVCOFXPaymentCodes::payeeIdScope(QStringLiteral("USER")), ORVCOFXPayeeIdScopeUser);
    EXPECT_EQ(ORVCOFXPaymentCodes::payeeIdScope(QStringLiteral("OTHER")), ORVCOFXPayeeIdScopeNone);
}

} // namespace
