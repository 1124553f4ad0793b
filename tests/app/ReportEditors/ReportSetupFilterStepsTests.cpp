// The Add Report assistant's questions about categories and transfer accounts, uncategorised
// transactions, tags and transaction options, each step on the panes' document without the
// window: what it shows, how its boxes count, and what it writes into the working data.
#include "app/ReportEditors/ReportAccountPanesTestBook.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "ReportEditors/Controllers/ORVReportSetupFilterSteps.h"
#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"
#include "ReportEditors/Presenters/ORVReportSetupCategories.h"
#include "ReportEditors/Public/ORVReportSetupAssistant.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QTest>

namespace reportsetupfiltertest {

using accountpanestest::PanesBook;
using Node = ORVReportDestinationAccountSelectionSummary;

// Alt held (or not) for as long as the object lives.
struct AlternateKey {
    // Sets the key state for every node at once, because the source is set through a static call.
    // An object made with false also installs a source, one that answers "not held".
    explicit AlternateKey(bool down)
    {
        // The lambda copies the flag, so the source holds no reference to this object.
        Node::setAlternateKeySource([down] { return down; });
    }
    // Clears the source instead of putting back an earlier one, so these objects must not be
    // nested: when an inner one ends, the outer one's key state is gone too.
    ~AlternateKey() { Node::setAlternateKeySource({}); }
};

// A step of the assistant on the book's document with its own session and view, as the
// assistant's window shows it.
template <typename Step>
struct StepOnBook {
    // Members are built in this order and destroyed in reverse, so the shell is there before the
    // book, session and step, and outlives them.
    apptest::AppHarness shell;
    PanesBook book;
    ORVMAssistantSessionPtr session;
    std::shared_ptr<Step> step;

    // Brings the step to the state a test starts from. The session has to be set before the screen
    // is built, and the view has to exist before it is resized and filled.
    StepOnBook()
    {
        session = orvSessionForReportSetUp(&book.document, book.context);
        // EXPECT and not ASSERT, since ASSERT returns from the function and does not compile in a
        // constructor. A null session is reported here, but the constructor runs on.
        EXPECT_TRUE(session);
        step = std::make_shared<Step>(QVariantMap());
        step->setSession(session);
        step->willBuildScreenWithInfo(nullptr);
        step->mainView()->resize(560, 420);
        step->updateScreen();
    }
    // The body runs before the members are destroyed, so the view is deleted while the step,
    // session and book are still alive.
    ~StepOnBook() { delete step->mainView(); }
    // Gives a reference into the session's own data, so what a test sets here is what the step
    // works on, and what the step writes can be read back here.
    ORVReportConfigurationSessionData& data() const { return *orvSessionReportConfigurationSessionData(*session); }
    void render(const QString& name) const
    {
        apptest::renderWidget(step->mainView(), QStringLiteral("ReportEditors/report-setup-") + name);
    }
};

using CategoriesStep = StepOnBook<ORVReportDestinationAccountsStep>;

// The name must be an account that the tree offers, as callers use the returned node without a
// null check.
Node* nodeNamed(const CategoriesStep& fixture, const char* name)
{
    return fixture.step->treeModel()->nodeForAccountID(fixture.book.id(name));
}

// A click on the node's box as the tree view makes it.
bool clickNode(const CategoriesStep& fixture, const char* name)
{
    ORVReportDestinationAccountsTreeModel* tree = fixture.step->treeModel();
    const QModelIndex index = tree->indexForNode(nodeNamed(fixture, name));
    // Anything but Checked turns into Checked, so a mixed box becomes ticked on the first click
    // and unticked on the second. The result is what setData says about accepting the change.
    const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
    return tree->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

TEST(ReportSetupCategoriesStepTests, TheTreeShowsTheGroupsWithEveryNodeUnticked)
{
    CategoriesStep fixture;
    // What the configuration held does not tick anything here.
    fixture.data().destinationAccounts->setIncludedAccountIDs(fixture.book.idSet({QStringLiteral("Food")}));
    ORVReportDestinationAccountsTreeModel* tree = fixture.step->treeModel();
    QStringList topLevel;
    // Without a parent index, rowCount and index walk the top level alone, so subcategories such
    // as Utilities do not turn up in this list. Group titles are rows beside their accounts, not
    // parents of them.
    for (int row = 0; row < tree->rowCount(); ++row)
        topLevel << tree->index(row, 0).data().toString();
    // Stops the test if the list is short. The first seven rows have a fixed order; accounts after
    // "Report On Transfers" are checked by name, wherever they stand.
    ASSERT_GE(topLevel.size(), 7);
    EXPECT_EQ(topLevel.mid(0, 7),
              (QStringList{QStringLiteral("Expense Categories"), QStringLiteral("Food"), QStringLiteral("Home"),
                           QStringLiteral("Income Categories"), QStringLiteral("Interest"), QStringLiteral("Salary"),
                           QStringLiteral("Report On Transfers")}));
    EXPECT_TRUE(topLevel.contains(QStringLiteral("Checking")));
    EXPECT_FALSE(topLevel.contains(QStringLiteral("Old Checking"))) << "inactive accounts are not offered";
    // selected() is a number, not a bool: 0 is unticked, 1 ticked and -1 mixed. Unlike the loop
    // over rows, this one reaches subcategories as well.
    for (ORVReportDestinationAccountSelectionSummary* node : tree->allNodes())
        EXPECT_EQ(node->selected(), 0) << node->accountName().toStdString();
    EXPECT_EQ(fixture.step->selectionLabel()->text(), QStringLiteral("None selected"));
    // Group rows are no choice: no box, no click.
    const QModelIndex group = tree->index(0, 0);
    EXPECT_FALSE(tree->flags(group).testFlag(Qt::ItemIsUserCheckable));
    EXPECT_FALSE(tree->setData(group, Qt::Checked, Qt::CheckStateRole));
    // An invalid value for this role is what makes a Qt view draw no box at all; Unchecked would
    // draw an empty one.
    EXPECT_FALSE(group.data(Qt::CheckStateRole).isValid());
    // Every row 20 high.
    QTreeView* outline = fixture.step->outlineView();
    EXPECT_EQ(outline->itemDelegate()->sizeHint(QStyleOptionViewItem(), tree->index(1, 0)).height(), 20);
    EXPECT_TRUE(outline->isFirstColumnSpanned(0, QModelIndex()));
    // Nothing ticked is no restriction.
    fixture.step->processDestinationAccountsAndContinueForward();
    // No restriction is the absence of a set, which is why the result is tested as a condition and
    // not for being empty.
    EXPECT_FALSE(fixture.data().destinationAccounts->includedAccountIDs());
}

TEST(ReportSetupCategoriesStepTests, TicksCountSubtreesAltTicksOneAndAMixedParentShows)
{
    // One click in a case, with the Alt state that holds for this click alone.
    struct Click {
        const char* name;
        bool alternate;
    };
    struct Case {
        const char* what;
        QList<Click> clicks;
        QString count;
        // The expected selected() of Home, Utilities and Water, in that order, from parent down to
        // grandchild.
        QList<int> homeUtilitiesWater;
        // Account names in the order the book's names() gives them, as comparing string lists
        // depends on order.
        QStringList written;
    };
    // In the third case, Utilities also ticks Water and leaves Home mixed. Alt on the mixed Home
    // ticks it alone, and Alt again unticks it alone. Utilities and Water are still ticked, so the
    // count is 2 and Home is back at -1.
    const QList<Case> cases = {
        {"Home ticks its subtree",
         {{"Home", false}},
         QStringLiteral("3 selected"),
         {1, 1, 1},
         {QStringLiteral("Home"), QStringLiteral("Utilities"), QStringLiteral("Water")}},
        {"Alt ticks Home alone", {{"Home", true}}, QStringLiteral("1 selected"), {1, 0, 0}, {QStringLiteral("Home")}},
        {"Utilities ticked, Home Alt-ticked then Alt-unticked",
         {{"Utilities", false}, {"Home", true}, {"Home", true}},
         QStringLiteral("2 selected"),
         {-1, 1, 1},
         {QStringLiteral("Utilities"), QStringLiteral("Water")}},
        {"a transfer account counts like a category",
         {{"Checking", false}},
         QStringLiteral("1 selected"),
         {0, 0, 0},
         {QStringLiteral("Checking")}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        // A new fixture for each case, so ticks from one do not count in the next.
        CategoriesStep fixture;
        for (const Click& click : entry.clicks) {
            // Lives for one pass of the loop, so the key is released before the next click sets
            // its own state.
            AlternateKey alternate(click.alternate);
            EXPECT_TRUE(clickNode(fixture, click.name)) << click.name;
        }
        EXPECT_EQ(fixture.step->selectionLabel()->text(), entry.count);
        EXPECT_EQ((QList<int>{nodeNamed(fixture, "Home")->selected(), nodeNamed(fixture, "Utilities")->selected(),
                              nodeNamed(fixture, "Water")->selected()}),
                  entry.homeUtilitiesWater);
        fixture.step->processDestinationAccountsAndContinueForward();
        // A mixed parent is not written: in the third case Home shows -1 and is missing from the
        // expected names.
        EXPECT_EQ(fixture.book.names(fixture.data().destinationAccounts->includedAccountIDs()), entry.written);
    }

    // The picture: Home mixed above its ticked Utilities, Food's subtree ticked.
    CategoriesStep fixture;
    EXPECT_TRUE(clickNode(fixture, "Utilities"));
    EXPECT_TRUE(clickNode(fixture, "Food"));
    const QModelIndex home = fixture.step->treeModel()->indexForNode(nodeNamed(fixture, "Home"));
    EXPECT_EQ(home.data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_EQ(fixture.step->treeModel()->indexForNode(nodeNamed(fixture, "Water")).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Opens the branches so that Utilities and Water can be seen in the picture below Home.
    fixture.step->outlineView()->expandAll();
    fixture.render(QStringLiteral("categories-mixed"));
}

TEST(ReportSetupCategoriesStepTests, CheckAllTicksEveryNodeAndThenClearsThem)
{
    CategoriesStep fixture;
    ORVReportDestinationAccountsTreeModel* tree = fixture.step->treeModel();
    // The total is read from the tree, so the expected count follows the book when accounts are
    // added to it.
    const qsizetype everyNode = tree->allNodes().size();
    ASSERT_GT(everyNode, 7);
    fixture.step->checkAllBox()->click();
    EXPECT_TRUE(fixture.step->allSelected());
    EXPECT_TRUE(fixture.step->checkAllBox()->isChecked());
    EXPECT_EQ(fixture.step->selectionLabel()->text(), QStringLiteral("%1 selected").arg(everyNode));
    fixture.step->processDestinationAccountsAndContinueForward();
    const auto written = fixture.data().destinationAccounts->includedAccountIDs();
    // The set is dereferenced next, so the test has to stop here if none was written.
    ASSERT_TRUE(written);
    // Equal sizes mean that each node contributed an account ID of its own.
    EXPECT_EQ(written->size(), everyNode);
    EXPECT_TRUE(written->contains(fixture.book.id("Water"))) << "subcategories come with their parents";
    fixture.step->checkAllBox()->click();
    EXPECT_EQ(fixture.step->selectionLabel()->text(), QStringLiteral("None selected"));
    fixture.step->processDestinationAccountsAndContinueForward();
    EXPECT_FALSE(fixture.data().destinationAccounts->includedAccountIDs());
    // Rows are made once: a later refresh keeps what was ticked.
    EXPECT_TRUE(clickNode(fixture, "Food"));
    fixture.step->updateScreen();
    // The 1 here and the 2 in the label are Food and the one subcategory its click ticked along
    // with it.
    EXPECT_EQ(nodeNamed(fixture, "Food")->selected(), 1);
    EXPECT_EQ(fixture.step->selectionLabel()->text(), QStringLiteral("2 selected"));
}

TEST(ReportSetupTagStepTests, TagsInTheDocumentsOrderTickedAndWritten)
{
    StepOnBook<ORVReportTagStep> fixture;
    ORVReportSetupCategories::TagsModel* model = fixture.step->tagsModel();
    QStringList titles;
    for (const ORVReportTagSelectionSummary& row : model->rows()) {
        titles << row.title;
        EXPECT_FALSE(row.selected);
    }
    titles.sort(Qt::CaseInsensitive);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Bills"), QStringLiteral("Travel"), QStringLiteral("work")}));
    EXPECT_EQ(fixture.step->selectionLabel()->text(), QStringLiteral("None selected"));
    fixture.step->processTagsAndContinueForward();
    EXPECT_FALSE(fixture.data().tagConfiguration->includedTagIDs()) << "none ticked: no tag restriction";

    // Rows are looked up by title, so it does not matter where in the model a tag stands.
    for (const QString& tag : {QStringLiteral("Travel"), QStringLiteral("work")}) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->rows().at(row).title == tag) {
                EXPECT_TRUE(model->setData(model->index(row), Qt::Checked, Qt::CheckStateRole));
            }
        }
    }
    EXPECT_EQ(fixture.step->selectionLabel()->text(), QStringLiteral("2 selected"));
    fixture.render(QStringLiteral("tags"));
    fixture.step->processTagsAndContinueForward();
    EXPECT_EQ(fixture.book.names(fixture.data().tagConfiguration->includedTagIDs()),
              (QStringList{QStringLiteral("Travel"), QStringLiteral("work")}));

    // Check-all ticks every row, then clears every row.
    fixture.step->checkAllBox()->click();
    // Two of the three tags were ticked before the click. From such a partial state check-all
    // ticks the rest first, and it takes a second click to clear them.
    EXPECT_EQ(fixture.step->selectionLabel()->text(), QStringLiteral("3 selected"));
    fixture.step->checkAllBox()->click();
    EXPECT_EQ(model->numberOfSelectedRows(), 0);
    fixture.step->processTagsAndContinueForward();
    EXPECT_FALSE(fixture.data().tagConfiguration->includedTagIDs());
}

TEST(ReportSetupUncategorizedStepTests, LeavingWritesBothBoxesIntoTheDestinationsOnly)
{
    StepOnBook<ORVReportUncategorizedStep> fixture;
    fixture.data().destinationAccounts->setIncludeUncategorizedIncome(false);
    fixture.data().destinationAccounts->setIncludeUncategorizedExpense(false);
    // The data now says false for both, and refreshing must not carry that into the boxes.
    fixture.step->updateScreen();
    EXPECT_TRUE(fixture.step->incomeBox()->isChecked()) << "both on for a new step, whatever the data held";
    EXPECT_TRUE(fixture.step->expensesBox()->isChecked());
    fixture.render(QStringLiteral("uncategorized"));
    // Leaving is what moves the boxes into the data: both flags go from the false set above to
    // true.
    fixture.step->willLeaveStep();
    EXPECT_TRUE(fixture.data().destinationAccounts->includeUncategorizedIncome());
    EXPECT_TRUE(fixture.data().destinationAccounts->includeUncategorizedExpense());
    EXPECT_FALSE(fixture.data().sourceAccounts->includeUncategorizedIncome()) << "the sources keep their own";
    EXPECT_FALSE(fixture.data().sourceAccounts->includeUncategorizedExpense());

    fixture.step->expensesBox()->click();
    EXPECT_FALSE(fixture.step->includeUncategorizedExpenses());
    // A step can be left more than once. The second time overwrites the expense flag with false
    // and writes income as true again.
    fixture.step->willLeaveStep();
    EXPECT_TRUE(fixture.data().destinationAccounts->includeUncategorizedIncome());
    EXPECT_FALSE(fixture.data().destinationAccounts->includeUncategorizedExpense());
}

using TransactionStep = StepOnBook<ORVReportTransactionOptionsStep>;

TEST(ReportSetupTransactionOptionsStepTests, StoredRulesAreShownInTheRows)
{
    struct Case {
        const char* what;
        std::optional<orv::Decimal> minimum;
        bool minimumEqual;
        std::optional<orv::Decimal> maximum;
        bool maximumEqual;
        // The item data of the comparison pop-up, not its row: 0 reads as =, 2 as ≤ and 3 as >.
        // The typing test below uses 4 for ≥.
        int firstComparitor;
        QString firstAmount;
        QString description;
    };
    // A single bound takes the first row even when it is a maximum, and two equal bounds that both
    // allow equality fold into one: 50 to 50 is shown as "= 50".
    const Case cases[] = {
        {"a maximum that may be equal", std::nullopt, false, orv::Decimal(100), true, 2, QStringLiteral("100"), QStringLiteral("≤ 100")},
        {"equal bounds", orv::Decimal(50), true, orv::Decimal(50), true, 0, QStringLiteral("50"), QStringLiteral("= 50")},
        {"a strict minimum", orv::Decimal(10), false, std::nullopt, false, 3, QStringLiteral("10"), QStringLiteral("> 10")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.what);
        TransactionStep fixture;
        auto amounts = std::make_shared<ORVCAccountingReportAmountRuleConfiguration>();
        amounts->setMinimumValue(entry.minimum);
        amounts->setMinimumValueCanBeEqual(entry.minimumEqual);
        amounts->setMaximumValue(entry.maximum);
        amounts->setMaximumValueCanBeEqual(entry.maximumEqual);
        // The fixture has already filled its rows once, so a rule put in afterwards needs the
        // updateScreen below to be shown.
        fixture.data().transactionRulePredicateConfiguration->setAmountConfiguration(amounts);
        fixture.data().transactionRulePredicateConfiguration->setReconcileStatus(3);
        fixture.step->updateScreen();
        EXPECT_EQ(fixture.step->minComparitorPopUp()->currentData().toInt(), entry.firstComparitor);
        EXPECT_EQ(fixture.step->minAmountField()->text(), entry.firstAmount);
        EXPECT_EQ(fixture.step->descriptionLabel()->text(), entry.description);
        EXPECT_EQ(fixture.step->reconcileStatusPopUp()->currentData().toULongLong(), 3u);
    }
}

TEST(ReportSetupTransactionOptionsStepTests, TypesStartUntickedAmountsAreDescribedAsTypedAndLeavingWrites)
{
    TransactionStep fixture;
    // Taken once and read to the end of the test, so the step has to write into this same rule
    // object and not replace it in the data.
    const auto rule = fixture.data().transactionRulePredicateConfiguration;
    // Types the rule names are not ticked here.
    ASSERT_GT(fixture.step->typesModel()->rowCount(), 1);
    const QString firstType = fixture.step->typesModel()->rows().at(0).identifier;
    rule->setTransactionTypeIDs(QSet<QString>{firstType});
    fixture.step->updateScreen();
    EXPECT_EQ(fixture.step->typesModel()->numberOfSelectedRows(), 0);
    fixture.step->willLeaveStep();
    // The type stored above is gone: leaving replaces the rule's set with what is ticked, and with
    // nothing ticked there is no set.
    EXPECT_FALSE(rule->transactionTypeIDs()) << "no type ticked: every type";

    // Typing "1" then "12" describes the rule after each key.
    fixture.step->mainView()->show();
    QLineEdit* field = fixture.step->minAmountField();
    field->setFocus();
    // findData turns the comparison's value into its row, so the test does not depend on the order
    // of the items.
    const int atLeast = fixture.step->minComparitorPopUp()->findData(4);
    fixture.step->minComparitorPopUp()->setCurrentIndex(atLeast);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test emits
    // it itself.
    emit fixture.step->minComparitorPopUp()->activated(atLeast);
    QTest::keyClick(field, Qt::Key_1);
    EXPECT_EQ(fixture.step->descriptionLabel()->text(), QStringLiteral("≥ 1"));
    QTest::keyClick(field, Qt::Key_2);
    EXPECT_EQ(fixture.step->descriptionLabel()->text(), QStringLiteral("≥ 12"));
    // Checked before the step is left: typing alone has already put 12 into the rule.
    EXPECT_EQ(rule->amountConfiguration()->minimumValue(), std::optional<orv::Decimal>(orv::Decimal(12)))
        << "the amount is written as it is described";
    // The field now holds "12x". The error label quotes that text, while the description stays
    // with the last amount that could be read.
    QTest::keyClicks(field, QStringLiteral("x"));
    const auto* amountError = fixture.step->mainView()->findChild<QLabel*>(QStringLiteral("amountErrorLabel"));
    ASSERT_TRUE(amountError);
    // isVisible is true for a widget only if its parents are shown too, which is why the main view
    // was shown before typing.
    EXPECT_TRUE(amountError->isVisible());
    EXPECT_EQ(amountError->text(), QStringLiteral("“12x” is not an amount."));
    EXPECT_EQ(fixture.step->descriptionLabel()->text(), QStringLiteral("≥ 12")) << "text that is no amount changes nothing";
    // Removing the x leaves "12", a valid amount again, so the error has to go without any further
    // action.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_FALSE(amountError->isVisible());

    // Two types, the reconcile status, and the amount as the user left it.
    ORVReportTransactionOptionsStep::TypesModel* types = fixture.step->typesModel();
    EXPECT_TRUE(types->setData(types->index(0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(types->setData(types->index(1), Qt::Checked, Qt::CheckStateRole));
    const int reconciled = fixture.step->reconcileStatusPopUp()->findData(quint64(3));
    fixture.step->reconcileStatusPopUp()->setCurrentIndex(reconciled);
    emit fixture.step->reconcileStatusPopUp()->activated(reconciled);
    fixture.render(QStringLiteral("transaction-options"));
    fixture.step->willLeaveStep();
    ASSERT_GE(types->rows().size(), 2) << "the two types ticked";
    // The rule stores identifiers, not the titles shown, and the comparison is between sets, so
    // order plays no part.
    EXPECT_EQ(rule->transactionTypeIDs(),
              ORVCAccountingReportIDSet(QSet<QString>{types->rows().at(0).identifier, types->rows().at(1).identifier}));
    EXPECT_EQ(rule->reconcileStatus(), 3u);
    EXPECT_EQ(rule->amountConfiguration()->minimumValue(), std::optional<orv::Decimal>(orv::Decimal(12)));
    // "≥ 12" is stored as a minimum of 12 that may be equal, with no maximum; a plain ">" would
    // differ in this flag alone.
    EXPECT_TRUE(rule->amountConfiguration()->minimumValueCanBeEqual());
    EXPECT_FALSE(rule->amountConfiguration()->maximumValue());
}

} // namespace reportsetupfiltertest
