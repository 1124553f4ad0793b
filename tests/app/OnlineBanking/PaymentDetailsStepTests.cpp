// The payment details screen of the new-payment assistant: the due dates the business days give,
// the amount checks and their warnings, the autofill from a memorized transaction that leaves
// alone what the user typed, and where Continue leads.
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "app/OnlineBanking/PaymentEntryTestBook.h"

#include "OnlineBanking/Controllers/ORVPaymentEntrySteps.h"
#include "OnlineBanking/Presenters/ORVPaymentDetails.h"
#include "Settings/Public/ORVCategoryEditorController.h"
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "BankServices/OFX/ORVCOFXPayment.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace paymententry;
namespace Details = ORVPaymentDetails;
namespace Field = ORVPaymentFieldName;

// Fixture for the tests of the details step. What the payment's transaction holds (date, lines,
// note) is read inside performBlockAndWait on the session's accounting context, and the result is
// copied out through a captured local. That works because the call returns after the block has
// run. New helpers that touch the transaction should follow the same pattern.
class PaymentDetails : public PaymentEntry {
protected:
    ORVPaymentInfoStep* startDetails()
    {
        // The account is handed in, so the assistant passes over the account list. The result can
        // be null when the step does not appear, which is why the tests assert the pointer before
        // using it.
        startNewPayment(checkingID);
        return waitFor<ORVPaymentInfoStep>();
    }

    // Types into the field as a user would, then leaves it.
    void type(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        // Selecting everything and pressing Backspace removes the old text even when the new text
        // is empty, since keyClicks with an empty string presses no key. The tests that empty the
        // due date or the amount depend on this.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        // A QLineEdit sends this signal on Return or on losing focus, and neither happens here.
        // Without it the checks that run on leaving the field would not start.
        emit field->editingFinished();
    }

    // The day as the due-date field reads it.
    static QString shortDate(const QDate& day)
    {
        ORVFDateFormatter formatter;
        formatter.setDateStyle(orv::DateFormatter::Style::Short);
        formatter.setTimeStyle(orv::DateFormatter::Style::None);
        // Noon UTC is the same calendar day in zones from UTC-12 to just short of UTC+12, so the
        // formatter's own zone does not shift the day. From midnight UTC, 19 January would be
        // written as the 18th anywhere west of Greenwich.
        return formatter.stringFromDate(orv::Date::fromQDateTime(QDateTime(day, QTime(12, 0), QTimeZone::utc())));
    }

    std::optional<orv::Decimal> amount(const ORVPaymentInfoStep& step) { return step.paymentSessionRecord()->paymentAmount(); }

    qsizetype otherLines(const ORVPaymentInfoStep& step)
    {
        // Counts the lines on the other side of the payment's own line. The memorized transaction
        // of the book gives 3, and a payment cleared of its autofill keeps 1.
        qsizetype count = 0;
        orvSessionAccountingContext(*session)->performBlockAndWait(
            [&] { count = step.paymentSessionRecord()->paymentLineItem->orderedSiblingLineItems().size(); });
        return count;
    }

    QString note(const ORVPaymentInfoStep& step)
    {
        QString text;
        orvSessionAccountingContext(*session)->performBlockAndWait(
            [&] { text = step.paymentSessionRecord()->paymentLineItem->transaction()->note(); });
        return text;
    }

    // The memorized transaction chosen in the payee field, as its completion reports it.
    void choosePayee(ORVPaymentInfoStep& step, const QString& name, const std::shared_ptr<ORVCAccountingTransactionTemplate>& chosen)
    {
        // setText does not send textEdited, so the signal is sent by hand to count as typing. The
        // completion is reported after it, in the order a user would cause them. A null template
        // becomes an invalid QVariant, meaning that the name belongs to no memorized transaction.
        QLineEdit* payee = step.field(Field::payee);
        payee->setText(name);
        emit payee->textEdited(name);
        step.editorDidSelectObject(step.templateEditor(), chosen ? orv::variantFromObject(chosen) : QVariant(), payee);
    }
};

TEST_F(PaymentDetails, ANewPaymentIsDueWhenThePayeeCanReceiveItAndIsBookedOnItsWithdrawalDay)
{
    auto* step = startDetails();
    ASSERT_TRUE(step) << "an active account chosen: the details";
    const auto record = step->paymentSessionRecord();
    ASSERT_TRUE(record && record->paymentLineItem) << "the payment's transaction is made on load";
    EXPECT_TRUE(record->editable);
    EXPECT_EQ(ORVPaymentSessionData(*session).selectedPaymentSessionRecord(), record);
    // Counted from Wednesday 10 January: Thursday the 11th, Friday the 12th, then over the weekend
    // to Monday the 15th.
    EXPECT_EQ(utcDay(record->paymentDueDate), QDate(2024, 1, 15)) << "Wednesday and 3 processing days: Monday";
    EXPECT_EQ(step->minimumDueDate().toQDateTime().toUTC(), QDateTime(QDate(2024, 1, 15), QTime(0, 0), QTimeZone::utc()))
        << "the start of that Monday";
    // Two business days back from Monday the 15th are Friday the 12th and Thursday the 11th.
    // Counting calendar days would give Saturday the 13th instead.
    orvSessionAccountingContext(*session)->performBlockAndWait([&] {
        const auto transaction = record->paymentLineItem->transaction();
        EXPECT_EQ(utcDay(transaction->date()), QDate(2024, 1, 11)) << "withdrawn two business days before: Thursday";
        EXPECT_EQ(transaction->transactionType()->baseType(), ORVCAccountingBaseTypeWithdrawal);
        EXPECT_EQ(record->paymentLineItem->account()->uniqueId(), checkingID);
        EXPECT_TRUE(record->paymentLineItem->accountAmount().isZero()) << "no amount yet";
    });
    EXPECT_FALSE(step->form()->alertLine()->isVisibleTo(step->form()));
    EXPECT_EQ(step->form()->editSplitsButton()->text(), QStringLiteral("Add Split..."));
    QPushButton* proceed = button(QStringLiteral("Continue"));
    ASSERT_TRUE(proceed);
    EXPECT_FALSE(proceed->isEnabled()) << "no payee and no amount yet";

    // Moving the due date moves the withdrawal.
    type(step->field(Field::dueDate), shortDate(QDate(2024, 1, 19)));
    EXPECT_EQ(utcDay(record->paymentDueDate), QDate(2024, 1, 19));
    orvSessionAccountingContext(*session)->performBlockAndWait(
        [&] { EXPECT_EQ(utcDay(record->paymentLineItem->transaction()->date()), QDate(2024, 1, 17)); });
}

TEST_F(PaymentDetails, WithoutPaymentAccountInformationTheDueDateIsThreeDaysAway)
{
    // The session is made without a window and Details is called directly. The context and the
    // account ID must be in the session before loadRecord, as the session is the one thing it is
    // given.
    session = orvSessionWithResourceNamed(QStringLiteral("payment-add"));
    orvSetSessionAccountingContext(*session, mainContext());
    QString savingsID;
    mainContext()->performBlockAndWait([&] { savingsID = accountNamed(*mainContext(), apptest::SampleBook::savings)->uniqueId(); });
    ORVPaymentSessionData(*session).setSelectedPaymentAccountID(savingsID);
    const auto record = Details::loadRecord(*session);
    ASSERT_TRUE(record->paymentLineItem);
    // Without payment account information the three days are calendar days: Wednesday the 10th
    // plus 3 × 86400 seconds is Saturday the 13th. The date is not moved off the weekend, unlike
    // the business days of an account that has the information.
    EXPECT_EQ(record->paymentDueDate->timeIntervalSinceReferenceDate(),
              wednesday.addingTimeInterval(3 * 86400.0).timeIntervalSinceReferenceDate());
    EXPECT_EQ(Details::minimumDueDate(*session, *record).toQDateTime().toUTC().date(), QDate(2024, 1, 13));
}

TEST_F(PaymentDetails, AmountsAreCheckedAgainstTheLimitAndTheWarningNamesIt)
{
    auto* step = startDetails();
    ASSERT_TRUE(step);
    // With a payee typed and the due date already filled on load, the amount alone decides whether
    // Continue is on in the cases below.
    type(step->field(Field::payee), QStringLiteral("Gas Co"));
    const struct {
        const char* typed;
        bool accepted;
        const char* warning;
        bool continueOn;
    } cases[] = {
        {"10000", true, "", true},
        {"10000.01", false, "Tallora does not support making online payments of more than $10,000.00.", true},
        {"0", true, "", false},
        {"82.5", true, "", true},
    };
    for (const auto& c : cases) {
        type(step->field(Field::amount), QString::fromLatin1(c.typed));
        step->checkAmount();
        EXPECT_EQ(step->amountIsOK(), c.accepted) << c.typed;
        EXPECT_EQ(step->alertString(), QString::fromLatin1(c.warning)) << c.typed;
        EXPECT_EQ(step->form()->alertLine()->isVisibleTo(step->form()), !QString::fromLatin1(c.warning).isEmpty()) << c.typed;
        EXPECT_EQ(button(QStringLiteral("Continue"))->isEnabled(), c.continueOn) << c.typed;
    }
    // The field itself refuses a negative amount; a split that credits the paying account is
    // what can make one.
    type(step->field(Field::amount), QStringLiteral("-5"));
    // Both no amount and a zero amount are accepted here, so the test does not fix which of the
    // two a refused text leaves behind.
    EXPECT_TRUE(!amount(*step) || amount(*step)->isZero()) << "the refused text is not stored";
    EXPECT_FALSE(step->field(Field::amount)->styleSheet().isEmpty()) << "the field is marked";
    // Since the field cannot deliver a negative amount, the rule and its warning are asked for
    // directly with -5.
    EXPECT_FALSE(Details::amountIsOK(orv::Decimal(-5)));
    EXPECT_EQ(Details::alertString(true, false, orv::Decimal(-5), wednesday, step->amountFormatter()),
              QStringLiteral("Tallora only supports payments of positive amounts."));

    type(step->field(Field::amount), QStringLiteral("10000.01"));
    render(QStringLiteral("payment-details-warning"));
    // The button is on in spite of the warning, so a real click reaches the step's own refusal.
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("The requested amount is not supported")});
    EXPECT_TRUE(qobject_cast<ORVPaymentInfoStep*>(controller->currentAssistantStep())) << "the step stays";
}

TEST_F(PaymentDetails, AnAmountSetWithoutItsCheckIsStillRefusedAtContinue)
{
    auto* step = startDetails();
    ASSERT_TRUE(step);
    type(step->field(Field::payee), QStringLiteral("Gas Co"));
    // As autofill would: the amount changes without the field's check.
    Details::setAmount(*session, *step->paymentSessionRecord(), orv::Decimal(20000));
    step->refreshScreenElements();
    step->updateButtons();
    ASSERT_TRUE(button(QStringLiteral("Continue"))->isEnabled());
    step->performAdvanceToNextStep();
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("The requested amount is not supported")});
    EXPECT_TRUE(postedBillPaymentRequests(server).isEmpty());
    EXPECT_TRUE(qobject_cast<ORVPaymentInfoStep*>(controller->currentAssistantStep()));
}

TEST_F(PaymentDetails, DueDatesInThePastAreRefusedAndEarlyOnesOnlyWarned)
{
    auto* step = startDetails();
    ASSERT_TRUE(step);
    type(step->field(Field::payee), QStringLiteral("Gas Co"));
    type(step->field(Field::amount), QStringLiteral("25"));
    // There are two bounds. Today, Wednesday the 10th, is the hard one: the 9th is refused with an
    // alert. The earliest date the business days allow, Monday the 15th, is the soft one: the 10th
    // is before it, yet it passes with a warning line.
    type(step->field(Field::dueDate), shortDate(QDate(2024, 1, 9)));
    step->performAdvanceToNextStep();
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("The requested date is too early")});
    EXPECT_TRUE(qobject_cast<ORVPaymentInfoStep*>(controller->currentAssistantStep()));

    // The presenter gathers its alerts, so the one from the 9th must go before the check that the
    // 10th raises none.
    presenter->alerts.clear();
    type(step->field(Field::dueDate), shortDate(QDate(2024, 1, 10)));
    EXPECT_FALSE(step->dueDateIsOK());
    EXPECT_EQ(step->alertString(),
              QStringLiteral("The proposed due date is too early. Choose a date on or after %1.")
                  .arg(ORVFDateFormatter::localizedStringFromDate(step->minimumDueDate(), orv::DateFormatter::Style::Short,
                                                                  orv::DateFormatter::Style::None)));
    step->performAdvanceToNextStep();
    EXPECT_TRUE(presenter->alerts.isEmpty()) << "today passes with the warning line";
    EXPECT_TRUE(qobject_cast<ORVPaymentPayeeInfoStep*>(controller->currentAssistantStep())) << "an unknown payee: its address";
}

TEST_F(PaymentDetails, AutofillLeavesAloneWhatTheUserTyped)
{
    const struct {
        const char* edited;
        bool amount;
        bool split;
        // The three flags tell whether autofill may still fill the amount, the split lines and the
        // note. A typed amount or an edited split holds back both amount and lines, an edited
        // category holds back the lines alone, and a typed memo holds back just the note.
        bool note;
    } cases[] = {
        {"nothing", true, true, true}, {"amount", false, false, true}, {"category", true, false, true},
        {"split", false, false, true}, {"memo", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        // Each case runs in an assistant of its own, so no edited flag is carried into the next.
        // There is no controller yet in the first round.
        if (controller)
            controller->window()->close();
        auto* step = startDetails();
        ASSERT_TRUE(step);
        const QString edited = QString::fromLatin1(c.edited);
        if (edited == u"amount")
            type(step->field(Field::amount), QStringLiteral("10"));
        if (edited == u"category")
            step->paymentSessionRecord()->editedFields |= ORVPaymentEditedCategory;
        if (edited == u"split")
            step->paymentSessionRecord()->editedSplit = true;
        if (edited == u"memo")
            type(step->field(Field::memo), QStringLiteral("mine"));
        // Read before the payee is chosen, so that a held-back autofill can be shown to leave the
        // amount exactly as it was.
        const auto before = amount(*step);
        choosePayee(*step, QStringLiteral("Electric Co"), memorized);
        EXPECT_EQ(step->paymentSessionRecord()->paymentTransactionTemplate, memorized);
        // The comparison itself is compared with the flag, so a case fails both when the 82.50 is
        // missing and when it was filled against the rule.
        EXPECT_EQ(amount(*step) == std::optional<orv::Decimal>(orv::Decimal::fromString(QStringLiteral("82.50"))), c.amount);
        if (!c.amount) {
            EXPECT_EQ(amount(*step), before);
        }
        EXPECT_EQ(otherLines(*step) == 3, c.split);
        EXPECT_EQ(note(*step) == QStringLiteral("Meter 5521"), c.note);
        EXPECT_TRUE(ORVPaymentInfoView::isFieldHighlighted(step->field(Field::payee)));
        EXPECT_EQ(ORVPaymentInfoView::isFieldHighlighted(step->field(Field::amount)), c.amount);
        EXPECT_EQ(ORVPaymentInfoView::isFieldHighlighted(step->field(Field::memo)), c.note);
        if (c.split) {
            EXPECT_EQ(step->field(Field::category)->text(), QStringLiteral("SPLIT"));
            EXPECT_EQ(step->form()->editSplitsButton()->text(), QStringLiteral("Edit Split..."));
            if (edited == u"nothing")
                render(QStringLiteral("payment-details-autofill"));
        }
        EXPECT_EQ(utcDay(step->paymentSessionRecord()->paymentDueDate), QDate(2024, 1, 15)) << "the listed payee's 3 days";
    }
}

TEST_F(PaymentDetails, APayeeThatIsNoMemorizedTransactionClearsWhatTheLastOneFilled)
{
    auto* step = startDetails();
    ASSERT_TRUE(step);
    choosePayee(*step, QStringLiteral("Electric Co"), memorized);
    ASSERT_EQ(otherLines(*step), 3);
    // The new name begins with the memorized one, so this also shows that a longer name is not
    // taken for the shorter. No template is passed along, and what the first choice filled has to
    // go.
    choosePayee(*step, QStringLiteral("Electric Cooperative"), nullptr);
    EXPECT_FALSE(step->paymentSessionRecord()->paymentTransactionTemplate);
    EXPECT_EQ(otherLines(*step), 1) << "the lines after the first go";
    orvSessionAccountingContext(*session)->performBlockAndWait([&] {
        ASSERT_GE(step->paymentSessionRecord()->paymentLineItem->orderedSiblingLineItems().size(), 1) << "the first line stays";
        const auto first = step->paymentSessionRecord()->paymentLineItem->orderedSiblingLineItems().first();
        EXPECT_FALSE(first->account());
        EXPECT_TRUE(first->memo().isEmpty());
    });
    // The amount returns to zero rather than to no value, as on a freshly loaded payment.
    EXPECT_TRUE(amount(*step)->isZero());
    EXPECT_TRUE(note(*step).isEmpty());
    EXPECT_FALSE(ORVPaymentInfoView::isFieldHighlighted(step->field(Field::payee)));
    EXPECT_TRUE((step->paymentSessionRecord()->editedFields & ORVPaymentEditedPayee) != 0) << "a typed payee";

    // Emptying the amount field forgets that it was typed, so a later autofill fills it again.
    type(step->field(Field::amount), QStringLiteral("12"));
    EXPECT_TRUE((step->paymentSessionRecord()->editedFields & ORVPaymentEditedAmount) != 0);
    // The empty text clears the edited bit that 12 had set. If the bit stayed, the autofill below
    // would leave the amount alone instead of writing 82.50.
    type(step->field(Field::amount), QString());
    EXPECT_FALSE((step->paymentSessionRecord()->editedFields & ORVPaymentEditedAmount) != 0);
    choosePayee(*step, QStringLiteral("Electric Co"), memorized);
    EXPECT_EQ(amount(*step), std::optional<orv::Decimal>(orv::Decimal::fromString(QStringLiteral("82.50"))));
}

TEST_F(PaymentDetails, ContinueFindsTheListedPayeeOrAsksForANewOnesAddress)
{
    auto* step = startDetails();
    ASSERT_TRUE(step);
    // The lower-case name still finds the listed payee. Its listed number 123 then replaces the
    // typed 999, and its list ID and address are put on the record.
    type(step->field(Field::payee), QStringLiteral("electric co"));
    type(step->field(Field::accountNumber), QStringLiteral("999"));
    type(step->field(Field::amount), QStringLiteral("40"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentSummaryStep>()) << "a listed payee: the summary";
    ASSERT_EQ(ORVPaymentSessionData(*session).paymentSessionRecords().size(), 1);
    const auto record = ORVPaymentSessionData(*session).paymentSessionRecords().first();
    EXPECT_EQ(record->payeeListId, QStringLiteral("L1"));
    EXPECT_EQ(record->paymentAccountNumber, QStringLiteral("123")) << "the bank's one account number";
    ASSERT_TRUE(record->payeeAddress);
    EXPECT_EQ(record->payeeAddress->city(), QStringLiteral("Springfield")) << "the bank's address";

    // Back to the details with a new payee: its address is asked.
    controller->attemptBack(nullptr);
    // The step is fetched again after going back, because the earlier pointer need not be the step
    // now shown. The record, however, is the same object, so a changed payee must replace what the
    // first one left in it.
    step = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->paymentSessionRecord(), record) << "the same payment";
    type(step->field(Field::payee), QStringLiteral("Water Works"));
    QTest::mouseClick(button(QStringLiteral("Continue")), Qt::LeftButton);
    ASSERT_TRUE(waitFor<ORVPaymentPayeeInfoStep>());
    // The list ID belongs to the former payee and must not go out with the new name. The address
    // is replaced too, and the session can now find it by its recipient.
    EXPECT_TRUE(record->payeeListId.isEmpty());
    EXPECT_EQ(record->payeeAddress->recipient(), QStringLiteral("Water Works"));
    EXPECT_EQ(ORVPaymentSessionData(*session).payeeAddressForRecipient(QStringLiteral("Water Works")), record->payeeAddress);
    EXPECT_EQ(record->paymentAccountNumber, QStringLiteral("123")) << "kept: the new payee has no number of the bank";
}

TEST_F(PaymentDetails, ContinueWithoutADueDateSaysWhatIsMissingAndStays)
{
    auto* step = startDetails();
    ASSERT_TRUE(step);
    type(step->field(Field::payee), QStringLiteral("Electric Co"));
    type(step->field(Field::amount), QStringLiteral("40"));
    type(step->field(Field::dueDate), QString());
    EXPECT_FALSE(button(QStringLiteral("Continue"))->isEnabled()) << "no due date: Continue is off";
    // Called directly because the button is off and a click would do nothing. The step checks
    // again by itself and reports through the presenter's errors, which are kept apart from its
    // alerts.
    step->performAdvanceToNextStep();
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(presenter->errors.first().startsWith(QStringLiteral("One or more fields are missing required information.")));
    EXPECT_TRUE(qobject_cast<ORVPaymentInfoStep*>(controller->currentAssistantStep()));
}

} // namespace
