// The payment's split: adding and removing receiving lines, amounts typed as decreases or
// increases, the exchange rate of a line in another currency, and the check before going back to
// the details.
#include "app/OnlineBanking/PaymentEntryTestBook.h"

#include "OnlineBanking/Controllers/ORVPaymentEntrySteps.h"
#include "OnlineBanking/Presenters/ORVPaymentDetails.h"
#include "OnlineBanking/Presenters/ORVPaymentSplit.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

using namespace paymententry;
namespace Split = ORVPaymentSplit;
using Tag = ORVPaymentSplitView::Tag;

// Drives the assistant's split step through its fields and buttons, then reads the outcome from
// the session's record and accounting context. Tests of the step begin with startSplit(), which
// passes through the details step, keeps its record and clicks through to the split; the record is
// then shared by the helpers and the checks. Typing goes through the table's fields, while amounts
// and counts are read back from the model, so a table out of step with its lines shows up. The
// last test needs no session: it checks the geometry of the row outline alone.
class PaymentSplit : public PaymentEntry {
protected:
    // Gives null when either step fails to appear, so callers assert on the result before using
    // it. The record is set as soon as the details step is reached.
    ORVPaymentSplitTransactionStep* startSplit()
    {
        startNewPayment(checkingID);
        auto* details = waitFor<ORVPaymentInfoStep>();
        if (!details)
            return nullptr;
        record = details->paymentSessionRecord();
        QTest::mouseClick(details->form()->editSplitsButton(), Qt::LeftButton);
        return waitFor<ORVPaymentSplitTransactionStep>();
    }

    // QLineEdit::setText() emits neither textEdited nor editingFinished, so both are emitted by
    // hand, in the order a typing user causes them. Without them the step would not hear of the
    // new text.
    void type(ORVPaymentSplitTransactionStep& step, int row, Tag tag, const QString& text)
    {
        QLineEdit* edit = step.splitView()->field(row, tag);
        // A failed ASSERT leaves this helper, not the test that called it; the test goes on with
        // the failure recorded.
        ASSERT_TRUE(edit);
        edit->setText(text);
        emit edit->textEdited(text);
        emit edit->editingFinished();
    }

    // The sign carries the direction: 25 typed as an increase reads 25, typed as a decrease -25.
    // The row goes straight to at(), so it must be below lineCount().
    orv::Decimal lineAmount(int row)
    {
        orv::Decimal amount;
        orvSessionAccountingContext(*session)->performBlockAndWait(
            [&] { amount = record->paymentLineItem->orderedSiblingLineItems().at(row)->accountAmount(); });
        return amount;
    }

    // Counted in the model rather than in the table, so that comparing it with rowCount() tells
    // whether the table follows.
    qsizetype lineCount()
    {
        qsizetype count = 0;
        orvSessionAccountingContext(*session)->performBlockAndWait(
            [&] { count = record->paymentLineItem->orderedSiblingLineItems().size(); });
        return count;
    }

    // Null until startSplit() has reached the details step; lineAmount() and lineCount()
    // dereference it unchecked.
    ORVPaymentSessionRecordRef record;
};

TEST_F(PaymentSplit, LinesAreAddedSelectedAndRemovedDownToTheLastOne)
{
    auto* step = startSplit();
    ASSERT_TRUE(step);
    ASSERT_EQ(step->splitView()->rowCount(), 1);
    EXPECT_EQ(step->splitView()->selectedRows(), QList<int>{0});
    // Argument 1 removes the selected lines and 0 adds one. Here the removal is refused, and a
    // refused removal must not mark the split as edited either.
    step->performEditLineItems(1);
    EXPECT_EQ(lineCount(), 1) << "the last receiving line stays";
    EXPECT_FALSE(record->editedSplit);

    QTest::mouseClick(step->splitView()->addButton(), Qt::LeftButton);
    EXPECT_TRUE(record->editedSplit);
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(step->splitView()->selectedRows(), QList<int>{1}) << "the new line is selected";
    step->performEditLineItems(0);
    ASSERT_EQ(lineCount(), 3);
    // Three decreases are stored as -10, -20 and -30, which gives the total of -$60.00 expected
    // below.
    type(*step, 0, ORVPaymentSplitView::DecreaseTag, QStringLiteral("10"));
    type(*step, 1, ORVPaymentSplitView::DecreaseTag, QStringLiteral("20"));
    type(*step, 2, ORVPaymentSplitView::DecreaseTag, QStringLiteral("30"));
    EXPECT_EQ(step->totalPaymentAmount(), QStringLiteral("-$60.00")) << "the lines decrease: money comes back";

    // Removing the last row selects the new last row.
    step->splitView()->selectRow(2);
    QTest::mouseClick(step->splitView()->removeButton(), Qt::LeftButton);
    EXPECT_EQ(lineCount(), 2);
    EXPECT_EQ(step->splitView()->selectedRows(), QList<int>{1});

    // Both of two selected: the transaction's fix-up decides what remains.
    step->splitView()->table()->selectAll();
    step->performEditLineItems(1);
    // No line and one line both pass; the next check ties the table to whichever number the model
    // holds.
    EXPECT_LE(lineCount(), 1);
    EXPECT_EQ(step->splitView()->rowCount(), lineCount()) << "the table shows what the fix-up left";
}

TEST_F(PaymentSplit, AmountsTypedAsDecreaseOrIncreaseAndEmptiedFields)
{
    auto* step = startSplit();
    ASSERT_TRUE(step);
    type(*step, 0, ORVPaymentSplitView::IncreaseTag, QStringLiteral("25"));
    EXPECT_EQ(lineAmount(0), orv::Decimal(25));
    EXPECT_TRUE(step->splitView()->field(0, ORVPaymentSplitView::DecreaseTag)->text().isEmpty());
    EXPECT_EQ(step->totalPaymentAmount(), QStringLiteral("$25.00"));
    // The two fields of a row are two views of one signed amount. Typing on the other side
    // replaces 25 by -25; it does not add the two, which would give 0.
    type(*step, 0, ORVPaymentSplitView::DecreaseTag, QStringLiteral("25"));
    EXPECT_EQ(lineAmount(0), orv::Decimal(-25));
    EXPECT_TRUE(step->splitView()->field(0, ORVPaymentSplitView::IncreaseTag)->text().isEmpty());
    type(*step, 0, ORVPaymentSplitView::DecreaseTag, QString());
    EXPECT_TRUE(lineAmount(0).isZero()) << "an emptied amount is zero";
}

TEST_F(PaymentSplit, ALineInAnotherCurrencyShowsItsRateAndAnEmptiedRateIsOne)
{
    const auto context = mainContext();
    orv::Error error;
    // An ASSERT in this block leaves just the block, and the test runs on. A missing account is
    // then caught by the assertion on euroSavings further down. The commit comes before the
    // assistant starts, so that the session's context can find the account.
    context->performBlockAndWait([&] {
        const auto objects = context->managedObjectContext();
        const auto euro = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false,
                                                                    QStringLiteral("€"), QString(), objects, &error);
        ASSERT_TRUE(euro);
        ASSERT_TRUE(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassSavings, nullptr, QStringLiteral("Euro Savings"),
                                                                       false, euro, QString(), objects, &error));
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
    });
    auto* step = startSplit();
    ASSERT_TRUE(step);
    // isVisibleTo() asks whether the field would show if the split view did, so the answer does
    // not depend on the window being on screen. The field exists in the row either way and is just
    // hidden.
    EXPECT_FALSE(step->splitView()->field(0, ORVPaymentSplitView::ExchangeRateTag)->isVisibleTo(step->splitView()))
        << "a line without another currency";
    std::shared_ptr<ORVCAccountingAccountBase> euroSavings;
    // The account is looked up in the session's own context, the one the split's lines live in,
    // not in the main context that created it.
    orvSessionAccountingContext(*session)->performBlockAndWait(
        [&] { euroSavings = accountNamed(*orvSessionAccountingContext(*session), QStringLiteral("Euro Savings")); });
    ASSERT_TRUE(euroSavings);
    // The category is set through the presenter, not typed. The line added next has no foreign
    // account, so the two rows together show that the rate field is decided row by row.
    ASSERT_TRUE(Split::setCategory(*session, *record, 0, euroSavings));
    step->performEditLineItems(0);
    const auto lines = Split::lines(*session, *record);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.first().canVaryExchangeRate);
    EXPECT_TRUE(step->splitView()->field(0, ORVPaymentSplitView::ExchangeRateTag)->isVisibleTo(step->splitView()));
    EXPECT_TRUE(step->splitView()->exchangeRateLabel(0)->isVisibleTo(step->splitView()));
    EXPECT_FALSE(step->splitView()->field(1, ORVPaymentSplitView::ExchangeRateTag)->isVisibleTo(step->splitView()));
    type(*step, 0, ORVPaymentSplitView::DecreaseTag, QStringLiteral("50"));
    type(*step, 0, ORVPaymentSplitView::ExchangeRateTag, QString());
    // The lines are read again because the earlier list was taken before the typing. The size
    // check keeps first() from being called on an empty list.
    ASSERT_EQ(Split::lines(*session, *record).size(), 2);
    EXPECT_EQ(Split::lines(*session, *record).first().exchangeRate, std::optional<orv::Decimal>(orv::Decimal(1))) << "an emptied rate is 1";
    step->splitView()->selectRow(0);
    render(QStringLiteral("payment-split-foreign-currency"));
}

TEST_F(PaymentSplit, DoneChecksTheTotalAndGoesBackToTheDetails)
{
    auto* step = startSplit();
    ASSERT_TRUE(step);
    // An untouched single line: not an edited split, and zero is fine when not split.
    step->performValidateAndAdvance();
    auto* details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details) << "back to the details";
    EXPECT_FALSE(record->editedSplit);
    EXPECT_TRUE(presenter->errors.isEmpty());

    // The split is entered a second time, so the step is waited for anew instead of using the
    // pointer of the first visit.
    QTest::mouseClick(details->form()->editSplitsButton(), Qt::LeftButton);
    step = waitFor<ORVPaymentSplitTransactionStep>();
    ASSERT_TRUE(step);
    // Two additions to the one line give three lines, all still without an amount. That makes a
    // real split with a total of zero, which the check refuses although it let the single zero
    // line pass.
    step->performEditLineItems(0);
    step->performEditLineItems(0);
    ASSERT_EQ(lineCount(), 3) << "a split";
    step->performValidateAndAdvance();
    ASSERT_EQ(presenter->errors.size(), 1) << "a split of zero";
    EXPECT_TRUE(presenter->errors.first().startsWith(QStringLiteral("Your total payment must be greater than 0.")));
    // A refused check must leave the user on the split step, where the amounts can be put right.
    EXPECT_TRUE(qobject_cast<ORVPaymentSplitTransactionStep*>(controller->currentAssistantStep()));

    // The third line stays at zero: 40 + 2.50 + 0 = 42.50. The check looks at the total, so one
    // empty line does not hold it back.
    type(*step, 0, ORVPaymentSplitView::IncreaseTag, QStringLiteral("40"));
    type(*step, 1, ORVPaymentSplitView::IncreaseTag, QStringLiteral("2.50"));
    step->performValidateAndAdvance();
    details = waitFor<ORVPaymentInfoStep>();
    ASSERT_TRUE(details);
    EXPECT_EQ(record->paymentAmount(), std::optional<orv::Decimal>(orv::Decimal::fromString(QStringLiteral("42.50"))));
    EXPECT_EQ(details->field(ORVPaymentFieldName::category)->text(), QStringLiteral("SPLIT"));
    EXPECT_TRUE(record->editedSplit);
}

TEST_F(PaymentSplit, ASelectedRowIsOutlinedInsideItsBounds)
{
    // For a 200 by 40 row the outline is (3, 3, 194, 34). Half the line's width, 1 point, added on
    // each side gives (2, 2, 196, 36), which leaves 2 points free along every edge.
    const QRectF outline = ORVPaymentSplitRowDelegate::outlineRect(QRect(0, 0, 200, 40));
    // A 2-point line centred on the rectangle: its outer edge 2 points inside the row.
    EXPECT_EQ(outline.adjusted(-1, -1, 1, 1), QRectF(2, 2, 196, 36));
}

} // namespace
