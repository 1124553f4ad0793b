// Moving cash between envelopes of the book's "Envelopes" on 16 March 2026, a day without an
// envelope transaction: one transaction takes the source's minus and the destination's plus, and
// later moves on the same day add to its lines. Adjusting cash adds to the envelope's own line of
// the day, else in a transaction of its own. The two cash sheets: their choices, final balances,
// refusals in words and what they hand back.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Budgets/Controllers/ORVBudgetEnvelopeCashSheets.h"
#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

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

TEST_F(BudgetEnvelopeCashTests, AnAdjustmentAddsToTheEnvelopesOwnLineElseMakesATransactionOfItsOwn)
{
    perform([&] {
        const auto cashFlow = envelopes->cashFlowBudget();
        ASSERT_TRUE(cashFlow);
        groceriesEnvelope = cashFlow->findOrCreateCashFlowCategory(groceries->uniqueID(), false);
        diningEnvelope = cashFlow->findOrCreateCashFlowCategory(dining->uniqueID(), false);
        ASSERT_TRUE(groceriesEnvelope && diningEnvelope);
        // The lines of every transaction on the day, one transaction a group.
        const auto transactionsOn = [&](const orv::Date& date) {
            QStringList found;
            for (const auto& transaction : cashFlow->orderedCashFlowTransactions()) {
                if (transaction->date() != date)
                    continue;
                QStringList lines;
                for (const auto& line : transaction->orderedCashFlowLineItems())
                    lines << (line->cashFlowCategory() == groceriesEnvelope ? QStringLiteral("Groceries ") : QStringLiteral("Dining "))
                            + text(line->amount());
                lines.sort();
                found << QStringLiteral("[%1]").arg(lines.join(QStringLiteral(", ")));
            }
            found.sort();
            return found.join(QStringLiteral(" "));
        };
        orv::Error error;
        ASSERT_TRUE(orvAdjustEnvelopeCash(cashFlow, dec("25"), groceriesEnvelope, march(16), &error));
        EXPECT_EQ(transactionsOn(march(16)), QStringLiteral("[Groceries 25]"));
        ASSERT_TRUE(orvAdjustEnvelopeCash(cashFlow, dec("15"), groceriesEnvelope, march(16), &error));
        EXPECT_EQ(transactionsOn(march(16)), QStringLiteral("[Groceries 40]")) << "the same line";

        // A day whose transaction holds two envelopes' lines gets a second transaction.
        ASSERT_TRUE(orvMoveAmountBetweenEnvelopes(cashFlow, dec("50"), groceriesEnvelope, diningEnvelope, march(10), &error));
        ASSERT_TRUE(orvAdjustEnvelopeCash(cashFlow, dec("-5"), groceriesEnvelope, march(10), &error));
        EXPECT_EQ(transactionsOn(march(10)), QStringLiteral("[Dining 50, Groceries -50] [Groceries -5]"));

        EXPECT_FALSE(orvAdjustEnvelopeCash(nullptr, dec("5"), groceriesEnvelope, march(16), &error));
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        EXPECT_FALSE(orvAdjustEnvelopeCash(cashFlow, dec("5"), nullptr, march(16), &error));
        EXPECT_EQ(transactionsOn(march(16)), QStringLiteral("[Groceries 40]")) << "a refusal writes nothing";
    });
    save();
}

// ---- The sheets ----

class BudgetEnvelopeCashSheetTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = ORVMSheetPresenter::setShared(presenter);
        host.resize(640, 420);
        host.show();
    }
    void TearDown() override { ORVMSheetPresenter::setShared(previous); }
    static ORVBudgetDestinationAccountSummaryRef envelope(const char* name, const char* balance)
    {
        auto row = std::make_shared<ORVBudgetDestinationAccountSummary>();
        row->name = QString::fromLatin1(name);
        row->accountID = QStringLiteral("id-") + row->name;
        row->currencyInfo = dollars();
        if (balance)
            row->envelopeAmount = dec(balance);
        return row;
    }
    static std::shared_ptr<ORVCAccountingCurrencyInfo> dollars()
    {
        static const auto made = std::make_shared<ORVCAccountingCurrencyInfo>(
            QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$"), QStringLiteral("usd"), QStringLiteral("en_US"));
        return made;
    }
    static QString names(const ORVBudgetEnvelopeCashSheet::Rows& rows)
    {
        QStringList made;
        for (const auto& row : rows)
            made << row->name;
        return made.join(QStringLiteral(", "));
    }
    static QString entries(QComboBox* chooser)
    {
        QStringList made;
        for (int index = 0; index < chooser->count(); ++index)
            made << chooser->itemText(index);
        return made.join(QStringLiteral(", "));
    }

    QMainWindow host;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    ORVBudgetEnvelopeCashSheet::Rows rows{envelope("Groceries", "50"), envelope("Dining", "700"), envelope("Gifts", "800"),
                                          envelope("Salary", "500")};
};

TEST_F(BudgetEnvelopeCashSheetTests, TheMoveSheetNeverOffersOneEnvelopeOnBothSides)
{
    ORVBudgetMoveEnvelopeCashWindowController sheet(&host);
    sheet.setSourceAccountSummaries(rows);
    EXPECT_EQ(names(sheet.destinationAccountSummaries()), QStringLiteral("Groceries, Dining, Gifts, Salary"));
    sheet.sourceChooser()->setCurrentIndex(0);
    EXPECT_EQ(sheet.selectedSourceAccount(), rows.at(0));
    EXPECT_EQ(names(sheet.destinationAccountSummaries()), QStringLiteral("Dining, Gifts, Salary"));
    EXPECT_EQ(entries(sheet.destinationChooser()), QStringLiteral("Dining $700.00, Gifts $800.00, Salary $500.00"));
    sheet.setSelectedDestinationAccount(rows.at(1));
    EXPECT_EQ(names(sheet.sourceAccountSummaries()), QStringLiteral("Groceries, Gifts, Salary"));
    EXPECT_EQ(names(sheet.destinationAccountSummaries()), QStringLiteral("Dining, Gifts, Salary"));
    EXPECT_EQ(sheet.sourceChooser()->currentText(), QStringLiteral("Groceries $50.00")) << "the source stays chosen";
    EXPECT_EQ(sheet.destinationChooser()->currentText(), QStringLiteral("Dining $700.00"));

    struct Case {
        const char* amount;
        bool destination;
        const char* finalBalance;
        const char* shown; // as the currency writes it
    };
    const Case cases[] = {{"25", false, "25", "$25.00"}, {nullptr, true, "700", "$700.00"}, {"-30", true, "670", "$670.00"}};
    for (const Case& item : cases) {
        sheet.setSelectedDestinationAccount(item.destination ? rows.at(1) : nullptr);
        sheet.setAmount(item.amount ? std::optional(dec(item.amount)) : std::nullopt);
        EXPECT_EQ(text(sheet.finalEnvelopeBalance()), QString::fromLatin1(item.finalBalance)) << (item.amount ? item.amount : "none");
        EXPECT_EQ(sheet.finalBalanceField()->text(), QString::fromLatin1(item.shown));
    }
}

TEST_F(BudgetEnvelopeCashSheetTests, TheMoveSheetAsksForWhatIsMissingAndHandsBackWhatWasTyped)
{
    auto* sheet = new ORVBudgetMoveEnvelopeCashWindowController(&host);
    sheet->setSourceAccountSummaries(rows);
    std::vector<std::tuple<int, QString, QString, QString>> handed;
    sheet->beginSheetModalForWindow(&host,
                                    [&](int code, const QString& from, const QString& to, const std::optional<orv::Decimal>& amount) {
                                        handed.emplace_back(code, from, to, text(amount));
                                    });
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->setSelectedSourceAccount(rows.at(0));
    sheet->setSelectedDestinationAccount(rows.at(1));
    sheet->okPressed();
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Could Not Move Cash Between Envelopes")});
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays for the amount";
    EXPECT_TRUE(handed.empty());
    const auto files = apptest::renderWidget(sheet, QStringLiteral("Budgets/move-cash-sheet"));
    EXPECT_FALSE(files.picture.isEmpty());

    // Typed, the field still being edited: OK takes what the field shows.
    sheet->amountField()->setFocus();
    QTest::keyClicks(sheet->amountField(), QStringLiteral("50"));
    sheet->okPressed();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed.front(), std::make_tuple(1, QStringLiteral("id-Groceries"), QStringLiteral("id-Dining"), QStringLiteral("50")));
    EXPECT_FALSE(sheet->isVisible());
    delete sheet;
}

TEST_F(BudgetEnvelopeCashSheetTests, TheAdjustSheetChecksTheTypedAmountAndHandsBackTheChoiceOnCancelToo)
{
    struct Case {
        const char* typed;
        int chosen; // -1: none
        bool cancel;
        const char* alert; // empty: handed back
        const char* handed;
        const char* finalAmount;
        const char* shownFinal;
    };
    const Case cases[] = {
        {"25", -1, false, "Could Not Make Adjustment", "", "25", "$25.00"},
        {"", 0, false, "Could Not Make Adjustment", "", "50", "$50.00"},
        {"25", 0, false, "", "1 id-Groceries 25", "75", "$75.00"},
        {"-80", 0, false, "", "1 id-Groceries -80", "-30", "-$30.00"}, // takes more than the envelope holds
        {"10", 3, true, "", "0 id-Salary 10", "510", "$510.00"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed);
        presenter->alerts.clear();
        auto* sheet = new ORVBudgetAdjustEnvelopeCashWindowController(&host);
        sheet->setAccountSummaries(rows);
        sheet->setTransactionDate(march(16));
        QString handed;
        sheet->beginSheetModalForWindow(&host, [&](int code, const QString& accountID, const std::optional<orv::Decimal>& amount) {
            handed = QStringLiteral("%1 %2 %3").arg(code).arg(accountID, text(amount));
        });
        if (item.chosen >= 0)
            sheet->categoryChooser()->setCurrentIndex(item.chosen);
        sheet->amountField()->setFocus();
        QTest::keyClicks(sheet->amountField(), QString::fromLatin1(item.typed));
        if (item.cancel)
            sheet->cancelPressed();
        else
            sheet->okPressed();
        EXPECT_EQ(presenter->alerts.join(QString()), QString::fromLatin1(item.alert));
        EXPECT_EQ(handed, QString::fromLatin1(item.handed));
        EXPECT_EQ(text(sheet->finalAmount()), QString::fromLatin1(item.finalAmount));
        EXPECT_EQ(sheet->finalBalanceField()->text(), QString::fromLatin1(item.shownFinal));
        EXPECT_EQ(sheet->isVisible(), *item.alert != 0);
        if (item.chosen < 0) {
            const auto files = apptest::renderWidget(sheet, QStringLiteral("Budgets/adjust-cash-sheet-missing-category"));
            EXPECT_FALSE(files.picture.isEmpty());
        }
        delete sheet;
    }
}

} // namespace budgettest
