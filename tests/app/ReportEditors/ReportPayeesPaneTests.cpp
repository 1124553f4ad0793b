// The payee pane: rows added, typed and removed, what the commit makes of them (loose payees, one
// per match title, empty rows left out), the stored exact payee that stays exact until retyped,
// the sorted reopening, typing through the keyboard, and a picture of the pane with three rows.
#include "app/Support/AppTestRender.h"

#include "ReportEditors/Controllers/ORVReportPayeeConfigurationEditorViewController.h"
#include "ReportEditors/Presenters/ORVReportPayeeConfigurationEditorPresenter.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace payeepanetest {

using Configuration = ORVCAccountingReportPayeeSpendingConfiguration;

// Ties one payee editor controller to the configuration it edits, so that a test can press its
// buttons, change its rows and commit. Rows made through add, retype or the buttons live in the
// presenter's model and reach the shared configuration on commit, where stored() reads them back.
// Building a second Pane on the same configuration stands for reopening the editor, which is how
// the tests see the sorted titles and an unedited start.
struct Pane {
    std::shared_ptr<Configuration> configuration;
    std::unique_ptr<ORVReportPayeeConfigurationEditorViewController> controller;

    // The controller is built from the member and not from the parameter, which has already been
    // moved from when the body runs.
    explicit Pane(std::shared_ptr<Configuration> stored) : configuration(std::move(stored))
    {
        controller = std::make_unique<ORVReportPayeeConfigurationEditorViewController>(configuration);
        // Asking for view() loads the view, so a Pane is ready to edit once constructed. The size
        // grows to at least 380 by 300 when the hint is smaller.
        controller->view()->resize(controller->view()->sizeHint().expandedTo(QSize(380, 300)));
    }
    ORVReportPayeeSpecifiersModel& model() const { return *controller->presenter()->model(); }
    QStringList titles() const
    {
        QStringList list;
        for (const auto& row : model().orderedPayeeSpecifiers())
            list << row.title;
        return list;
    }
    // Adds a row and gives it the title as the table's editor does.
    void add(const QString& title)
    {
        controller->addButton()->click();
        // The new row is taken to be the last one: with two rows already there, rowCount() is 3
        // after the click and index 2 gets the title.
        model().setData(model().index(model().rowCount() - 1), title, Qt::EditRole);
    }
    void retype(int row, const QString& title) { model().setData(model().index(row), title, Qt::EditRole); }
    void select(int row)
    {
        // Replaces any earlier selection and takes the whole row, so the remove button has exactly
        // one row to act on.
        controller->tableView()->selectionModel()->select(model().index(row),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void commit()
    {
        orv::Error error;
        EXPECT_TRUE(controller->applyEdits(&error));
        EXPECT_TRUE(error.isNull());
    }
};

// The stored payees as "title/match type", sorted.
QStringList stored(const Configuration& configuration)
{
    // A missing set is told apart from an empty one: the first gives one "(all payees)" entry, the
    // second an empty list. The case that removes every row expects the empty list, so it fails if
    // the commit drops the set instead of emptying it.
    if (!configuration.payeeSpecifiers())
        return {QStringLiteral("(all payees)")};
    QStringList list;
    for (const auto& specifier : *configuration.payeeSpecifiers())
        list << QStringLiteral("%1/%2").arg(specifier.transactionTitle()).arg(specifier.matchType());
    // A QSet has no fixed iteration order, so the list is sorted before it is compared.
    list.sort();
    return list;
}

// Each case runs the full round: store titles, open, edit, commit, then open again. The trailing
// /1 in the expected strings is the loose match type.
TEST(ReportPayeesPaneTests, RowsBecomeOneLoosePayeePerMatchTitle)
{
    struct Case {
        const char* name;
        QStringList storedTitles; // loose payees stored first
        std::function<void(Pane&)> edit;
        QStringList written;
        QStringList reopened;
    };
    const QList<Case> cases = {
        {"alike titles",
         {},
         [](Pane& p) {
             p.add(QStringLiteral("Coffee Shop"));
             // Differs from the first title in case and punctuation alone, so both fold into one
             // payee, written under the title typed first.
             p.add(QStringLiteral("coffee-shop"));
         },
         {"Coffee Shop/1"},
         {"Coffee Shop"}},
        {"an added row left empty", {"Grocer"}, [](Pane& p) { p.controller->addButton()->click(); }, {"Grocer/1"}, {"Grocer"}},
        {"every row removed",
         {"Grocer", "Bakery"},
         [](Pane& p) {
             p.select(0);
             p.controller->removeButton()->click();
             // Index 0 again, because the remaining row moved up when the first one was removed.
             p.select(0);
             p.controller->removeButton()->click();
         },
         {},
         {}},
        {"typed out of order",
         {},
         [](Pane& p) {
             // The later title is added first, so a reopened order of A, b cannot come from the
             // order of typing.
             p.add(QStringLiteral("b"));
             p.add(QStringLiteral("A"));
         },
         {"A/1", "b/1"},
         {"A", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = std::make_shared<Configuration>();
        // With no stored titles the configuration stays as constructed, with no set given to it,
        // rather than holding an empty one.
        if (!c.storedTitles.isEmpty()) {
            QSet<ORVCAccountingPayeeMatch> specifiers;
            for (const QString& title : c.storedTitles)
                specifiers.insert(ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(title, 1));
            configuration->setPayeeSpecifiers(specifiers);
        }
        {
            // The pane is gone before the configuration is read, so the checks below rest on what
            // the commit wrote.
            Pane pane(configuration);
            c.edit(pane);
            // Holds for the row left empty too: adding it counts as an edit although nothing is
            // written for it.
            EXPECT_TRUE(pane.controller->edited());
            pane.commit();
        }
        EXPECT_EQ(stored(*configuration), c.written);
        Pane reopened(configuration);
        EXPECT_EQ(reopened.titles(), c.reopened);
        EXPECT_FALSE(reopened.controller->edited());
    }
}

TEST(ReportPayeesPaneTests, AStoredExactPayeeStaysExactUntilItsTitleIsRetyped)
{
    auto configuration = std::make_shared<Configuration>();
    // Match type 0 is the exact match and 1 the loose one; the digit after the slash in the
    // strings below shows which was stored.
    configuration->setPayeeSpecifiers(
        QSet<ORVCAccountingPayeeMatch>{ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Joe's"), 0),
                                       ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QStringLiteral("Bakery"), 1)});
    {
        Pane pane(configuration);
        EXPECT_EQ(pane.titles(), (QStringList{"Bakery", "Joe's"}));
        pane.commit();
    }
    EXPECT_EQ(stored(*configuration), (QStringList{"Bakery/1", "Joe's/0"})) << "opening and saving changes nothing";
    {
        Pane pane(configuration);
        // Row 1 is Joe's, since the rows open sorted. Retyping turns its type from 0 to 1, while
        // Bakery keeps the type it had.
        pane.retype(1, QStringLiteral("Joes"));
        pane.commit();
    }
    EXPECT_EQ(stored(*configuration), (QStringList{"Bakery/1", "Joes/1"}));

    // A commit before the view loads leaves the payees.
    ORVReportPayeeConfigurationEditorViewController unloaded(configuration);
    orv::Error error;
    // Nothing has asked this controller for its view, so it has no rows loaded. Writing that empty
    // state would wipe both payees.
    EXPECT_TRUE(unloaded.applyEdits(&error));
    EXPECT_EQ(stored(*configuration), (QStringList{"Bakery/1", "Joes/1"}));
}

TEST(ReportPayeesPaneTests, AnAddedRowIsSelectedAndTakesTypingFromTheKeyboard)
{
    auto configuration = std::make_shared<Configuration>();
    Pane pane(configuration);
    QWidget* view = pane.controller->view();
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_FALSE(pane.controller->removeButton()->isEnabled()) << "nothing selected to remove";
    pane.controller->addButton()->click();
    QTableView* table = pane.controller->tableView();
    const QModelIndex added = pane.model().index(0);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(0));
    EXPECT_TRUE(pane.controller->removeButton()->isEnabled());
    // An open row editor is what indexWidget() returns here; for a row that is not being edited
    // the cast gives null and the test stops.
    auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(added));
    ASSERT_TRUE(editor) << "the new row is open for typing";
    // No Return follows and the focus stays put, so the title is still in the line edit when the
    // commit comes and has to be taken from there.
    QTest::keyClicks(editor, QStringLiteral("Landlord"));
    // Saving while the title is still being typed keeps it.
    pane.commit();
    EXPECT_EQ(stored(*configuration), (QStringList{"Landlord/1"}));
}

TEST(ReportPayeesPaneTests, PictureOfThePaneWithThreeRows)
{
    auto configuration = std::make_shared<Configuration>();
    QSet<ORVCAccountingPayeeMatch> specifiers;
    for (const char* title : {"Coffee Shop", "Corner Grocer", "Electric Company"})
        specifiers.insert(ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(QString::fromUtf8(title), 1));
    configuration->setPayeeSpecifiers(specifiers);
    Pane pane(configuration);
    // Puts the highlight and the enabled remove button into the picture.
    pane.select(1);
    EXPECT_EQ(pane.model().rowCount(), 3);
    // Checks that a picture was made, not what it shows.
    EXPECT_FALSE(apptest::renderWidget(pane.controller->view(), QStringLiteral("ReportEditors/payees-pane")).picture.isEmpty());
}

} // namespace payeepanetest
