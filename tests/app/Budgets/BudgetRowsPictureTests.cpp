// The March rows of "Household" as the calculation fills them, bound into a small layout (name,
// budgeted, actual, the bills with their paid marks) with the goal line of "Envelopes" (its
// sentence with the bold amount run), drawn headless to a picture and a text dump so the figures
// can be looked at before the budget page exists.
#include "app/Budgets/BudgetTestBook.h"
#include "app/Support/AppTestRender.h"

#include "Budgets/Presenters/ORVBudgetGoalSummary.h"
#include "Budgets/Presenters/ORVBudgetRows.h"
#include "Budgets/Public/ORVBudgetedCategoriesOperation.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"

#include <QHash>

namespace budgettest {

namespace {

// Fills one row per category and one goal row from the calculation's calls, as the page will.
class BudgetRowsFiller : public ORVBudgetedCategoriesOperationConsumer, public ORVBudgetedCategoriesCashFlowOperationConsumer {
public:
    // Only rows without a parent; the others are reached through their parent's children. Filled
    // by the scheduled call, because the begin call does not tell the parent.
    QList<ORVBudgetDestinationAccountSummaryRef> topLevel;
    QList<ORVBudgetGoalSummaryRef> goals;
    // Taken from the start call and copied into each row as it begins, so the start call has to
    // come first.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;

    void willStartWithDate(ORVBudgetedCategoriesOperation*, orv::Date, orv::Date,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& info) override
    {
        currencyInfo = info;
    }
    void beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation*, const QString& accountID, const QString& name,
                                          const QString& fullName, bool expense) override
    {
        auto row = std::make_shared<ORVBudgetDestinationAccountSummary>();
        // Both uncategorized rows come with a null id. Each side gets its own key, so that the
        // income row and the expense row do not overwrite each other in m_rows.
        row->accountID = accountID.isNull() ? (expense ? ORVBudgetUncategorizedExpenseKey : ORVBudgetUncategorizedIncomeKey) : accountID;
        // The names for uncategorized rows are set here because the layout shows the row's name as
        // it stands.
        row->name =
            accountID.isNull() ? (expense ? QStringLiteral("Uncategorized Expense") : QStringLiteral("Uncategorized Income")) : name;
        row->fullName = fullName;
        row->expense = expense;
        row->currencyInfo = currencyInfo;
        // From here on the later calls can find the row by its id, but it is not yet part of the
        // tree that gets drawn.
        m_rows.insert(row->accountID, row);
    }
    void processDestinationAccountIDTotalExpectedScheduled(
        ORVBudgetedCategoriesOperation*, const QString& accountID, const std::optional<orv::Decimal>& total,
        const std::optional<orv::Decimal>& children, const ORVBudgetScheduledEvents& events, const ORVBudgetScheduledEvents& childrenEvents,
        const std::optional<orv::Decimal>& unmatched, const std::optional<orv::Decimal>& childrenUnmatched, const QString& parentAccountID,
        bool expense) override
    {
        // Relies on the begin call having made the row: rowOf gives null for an unknown account,
        // and the result is used without a check.
        const auto row = rowOf(accountID, expense);
        row->expectedScheduledAmount = total;
        row->childrenExpectedScheduledAmount = children;
        row->unmatchedAmount = unmatched;
        row->childrenUnmatchedAmount = childrenUnmatched;
        row->billInfos = bills(events);
        row->childrenBillInfos = bills(childrenEvents);
        row->parentAccountID = parentAccountID;
        // Links the row into the tree. The level is one more than the parent's at this moment, so
        // a parent has to get its own scheduled call before its children do. Electricity, for
        // example, goes under Home one level deeper and does not appear in topLevel. A row whose
        // parent id is set but has no row goes into neither list.
        if (const auto parent = m_rows.value(parentAccountID)) {
            row->level = parent->level + 1;
            parent->children.append(row);
        } else if (parentAccountID.isNull()) {
            topLevel.append(row);
        }
    }
    void processDestinationAccountIDTotalExpectedUnscheduled(ORVBudgetedCategoriesOperation*, const QString& accountID,
                                                             const std::optional<orv::Decimal>& unscheduled,
                                                             const std::optional<orv::Decimal>& childrenUnscheduled,
                                                             const std::optional<orv::Decimal>& actual,
                                                             const std::optional<orv::Decimal>& childrenActual, const QString&,
                                                             bool expense) override
    {
        const auto row = rowOf(accountID, expense);
        // Own figures and children's figures stay in separate fields; the row's display methods
        // work out later which amount to show.
        row->expectedUnscheduledAmount = unscheduled;
        row->childrenExpectedUnscheduledAmount = childrenUnscheduled;
        row->actualAmount = actual;
        row->childrenActualAmount = childrenActual;
    }
    void processDestinationAccountIDExpectedFutureUnscheduled(ORVBudgetedCategoriesOperation*, const QString& accountID,
                                                              const std::optional<orv::Decimal>& future,
                                                              const std::optional<ORVBudgetScheduledEvents>&,
                                                              const std::optional<orv::Date>& date,
                                                              const std::optional<orv::Decimal>& childrenFuture,
                                                              const ORVBudgetScheduledEvents&, const std::optional<orv::Date>& childrenDate,
                                                              const QString&, bool expense) override
    {
        const auto row = rowOf(accountID, expense);
        // Only the unscheduled amounts and the dates are kept. The upcoming scheduled events are
        // ignored, so the bills of a row are those of the scheduled call alone.
        row->futureExpectedUnscheduledAmount = future;
        row->futureActivityDate = date;
        row->childrenTotalFutureExpectedUnscheduledAmount = childrenFuture;
        row->futureActivityDateForChildren = childrenDate;
    }
    // Nothing to keep: the test checks the outcome through the value that run returns.
    void didFinshProcessing(ORVBudgetedCategoriesOperation*, bool) override {}

    // Balances, envelope line items and targets leave no trace on the rows; of the calls about
    // envelopes only processGoalID is used.
    void processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation*, const QString&, const std::optional<orv::Decimal>&,
                                                    const std::optional<orv::Decimal>&, const QString&, orv::Date, bool) override
    {
    }
    void processCashFlowLineItem(ORVBudgetedCategoriesOperation*, const ORVCAccountingCashFlowLineItemRef&, const QString&,
                                 const QString&) override
    {
    }
    void processDestinationAccountIDExpectedCashFlowTargetAmount(ORVBudgetedCategoriesOperation*, const QString&,
                                                                 const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                                 const QString&, bool) override
    {
    }
    void processGoalID(ORVBudgetedCategoriesOperation*, const QString& goalID, const QString& goalName,
                       const std::optional<orv::Decimal>& planned, const std::optional<orv::Decimal>& required,
                       const orv::Decimal& received, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) override
    {
        auto goal = std::make_shared<ORVBudgetGoalSummary>();
        goal->uniqueID = goalID;
        goal->name = goalName;
        // Fixed text that fits this test, whose runs cover exactly one month. The calculation's
        // call does not carry an interval name.
        goal->intervalName = QStringLiteral("month");
        goal->expectedAmount = planned;
        goal->requiredEnvelopeAmount = required;
        goal->envelopeAmount = received;
        // Without a currency the goal gets a null formatter, which avoids calling through a null
        // pointer here.
        goal->currencyFormatter = currency ? currency->formatter() : nullptr;
        goals.append(goal);
    }

private:
    ORVBudgetDestinationAccountSummaryRef rowOf(const QString& accountID, bool expense) const
    {
        // Has to pick the key by the same rule as the begin call, or the uncategorized rows would
        // not be found again. An id that is not in the hash gives a null row.
        return m_rows.value(accountID.isNull() ? (expense ? ORVBudgetUncategorizedExpenseKey : ORVBudgetUncategorizedIncomeKey)
                                               : accountID);
    }
    QList<ORVBudgetBillInfoRef> bills(const ORVBudgetScheduledEvents& events) const
    {
        QList<ORVBudgetBillInfoRef> made;
        for (const auto& event : events) {
            auto bill = std::make_shared<ORVBudgetBillInfo>();
            bill->title = event->templateTitle();
            bill->amount = event->expectedAmount();
            bill->dueDate = event->date();
            // A bill counts as paid once at least one line item is matched to its event. Both a
            // missing list and an empty one leave it unpaid, and the first test keeps the second
            // from reading a missing list.
            bill->setPaid(event->matchedLineItems() && !event->matchedLineItems()->isEmpty());
            made.append(bill);
        }
        return made;
    }

    // Every row that began, at any depth, by account id or by one of the two uncategorized keys.
    QHash<QString, ORVBudgetDestinationAccountSummaryRef> m_rows;
};

// What the small layout's owner offers it.
class BudgetRowsPictureOwner : public orv::KeyValueCoding {
public:
    QVariantList rows;
    QVariantList goals;
    ORVCLayoutFormatterPtr amountFormatter;
    // The layout reaches its data by key path: "primitiveOwner.rows" ends in a call here with
    // "rows". The three names must match the ones in the layout text, and nothing checks that at
    // compile time. Other keys go to the base class.
    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("rows"))
            return rows;
        if (key == QLatin1String("goals"))
            return goals;
        if (key == QLatin1String("amountFormatter"))
            return QVariant::fromValue(amountFormatter);
        return orv::KeyValueCoding::valueForKey(key);
    }
};

// The heading and the category rows use the same column group, which keeps their columns in line:
// the last three take 90 + 90 + 200 = 380, and the name column gets what remains, but at least
// 150. The ids "root", "rows" and "goals" are looked up by the test, so renaming one here breaks
// it. The bound key paths are plain text as well and have to follow the properties of the row,
// bill and goal objects.
const char* const budgetRowsPictureLayout = R"(<layout>
  <column_group id="budget-rows" spacing="8">
    <column type="percent" width="1" min="150"/>
    <column type="fixed" width="90"/>
    <column type="fixed" width="90"/>
    <column type="fixed" width="200"/>
  </column_group>
  <stack id="root" inset="12:12:12:12">
    <panel inset="0:4:0:4"><row columngroup="budget-rows">
      <cell><label maxlines="1">Household, March 2026</label></cell><cell><label maxlines="1">Budgeted</label></cell>
      <cell><label maxlines="1">Actual</label></cell><cell><label maxlines="1">Bills</label></cell></row></panel>
    <foreach-stack id="rows" elements="primitiveOwner.rows"><template><panel inset="0:2:0:2"><row columngroup="budget-rows">
      <cell><label maxlines="1"><bind field="value" keypath="representedObject.name"/></label></cell>
      <cell><label maxlines="1" halign="right"><bind field="value" keypath="representedObject.displayExpectedAmount"/><bind field="formatter" keypath="primitiveOwner.amountFormatter"/></label></cell>
      <cell><label maxlines="1" halign="right"><bind field="value" keypath="representedObject.displayActualAmount"/><bind field="formatter" keypath="primitiveOwner.amountFormatter"/></label></cell>
      <cell><foreach-stack elements="representedObject.displayBillInfos"><template><panel>
        <label maxlines="1"><bind field="value" keypath="representedObject.title"/></label>
        <if condition="representedObject.paid"><label maxlines="1">paid</label></if>
      </panel></template></foreach-stack></cell>
    </row></panel></template></foreach-stack>
    <panel inset="0:8:0:2"><label maxlines="1">Goals of Envelopes</label></panel>
    <foreach-stack id="goals" elements="primitiveOwner.goals"><template><panel inset="0:2:0:2">
      <label maxlines="2"><bind field="value" keypath="representedObject.richDescription"/></label>
    </panel></template></foreach-stack>
  </stack>
</layout>)";

} // namespace

// Adds nothing to Book; it only gives the test a suite name of its own.
class BudgetRowsPictureTests : public Book {};

TEST_F(BudgetRowsPictureTests, TheMarchRowsOfHousehold)
{
    // Two runs with a filler each, because the rows come from one budget and the goal line from
    // another. Both cover 1 March to 1 April.
    const auto household = std::make_shared<BudgetRowsFiller>();
    ASSERT_EQ(run(std::make_shared<ORVBudgetedCategoriesOperation>(householdID, QString(), march(1), day(2026, 4, 1), usdID, household)),
              QVariant(true));
    const auto withEnvelopes = std::make_shared<BudgetRowsFiller>();
    auto envelopesRun =
        std::make_shared<ORVBudgetedCategoriesOperation>(envelopesID, QString(), march(1), day(2026, 4, 1), usdID, withEnvelopes);
    // The filler given to the constructor receives the category calls; it is registered here a
    // second time for the cash flow calls. The Household run has no such consumer.
    envelopesRun->setCashFlowConsumer(withEnvelopes);
    ASSERT_EQ(run(envelopesRun), QVariant(true));
    // Fatal on purpose of the next line, which reads the first goal and needs the list not to be
    // empty.
    ASSERT_EQ(withEnvelopes->goals.size(), 1);
    // 150 - 200 = -50: a negative amount means that the envelope is still short of its plan.
    EXPECT_EQ(withEnvelopes->goals.first()->requiredEnvelopeAmount, std::optional(dec("-50"))) << "150 set aside against 200 planned";

    // Rows by name, the collapsed Home showing Electricity's figures and bill.
    auto rows = household->topLevel;
    // The rows arrive in the order of the calculation's calls. Sorting fixes the order for the
    // picture and for the list of names compared below. The list is a copy, so topLevel keeps its
    // order.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    const auto owner = std::make_shared<BudgetRowsPictureOwner>();
    // The owner offers variants, so each row and goal is wrapped; the layout then reads their
    // values by key.
    for (const auto& row : rows)
        owner->rows.append(orv::variantFromObject(row));
    for (const auto& goal : withEnvelopes->goals)
        owner->goals.append(orv::variantFromObject(goal));
    // One formatter serves both amount columns. It needs the currency from the Household run's
    // start call, which the assertion on that run's result comes before.
    owner->amountFormatter = std::make_shared<ORVCLayoutNumberFormatter>(household->currencyInfo->formatter());

    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // The result is keyed by the ids in the layout text. On a parse error it is empty, and the
    // assertion prints the reader's message.
    const auto keyed = reader.parseData(QByteArray(budgetRowsPictureLayout), QStringLiteral("budget-rows.layout"), &error);
    ASSERT_TRUE(keyed) << error.debugDescription().toStdString();
    // Null both when there is no "root" and when the object is not a primitive, so the next
    // assertion covers both.
    const auto root = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed->value(QStringLiteral("root"))));
    ASSERT_TRUE(root);
    ORVMLayoutRootView view;
    view.setRootPrimitive(root);
    // The foreach stacks take their elements from the owner, so it has to be set before the layout
    // is brought up to date.
    view.setPrimitiveOwner(owner);
    // A fixed size keeps the picture's dimensions the same from run to run.
    view.resize(620, 420);
    // The view is never shown in a window, so the layout is updated by hand before drawing and
    // before the primitives are inspected.
    view.updatePrimitiveLayoutIfNeeded();
    const auto files = apptest::renderWidget(&view, QStringLiteral("Budgets/household-march-rows"));
    ASSERT_FALSE(files.picture.isEmpty());
    // Drawn text lives in the panels, so the rows are checked where the layout holds them: one row
    // primitive per top-level category showing that row, and the goal's line.
    const auto shownRows = dynamic_cast<ORVCLayoutStackMapPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("rows")));
    ASSERT_TRUE(shownRows);
    QStringList names;
    // Reads the name through the row object that each primitive represents, so the check covers
    // what the layout holds and not just the list given to the owner.
    for (const auto& child : shownRows->primitives())
        names.append(orv::valueForKey(child->representedObject(), QStringLiteral("name")).toString());
    // Nine names in sorted order. Electricity is missing because it is a child of Home and so not
    // a top-level row.
    EXPECT_EQ(names.join(QStringLiteral(", ")).toStdString(),
              "Car, Dining, Gifts, Groceries, Home, Rent, Salary, Uncategorized Expense, Uncategorized Income");
    const auto home = std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row->name == QStringLiteral("Home"); });
    // Has to be fatal, since the lines below dereference the iterator.
    ASSERT_NE(home, rows.end());
    EXPECT_EQ(text((*home)->displayActualAmount()).toStdString(), "92") << "collapsed: Electricity's spending";
    // The bill comes from Electricity too; the size is asserted first because the next line takes
    // the first element.
    ASSERT_EQ((*home)->displayBillInfos().size(), 1);
    // Follows from bills(): the event had at least one matched line item.
    EXPECT_TRUE((*home)->displayBillInfos().first()->paid());
    const auto goalsShown = dynamic_cast<ORVCLayoutStackMapPrimitive*>(root->primitiveWithIdentifier(QStringLiteral("goals")));
    ASSERT_TRUE(goalsShown);
    // One goal was given to the owner, so the stack must have made exactly one line from its
    // template.
    EXPECT_EQ(goalsShown->primitives().size(), 1);
}

} // namespace budgettest
