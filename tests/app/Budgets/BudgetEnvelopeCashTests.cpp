// Moving cash between envelopes of the book's "Envelopes" on 16 March 2026, a day without an
// envelope transaction: one transaction takes the source's minus and the destination's plus, and
// later moves on the same day add to its lines.
#include "app/Budgets/BudgetTestBook.h"

#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"

#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

namespace budgettest {

class BudgetEnvelopeCashTests : public Book {
protected:
    // The line amounts of the day's transaction, by envelope name; none without a transaction.
    QString dayLines()
    {
        QStringList lines;
        const auto transaction = envelopes->cashFlowBudget()->cashFlowTransactionOnDate(march(16), false);
        if (!transaction)
            return QStringLiteral("none");
        for (const auto& line : transaction->orderedCashFlowLineItems())
            lines << QStringLiteral("%1 %2").arg(line->cashFlowCategory() == groceriesEnvelope ? QStringLiteral("Groceries")
                                                                                               : QStringLiteral("Dining"),
                                                 text(line->amount()));
        lines.sort();
        return lines.join(QStringLiteral(", "));
    }
    bool move(const char* amount, const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& from,
              const std::shared_ptr<ORVCAccountingCashFlowEnvelope>& to)
    {
        orv::Error error;
        const bool moved = orvMoveAmountBetweenEnvelopes(envelopes->cashFlowBudget(), amount ? std::optional(dec(amount)) : std::nullopt,
                                                         from, to, march(16), &error);
        EXPECT_TRUE(moved) << error.debugDescription().toStdString();
        return moved;
    }
    std::shared_ptr<ORVCAccountingCashFlowEnvelope> groceriesEnvelope, diningEnvelope;
};

TEST_F(BudgetEnvelopeCashTests, MovesAddUpInTheDaysTransaction)
{
    perform([&] {
        ASSERT_TRUE(envelopes->cashFlowBudget());
        groceriesEnvelope = envelopes->cashFlowBudget()->findOrCreateCashFlowCategory(groceries->uniqueID(), false);
        diningEnvelope = envelopes->cashFlowBudget()->findOrCreateCashFlowCategory(dining->uniqueID(), false);
        ASSERT_TRUE(groceriesEnvelope && diningEnvelope);
        EXPECT_EQ(dayLines(), QStringLiteral("none")) << "nothing on 16 March yet";

        struct Step {
            const char* amount;
            bool fromGroceries;
            const char* lines;
        };
        const Step steps[] = {
            {"50", true, "Dining 50, Groceries -50"},
            {"20", true, "Dining 70, Groceries -70"},
            {"20", false, "Dining 50, Groceries -50"},
            {nullptr, true, "Dining 50, Groceries -50"}, // no amount moves nothing
        };
        for (const Step& step : steps) {
            ASSERT_TRUE(step.fromGroceries ? move(step.amount, groceriesEnvelope, diningEnvelope)
                                           : move(step.amount, diningEnvelope, groceriesEnvelope));
            EXPECT_EQ(dayLines(), QString::fromLatin1(step.lines)) << (step.amount ? step.amount : "none");
        }
        EXPECT_EQ(envelopes->cashFlowBudget()->cashFlowTransactionOnDate(march(16), false)->orderedCashFlowLineItems().size(), 2)
            << "one transaction with a line for each envelope";

        // Without an envelope or an envelope budget nothing is written and the reason is told.
        orv::Error error;
        EXPECT_FALSE(orvMoveAmountBetweenEnvelopes(nullptr, dec("5"), groceriesEnvelope, diningEnvelope, march(16), &error));
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        EXPECT_FALSE(orvMoveAmountBetweenEnvelopes(envelopes->cashFlowBudget(), dec("5"), groceriesEnvelope, nullptr, march(16), &error));
        EXPECT_EQ(dayLines(), QStringLiteral("Dining 50, Groceries -50"));
    });
    save();
}

} // namespace budgettest
