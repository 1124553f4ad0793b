// The budget page's rows: the display values of a category row (the sums' two rules, collapsed
// against expanded, bars' figures, the uncategorized rows), bills and history lines, the goal
// sentence's runs and styles, dependent keys, and the layout's row identity through the
// equivalence hook.
#include "Budgets/Presenters/ORVBudgetGoalSummary.h"
#include "Budgets/Presenters/ORVBudgetRows.h"

#include "Shell/Public/ORVApplicationColors.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"

#include <QGuiApplication>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A null text stands for "no amount", which is not the same as "0": the display sums below treat a
// missing own part and a zero own part differently, so the case tables need to be able to state
// both. Other amounts are given as text and parsed by Decimal, with no detour through a double.
std::optional<orv::Decimal> budgetRowsTestsAmount(const char* text)
{
    if (!text)
        return std::nullopt;
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

std::string budgetRowsTestsText(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString().toStdString() : "none";
}

// The overload for values read by key. An invalid variant reads "none", like a missing amount; any
// other variant is taken as a Decimal, and QVariant::value gives a default-constructed one when
// the stored type does not convert. Flags and doubles must therefore be sorted out before the
// call, as the loop over the display cases does.
std::string budgetRowsTestsText(const QVariant& value)
{
    return value.isValid() ? value.value<orv::Decimal>().toString().toStdString() : "none";
}

// The en_US locale and the "$" symbol decide the texts expected further down, such as "$25.00" in
// a row's title and "$100.00" in a goal's sentence. Changing either one changes those
// expectations.
std::shared_ptr<ORVCAccountingCurrencyInfo> budgetRowsTestsDollars()
{
    return std::make_shared<ORVCAccountingCurrencyInfo>(QStringLiteral("USD"), QStringLiteral("US Dollar"), QStringLiteral("$"),
                                                        QStringLiteral("usd"), QStringLiteral("en_US"));
}

// Gives a row with an id, a name and the expense flag only, so a test states just the amounts its
// rule depends on. A null accountID leaves the id a null string, which is how the tests build an
// uncategorized row.
ORVBudgetDestinationAccountSummaryRef budgetRowsTestsRow(const char* accountID, const char* name)
{
    auto row = std::make_shared<ORVBudgetDestinationAccountSummary>();
    row->accountID = accountID ? QString::fromLatin1(accountID) : QString();
    row->name = QString::fromLatin1(name);
    row->expense = true;
    return row;
}

template <typename Row>
QVariantList budgetRowsTestsObjects(const QList<std::shared_ptr<Row>>& rows)
{
    QVariantList objects;
    for (const auto& row : rows)
        objects.append(orv::variantFromObject(row));
    return objects;
}

// The template is a spacer because these tests look only at which primitive stands for which
// object. The map makes a primitive for each arranged object, so three rows give three primitives.
std::shared_ptr<ORVCLayoutStackMapPrimitive> budgetRowsTestsMap()
{
    auto map = std::make_shared<ORVCLayoutStackMapPrimitive>();
    map->setTemplatePrimitive(std::make_shared<ORVCLayoutSpacerPrimitive>());
    return map;
}

// Keeps the key paths in the order they are heard, one entry a notification and without the
// values. A key announced twice would stand twice in the list, and a joined text of the list would
// show it.
struct BudgetRowsTestsObserver : orv::KeyValueObserver {
    QStringList heard;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        heard.append(keyPath);
    }
};

} // namespace

TEST(BudgetRowsTests, CategoryRowDisplayValues)
{
    struct Case {
        const char* label;
        std::function<void(ORVBudgetDestinationAccountSummary&)> fill;
        const char* key;
        const char* expected; // an amount's text, "none", or for doubles and flags their text
    };
    // The cases turn on missing against zero. Of two expected parts one is enough: none and 50
    // give 50. For the children's share of the actual amount the row's own amount must be present:
    // none with children 30 stays none, while 0 with children 30 gives 30. Each case starts from a
    // fresh row and so from a collapsed one.
    const QList<Case> cases = {
        {"unscheduled none, scheduled 50", [](auto& row) { row.expectedScheduledAmount = budgetRowsTestsAmount("50"); },
         "totalExpectedAmount", "50"},
        {"both none", [](auto&) {}, "totalExpectedAmount", "none"},
        {"both none is unexpected", [](auto&) {}, "unexpected", "true"},
        {"collapsed, actual none, children 30", [](auto& row) { row.childrenActualAmount = budgetRowsTestsAmount("30"); },
         "displayActualAmount", "none"},
        {"collapsed, actual 0, children 30",
         [](auto& row) {
             row.actualAmount = budgetRowsTestsAmount("0");
             row.childrenActualAmount = budgetRowsTestsAmount("30");
         },
         "displayActualAmount", "30"},
        {"collapsed expected adds the children's",
         [](auto& row) {
             row.expectedUnscheduledAmount = budgetRowsTestsAmount("10");
             row.childrenExpectedScheduledAmount = budgetRowsTestsAmount("80");
         },
         "displayExpectedAmount", "90"},
        {"an income row's unmatched -120",
         [](auto& row) {
             // The sign is turned for an income row: unmatched -120 fills the bar to 120. An
             // expense row's unmatched amount counts as it stands, as the 12 in the next test
             // shows.
             row.expense = false;
             row.unmatchedAmount = budgetRowsTestsAmount("-120");
         },
         "progressAmount", "120"},
        {"progress max counts budget items only",
         [](auto& row) {
             // The bar's full length is 100 of its own and 25 of the children's, 125. The
             // scheduled 500 is there to be left out; counting it would give 625.
             row.expectedUnscheduledAmount = budgetRowsTestsAmount("100");
             row.expectedScheduledAmount = budgetRowsTestsAmount("500");
             row.childrenExpectedUnscheduledAmount = budgetRowsTestsAmount("25");
         },
         "progressMax", "125"},
        {"display expected 40, future 10",
         [](auto& row) {
             row.expectedUnscheduledAmount = budgetRowsTestsAmount("40");
             row.futureExpectedUnscheduledAmount = budgetRowsTestsAmount("10");
         },
         "showFutureExpectedAmount", "false"},
        {"nothing now, 150 ahead",
         [](auto& row) {
             // A present zero counts as nothing planned now, so the 150 ahead is worth showing. In
             // the case before, the 40 planned now keeps the future 10 hidden.
             row.expectedUnscheduledAmount = budgetRowsTestsAmount("0");
             row.futureExpectedUnscheduledAmount = budgetRowsTestsAmount("150");
         },
         "showFutureExpectedAmount", "true"},
        {"future with a missing own part", [](auto& row) { row.childrenTotalFutureExpectedUnscheduledAmount = budgetRowsTestsAmount("7"); },
         "displayFutureExpectedAmount", "7"},
        {"envelope collapsed",
         [](auto& row) {
             // The two balances cancel only while the row is collapsed: -5 and 5 add up to 0, and
             // it is the displayed sum that is tested for zero, not the row's own -5.
             row.envelopeAmount = budgetRowsTestsAmount("-5");
             row.childrenEnvelopeAmount = budgetRowsTestsAmount("5");
         },
         "isDisplayEnvelopeAmountZero", "true"},
    };
    for (const Case& one : cases) {
        auto row = budgetRowsTestsRow("groceries", "Groceries");
        one.fill(*row);
        const QVariant value = row->valueForKey(QString::fromLatin1(one.key));
        std::string got;
        // A key can answer with a flag, a double or an amount, and the stored type picks the text
        // to compare: progressMax arrives as the double 125 and reads "125". Amounts come last
        // because that branch also turns an invalid variant into "none".
        if (value.typeId() == QMetaType::Bool)
            got = value.toBool() ? "true" : "false";
        else if (value.typeId() == QMetaType::Double)
            got = QString::number(value.toDouble()).toStdString();
        else
            got = budgetRowsTestsText(value);
        EXPECT_EQ(got, one.expected) << one.label << " (" << one.key << ")";
    }
}

TEST(BudgetRowsTests, AnExpandedRowIgnoresItsChildren)
{
    auto row = budgetRowsTestsRow("home", "Home");
    // The own amounts are set to 0 rather than left out, since a missing own actual amount would
    // hide the children's 92 while the row is collapsed. The collapsed figures are then purely the
    // children's: 92 spent, a bar of 20 without the scheduled 80, and 12 unmatched.
    row->actualAmount = budgetRowsTestsAmount("0");
    row->expectedUnscheduledAmount = budgetRowsTestsAmount("0");
    row->unmatchedAmount = budgetRowsTestsAmount("0");
    row->envelopeAmount = budgetRowsTestsAmount("0");
    row->childrenActualAmount = budgetRowsTestsAmount("92");
    row->childrenExpectedScheduledAmount = budgetRowsTestsAmount("80");
    row->childrenExpectedUnscheduledAmount = budgetRowsTestsAmount("20");
    row->childrenUnmatchedAmount = budgetRowsTestsAmount("12");
    row->childrenEnvelopeAmount = budgetRowsTestsAmount("40");
    row->childrenEnvelopeTargetAmount = budgetRowsTestsAmount("40");
    row->childrenTotalFutureExpectedUnscheduledAmount = budgetRowsTestsAmount("100");
    row->childrenBillInfos = {std::make_shared<ORVBudgetBillInfo>()};
    EXPECT_EQ(budgetRowsTestsText(row->displayActualAmount()), "92");
    EXPECT_EQ(row->displayBillInfos().size(), 1);
    EXPECT_DOUBLE_EQ(row->progressMax(), 20);
    EXPECT_DOUBLE_EQ(row->progressAmount(), 12);

    // Only the flag changes; the same object answers the same questions from its own amounts
    // alone. The envelope target was never set on the row itself, so it becomes missing and not 0,
    // while the future amount reads 0 and counts as having none.
    row->setShowChildren(true);
    EXPECT_EQ(budgetRowsTestsText(row->displayActualAmount()), "0");
    EXPECT_EQ(budgetRowsTestsText(row->displayExpectedAmount()), "0");
    EXPECT_EQ(budgetRowsTestsText(row->displayEnvelopeAmount()), "0");
    EXPECT_FALSE(row->displayEnvelopeTargetAmount());
    EXPECT_EQ(row->displayFutureExpectedAmount().toString().toStdString(), "0");
    EXPECT_FALSE(row->hasFutureExpectedAmount());
    EXPECT_TRUE(row->displayBillInfos().isEmpty());
    EXPECT_DOUBLE_EQ(row->progressMax(), 0);
    EXPECT_DOUBLE_EQ(row->progressAmount(), 0);
}

TEST(BudgetRowsTests, UncategorizedRowsHaveNoAccountAndAreAlwaysUnexpected)
{
    // A null id and the two reserved keys all mean "no account". The budget of 100 set on each row
    // shows that such a row stays unexpected even with an amount planned; Groceries below, with an
    // id and 400 planned, is the counterpart.
    for (const QString& id : {QString(), ORVBudgetUncategorizedIncomeKey, ORVBudgetUncategorizedExpenseKey}) {
        auto row = budgetRowsTestsRow(nullptr, "Uncategorized Expense");
        row->accountID = id;
        row->expectedUnscheduledAmount = budgetRowsTestsAmount("100");
        EXPECT_FALSE(row->hasAccount()) << id.toStdString();
        EXPECT_TRUE(row->unexpected()) << id.toStdString();
    }
    auto budgeted = budgetRowsTestsRow("groceries", "Groceries");
    budgeted->expectedUnscheduledAmount = budgetRowsTestsAmount("400");
    EXPECT_TRUE(budgeted->hasAccount());
    EXPECT_FALSE(budgeted->unexpected());
}

TEST(BudgetRowsTests, TitlesIndentationAndTheMonthAhead)
{
    auto row = budgetRowsTestsRow("groceries", "Groceries");
    row->currencyInfo = budgetRowsTestsDollars();
    EXPECT_EQ(row->longTitle().toStdString(), "Groceries") << "no envelope amount: the name alone";
    // The title gains the balance as soon as there is one, and a full name, once set, takes the
    // place of the short name. The amount is written by the row's currencyInfo, which therefore
    // has to be set first.
    row->envelopeAmount = budgetRowsTestsAmount("25");
    EXPECT_EQ(row->longTitle().toStdString(), "Groceries $25.00");
    row->fullName = QStringLiteral("Food:Groceries");
    EXPECT_EQ(row->longTitle().toStdString(), "Food:Groceries $25.00");
    row->level = 2;
    EXPECT_EQ(row->indentationSize(), QSizeF(40, 0));
    EXPECT_FALSE(row->valueForKey(QStringLiteral("displayFutureDateDescription")).isValid());
    // Midnight UTC on 1 June is still the evening of 31 May in zones west of UTC, so the check
    // asks only that there is a description and not which month it names.
    row->futureActivityDate = orv::Date::fromQDateTime(QDateTime(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc()).toLocalTime());
    EXPECT_FALSE(row->displayFutureDateDescription().isEmpty());
    EXPECT_EQ(&ORVBudgetDestinationAccountSummary::monthFormatter(), &ORVBudgetDestinationAccountSummary::monthFormatter())
        << "one formatter";
}

TEST(BudgetRowsTests, BillsAndHistoryLines)
{
    ORVBudgetBillInfo credit;
    // The displayed amount is the stored one with its sign turned: -40 is a credit of 40 and shows
    // 40, while 25 is a debit of 25 and shows -25. Exactly one of credit and debit is present in
    // both bills.
    credit.amount = budgetRowsTestsAmount("-40");
    EXPECT_EQ(budgetRowsTestsText(credit.creditAmount()), "40");
    EXPECT_FALSE(credit.debitAmount());
    EXPECT_EQ(budgetRowsTestsText(credit.displayAmount()), "40");
    ORVBudgetBillInfo debit;
    debit.amount = budgetRowsTestsAmount("25");
    EXPECT_EQ(budgetRowsTestsText(debit.debitAmount()), "25");
    EXPECT_FALSE(debit.creditAmount());
    EXPECT_EQ(budgetRowsTestsText(debit.displayAmount()), "-25");
    debit.setPaid(true);
    debit.setFractionalDate(14.0 / 30.0);
    // Read through the bullet interface, which is how a bar can draw a bill without knowing its
    // type. Paid and over budget are separate flags: setting the first leaves the second false.
    const ORVBudgetBarBulletProtocol& bullet = debit;
    EXPECT_TRUE(bullet.paid());
    EXPECT_FALSE(bullet.overBudget());
    EXPECT_DOUBLE_EQ(bullet.fractionalDate(), 14.0 / 30.0);

    ORVBudgetCashFlowDetailsSummary balance;
    // A balance row has an amount but no movement, so in, out and display are all missing in spite
    // of the 500. For the other rows the sign picks the side and the side's figure is positive:
    // -20 gives in 20, and 50 on a moved-cash row gives out 50.
    balance.rowType = ORVBudgetCashFlowDetailsSummary::BalanceRow;
    balance.amount = budgetRowsTestsAmount("500");
    EXPECT_FALSE(balance.inAmount());
    EXPECT_FALSE(balance.outAmount());
    EXPECT_FALSE(balance.displayAmount());
    ORVBudgetCashFlowDetailsSummary spent;
    spent.amount = budgetRowsTestsAmount("-20");
    EXPECT_EQ(budgetRowsTestsText(spent.inAmount()), "20");
    EXPECT_FALSE(spent.outAmount());
    ORVBudgetCashFlowDetailsSummary moved;
    moved.rowType = ORVBudgetCashFlowDetailsSummary::MovedCashRow;
    moved.amount = budgetRowsTestsAmount("50");
    EXPECT_EQ(budgetRowsTestsText(moved.outAmount()), "50");
    EXPECT_FALSE(moved.inAmount());
}

TEST(BudgetRowsTests, BoundViewsHearDerivedValuesChange)
{
    auto row = budgetRowsTestsRow("home", "Home");
    row->actualAmount = budgetRowsTestsAmount("0");
    row->childrenActualAmount = budgetRowsTestsAmount("92");
    BudgetRowsTestsObserver observer;
    for (const char* key : {"displayActualAmount", "progressMax", "progressAmount", "displayBillInfos"})
        row->addObserver(&observer, QString::fromLatin1(key));
    orv::Error error;
    // One write to showChildren through key-value coding has to announce all four derived keys,
    // because none of them is ever set itself. Without the dependency a bound view would go on
    // showing 92 where the row now answers 0.
    ASSERT_TRUE(row->setValueForKeyPath(true, QStringLiteral("showChildren"), &error));
    EXPECT_TRUE(row->showChildren);
    // The order in which dependent keys are announced is not part of the rule, so the list is
    // sorted. The exact joined text still catches a key that is missing or heard twice.
    observer.heard.sort();
    EXPECT_EQ(observer.heard.join(QLatin1Char(' ')).toStdString(), "displayActualAmount displayBillInfos progressAmount progressMax");
    EXPECT_EQ(budgetRowsTestsText(row->valueForKey(QStringLiteral("displayActualAmount"))), "0");
    // The observers are taken off while both objects are alive; the observer was declared after
    // the row and is destroyed before it.
    for (const char* key : {"displayActualAmount", "progressMax", "progressAmount", "displayBillInfos"})
        row->removeObserver(&observer, QString::fromLatin1(key));
}

TEST(BudgetRowsTests, GoalSentences)
{
    const auto formatter = budgetRowsTestsDollars()->formatter();
    struct Case {
        const char* label;
        const char* required;
        const char* envelope;
        const char* expected;
        QStringList texts; // the runs' texts; empty for an empty sentence
        int amountStyle; // 0 regular, 1 bold negative, 2 bold positive
    };
    // The sign of the required amount picks the sentence: 0 says the envelope's whole 100 was set
    // aside, -50 asks for 50, 30 reports 30 too much. What the envelope already holds only adds
    // the word "more". An expected amount below zero silences the sentence even though 50 is
    // required.
    const QList<Case> cases = {
        {"funded", "0", "100", "100", {"You set aside ", "$100.00", " this month"}, 0},
        {"nothing there yet", "-50", "0", "100", {"Set aside ", "$50.00", " this month"}, 1},
        {"some there", "-50", "20", "100", {"Set aside ", "$50.00", " more this month"}, 1},
        {"more than required", "30", "20", "100", {"You set aside an extra ", "$30.00", " this month"}, 2},
        {"a source of money", "-50", "20", "-10", {}, 0},
    };
    const QFont base = QGuiApplication::font();
    for (const Case& one : cases) {
        ORVBudgetGoalSummary goal;
        goal.intervalName = QStringLiteral("month");
        goal.requiredEnvelopeAmount = budgetRowsTestsAmount(one.required);
        goal.envelopeAmount = budgetRowsTestsAmount(one.envelope);
        goal.expectedAmount = budgetRowsTestsAmount(one.expected);
        goal.currencyFormatter = formatter;
        const auto sentence = goal.richDescription();
        // A present but empty sentence and no sentence at all are two answers: the source of money
        // gives the first, the goal without a required amount at the end gives the second.
        ASSERT_TRUE(sentence) << one.label;
        QStringList texts;
        for (const auto& run : *sentence)
            texts.append(run.text);
        EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(), one.texts.join(QLatin1Char('|')).toStdString()) << one.label;
        // The styles belong to the form with three runs, the amount in the middle. The empty
        // sentence has no run to look at, and reading one by index would fail.
        if (sentence->size() != 3)
            continue;
        for (const int regular : {0, 2}) {
            EXPECT_FALSE(sentence->at(regular).font->bold()) << one.label;
            EXPECT_EQ(sentence->at(regular).font->pointSizeF(), base.pointSizeF()) << one.label;
            EXPECT_EQ(sentence->at(regular).foregroundColor, QGuiApplication::palette().color(QPalette::Text)) << one.label;
        }
        const ORVMStyledRun& amount = sentence->at(1);
        EXPECT_EQ(amount.font->bold(), one.amountStyle != 0) << one.label;
        const QColor expectedColor = one.amountStyle == 1 ? orvNegativeValueColor()
            : one.amountStyle == 2                        ? orvPositiveValueColor()
                                                          : QGuiApplication::palette().color(QPalette::Text);
        EXPECT_EQ(amount.foregroundColor, expectedColor) << one.label;
    }
    ORVBudgetGoalSummary unknown;
    unknown.expectedAmount = budgetRowsTestsAmount("100");
    EXPECT_FALSE(unknown.richDescription()) << "no required amount, no sentence";
    EXPECT_TRUE(
        ORVBudgetGoalSummary::goalActionDescription(QStringLiteral("$1.00"), QString(), QStringLiteral("month"), 4, false).isEmpty());
}

TEST(BudgetRowsTests, ReloadedRowsKeepTheirPrimitives)
{
    // Category rows by account id; a row without one by its name.
    const auto map = budgetRowsTestsMap();
    map->setArrangedObjects(
        budgetRowsTestsObjects(QList{budgetRowsTestsRow("groceries", "Groceries"), budgetRowsTestsRow("dining", "Dining"),
                                     budgetRowsTestsRow(nullptr, "Uncategorized Expense")}));
    const auto before = map->primitives();
    ASSERT_EQ(before.size(), 3);
    // New objects with the old identities, as a reload delivers them. Groceries also changes its
    // name, which must not matter for a row that has an account id.
    const auto renewed = QList{budgetRowsTestsRow("groceries", "Groceries (renamed)"), budgetRowsTestsRow("dining", "Dining"),
                               budgetRowsTestsRow(nullptr, "Uncategorized Expense")};
    map->setArrangedObjects(budgetRowsTestsObjects(renewed));
    ASSERT_EQ(map->primitives().size(), 3);
    for (int index = 0; index < 3; ++index) {
        // Both halves are needed: the primitive is the very same object as before, so its state on
        // screen survives, and it now represents the renewed row, so it does not go on showing old
        // figures.
        EXPECT_EQ(map->primitives().at(index), before.at(index)) << index;
        EXPECT_EQ(orv::objectFromVariant(map->primitives().at(index)->representedObject()), renewed.at(index)) << index;
    }
    EXPECT_FALSE(
        budgetRowsTestsRow(nullptr, "Uncategorized Expense")
            ->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(budgetRowsTestsRow(nullptr, "Uncategorized Income"))));

    // Bills by schedule and due date.
    const auto bill = [](const char* schedule, std::optional<int> dayOfMonth) {
        auto made = std::make_shared<ORVBudgetBillInfo>();
        made->scheduleTemplateID = QString::fromLatin1(schedule);
        if (dayOfMonth)
            made->dueDate = orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, *dayOfMonth), QTime(12, 0), QTimeZone::utc()));
        return made;
    };
    EXPECT_TRUE(bill("rent", 1)->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(bill("rent", 1))));
    EXPECT_FALSE(bill("rent", 1)->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(bill("rent", 2))));
    EXPECT_TRUE(bill("rent", std::nullopt)->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(bill("rent", std::nullopt))));
    EXPECT_FALSE(bill(nullptr, 1)->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(bill(nullptr, 1)))) << "no schedule";

    // Goals by id; history lines by line item, or by title and date.
    ORVBudgetGoalSummary goal;
    goal.uniqueID = QStringLiteral("vacation");
    auto sameGoal = std::make_shared<ORVBudgetGoalSummary>();
    sameGoal->uniqueID = QStringLiteral("vacation");
    EXPECT_TRUE(goal.isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameGoal)));
    auto line = std::make_shared<ORVBudgetCashFlowDetailsSummary>();
    line->title = QStringLiteral("Start balance");
    auto sameLine = std::make_shared<ORVBudgetCashFlowDetailsSummary>();
    sameLine->title = QStringLiteral("Start balance");
    EXPECT_TRUE(line->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameLine)));
    // Once both lines carry a line item id, the id alone decides: the titles now differ, "Corner
    // Market" against "Start balance", and the lines still match. Before that the equal titles,
    // with no date on either, made them match.
    sameLine->lineItemID = QStringLiteral("li-1");
    line->lineItemID = QStringLiteral("li-1");
    line->title = QStringLiteral("Corner Market");
    EXPECT_TRUE(line->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameLine)));
    EXPECT_FALSE(line->isEquivalentForLayoutToRepresentedObject(orv::variantFromObject(sameGoal))) << "another class";

    // Graph points: identity only.
    const auto point = std::make_shared<ORVBudgetComparisonLineGraphItem>();
    // The same point arranged again keeps its primitive; a new point with equal contents gets
    // another one. Such items have no equivalence of their own beyond being the same object.
    map->setArrangedObjects({orv::variantFromObject(point)});
    const auto pointRow = map->primitives().value(0);
    map->setArrangedObjects({orv::variantFromObject(point)});
    EXPECT_EQ(map->primitives().value(0), pointRow);
    map->setArrangedObjects({orv::variantFromObject(std::make_shared<ORVBudgetComparisonLineGraphItem>())});
    EXPECT_NE(map->primitives().value(0), pointRow);
}
