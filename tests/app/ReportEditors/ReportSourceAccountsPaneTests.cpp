// The source accounts pane on the panes' document: what each stored configuration opens as and
// what a commit without a change writes back, the liabilities box and the rule parts it has no
// control for, the empty choices, the default-set marks, select-all and the count texts, and
// pictures of the pane on each option with the rule lists open.
#include "app/ReportEditors/ReportAccountPanesTestBook.h"
#include "app/Support/AppTestRender.h"

#include "ReportEditors/Presenters/ORVReportSourceAccountsEditorPresenter.h"
#include "ReportEditors/Public/ORVReportSourceAccountsEditorViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using accountpanestest::PanesBook;

namespace sourcepanetest {

using Rule = ORVCAccountingReportAccountRulePredicateConfiguration;
using Configuration = ORVCAccountingReportAccountConfiguration;

// Builds a stored rule for the cases below. A missing set of types or currencies leaves that
// condition out, and 2 is the value for "any" in both the asset type and the tax option. The match
// setting is not touched, so it keeps its default of all conditions, which describe prints as "any
// 0".
std::shared_ptr<Rule> makeRule(std::optional<QSet<qint64>> types, ORVCAccountingReportIDSet currencies, qint64 assetType, qint64 tax)
{
    auto rule = std::make_shared<Rule>();
    rule->setAccountTypes(types);
    rule->setCurrencyIDs(currencies);
    rule->setAssetTypeOption(assetType);
    rule->setTaxOption(tax);
    return rule;
}

// Every field the pane may write, as text.
QString describe(const PanesBook& book, const Configuration& configuration)
{
    // Turns a configuration into one line, so a test can compare the state before and after a
    // commit with a single string and a failure shows every field. Missing id sets read "(none)",
    // as the book's names give them.
    QString text = QStringLiteral("included %1; excluded %2")
                       .arg(book.names(configuration.includedAccountIDs()).join(QLatin1Char(',')),
                            book.names(configuration.exculdedAccountIDs()).join(QLatin1Char(',')));
    // A configuration without a rule must read differently from one whose rule has no conditions,
    // because an empty choice is expected to remove the rule altogether.
    if (const auto& rule = configuration.accountPredicateConfiguration()) {
        QStringList types;
        // A missing set and an empty set both print as [], so this text cannot tell them apart.
        for (qint64 type : rule->accountTypes().value_or(QSet<qint64>()))
            types << QString::number(type);
        // QSet has no fixed iteration order; without sorting, equal sets could give different
        // texts.
        types.sort();
        QStringList currencies =
            rule->currencyIDs() ? QStringList(rule->currencyIDs()->cbegin(), rule->currencyIDs()->cend()) : QStringList();
        // The euro's id belongs to the test book, so it is replaced by a fixed word that the
        // expected strings can spell out. This comes before the sort, so the order follows the
        // text that is shown.
        currencies.replaceInStrings(book.eurID, QStringLiteral("EUR"));
        currencies.sort();
        text += QStringLiteral("; rule types [%1] currencies [%2] asset %3 tax %4 any %5")
                    .arg(types.join(QLatin1Char(',')), currencies.join(QLatin1Char(',')))
                    .arg(rule->assetTypeOption())
                    .arg(rule->taxOption())
                    .arg(rule->matchAny());
    } else {
        text += QStringLiteral("; no rule");
    }
    return text;
}

// Holds a pane together with the configuration it edits. The controller shares ownership of that
// object, so a test can keep its own pointer and see what a commit wrote. The observer captures
// this Pane's address, so a Pane has to stay where it was built.
struct Pane {
    std::shared_ptr<Configuration> configuration;
    std::unique_ptr<ORVReportSourceAccountsEditorViewController> controller;
    // Counts every notice whatever its flag says. Building the pane may already have raised it, so
    // tests compare against a value taken just before the action.
    int editedNotices = 0;

    Pane(const PanesBook& book, std::shared_ptr<Configuration> stored, bool defaultAll = false) : configuration(std::move(stored))
    {
        // Uses the member, because the parameter was moved from in the initializer list.
        controller = std::make_unique<ORVReportSourceAccountsEditorViewController>(configuration, defaultAll, book.context);
        controller->addEditedObserver([this](bool) { ++editedNotices; });
        // The first call to view() loads the pane's view, so every test using this helper starts
        // with a loaded pane. The size is the hint, but at least 420 by 360.
        controller->view()->resize(controller->view()->sizeHint().expandedTo(QSize(420, 360)));
    }
    ORVReportSourceAccountsEditorPresenter& presenter() const { return *controller->presenter(); }
    // Names come in the model's row order, unsorted, so expected lists have to follow that order
    // too.
    QStringList tickedNames() const
    {
        QStringList names;
        for (const auto& row : presenter().accountsModel()->rows())
            if (row.selected)
                names << row.accountName;
        return names;
    }
    // Returns null when the list has no such account. That is a meaningful answer here: the
    // default-set test relies on it to show that an inactive account is left out.
    const ORVReportSourceAccountSelectionSummary* row(const QString& name) const
    {
        for (const auto& row : presenter().accountsModel()->rows())
            if (row.accountName == name)
                return &row;
        return nullptr;
    }
    // Chooses the option as the pop-up does.
    void choose(int option)
    {
        controller->inclusionOptionPopUp()->setCurrentIndex(option);
        // Setting the index from code does not emit activated, which Qt sends for a user's choice.
        // Without emitting it by hand, the pane would not see a choice made in the pop-up.
        emit controller->inclusionOptionPopUp()->activated(option);
    }
    void commit()
    {
        // A commit has to succeed in both ways a caller can look at it: the result is true and the
        // error stays null.
        orv::Error error;
        EXPECT_TRUE(controller->applyEdits(&error));
        EXPECT_TRUE(error.isNull());
    }
};

TEST(ReportSourceAccountsPaneTests, EachStoredConfigurationOpensOnItsOptionAndACommitWithoutAChangeKeepsIt)
{
    PanesBook book;
    // One stored state and what it should become: the option it opens on (0 default, 1 ticked
    // accounts, 2 rules), the names ticked at that moment, and the text after a commit if that
    // differs from before.
    struct Case {
        const char* name;
        std::function<void(Configuration&)> store;
        int option;
        QStringList ticked;
        QString written; // empty: as stored
    };
    const QList<Case> cases = {
        {"nothing stored", [](Configuration&) {}, 0, {}, {}},
        {"Checking included", [&](Configuration& c) { c.setIncludedAccountIDs(book.idSet({"Checking"})); }, 1, {"Checking"}, {}},
        {"an inactive account included",
         [&](Configuration& c) {
             c.setIncludedAccountIDs(book.idSet({"Checking", "Old Checking"}));
         },
         1,
         {"Checking", "Old Checking"},
         {}},
        {"a rule of euros",
         [&](Configuration& c) { c.setAccountPredicateConfiguration(makeRule(std::nullopt, QSet<QString>{book.eurID}, 2, 2)); },
         2,
         {},
         {}},
        {"a rule of non-liabilities that are taxable",
         [&](Configuration& c) { c.setAccountPredicateConfiguration(makeRule(std::nullopt, std::nullopt, 1, 0)); },
         2,
         {},
         {}},
        {"ids beside a rule of a type",
         [&](Configuration& c) {
             // Both parts are stored, and the rule decides the option. Checking is still ticked in
             // the hidden list, but the commit writes just the part of the chosen option, so the
             // ids go: "included Checking" becomes "included (none)" while the rule stays.
             c.setIncludedAccountIDs(book.idSet({"Checking"}));
             c.setAccountPredicateConfiguration(makeRule(QSet<qint64>{ORVCAccountClassChecking}, std::nullopt, 2, 2));
         },
         2,
         {"Checking"},
         QStringLiteral("included (none); excluded (none); rule types [1001] currencies [] asset 2 tax 2 any 0")},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto stored = std::make_shared<Configuration>();
        entry.store(*stored);
        // Has to be taken before the pane exists, since the pane writes into this same object.
        const QString before = describe(book, *stored);
        Pane pane(book, stored);
        EXPECT_EQ(pane.controller->inclusionOption(), entry.option);
        EXPECT_EQ(pane.controller->inclusionOptionPopUp()->currentIndex(), entry.option);
        // The window is never shown, so isVisible would be false for all three views. isVisibleTo
        // asks whether a view would appear if its ancestor did, which lets exactly one of them
        // pass per option.
        EXPECT_EQ(pane.controller->defaultAccountsView()->isVisibleTo(pane.controller->view()), entry.option == 0);
        EXPECT_EQ(pane.controller->accountSelectionView()->isVisibleTo(pane.controller->view()), entry.option == 1);
        EXPECT_EQ(pane.controller->predicateStackView()->isVisibleTo(pane.controller->view()), entry.option == 2);
        EXPECT_EQ(pane.tickedNames(), entry.ticked);
        EXPECT_TRUE(pane.controller->edited()) << "loading the view marks the pane edited";
        pane.commit();
        EXPECT_EQ(describe(book, *pane.configuration), entry.written.isEmpty() ? before : entry.written);
        // Whoever passed the configuration in keeps its pointer, so a commit must change the
        // object in place and not swap in a new one.
        EXPECT_EQ(pane.configuration.get(), stored.get()) << "the very object passed in";
    }
    // The inactive account is marked so.
    auto stored = std::make_shared<Configuration>();
    // An inactive account gets a row because the stored ids name it; otherwise it is not listed.
    stored->setIncludedAccountIDs(book.idSet({"Old Checking"}));
    Pane pane(book, stored);
    ASSERT_TRUE(pane.row(QStringLiteral("Old Checking")));
    EXPECT_TRUE(pane.row(QStringLiteral("Old Checking"))->inactive);
    EXPECT_FALSE(pane.row(QStringLiteral("Checking"))->inactive);
}

TEST(ReportSourceAccountsPaneTests, TheLiabilitiesBoxWritesAnyOnlyAfterAChange)
{
    PanesBook book;
    struct Case {
        const char* name;
        QList<bool> clicks; // the box's state after each click
        // Asset type option after the commit. The stored value is 1, which the box can only show
        // as unticked. Ticked writes 0, and unticked again writes 2, not the 1 it started from, so
        // the pane has to remember whether the box was touched.
        qint64 assetType;
    };
    const QList<Case> cases = {
        {"untouched", {}, 1},
        {"ticked", {true}, 0},
        {"ticked then unticked", {true, false}, 2},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto stored = std::make_shared<Configuration>();
        stored->setAccountPredicateConfiguration(makeRule(std::nullopt, std::nullopt, 1, 0));
        Pane pane(book, stored);
        // The clicks below assume an unticked start; from a ticked box each expected state would
        // be reversed.
        ASSERT_FALSE(pane.controller->liabilityAccountsBox()->isChecked());
        for (bool state : entry.clicks) {
            // click() toggles the box and sends the signals of a real click, which is how the pane
            // learns of a change.
            pane.controller->liabilityAccountsBox()->click();
            EXPECT_EQ(pane.controller->liabilityAccountsBox()->isChecked(), state);
        }
        pane.commit();
        // The rule must survive before the next lines read through it. In the last case its asset
        // type has become "any", and the stored tax option 0 is what still sets it apart from an
        // empty rule.
        ASSERT_TRUE(pane.configuration->accountPredicateConfiguration());
        EXPECT_EQ(pane.configuration->accountPredicateConfiguration()->assetTypeOption(), entry.assetType);
        EXPECT_EQ(pane.configuration->accountPredicateConfiguration()->taxOption(), 0) << "the tax option has no control and stays";
    }
}

TEST(ReportSourceAccountsPaneTests, EmptyChoicesFallBackToTheDefaultSet)
{
    PanesBook book;
    // The ticked list with nothing ticked: no ids, the report's default set.
    auto stored = std::make_shared<Configuration>();
    stored->setIncludedAccountIDs(book.idSet({"Checking"}));
    Pane ticked(book, stored);
    const QModelIndex checking = ticked.presenter().accountsModel()->index(0);
    // Makes sure that row 0 is the ticked account; unticking another row would leave Checking
    // stored.
    ASSERT_EQ(checking.data().toString(), QStringLiteral("Checking"));
    // Goes through the check state role, the same path a list view uses when its box is clicked.
    EXPECT_TRUE(ticked.presenter().accountsModel()->setData(checking, Qt::Unchecked, Qt::CheckStateRole));
    ticked.commit();
    EXPECT_EQ(describe(book, *stored), QStringLiteral("included (none); excluded (none); no rule"));

    // Rules with nothing chosen: no rule, and the debug message.
    auto ruled = std::make_shared<Configuration>();
    // Savings is stored and ticked, but then the option is switched to rules. The commit drops the
    // ids as they belong to the option left behind, and with no condition chosen it writes no rule
    // either.
    ruled->setIncludedAccountIDs(book.idSet({"Savings"}));
    Pane rules(book, ruled);
    rules.choose(2);
    EXPECT_TRUE(rules.controller->predicateStackView()->isVisibleTo(rules.controller->view()));
    rules.commit();
    EXPECT_EQ(describe(book, *ruled), QStringLiteral("included (none); excluded (none); no rule"));
    EXPECT_EQ(rules.presenter().lastDebugMessage(), ORVReportSourceAccountsEditorPresenter::noRuleMessage());

    // A currency chosen in the disclosed list makes a rule of it, matched by any condition.
    Pane chosen(book, std::make_shared<Configuration>());
    chosen.choose(2);
    chosen.controller->currencyDisclosureButton()->click();
    EXPECT_TRUE(chosen.controller->currenciesView()->isVisibleTo(chosen.controller->view()));
    auto* currencies = chosen.presenter().currenciesModel();
    // Stays -1 if the euro is not listed, and the assertion after the loop then stops the test
    // before an invalid index is used.
    int euros = -1;
    for (int row = 0; row < currencies->rowCount(); ++row)
        if (currencies->rows().at(row).currencyID == book.eurID)
            euros = row;
    ASSERT_GE(euros, 0);
    EXPECT_TRUE(currencies->setData(currencies->index(euros), Qt::Checked, Qt::CheckStateRole));
    // Index 1 of the match pop-up stands for any condition and comes out as "any 1". As with the
    // option pop-up, activated has to be emitted by hand.
    chosen.controller->matchPopUp()->setCurrentIndex(1);
    emit chosen.controller->matchPopUp()->activated(1);
    EXPECT_EQ(chosen.controller->currencySelectionLabel()->text(), QStringLiteral("1 selected"));
    chosen.commit();
    // The parts nobody touched take their open values: no types, and 2 for both the asset type and
    // the tax option.
    EXPECT_EQ(describe(book, *chosen.configuration),
              QStringLiteral("included (none); excluded (none); rule types [] currencies [EUR] asset 2 tax 2 any 1"));
}

TEST(ReportSourceAccountsPaneTests, AccountsOutsideTheDefaultSetAreMarked)
{
    PanesBook book;
    for (const bool defaultAll : {false, true}) {
        SCOPED_TRACE(defaultAll ? "default is every account" : "default is the spending accounts");
        // The flag says which set the report falls back on when nothing is chosen. With true, no
        // account can be outside it; with false, House and Mortgage are.
        Pane pane(book, std::make_shared<Configuration>(), defaultAll);
        QStringList marked;
        for (const auto& row : pane.presenter().accountsModel()->rows())
            if (row.missingFromDefaultSet)
                marked << row.accountName;
        marked.sort();
        EXPECT_EQ(marked, defaultAll ? QStringList() : QStringList({"House", "Mortgage"}));
        EXPECT_FALSE(pane.row(QStringLiteral("Old Checking"))) << "inactive accounts are not listed unless named";
    }
}

TEST(ReportSourceAccountsPaneTests, SelectAllTicksEveryRowThenNoneAndCountTextsFollow)
{
    PanesBook book;
    auto stored = std::make_shared<Configuration>();
    stored->setIncludedAccountIDs(book.idSet({"Visa"}));
    // With ids and a rule both stored, the pane opens on the rules, yet the count texts of all the
    // lists are filled from the start, the hidden account list included.
    stored->setAccountPredicateConfiguration(makeRule(QSet<qint64>{ORVCAccountClassChecking, ORVCAccountClassSavings}, std::nullopt, 2, 2));
    Pane pane(book, stored);
    EXPECT_EQ(pane.controller->numberOfSelectedItemsLabel()->text(), QStringLiteral("1 selected"));
    EXPECT_EQ(pane.controller->accountTypeSelectionLabel()->text(), QStringLiteral("2 selected"));
    EXPECT_EQ(pane.controller->currencySelectionLabel()->text(), QStringLiteral("None"));

    // Six rows: Old Checking is inactive and not named by the stored ids, so it does not count.
    const int rows = pane.presenter().accountsModel()->rowCount();
    ASSERT_EQ(rows, 6);
    // The stored rule opened the pane on option 2; this switches to the ticked list that the
    // button works on.
    pane.choose(1);
    // Taken after the switch, so that a notice raised by choosing the option cannot satisfy the
    // check.
    const int before = pane.editedNotices;
    // One of six rows is ticked at this point. The click ticks the other five and leaves Visa
    // ticked; inverting the rows would have given five names instead of six.
    QTest::mouseClick(pane.controller->selectAllButton(), Qt::LeftButton);
    EXPECT_EQ(pane.tickedNames().size(), rows) << "every row, the ticked one included";
    EXPECT_EQ(pane.controller->numberOfSelectedItemsLabel()->text(), QStringLiteral("%1 selected").arg(rows));
    EXPECT_GT(pane.editedNotices, before);
    const int afterFirst = pane.editedNotices;
    // With every row already ticked, the same button clears them all.
    QTest::mouseClick(pane.controller->selectAllButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.tickedNames().isEmpty());
    EXPECT_EQ(pane.controller->numberOfSelectedItemsLabel()->text(), QStringLiteral("None selected"));
    EXPECT_GT(pane.editedNotices, afterFirst);
}

TEST(ReportSourceAccountsPaneTests, TheListIsReachedAndTickedFromTheKeyboard)
{
    PanesBook book;
    Pane pane(book, std::make_shared<Configuration>());
    // This test shows the window because it depends on keyboard focus, which a hidden widget
    // cannot hold.
    pane.controller->view()->show();
    // The account list is hidden under the default option, so option 1 has to come before
    // setFocus.
    pane.choose(1);
    QListView* list = pane.controller->accountsListView();
    list->setFocus();
    // Space acts on the current row, so one has to be made current first. Row 1 is Euro Savings.
    list->setCurrentIndex(pane.presenter().accountsModel()->index(1));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(pane.tickedNames(), QStringList{"Euro Savings"});
    EXPECT_EQ(pane.controller->numberOfSelectedItemsLabel()->text(), QStringLiteral("1 selected"));
    pane.commit();
    EXPECT_EQ(book.names(pane.configuration->includedAccountIDs()), QStringList{"Euro Savings"});
}

TEST(ReportSourceAccountsPaneTests, PicturesOfEachOption)
{
    PanesBook book;
    // Ids and a rule are stored together so that the pictures of options 1 and 2 both have
    // content. Switching the option does not clear the other parts; that happens at a commit, and
    // this test makes none.
    auto stored = std::make_shared<Configuration>();
    stored->setIncludedAccountIDs(book.idSet({"Checking", "Old Checking"}));
    stored->setAccountPredicateConfiguration(makeRule(QSet<qint64>{ORVCAccountClassChecking}, QSet<QString>{book.eurID}, 0, 2));
    Pane pane(book, stored);
    const QStringList names = {"default", "selected", "rules"};
    for (int option = 0; option < 3; ++option) {
        pane.choose(option);
        if (option == 2) {
            // A click toggles a rule list, so each button is pressed once, and not before the
            // rules are in view.
            pane.controller->accountTypeDisclosureButton()->click();
            pane.controller->currencyDisclosureButton()->click();
        }
        QWidget* view = pane.controller->view();
        // Tall enough for both open rule lists.
        view->resize(QSize(420, std::max(view->sizeHint().height(), option == 2 ? 520 : 0)));
        EXPECT_FALSE(
            apptest::renderWidget(view, QStringLiteral("ReportEditors/source-accounts-%1").arg(names.at(option))).picture.isEmpty());
    }
}

} // namespace sourcepanetest
