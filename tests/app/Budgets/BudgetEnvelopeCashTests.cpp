// Moving cash between envelopes of the book's "Envelopes" on 16 March 2026, a day without an
// envelope transaction: one transaction takes the source's minus and the destination's plus, and
// later moves on the same day add to its lines. Adjusting cash adds to the envelope's own line of
// the day, else in a transaction of its own. The two cash sheets: their choices, final balances,
// refusals in words and what they hand back.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestKeyboard.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Budgets/Controllers/ORVBudgetEnvelopeCashSheets.h"
#include "Budgets/Presenters/ORVBudgetCashDistribution.h"
#include "Budgets/Presenters/ORVBudgetCashDistributionWrites.h"
#include "Budgets/Presenters/ORVBudgetDistributionTableModel.h"
#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>

namespace budgettest {

// The two envelope members are null until a test sets them inside perform(). dayLines() and move()
// compare against them or pass them on, so both helpers are of use only after that step.
class BudgetEnvelopeCashTests : public Book {
protected:
    // The line amounts of the day's transaction, by envelope name; none without a transaction.
    QString dayLines()
    {
        QStringList lines;
        // With false the lookup gives null on a day that has no transaction, so reading the day
        // does not itself put one there. The first check of the test, "none", depends on this.
        const auto transaction = envelopes->cashFlowBudget()->cashFlowTransactionOnDate(march(16), false);
        if (!transaction)
            return QStringLiteral("none");
        // A line that does not belong to groceriesEnvelope is labelled Dining without a further
        // check. That is enough while the tests touch just these two envelopes; a third one would
        // show up here under the wrong name.
        for (const auto& line : transaction->orderedCashFlowLineItems())
            lines << QStringLiteral("%1 %2").arg(line->cashFlowCategory() == groceriesEnvelope ? QStringLiteral("Groceries")
                                                                                               : QStringLiteral("Dining"),
                                                 text(line->amount()));
        // Sorting makes the text independent of the order in which the lines were added: a move
        // from Groceries to Dining and one back both read as "Dining ..., Groceries ...".
        lines.sort();
        return lines.join(QStringLiteral(", "));
    }
    // Moves an amount on 16 March, the day that dayLines() reads. A null amount is passed on as an
    // empty optional, not as zero. The result is both checked and returned: the check prints the
    // error's description, and the return value lets the caller stop its loop with an ASSERT.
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
    // The envelopes are looked up and used in the same block. A failing ASSERT in here returns
    // from the lambda, not from the test function.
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
        // The steps build on one another, so their order matters. Dining goes 0 + 50 = 50, then 50
        // + 20 = 70, then 70 - 20 = 50 when the cash goes back, and Groceries mirrors it. The last
        // step has no amount, yet must still report success and leave the lines alone.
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
        // Three moves in both directions leave two lines, so a move back reduces the existing
        // lines and does not append a pair with the opposite signs.
        EXPECT_EQ(envelopes->cashFlowBudget()->cashFlowTransactionOnDate(march(16), false)->orderedCashFlowLineItems().size(), 2)
            << "one transaction with a line for each envelope";

        // Without an envelope or an envelope budget nothing is written and the reason is told.
        orv::Error error;
        EXPECT_FALSE(orvMoveAmountBetweenEnvelopes(nullptr, dec("5"), groceriesEnvelope, diningEnvelope, march(16), &error));
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        // The error object may still hold the text of the refusal above, so here the return value
        // and the unchanged lines are what count.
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
            // All transactions are walked because one day can hold several. The lookup by date
            // that dayLines() uses gives back a single transaction and could not show a second
            // one.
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
            // Lines are sorted within their brackets and the groups among themselves, so the
            // expected text depends neither on the order of creation nor on the order of the
            // lines.
            found.sort();
            return found.join(QStringLiteral(" "));
        };
        orv::Error error;
        ASSERT_TRUE(orvAdjustEnvelopeCash(cashFlow, dec("25"), groceriesEnvelope, march(16), &error));
        EXPECT_EQ(transactionsOn(march(16)), QStringLiteral("[Groceries 25]"));
        // The second adjustment finds a transaction holding just the Groceries line and adds to
        // it: 25 + 15 = 40. A new transaction would read as "[Groceries 15] [Groceries 25]".
        ASSERT_TRUE(orvAdjustEnvelopeCash(cashFlow, dec("15"), groceriesEnvelope, march(16), &error));
        EXPECT_EQ(transactionsOn(march(16)), QStringLiteral("[Groceries 40]")) << "the same line";

        // A day whose transaction holds two envelopes' lines gets a second transaction.
        ASSERT_TRUE(orvMoveAmountBetweenEnvelopes(cashFlow, dec("50"), groceriesEnvelope, diningEnvelope, march(10), &error));
        // The move just made balances: 50 - 50 = 0. Adding -5 to its Groceries line would give -55
        // against 50, so the adjustment has to stand apart and the transfer keeps its amounts.
        ASSERT_TRUE(orvAdjustEnvelopeCash(cashFlow, dec("-5"), groceriesEnvelope, march(10), &error));
        EXPECT_EQ(transactionsOn(march(10)), QStringLiteral("[Dining 50, Groceries -50] [Groceries -5]"));

        EXPECT_FALSE(orvAdjustEnvelopeCash(nullptr, dec("5"), groceriesEnvelope, march(16), &error));
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        EXPECT_FALSE(orvAdjustEnvelopeCash(cashFlow, dec("5"), nullptr, march(16), &error));
        // This also covers the null budget above: 16 March still holds the 40 from the two
        // accepted adjustments, without a trace of either 5.
        EXPECT_EQ(transactionsOn(march(16)), QStringLiteral("[Groceries 40]")) << "a refusal writes nothing";
    });
    save();
}

// ---- The sheets ----

class BudgetEnvelopeCashSheetTests : public ::testing::Test {
protected:
    // Alerts raised by the sheets go to the scripted presenter, where the tests read their titles.
    // The presenter it replaces is kept, because the shared one outlives this test and has to be
    // put back in TearDown().
    void SetUp() override
    {
        previous = ORVMSheetPresenter::setShared(presenter);
        host.resize(640, 420);
        host.show();
    }
    void TearDown() override { ORVMSheetPresenter::setShared(previous); }
    // Builds a row for the choosers. The identifier is the name with "id-" in front, so
    // "Groceries" is handed back by a sheet as "id-Groceries". A null balance leaves the envelope
    // amount as the row's constructor made it.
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
        // Made once, on the first call, and shared by the rows of all the tests in this fixture,
        // so the amounts are written the same way throughout.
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
    // Reads what the chooser displays, which includes the balance, as in "Dining $700.00". names()
    // reads the rows behind it and gives the bare name.
    static QString entries(QComboBox* chooser)
    {
        QStringList made;
        for (int index = 0; index < chooser->count(); ++index)
            made << chooser->itemText(index);
        return made.join(QStringLiteral(", "));
    }

    QMainWindow host;
    // Owned by the fixture, so each test starts with a presenter of its own and an empty list of
    // alerts.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    std::shared_ptr<ORVMSheetPresenter> previous;
    // The tests address these rows by position: 0 Groceries, 1 Dining, 2 Gifts, 3 Salary. They
    // also compare the pointers themselves, so a sheet has to give back the same row objects and
    // not copies of them.
    ORVBudgetEnvelopeCashSheet::Rows rows{envelope("Groceries", "50"), envelope("Dining", "700"), envelope("Gifts", "800"),
                                          envelope("Salary", "500")};
};

TEST_F(BudgetEnvelopeCashSheetTests, TheMoveSheetNeverOffersOneEnvelopeOnBothSides)
{
    ORVBudgetMoveEnvelopeCashWindowController sheet(&host);
    sheet.setSourceAccountSummaries(rows);
    // Setting the source rows fills the destination side as well. Before anything is chosen there
    // is nothing to leave out, so all four names are offered.
    EXPECT_EQ(names(sheet.destinationAccountSummaries()), QStringLiteral("Groceries, Dining, Gifts, Salary"));
    sheet.sourceChooser()->setCurrentIndex(0);
    EXPECT_EQ(sheet.selectedSourceAccount(), rows.at(0));
    EXPECT_EQ(names(sheet.destinationAccountSummaries()), QStringLiteral("Dining, Gifts, Salary"));
    EXPECT_EQ(entries(sheet.destinationChooser()), QStringLiteral("Dining $700.00, Gifts $800.00, Salary $500.00"));
    // Choosing a destination takes Dining out of the source list, just as choosing Groceries took
    // it out of the destination list. The source chooser loses an entry here, and the checks below
    // make sure that its choice survives the change.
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
    // With a destination chosen the final balance is the destination's, otherwise the source's. No
    // destination: Groceries 50 - 25 = 25. Dining without an amount: 700 as it stands. Dining with
    // -30: 700 + (-30) = 670, so a negative amount takes cash from the destination.
    const Case cases[] = {{"25", false, "25", "$25.00"}, {nullptr, true, "700", "$700.00"}, {"-30", true, "670", "$670.00"}};
    for (const Case& item : cases) {
        // All cases use one sheet, so the destination is set each time, with null clearing it.
        // Otherwise a choice would carry over from the case before.
        sheet.setSelectedDestinationAccount(item.destination ? rows.at(1) : nullptr);
        sheet.setAmount(item.amount ? std::optional(dec(item.amount)) : std::nullopt);
        EXPECT_EQ(text(sheet.finalEnvelopeBalance()), QString::fromLatin1(item.finalBalance)) << (item.amount ? item.amount : "none");
        EXPECT_EQ(sheet.finalBalanceField()->text(), QString::fromLatin1(item.shown));
    }
}

TEST_F(BudgetEnvelopeCashSheetTests, TheMoveSheetAsksForWhatIsMissingAndHandsBackWhatWasTyped)
{
    // Answering the sheet hides it without deleting it, so the test can look at it afterwards and
    // has to delete it itself.
    auto* sheet = new ORVBudgetMoveEnvelopeCashWindowController(&host);
    sheet->setSourceAccountSummaries(rows);
    // A list and not a single value, so that a handler called twice would be noticed. Amounts are
    // kept as text to make the comparison readable.
    std::vector<std::tuple<int, QString, QString, QString>> handed;
    sheet->beginSheetModalForWindow(&host,
                                    [&](int code, const QString& from, const QString& to, const std::optional<orv::Decimal>& amount) {
                                        handed.emplace_back(code, from, to, text(amount));
                                    });
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->setSelectedSourceAccount(rows.at(0));
    sheet->setSelectedDestinationAccount(rows.at(1));
    // Both envelopes are chosen and just the amount is missing. The refusal must produce one
    // alert, keep the sheet open and leave the handler uncalled, so that the user can go on from
    // the same choices.
    sheet->okPressed();
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Could Not Move Cash Between Envelopes")});
    EXPECT_TRUE(sheet->isVisible()) << "the sheet stays for the amount";
    EXPECT_TRUE(handed.empty());
    const auto files = apptest::renderWidget(sheet, QStringLiteral("Budgets/move-cash-sheet"));
    EXPECT_FALSE(files.picture.isEmpty());

    // Typed, the field still being edited: OK takes what the field shows.
    sheet->amountField()->setFocus();
    QTest::keyClicks(sheet->amountField(), QStringLiteral("50"));
    // No Return and no change of focus comes between typing and this call, so the sheet cannot
    // count on the field having reported the end of editing.
    sheet->okPressed();
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed.front(), std::make_tuple(1, QStringLiteral("id-Groceries"), QStringLiteral("id-Dining"), QStringLiteral("50")));
    EXPECT_FALSE(sheet->isVisible());
    delete sheet;
}

// A window closing with a sheet still open destroys it while its amount field has the focus.
TEST_F(BudgetEnvelopeCashSheetTests, ASheetDestroyedWhileItsAmountIsBeingTypedEndsQuietly)
{
    for (const bool move : {true, false}) {
        // The two sheets have handlers with different signatures and are therefore opened in
        // separate branches. The shared base class is enough for what follows: the amount field,
        // the visibility and the deletion.
        ORVBudgetEnvelopeCashSheet* sheet = nullptr;
        int handled = 0;
        if (move) {
            auto* made = new ORVBudgetMoveEnvelopeCashWindowController(&host);
            made->setSourceAccountSummaries(rows);
            made->beginSheetModalForWindow(&host,
                                           [&](int, const QString&, const QString&, const std::optional<orv::Decimal>&) { ++handled; });
            sheet = made;
        } else {
            auto* made = new ORVBudgetAdjustEnvelopeCashWindowController(&host);
            made->setAccountSummaries(rows);
            made->beginSheetModalForWindow(&host, [&](int, const QString&, const std::optional<orv::Decimal>&) { ++handled; });
            sheet = made;
        }
        // A field gets the keyboard focus only in the active window. Without this line the
        // setFocus() below might have no effect yet, and the case of a focused field being
        // destroyed would go untested.
        QApplication::setActiveWindow(sheet);
        sheet->amountField()->setFocus();
        QTest::keyClicks(sheet->amountField(), QStringLiteral("5"));
        ASSERT_TRUE(sheet->isVisible());
        // A focused widget gives up its focus while it is destroyed, which can make a field report
        // the end of editing to a sheet that is already being taken down. That must neither crash
        // nor count as an answer.
        delete sheet;
        EXPECT_EQ(handled, 0) << "nothing is handed back from a sheet that was not answered";
    }
}

TEST_F(BudgetEnvelopeCashSheetTests, TabGoesRoundEveryControlOfTheMoveSheetAndEscapeCancelsIt)
{
    auto* sheet = new ORVBudgetMoveEnvelopeCashWindowController(&host);
    sheet->setSourceAccountSummaries(rows);
    std::vector<int> codes;
    sheet->beginSheetModalForWindow(
        &host, [&](int code, const QString&, const QString&, const std::optional<orv::Decimal>&) { codes.push_back(code); });
    ASSERT_TRUE(sheet->isVisible());
    sheet->activateWindow();
    // Activation reaches a window through the event loop, so the focus is waited for and not read
    // at once. The condition holds when a control inside the sheet has the focus; with no focus
    // widget at all it is false and the waiting goes on.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return sheet->isAncestorOf(QApplication::focusWidget()); }))
        << "the sheet takes the keyboard when it opens";
    {
        SCOPED_TRACE("the move sheet");
        apptest::expectTabRoundsWithin(sheet);
    }
    // The key goes to whichever control has the focus after the round of tabs, not to the sheet
    // directly, so it has to find its way up to the sheet from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(sheet->isVisible());
    // Comparing the whole list shows that the handler ran exactly once, with 0 for cancelled. OK
    // hands back 1.
    EXPECT_EQ(codes, std::vector<int>{0}) << "Escape cancels";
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
    // The final amount is the chosen balance plus what was typed: 50 + 25 = 75, 50 - 80 = -30, 500
    // + 10 = 510. Without an envelope it counts from nothing, giving 25, and with nothing typed it
    // stays at 50. An overdrawn envelope is accepted. Cancel hands back code 0 together with the
    // envelope and the amount.
    const Case cases[] = {
        {"25", -1, false, "Could Not Make Adjustment", "", "25", "$25.00"},
        {"", 0, false, "Could Not Make Adjustment", "", "50", "$50.00"},
        {"25", 0, false, "", "1 id-Groceries 25", "75", "$75.00"},
        {"-80", 0, false, "", "1 id-Groceries -80", "-30", "-$30.00"}, // takes more than the envelope holds
        {"10", 3, true, "", "0 id-Salary 10", "510", "$510.00"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed);
        // The presenter serves all the cases, so the alert of an earlier one must be cleared
        // before this case is compared.
        presenter->alerts.clear();
        auto* sheet = new ORVBudgetAdjustEnvelopeCashWindowController(&host);
        sheet->setAccountSummaries(rows);
        sheet->setTransactionDate(march(16));
        // Stays empty unless the handler runs, which is how a refused OK is told from an answered
        // sheet.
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
        // Joined without a separator, so no alert gives the empty text of the accepted cases, and
        // a second alert would spoil the match with a single title.
        EXPECT_EQ(presenter->alerts.join(QString()), QString::fromLatin1(item.alert));
        EXPECT_EQ(handed, QString::fromLatin1(item.handed));
        // Read after the sheet was answered and hidden but before it is deleted: the final amount
        // has to remain available until then.
        EXPECT_EQ(text(sheet->finalAmount()), QString::fromLatin1(item.finalAmount));
        EXPECT_EQ(sheet->finalBalanceField()->text(), QString::fromLatin1(item.shownFinal));
        // The sheet stays open exactly in the cases that expect an alert. An empty alert text,
        // whose first character is the terminator, means that the sheet was answered.
        EXPECT_EQ(sheet->isVisible(), *item.alert != 0);
        if (item.chosen < 0) {
            const auto files = apptest::renderWidget(sheet, QStringLiteral("Budgets/adjust-cash-sheet-missing-category"));
            EXPECT_FALSE(files.picture.isEmpty());
        }
        delete sheet;
    }
}

} // namespace budgettest

// ---- Filling envelopes from income by priority ----

namespace budgettest {

namespace {

// Builds a row of the distribution. Null and "0" are different inputs: null leaves an amount
// unset, while "0" sets a zero, and assemble() treats the two differently when it decides which
// rows to leave out. The adjustment is left unset, which the tests read as "none".
ORVDistributeCashFlowInfoRef distributionInfo(const char* title, const char* budget, const char* envelope, bool expense = true,
                                              qint64 priority = 0)
{
    auto info = std::make_shared<ORVDistributeCashFlowInfo>();
    info->title = QString::fromLatin1(title);
    info->identifier = QStringLiteral("id-") + info->title;
    info->expenseAccount = expense;
    // A budget is given as a positive number but stored with the opposite sign, so "1200" becomes
    // an expected amount of -1200.
    if (budget)
        info->expectedAmount = dec(budget).negated();
    if (envelope)
        info->envelopeAmount = dec(envelope);
    info->actualAmount = orv::Decimal();
    info->fillPriority = priority;
    return info;
}

// Keeps the order of the list it is given and does not sort, so a comparison checks the order of
// the rows along with their amounts.
QString distributionAdjustments(const QList<ORVDistributeCashFlowInfoRef>& infos)
{
    QStringList made;
    for (const auto& info : infos)
        made << QStringLiteral("%1 %2").arg(info->title, text(info->adjustmentAmount));
    return made.join(QStringLiteral(", "));
}

// A row is either the text of a heading or an envelope, and both are listed by what they display.
// Headings therefore take part in the comparisons and count as rows in the drag tests.
QString distributionRows(const ORVBudgetCashDistribution& distribution)
{
    QStringList made;
    for (const auto& row : distribution.rows())
        made << (std::holds_alternative<QString>(row) ? std::get<QString>(row) : std::get<ORVDistributeCashFlowInfoRef>(row)->title);
    return made.join(QStringLiteral(", "));
}

} // namespace

TEST(BudgetCashDistributionTests, TheFillPassesServeShortfallsFirstThenEachBudgetInFull)
{
    struct Case {
        const char* income;
        const char* diningTyped; // null: nothing typed first
        int fills;
        const char* adjustments;
        const char* remaining;
    };
    // With 2000, the shortfalls come first: Groceries 400 - 100 = 300 and Rent 1200, while Dining
    // already holds 150 of its 100. The 500 left then tops up to full budgets, Dining 100 and
    // Groceries another 100, leaving 300. With 1000, Groceries takes its 300, Rent gets the
    // remaining 700, and the second pass has nothing to give.
    const Case cases[] = {
        {"2000", nullptr, 1, "Dining 100, Groceries 400, Rent 1200", "300"},
        {"2000", nullptr, 2, "Dining 100, Groceries 400, Rent 1200", "300"}, // a second fill changes nothing
        {"1000", nullptr, 1, "Dining none, Groceries 300, Rent 700", "0"},
        {"2000", "150", 1, "Dining 250, Groceries 400, Rent 1200", "150"}, // typed first, the complete pass offers the budget again
        {"0", nullptr, 1, "Dining none, Groceries none, Rent none", "0"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.income);
        auto distribution = ORVBudgetCashDistribution::assemble(
            {distributionInfo("Salary", nullptr, item.income, false), distributionInfo("Rent", "1200", "0"),
             distributionInfo("Dining", "100", "150"), distributionInfo("Groceries", "400", "100")},
            {});
        EXPECT_EQ(distributionRows(distribution), QStringLiteral("Dining, Groceries, Rent")) << "no priorities: by title";
        ASSERT_EQ(distribution.destinationsInTableOrder().size(), 3);
        // The list holds shared rows, so writing to its first element changes the distribution
        // itself. The first one is Dining, as the order by title was checked above. Typing 150
        // leaves 1850; 300 and 1200 go to shortfalls, then 100 each to Dining and Groceries,
        // leaving 150.
        if (item.diningTyped)
            distribution.destinationsInTableOrder().front()->adjustmentAmount = dec(item.diningTyped);
        QList<ORVDistributeCashFlowInfoRef> visited;
        for (int fill = 0; fill < item.fills; ++fill)
            visited = distribution.distributeCash();
        EXPECT_EQ(distributionAdjustments(distribution.destinationsInTableOrder()), QString::fromLatin1(item.adjustments));
        EXPECT_EQ(text(distribution.remainingCashAvailable()), QString::fromLatin1(item.remaining));
        // Wrapped in a QByteArray to compare the characters; two plain char pointers would be
        // compared by address.
        if (QByteArray(item.income) == "0") {
            EXPECT_TRUE(visited.isEmpty()) << "no cash: no row visited, no coin";
        }
    }
}

TEST(BudgetCashDistributionTests, TheRowsPutGoalsFirstAndLeaveOutWhatHoldsNothing)
{
    auto home = distributionInfo("Home", nullptr, nullptr, true);
    // Its parent is an expense, and that outweighs its own flag: it must appear below Home and not
    // among the sources, which the check for a single source confirms.
    auto electricity = distributionInfo("Home:Electricity", "80", "0", false); // its own flag says income
    electricity->parentIdentifier = home->identifier;
    // Both amounts are zeros, so this row is left out. Gifts below also has no budget but holds 25
    // and stays.
    auto idle = distributionInfo("Car", "0", "0");
    auto onlyCash = distributionInfo("Gifts", "0", "25");
    auto vacation = distributionInfo("Vacation", "100", "150");
    vacation->goal = true;
    const auto distribution =
        ORVBudgetCashDistribution::assemble({home, electricity, idle, onlyCash, distributionInfo("Rent", "1200", "0", true, 2),
                                             distributionInfo("Salary", nullptr, "2000", false)},
                                            {vacation});
    // Home holds only missing amounts: it stays (none of them is a zero).
    EXPECT_EQ(distributionRows(distribution), QStringLiteral("GOALS, Vacation, ENVELOPES, Rent, Gifts, Home, Home:Electricity"));
    EXPECT_EQ(distribution.countOfGoals(), 1);
    ASSERT_EQ(distribution.sources().size(), 1);
    EXPECT_EQ(distribution.sources().front()->title, QStringLiteral("Salary"));
    EXPECT_EQ(text(distribution.totalCashAvailable()), QStringLiteral("2000"));
}

TEST(BudgetCashDistributionTests, EnvelopesAreDraggedBetweenRowsButNeverAmongTheGoals)
{
    auto vacation = distributionInfo("Vacation", "100", "0");
    vacation->goal = true;
    // Each case starts from the same six rows: 0 GOALS, 1 Vacation, 2 ENVELOPES, 3 Dining, 4
    // Groceries, 5 Rent. An accepted drop reorders the distribution, so reusing one would shift
    // the row numbers of the next case.
    const auto fresh = [&vacation] {
        return ORVBudgetCashDistribution::assemble(
            {distributionInfo("Dining", "100", "0"), distributionInfo("Groceries", "400", "0"), distributionInfo("Rent", "1200", "0")},
            {vacation});
    };
    struct Case {
        QList<qsizetype> dragged;
        qsizetype row;
        bool onRow;
        const char* after; // null: refused
    };
    // The target is a gap, numbered before the dragged rows are taken out. Dining is row 3, so
    // gaps 3 and 4 on either side of it would leave it where it is and are refused. Gap 6 lies
    // below the last row, and gap 2 lies above "ENVELOPES", among the goals.
    const Case cases[] = {
        {{5}, 3, false, "GOALS, Vacation, ENVELOPES, Rent, Dining, Groceries"}, // directly below "ENVELOPES"
        {{5}, 2, false, nullptr},
        {{3}, 3, false, nullptr},
        {{3}, 4, false, nullptr},
        {{3}, 6, false, "GOALS, Vacation, ENVELOPES, Groceries, Rent, Dining"}, // one past the end: the end
        {{3}, 5, true, nullptr}, // on a row
        {{9}, 4, false, nullptr}, // no such row
        {{1}, 4, false, nullptr}, // a goal
        {{3, 1}, 5, false, nullptr}, // a goal among the envelopes
    };
    for (const Case& item : cases) {
        auto distribution = fresh();
        // acceptDrop() has no argument for a drop on a row, so it is called just for drops between
        // rows that were validated first. A case that stops earlier leaves the rows untouched.
        const bool taken = distribution.validateDrop(item.dragged, item.row, item.onRow).has_value() && !item.onRow
            && distribution.acceptDrop(item.dragged, item.row);
        EXPECT_EQ(taken, item.after != nullptr) << item.row;
        if (item.after) {
            EXPECT_EQ(distributionRows(distribution), QString::fromLatin1(item.after));
        }
    }
    const auto distribution = fresh();
    EXPECT_FALSE(distribution.canDragRow(0)) << "a heading";
    EXPECT_FALSE(distribution.canDragRow(1)) << "a goal";
    EXPECT_TRUE(distribution.canDragRow(3));
}

TEST(BudgetCashDistributionTests, DraggedEnvelopesLandTogetherInTheirOrder)
{
    auto distribution = ORVBudgetCashDistribution::assemble({distributionInfo("E1", "10", "0"), distributionInfo("E2", "10", "0"),
                                                             distributionInfo("E3", "10", "0"), distributionInfo("E4", "10", "0"),
                                                             distributionInfo("E5", "10", "0")},
                                                            {});
    // Without goals there are no headings, so row 0 is E1. Gap 2 lies between E2 and E3. Taking
    // out E1 and E4 leaves E2, E3, E5, and as E1 stood above the gap, the place moves up to 2 - 1
    // = 1. Both go in there, E1 before E4.
    ASSERT_TRUE(distribution.acceptDrop({0, 3}, 2));
    EXPECT_EQ(distributionRows(distribution), QStringLiteral("E2, E1, E4, E3, E5"));
}

TEST_F(BudgetEnvelopeCashTests, TheDistributionIsWrittenAsOneTransferWithThePrioritiesAsShown)
{
    perform([&] {
        const auto cashFlow = envelopes->cashFlowBudget();
        ASSERT_TRUE(cashFlow);
        const auto bonus = account(ORVCAccountClassIncomeCategory, "Bonus", nullptr);
        // The title and identifier are replaced by those of a real account, since the amounts are
        // to be written to envelopes of the book, which are looked up by account identifier.
        const auto info = [](const AccountRef& account, const char* budget, const char* envelope, bool expense) {
            auto made = distributionInfo("", budget, envelope, expense);
            made->title = account->name();
            made->identifier = account->uniqueID();
            return made;
        };
        auto distribution = ORVBudgetCashDistribution::assemble({info(salary, nullptr, "1000", false), info(bonus, nullptr, "1000", false),
                                                                 info(dining, "100", "150", true), info(groceries, "400", "100", true),
                                                                 info(rent, "1200", "0", true)},
                                                                {});
        (void)distribution.distributeCash();
        // Rent dragged to the top before writing: the priorities follow the table.
        ASSERT_TRUE(distribution.acceptDrop({2}, 0));
        orv::Error error;
        ASSERT_TRUE(orvWriteCashDistribution(cashFlow, distribution.destinationsInTableOrder(), distribution.sources(),
                                             distribution.totalCashDistributed(), march(16), &error))
            << error.debugDescription().toStdString();
        // Gives -1 where there is no envelope or no priority, so that a priority that was not
        // written is told from a real one.
        const auto priority = [&](const AccountRef& account) {
            const auto envelope = cashFlow->findOrCreateCashFlowCategory(account->uniqueID(), false);
            return envelope && envelope->fillPriority() ? *envelope->fillPriority() : -1;
        };
        // The priorities count down to 1 from the top of the table, so the first of three rows
        // gets 3. A higher number comes first when the table is next assembled.
        EXPECT_EQ(priority(rent), 3);
        EXPECT_EQ(priority(dining), 2);
        EXPECT_EQ(priority(groceries), 1);
        const auto transaction = cashFlow->cashFlowTransactionOnDate(march(16), false);
        ASSERT_TRUE(transaction);
        QStringList lines;
        for (const auto& line : transaction->orderedCashFlowLineItems()) {
            const auto envelope = line->cashFlowCategory();
            const auto account = envelope ? context->accountBaseForId(envelope->accountID()) : nullptr;
            lines << QStringLiteral("%1 %2").arg(account ? account->name() : QStringLiteral("?"), text(line->amount()));
        }
        lines.sort();
        // Bonus comes first by title and is emptied before Salary is touched.
        EXPECT_EQ(lines.join(QStringLiteral(", ")), QStringLiteral("Bonus -1000, Dining 100, Groceries 400, Rent 1200, Salary -700"));
    });
}

} // namespace budgettest

namespace budgettest {

TEST(BudgetDistributionTableModelTests, OnlyThisTablesOwnDragOfEnvelopesIsDropped)
{
    auto vacation = distributionInfo("Vacation", "100", "0");
    vacation->goal = true;
    auto distribution = ORVBudgetCashDistribution::assemble(
        {distributionInfo("Dining", "100", "0"), distributionInfo("Groceries", "400", "0"), distributionInfo("Rent", "1200", "0")},
        {vacation});
    // A copy with the same rows but an order of its own. Row numbers alone would fit both tables,
    // so a refusal by the second has to come from the payload naming the table it was dragged
    // from.
    auto other = distribution;
    // The model works on the distribution through a pointer. It must not outlive it, and a drop or
    // an edit made through the model can be checked directly on the distribution.
    ORVBudgetDistributionTableModel model(&distribution);
    ORVBudgetDistributionTableModel otherModel(&other);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_TRUE(model.data(model.index(0, 0), ORVBudgetDistributionTableModel::HeadingRole).toBool());
    EXPECT_FALSE(model.data(model.index(3, 0), ORVBudgetDistributionTableModel::HeadingRole).toBool());
    EXPECT_FALSE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsDragEnabled)) << "a goal";
    EXPECT_TRUE(model.flags(model.index(5, 0)).testFlag(Qt::ItemIsDragEnabled));

    EXPECT_EQ(model.mimeData({model.index(1, 0)}), nullptr) << "a goal starts no drag";
    EXPECT_EQ(model.mimeData({model.index(0, 0), model.index(2, 0)}), nullptr) << "headings start no drag";
    // The caller owns what mimeData() returns, hence the unique_ptr.
    const std::unique_ptr<QMimeData> rent(model.mimeData({model.index(5, 0)}));
    ASSERT_TRUE(rent);
    EXPECT_EQ(rent->formats(), QStringList{ORVDistributeCashFlowDraggedItemType});

    // The same payload refused by another table, and payloads naming rows that cannot move.
    EXPECT_FALSE(otherModel.canDropMimeData(rent.get(), Qt::MoveAction, 3, 0, {}));
    // Starts from a real payload and swaps just the row list, so everything else still matches
    // this table and a refusal must be due to the rows. Were "[5]" not found, the payload would
    // stay valid and the checks below would fail.
    const auto forged = [&rent](const char* rows) {
        auto data = std::make_unique<QMimeData>();
        QByteArray payload = rent->data(ORVDistributeCashFlowDraggedItemType);
        payload.replace("[5]", rows);
        data->setData(ORVDistributeCashFlowDraggedItemType, payload);
        return data;
    };
    EXPECT_FALSE(model.canDropMimeData(forged("[9]").get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_FALSE(model.canDropMimeData(forged("[1]").get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_FALSE(model.canDropMimeData(forged("[\"x\"]").get(), Qt::MoveAction, 3, 0, {}));
    // Qt describes a drop on an item by row and column -1 with that item as the parent; a drop
    // between rows has a row number and no parent.
    EXPECT_FALSE(model.canDropMimeData(rent.get(), Qt::MoveAction, -1, -1, model.index(4, 0))) << "on a row";
    EXPECT_FALSE(model.canDropMimeData(rent.get(), Qt::MoveAction, 2, 0, {})) << "above ENVELOPES";
    EXPECT_FALSE(model.canDropMimeData(rent.get(), Qt::CopyAction, 3, 0, {}));

    ASSERT_TRUE(model.dropMimeData(rent.get(), Qt::MoveAction, 3, 0, {}));
    EXPECT_EQ(distributionRows(distribution), QStringLiteral("GOALS, Vacation, ENVELOPES, Rent, Dining, Groceries"));
    EXPECT_EQ(distributionRows(other), QStringLiteral("GOALS, Vacation, ENVELOPES, Dining, Groceries, Rent"));

    // A typed adjustment changes the totals.
    int told = 0;
    QObject::connect(&model, &ORVBudgetDistributionTableModel::adjustmentsChanged, &model, [&told] { ++told; });
    // After the drop above, row 4 is Dining, no longer Groceries.
    EXPECT_TRUE(model.setData(model.index(4, ORVBudgetDistributionTableModel::AdjustmentColumn), QStringLiteral("30")));
    EXPECT_FALSE(model.setData(model.index(4, ORVBudgetDistributionTableModel::TitleColumn), QStringLiteral("30")));
    EXPECT_FALSE(model.setData(model.index(4, ORVBudgetDistributionTableModel::AdjustmentColumn), QStringLiteral("thirty")));
    // Three edits but one signal: the title column and the text that is no number are refused
    // without telling anyone. The total below also shows that the refused text did not wipe out
    // the 30 entered before.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(text(distribution.totalCashDistributed()), QStringLiteral("30"));
}

} // namespace budgettest
