// Display values of payments and schedules, their key dependencies, and the OFX form of payee infos.

#include "Finance/Payments/ORVCAccountingOFXPayment_ORVSPayment.h"
#include "lib/Finance/Support/PaymentDocument.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/KeyValueCoding.h"

#include <gtest/gtest.h>

namespace {

using namespace orvtest;

// Gives a test its own document with one payment of 125 to Gas Co, due on 10 May 2024. The
// document is declared first, so the references below are released before it is destroyed.
struct PaymentDisplayWorld {
    PaymentDocument document;
    ORVCAccountingOFXPaymentServiceRef service;
    ORVCAccountingOFXPaymentAccountInfoRef account;
    ORVCAccountingOFXPaymentRef payment;

    PaymentDisplayWorld()
    {
        // ASSERT_TRUE returns on failure, which a constructor does not allow but this void lambda
        // does. If setting the payee fails, the amount and the due date stay unset.
        document.perform([&] {
            // The order follows the dependencies: the payment account joins the service to the
            // register account, and the payment is then inserted in the service for that payment
            // account.
            const auto checking = document.bankAccount(QStringLiteral("Checking"));
            service = document.service(QStringLiteral("Bank"), QStringLiteral("1001"));
            account = document.paymentAccount(service, checking);
            payment = service->insertNewOFXPaymentWithId(QStringLiteral("P1"), account);
            ASSERT_TRUE(payment->setPayee(document.payee(service, QStringLiteral("L1"), QStringLiteral("Gas Co"))));
            payment->setTransactionAmount(orv::Decimal(125));
            payment->setDueDate(paymentDay(2024, 5, 10));
        });
    }
};

TEST(PaymentDisplayValueTest, StatusTextsAndWhatCanBeCancelled)
{
    // Each row holds a status, its text and whether the payment can be cancelled, which is so for
    // status 1 alone. The values 6 and 9 have no text, and the code must accept them without a
    // failure.
    const QList<std::tuple<qint64, QString, bool>> table{{0, QStringLiteral("None"), false},
                                                         {1, QStringLiteral("Processing"), true},
                                                         {2, QStringLiteral("Paid"), false},
                                                         {3, QStringLiteral("Insufficient Funds"), false},
                                                         {4, QStringLiteral("Failed"), false},
                                                         {5, QStringLiteral("Canceled"), false},
                                                         {6, QString(), false},
                                                         {9, QString(), false}};
    PaymentDisplayWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        for (const auto& [status, text, cancellable] : table) {
            world.payment->setStatus(status);
            EXPECT_EQ(statusStringValue(*world.payment), text) << status;
            // Qt treats a null string and an empty one as equal, so the comparison above would let
            // an empty text pass. This line demands null for the statuses without text.
            EXPECT_EQ(statusStringValue(*world.payment).isNull(), text.isNull()) << status;
            EXPECT_EQ(canCancel(*world.payment), cancellable) << status;
            // The same answer must come through key-value access, which finds the property by its
            // name as a string.
            EXPECT_EQ(world.payment->valueForKey(QStringLiteral("canCancel")).toBool(), cancellable) << status;
        }
    });
}

TEST(PaymentDisplayValueTest, FrequencyTextsStandAsTheyAre)
{
    // The values 0 to 8 each have a text; 9 lies beyond them and has none.
    const QList<std::pair<qint64, QString>> table{{0, QStringLiteral("Monthy")},       {1, QStringLiteral("Weekly")},
                                                  {2, QStringLiteral("Bi-weekly")},    {3, QStringLiteral("Every four weeks")},
                                                  {4, QStringLiteral("Semi-monthly")}, {5, QStringLiteral("Bi-monthly")},
                                                  {6, QStringLiteral("Quarterly")},    {7, QStringLiteral("Semi-annually")},
                                                  {8, QStringLiteral("Annually")},     {9, QString()}};
    PaymentDisplayWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        const auto schedule = world.service->insertNewOFXPaymentScheduleWithId(QStringLiteral("M1"), world.account);
        // Borrowing the payee of the payment is what puts Gas Co at the start of the description
        // below.
        ASSERT_TRUE(schedule->setPayee(world.payment->payee()));
        schedule->setPaymentStartDate(paymentDay(2024, 6, 1));
        for (const auto& [frequency, text] : table) {
            schedule->setPaymentFrequency(frequency);
            EXPECT_EQ(paymentFrequencyStringValue(*schedule), text) << frequency;
        }
        // The loop ends on 9, which has no text, so the frequency is set back to 0 before the
        // description is checked.
        schedule->setPaymentFrequency(0);
        // The expected date comes from the same formatter and style, so the comparison does not
        // depend on the locale of the machine.
        const QString start = ORVFDateFormatter::localizedStringFromDate(paymentDay(2024, 6, 1), orv::DateFormatter::Style::Short,
                                                                         orv::DateFormatter::Style::None);
        EXPECT_EQ(paymentScheduleDescription(*schedule), QStringLiteral("Gas Co (START: %1, FREQUENCY: Monthy)").arg(start));
    });
}

TEST(PaymentDisplayValueTest, DescriptionAndDueDate)
{
    PaymentDisplayWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        // Status 1 supplies the word Processing in the description below.
        world.payment->setStatus(1);
        const QString due = ORVFDateFormatter::localizedStringFromDate(paymentDay(2024, 5, 10), orv::DateFormatter::Style::Short,
                                                                       orv::DateFormatter::Style::None);
        EXPECT_EQ(dueDateStringValue(*world.payment), due);
        EXPECT_EQ(paymentDescription(*world.payment), QStringLiteral("Gas Co (DUE: %1, STATUS: Processing)").arg(due));
        EXPECT_EQ(world.payment->valueForKey(QStringLiteral("paymentDescription")).toString(), paymentDescription(*world.payment));
        EXPECT_FALSE(isScheduledPayment(*world.payment));
    });
}

TEST(PaymentDisplayValueTest, AmountTexts)
{
    PaymentDisplayWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        // The paying account's dollars.
        EXPECT_TRUE(transactionAmountStringValue(*world.payment).contains(QStringLiteral("125")))
            << transactionAmountStringValue(*world.payment).toStdString();
        // A code the document lacks is formatted with its own currency information, and stays out of the document.
        world.payment->setCurrencyCode(QStringLiteral("EUR"));
        // The checks look for parts of the text because the symbol, its place and the separators
        // depend on the locale; the euro may appear as its sign or its code.
        const QString euros = transactionAmountStringValue(*world.payment);
        EXPECT_TRUE(euros.contains(QStringLiteral("125"))) << euros.toStdString();
        EXPECT_TRUE(euros.contains(QStringLiteral("€")) || euros.contains(QStringLiteral("EUR"))) << euros.toStdString();
        EXPECT_FALSE(world.document.context->currencyForCurrencyCode(QStringLiteral("EUR"), false));
        // Without currency code and with a payer account that names no register account: no text.
        world.payment->setCurrencyCode(QString());
        world.account->setPrimaryAccountId(QStringLiteral("no-such-account"));
        EXPECT_TRUE(transactionAmountStringValue(*world.payment).isNull());
        // Without an amount: no text.
        world.payment->setCurrencyCode(QStringLiteral("USD"));
        // The payer account still names no register account, but the code set above now supplies
        // the currency. The absent amount is thus the one reason left for there being no text.
        world.payment->setTransactionAmount(std::nullopt);
        EXPECT_TRUE(transactionAmountStringValue(*world.payment).isNull());
    });
}

// Records the key paths in the order they are heard and ignores the values. A test clears the list
// between changes to see what each change alone sets off.
class PaymentDisplayObserver : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        heard.append(keyPath);
    }
    QStringList heard;
};

// The observed texts are derived from stored fields, so a setter must also announce the keys that
// depend on it. Changing the status touches three of the five keys, the due date two and the
// currency code one; the description depends on both status and due date.
TEST(PaymentDisplayValueTest, ObserversHearWhenStatusOrDueDateChange)
{
    PaymentDisplayWorld world;
    ASSERT_TRUE(world.document.ready());
    world.document.perform([&] {
        PaymentDisplayObserver observer;
        const QStringList keys{QStringLiteral("statusStringValue"), QStringLiteral("dueDateStringValue"),
                               QStringLiteral("paymentDescription"), QStringLiteral("canCancel"),
                               QStringLiteral("transactionAmountStringValue")};
        for (const QString& key : keys)
            world.payment->addObserver(&observer, key);
        world.payment->setStatus(2);
        QStringList afterStatus = observer.heard;
        // Sorting takes the order of the notices out of the comparison. A key that is missing,
        // unexpected or heard twice still makes the lists differ.
        afterStatus.sort();
        EXPECT_EQ(afterStatus,
                  (QStringList{QStringLiteral("canCancel"), QStringLiteral("paymentDescription"), QStringLiteral("statusStringValue")}));
        observer.heard.clear();
        world.payment->setDueDate(paymentDay(2024, 7, 1));
        QStringList afterDue = observer.heard;
        afterDue.sort();
        EXPECT_EQ(afterDue, (QStringList{QStringLiteral("dueDateStringValue"), QStringLiteral("paymentDescription")}));
        observer.heard.clear();
        world.payment->setCurrencyCode(QStringLiteral("USD"));
        EXPECT_EQ(observer.heard, QStringList{QStringLiteral("transactionAmountStringValue")});
        // The observer is a local of this lambda while the payment lives on in the world, so it is
        // removed for each key before it goes out of scope.
        for (const QString& key : keys)
            world.payment->removeObserver(&observer, key);
    });
}

TEST(PaymentDisplayValueTest, PayeeInfoInOFXForm)
{
    PaymentDocument document;
    ASSERT_TRUE(document.ready());
    document.perform([&] {
        const auto info = document.payments().insertNewPayeeInfoWithName(QStringLiteral("Water"));
        // A name alone is enough for an address: it becomes the recipient, and a line that was not
        // set stays null instead of turning into an empty string.
        const auto empty = payeeAddress(*info);
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->recipient(), QStringLiteral("Water"));
        EXPECT_TRUE(empty->street1().isNull());
        info->setStreet1(QStringLiteral("1 Main St"));
        info->setPostalCode(QStringLiteral("62701"));
        // The address is asked for again because the changes are expected in a newly made one; the
        // object held in empty was made before them.
        EXPECT_EQ(payeeAddress(*info)->street1(), QStringLiteral("1 Main St"));
        EXPECT_EQ(payeeAddress(*info)->postalCode(), QStringLiteral("62701"));
        // Bank fields without an account id give no bank account.
        info->setBankRoutingId(QStringLiteral("021000021"));
        info->setBankAccountType(2);
        EXPECT_FALSE(payeeBankAccount(*info));
        // The account id is the field that decides. Once it is set, the routing number and type
        // stored earlier appear in the result, the type as the same number 2.
        info->setBankAccountId(QStringLiteral("998877"));
        const auto bank = payeeBankAccount(*info);
        ASSERT_TRUE(bank);
        EXPECT_EQ(bank->accountNumber(), QStringLiteral("998877"));
        EXPECT_EQ(bank->routingNumber(), QStringLiteral("021000021"));
        EXPECT_EQ(bank->accountType(), 2);
    });
}

} // namespace
