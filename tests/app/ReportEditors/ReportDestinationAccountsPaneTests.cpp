// The categories pane on the panes' document: the tri-state tree under clicks (with and without
// Alt) and from the keyboard, the stored inclusion of a parent alone, transfers in the same set,
// what each stored configuration opens as and writes back, the tags and the uncategorised boxes,
// and a picture of the pane with a mixed parent, disabled children, the group rows and the tags.
#include "app/ReportEditors/ReportAccountPanesTestBook.h"
#include "app/Support/AppTestRender.h"

#include "ReportEditors/Presenters/ORVReportDestinationAccountsEditorPresenter.h"
#include "ReportEditors/Public/ORVReportDestinationAccountsEditorViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTreeView>

using accountpanestest::PanesBook;

namespace destinationpanetest {

using Rule = ORVCAccountingReportAccountRulePredicateConfiguration;
using Configuration = ORVCAccountingReportAccountConfiguration;
using Node = ORVReportDestinationAccountSelectionSummary;

// Alt held (or not) for as long as the object lives.
struct AlternateKey {
    // The node class holds its key source as a static, so the setting covers every tree in the
    // process, not one pane. The lambda copies the flag and stays valid on its own.
    explicit AlternateKey(bool down)
    {
        Node::setAlternateKeySource([down] { return down; });
    }
    // An empty function goes back so that the fixed answer does not leak into later steps or
    // tests. These objects must not be nested: the inner one would clear the outer one's source as
    // it ends.
    ~AlternateKey() { Node::setAlternateKeySource({}); }
};

// One editor over a configuration the test can still read. The controller gets the same shared
// objects the test holds, so after commit() the written values are read straight from
// configuration and tags.
struct Pane {
    // Held by reference: the book must be declared before the pane and outlive it.
    const PanesBook& book;
    std::shared_ptr<Configuration> configuration;
    std::shared_ptr<ORVCAccountingReportTagConfiguration> tags;
    // Declared last, so it is destroyed first, while the configuration and tags it was given still
    // exist.
    std::unique_ptr<ORVReportDestinationAccountsEditorViewController> controller;

    // Each call without storedTags makes a fresh tag configuration, so panes never share one by
    // default. Passing nullptr is allowed and gives a pane that has no tags to edit.
    Pane(const PanesBook& book, std::shared_ptr<Configuration> stored,
         std::shared_ptr<ORVCAccountingReportTagConfiguration> storedTags = std::make_shared<ORVCAccountingReportTagConfiguration>(),
         bool showTags = true)
        : book(book), configuration(std::move(stored)), tags(std::move(storedTags))
    {
        controller = std::make_unique<ORVReportDestinationAccountsEditorViewController>(configuration, tags, book.context);
        controller->setShowTags(showTags);
        // The hint is taken after setShowTags, so it can reflect whether the tags are shown. The
        // size is at least 440 by 420 in each direction: a hint of 300 by 500 becomes 440 by 500.
        controller->view()->resize(controller->view()->sizeHint().expandedTo(QSize(440, 420)));
    }
    ORVReportDestinationAccountsEditorPresenter& presenter() const { return *controller->presenter(); }
    ORVReportDestinationAccountsTreeModel& tree() const { return *presenter().treeModel(); }
    Node* node(const char* name) const { return tree().nodeForAccountID(book.id(name)); }
    // Returns 1 for ticked, 0 for unticked and -1 for mixed. A name without a node gives -9, which
    // matches none of these, so a comparison fails with a readable value instead of a null
    // dereference.
    int selection(const char* name) const { return node(name) ? node(name)->selected() : -9; }
    // A click on the node's box as the tree view makes it.
    void click(const char* name)
    {
        // Only a fully checked box is sent Unchecked. A mixed one is sent Checked, so clicking a
        // mixed parent asks for a tick. The model must accept the change, so this helper suits
        // enabled boxes only; a refused click is tested with setData directly.
        const QModelIndex index = tree().indexForNode(node(name));
        const auto state = Qt::CheckState(index.data(Qt::CheckStateRole).toInt());
        EXPECT_TRUE(tree().setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole)) << name;
    }
    void choose(int option)
    {
        // setCurrentIndex alone does not emit activated, which Qt reserves for a user's choice, so
        // the signal is emitted by hand. Options 1, 2 and 3 are the ones stored included accounts,
        // excluded accounts and a rule open on.
        controller->inclusionOptionPopUp()->setCurrentIndex(option);
        emit controller->inclusionOptionPopUp()->activated(option);
    }
    void commit()
    {
        orv::Error error;
        // Writes the pane's state into the configuration objects passed in at construction; until
        // this call the tests make no claim about what they hold.
        EXPECT_TRUE(controller->applyEdits(&error));
    }
};

TEST(ReportDestinationAccountsPaneTests, ClicksInTheTreeTickSubtreesAndMarkMixedParents)
{
    PanesBook book;
    struct Step {
        const char* click;
        bool alternate;
        // Expected states in the order Home, Utilities, Water, which is also the nesting,
        // outermost first.
        QList<int> homeUtilitiesWater; // after the click
    };
    struct Case {
        const char* name;
        QList<Step> steps;
    };
    // In the last case the plain click ticks all three. The Alt click then unticks Home alone, and
    // since Utilities and Water stay at 1, Home comes out as -1 and not 0.
    const QList<Case> cases = {
        {"a parent ticks its subtree", {{"Home", false, {1, 1, 1}}}},
        {"a ticked child turns its ancestors mixed; unticked, they clear", {{"Water", false, {-1, -1, 1}}, {"Water", false, {0, 0, 0}}}},
        {"Alt ticks a parent alone", {{"Home", true, {1, 0, 0}}}},
        {"Alt unticking a parent above ticked children leaves it mixed", {{"Home", false, {1, 1, 1}}, {"Home", true, {-1, 1, 1}}}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A new pane for each case but not for each step: the steps of a case build on each
        // other's ticks.
        Pane pane(book, std::make_shared<Configuration>());
        pane.choose(1);
        for (const Step& step : entry.steps) {
            // Set for plain clicks too, so the answer is fixed for every step and does not depend
            // on a real keyboard.
            AlternateKey alternate(step.alternate);
            pane.click(step.click);
            EXPECT_EQ((QList<int>{pane.selection("Home"), pane.selection("Utilities"), pane.selection("Water")}), step.homeUtilitiesWater)
                << "after clicking " << step.click;
        }
    }

    // Below a ticked parent the boxes are disabled; a node unticked there (in code) leaves its
    // ticked parent ticked.
    {
        Pane pane(book, std::make_shared<Configuration>());
        pane.click("Home");
        const QModelIndex water = pane.tree().indexForNode(pane.node("Water"));
        // The model itself must refuse the change, not just report the item as disabled, because
        // setData can be called without looking at the flags.
        EXPECT_FALSE(pane.tree().setData(water, Qt::Unchecked, Qt::CheckStateRole)) << "a disabled box takes no click";
        AlternateKey noAlternate(false);
        // Goes to the node directly and so passes by the model's refusal. Home and Utilities stay
        // at 1, where a parent that was not ticked itself would be shown as mixed.
        pane.node("Water")->setSelected(0);
        EXPECT_EQ((QList<int>{pane.selection("Home"), pane.selection("Utilities"), pane.selection("Water")}), (QList<int>{1, 1, 0}));
    }

    // The boxes show it: a mixed parent partly checked, the children of a ticked one disabled.
    Pane pane(book, std::make_shared<Configuration>());
    pane.click("Water");
    const QModelIndex home = pane.tree().indexForNode(pane.node("Home"));
    EXPECT_EQ(home.data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
    // Home is partly checked here, so the click ticks it together with its whole subtree.
    pane.click("Home");
    EXPECT_EQ(home.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Utilities is ticked as well, but it is the ticked parent above it that disables it. Home has
    // no ticked parent and must stay enabled, or the subtree could not be unticked again.
    EXPECT_FALSE(pane.tree().flags(pane.tree().indexForNode(pane.node("Utilities"))).testFlag(Qt::ItemIsEnabled));
    EXPECT_TRUE(pane.tree().flags(home).testFlag(Qt::ItemIsEnabled));
    // Home, Utilities and Water each count, including the two whose boxes are disabled.
    EXPECT_EQ(pane.controller->numberOfSelectedCategoriesLabel()->text(), QStringLiteral("3 selected"));
}

TEST(ReportDestinationAccountsPaneTests, TheTreeIsTickedFromTheKeyboard)
{
    PanesBook book;
    Pane pane(book, std::make_shared<Configuration>());
    // A hidden widget does not take the keyboard focus, so the view is shown before setFocus.
    pane.controller->view()->show();
    pane.choose(1);
    QTreeView* outline = pane.controller->outlineView();
    outline->setFocus();
    // Space acts on the view's current item, so Food has to be made current first.
    outline->setCurrentIndex(pane.tree().indexForNode(pane.node("Food")));
    QTest::keyClick(outline, Qt::Key_Space);
    EXPECT_EQ(pane.selection("Food"), 1);
    // The key takes the same path as a plain click: the subcategory is ticked along with Food,
    // which gives the count of 2.
    EXPECT_EQ(pane.selection("Groceries"), 1);
    EXPECT_EQ(pane.controller->numberOfSelectedCategoriesLabel()->text(), QStringLiteral("2 selected"));
    EXPECT_TRUE(pane.controller->edited());
}

TEST(ReportDestinationAccountsPaneTests, StoredChoicesOpenOnTheirOptionAndAreWrittenBack)
{
    PanesBook book;
    // A parent included alone: ticked, its subcategories unticked and disabled.
    {
        auto stored = std::make_shared<Configuration>();
        stored->setIncludedAccountIDs(book.idSet({"Home"}));
        Pane pane(book, stored);
        EXPECT_EQ(pane.controller->inclusionOption(), 1);
        // Opening a stored parent does not spread its tick downwards as a click would. Only Home
        // was stored, so only Home is 1; otherwise a commit would add subcategories the user never
        // chose.
        EXPECT_EQ((QList<int>{pane.selection("Home"), pane.selection("Utilities"), pane.selection("Water")}), (QList<int>{1, 0, 0}));
        EXPECT_FALSE(pane.node("Utilities")->enabled());
        EXPECT_FALSE(pane.tree().flags(pane.tree().indexForNode(pane.node("Utilities"))).testFlag(Qt::ItemIsEnabled));
        // isVisibleTo asks whether the part would be seen if the view were shown, so the view need
        // not be on screen.
        EXPECT_TRUE(pane.controller->categorySelectionView()->isVisibleTo(pane.controller->view()));
        // A transfer account ticked goes into the same set.
        pane.click("Savings");
        pane.commit();
        EXPECT_EQ(book.names(stored->includedAccountIDs()), (QStringList{"Home", "Savings"}));
        // The tick must land in the included set alone; the excluded set stays unset.
        EXPECT_FALSE(stored->exculdedAccountIDs());
    }
    struct Case {
        const char* name;
        std::function<void(Configuration&)> store;
        int option;
        QStringList ticked;
        QString countText;
    };
    const QList<Case> cases = {
        {"included",
         [&](Configuration& c) {
             c.setIncludedAccountIDs(book.idSet({"Salary", "Interest"}));
         },
         1,
         {"Interest", "Salary"},
         "2 selected"},
        {"excluded", [&](Configuration& c) { c.setExculdedAccountIDs(book.idSet({"Food"})); }, 2, {"Food"}, "1 selected"},
        {"an inactive transfer account included",
         [&](Configuration& c) {
             c.setIncludedAccountIDs(book.idSet({"Old Checking", "Groceries"}));
         },
         1,
         {"Groceries", "Old Checking"},
         "2 selected"},
        {"a child alone, its parent mixed",
         [&](Configuration& c) { c.setIncludedAccountIDs(book.idSet({"Water"})); },
         1,
         {"Water"},
         "1 selected"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto stored = std::make_shared<Configuration>();
        // Runs before the pane exists, because the pane is expected to open with what is already
        // stored.
        entry.store(*stored);
        // Both sets are noted before the pane opens. Committing without an edit must give the same
        // names back, whichever set was used.
        const QStringList included = book.names(stored->includedAccountIDs());
        const QStringList excluded = book.names(stored->exculdedAccountIDs());
        Pane pane(book, stored);
        EXPECT_EQ(pane.controller->inclusionOption(), entry.option);
        QStringList ticked;
        for (const Node* node : pane.presenter().allSelectedCategoryNodes())
            ticked << book.names(QSet<QString>{node->accountID()});
        // Sorted so that the presenter's order does not matter; the expected lists in the cases
        // must therefore be alphabetical.
        ticked.sort();
        EXPECT_EQ(ticked, entry.ticked);
        // With only Water stored, Home and Utilities are mixed, and the text still reads "1
        // selected".
        EXPECT_EQ(pane.controller->numberOfSelectedCategoriesLabel()->text(), entry.countText) << "mixed nodes are not counted";
        pane.commit();
        EXPECT_EQ(book.names(stored->includedAccountIDs()), included);
        EXPECT_EQ(book.names(stored->exculdedAccountIDs()), excluded);
    }
    // The inactive entry has a node of its own, marked so.
    auto stored = std::make_shared<Configuration>();
    stored->setExculdedAccountIDs(book.idSet({"Old Checking"}));
    Pane pane(book, stored);
    // Stops the test here if the node is missing, since the next lines dereference it.
    ASSERT_TRUE(pane.node("Old Checking"));
    EXPECT_TRUE(pane.node("Old Checking")->inactive());
    EXPECT_TRUE(pane.tree().indexForNode(pane.node("Old Checking")).data().toString().contains(QStringLiteral("inactive")));
}

TEST(ReportDestinationAccountsPaneTests, RulesKeepWhatThePaneHasNoControlFor)
{
    PanesBook book;
    // Types passed as nullopt leave the rule without a limit by account type, which is different
    // from storing a set. The pane has no box for these types, so they can only come from the
    // stored rule.
    const auto rule = [](qint64 assetType, qint64 tax, std::optional<QSet<qint64>> types) {
        auto made = std::make_shared<Rule>();
        made->setAssetTypeOption(assetType);
        made->setTaxOption(tax);
        made->setAccountTypes(types);
        return made;
    };
    struct Case {
        const char* name;
        std::shared_ptr<Rule> stored;
        // May be empty, in which case the pane is committed just as it opened.
        std::function<void(Pane&)> change;
        bool expenseBox, taxableBox;
        // What is written: no rule, or the options and the types.
        bool written;
        qint64 assetType, tax;
        QSet<qint64> types;
    };
    // For both options 0 is a ticked box and 2 an unticked one, while 1 also shows as unticked but
    // must survive a commit. A rule of 2 and 2 without types limits nothing and is written as no
    // rule; with types it is kept.
    const QList<Case> cases = {
        {"expense categories only", rule(0, 2, std::nullopt), nullptr, true, false, true, 0, 2, {}},
        {"both limits cleared",
         rule(0, 2, std::nullopt),
         [](Pane& p) { p.controller->limitToExpenseCategoriesBox()->click(); },
         false,
         false,
         false,
         0,
         0,
         {}},
        {"a stored rule of account types with both limits off",
         rule(2, 2, QSet<qint64>{ORVCAccountClassExpenseCategory}),
         nullptr,
         false,
         false,
         true,
         2,
         2,
         {ORVCAccountClassExpenseCategory}},
        {"non-liabilities and non-taxable kept", rule(1, 1, std::nullopt), nullptr, false, false, true, 1, 1, {}},
        {"a changed box writes its own value",
         rule(1, 1, std::nullopt),
         [](Pane& p) {
             // Two clicks leave the box unticked, as it began, yet the tax option goes from 1 by
             // way of 0 to 2. The expense box was not touched, so its 1 is kept.
             p.controller->limitToTaxableCategoriesBox()->click();
             p.controller->limitToTaxableCategoriesBox()->click();
         },
         false,
         false,
         true,
         1,
         2,
         {}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto stored = std::make_shared<Configuration>();
        stored->setAccountPredicateConfiguration(entry.stored);
        Pane pane(book, stored);
        EXPECT_EQ(pane.controller->inclusionOption(), 3);
        EXPECT_TRUE(pane.controller->predicateOptionsView()->isVisibleTo(pane.controller->view()));
        // Calling an empty std::function would throw.
        if (entry.change)
            entry.change(pane);
        EXPECT_EQ(pane.controller->limitToExpenseCategoriesBox()->isChecked(), entry.expenseBox);
        EXPECT_EQ(pane.controller->limitToTaxableCategoriesBox()->isChecked(), entry.taxableBox);
        pane.commit();
        const auto& written = stored->accountPredicateConfiguration();
        // Fatal, because the checks below dereference the rule. When no rule is expected and none
        // is there, the case is finished.
        ASSERT_EQ(bool(written), entry.written);
        if (!written)
            continue;
        EXPECT_EQ(written->assetTypeOption(), entry.assetType);
        EXPECT_EQ(written->taxOption(), entry.tax);
        // An unset set of types and an empty one count as equal here, so the cases without types
        // simply expect an empty set.
        EXPECT_EQ(written->accountTypes().value_or(QSet<qint64>()), entry.types);
    }
    // A new rule from the default option: taxable categories, matched by any condition.
    auto stored = std::make_shared<Configuration>();
    Pane pane(book, stored);
    pane.choose(3);
    pane.controller->limitToTaxableCategoriesBox()->click();
    pane.controller->matchPopUp()->setCurrentIndex(1);
    // Emitted by hand for the same reason as in choose().
    emit pane.controller->matchPopUp()->activated(1);
    pane.commit();
    ASSERT_TRUE(stored->accountPredicateConfiguration());
    EXPECT_EQ(stored->accountPredicateConfiguration()->taxOption(), 0);
    // The expense box was never ticked, so a new rule gets 2, the value for a limit that is off.
    EXPECT_EQ(stored->accountPredicateConfiguration()->assetTypeOption(), 2);
    EXPECT_TRUE(stored->accountPredicateConfiguration()->matchAny());
}

TEST(ReportDestinationAccountsPaneTests, TagsAndTheUncategorisedBoxes)
{
    PanesBook book;
    Pane pane(book, std::make_shared<Configuration>());
    QStringList titles;
    for (const auto& row : pane.presenter().tagsModel()->rows())
        titles << row.title;
    EXPECT_EQ(titles, (QStringList{"Bills", "Travel", "work"})) << "sorted ignoring case";
    EXPECT_EQ(pane.controller->displayTitle(), QStringLiteral("Tags & Categories"));
    EXPECT_EQ(pane.controller->numberOfSelectedTagsLabel()->text(), QStringLiteral("None selected"));
    auto* tags = pane.presenter().tagsModel();
    // Rows follow the sorted titles: 0 is Bills and 2 is work. Travel, between them, stays
    // unticked and must be absent from the written set.
    EXPECT_TRUE(tags->setData(tags->index(0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(tags->setData(tags->index(2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(pane.controller->numberOfSelectedTagsLabel()->text(), QStringLiteral("2 selected"));
    EXPECT_TRUE(pane.controller->includeUncategorizedIncomeBox()->isChecked());
    EXPECT_TRUE(pane.controller->includeUncategorizedExpenseBox()->isChecked());
    // Only one of the two boxes is changed, so the checks after the commit show that each writes
    // its own value.
    pane.controller->includeUncategorizedExpenseBox()->click();
    pane.commit();
    EXPECT_EQ(pane.tags->includedTagIDs(), ORVCAccountingReportIDSet(book.idSet({"Bills", "work"})));
    EXPECT_FALSE(pane.configuration->includeUncategorizedExpense());
    EXPECT_TRUE(pane.configuration->includeUncategorizedIncome());

    // Select-all twice: every tag, then none (the empty set, no limit).
    Pane all(book, std::make_shared<Configuration>());
    all.controller->toggleAllTagsSelected();
    EXPECT_EQ(all.presenter().tagsModel()->numberOfSelectedRows(), 3);
    all.controller->toggleAllTagsSelected();
    all.commit();
    EXPECT_EQ(all.tags->includedTagIDs(), ORVCAccountingReportIDSet(QSet<QString>()));

    // Without a tag configuration: no list, nothing written, titled "Categories".
    Pane untagged(book, std::make_shared<Configuration>(), nullptr, false);
    EXPECT_EQ(untagged.controller->displayTitle(), QStringLiteral("Categories"));
    EXPECT_FALSE(untagged.controller->tagSelectionView()->isVisibleTo(untagged.controller->view()));
    EXPECT_EQ(untagged.presenter().tagsModel()->rowCount(), 0);
    untagged.commit();
}

TEST(ReportDestinationAccountsPaneTests, SelectAllTicksEveryCategoryAndTransferThenNone)
{
    PanesBook book;
    Pane pane(book, std::make_shared<Configuration>());
    pane.choose(1);
    pane.controller->toggleAllSelected();
    const int nodes = int(pane.tree().allNodes().size());
    EXPECT_EQ(nodes, 13) << "7 categories and 6 accounts";
    // Select-all also ticks the children of ticked parents, although their boxes are disabled, so
    // the selection equals the full node count.
    EXPECT_EQ(pane.presenter().allSelectedCategoryNodes().size(), nodes);
    pane.controller->toggleAllSelected();
    EXPECT_TRUE(pane.presenter().allSelectedCategoryNodes().isEmpty());
    pane.commit();
    // Unlike the tags, where selecting none writes an empty set, an empty category selection
    // leaves the included set unset, even with option 1 chosen.
    EXPECT_FALSE(pane.configuration->includedAccountIDs()) << "nothing ticked: the default destinations";
}

TEST(ReportDestinationAccountsPaneTests, PictureWithAMixedParentDisabledChildrenGroupsAndTags)
{
    PanesBook book;
    auto stored = std::make_shared<Configuration>();
    // Water makes Home and Utilities mixed, Food ticked alone disables Groceries, and Old Checking
    // brings in an inactive account.
    stored->setIncludedAccountIDs(book.idSet({"Water", "Food", "Old Checking"}));
    auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    tags->setIncludedTagIDs(book.idSet({"Travel"}));
    Pane pane(book, stored, tags);
    // Expanded so that the nested rows, such as Water and Groceries, appear in the picture.
    pane.controller->outlineView()->expandAll();
    QWidget* view = pane.controller->view();
    // At least 560 high, more than the constructor's minimum, to give the expanded tree and the
    // tags room. A hint of 480 becomes 560, and one of 700 is kept.
    view->resize(QSize(440, std::max(view->sizeHint().height(), 560)));
    // The states the picture is meant to show are checked on the nodes; the rendering itself only
    // has to be non-empty.
    EXPECT_EQ(pane.selection("Home"), -1);
    EXPECT_FALSE(pane.node("Groceries")->enabled());
    EXPECT_FALSE(apptest::renderWidget(view, QStringLiteral("ReportEditors/categories-and-tags")).picture.isEmpty());
}

} // namespace destinationpanetest
