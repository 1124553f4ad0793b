// Rearranging the sidebar on the fixture book: which drops are refused, where dropped rows land (in
// the rows at once, in the document after the commit and rebuild), loans made, moved and freed as
// collateral by drops on real-estate rows, a report from elsewhere saved by its drop, undo, and a
// drop delivered to the outline as the window system delivers it.
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Presenters/ORVDocumentSourceListEditor.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// Opens the fixture book in a test shell, waits until its sidebar has settled, and lets the tests
// address rows by title. The helpers read two sides that change at different moments: titles, find
// and item read the rows of the tree model, while memberNames, storedMemberIDs and collateralAsset
// read the document through its main-queue context. A test can therefore tell a row that merely
// looks moved from a move the document holds. The pointers are borrowed from the shell, which has
// to outlive their use.
struct SourceListRearrangingOpen {
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentSourceListViewController* sidebar = nullptr;

    // A constructor cannot use the fatal ASSERT macros, which return a value-less result from the
    // enclosing function. Failures are recorded with EXPECT and the constructor returns early,
    // leaving sidebar null, so each test asserts sidebar before it calls a helper.
    SourceListRearrangingOpen()
    {
        const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Book"));
        EXPECT_FALSE(package.isEmpty());
        orv::Error error;
        EXPECT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
        if (shell.controller().documents().isEmpty())
            return;
        document = shell.controller().documents().first();
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        sidebar = main ? main->sourceListController() : nullptr;
        if (!sidebar)
            return;
        // Settled: the fixup has filed the orphans at the end of the accounts and rebuilt.
        EXPECT_TRUE(processEventsUntil([&] {
            // The two orphans must be the last two rows, in this order. The size is tested first
            // because with fewer than two rows the start passed to mid would be negative. A test
            // that began before this point could have its own drop mixed up with the fixup's
            // rebuild.
            const QStringList rows = titles(section(QStringLiteral("Accounts")));
            return rows.size() >= 2 && rows.mid(rows.size() - 2) == QStringList{SourceListBook::boatLoan, SourceListBook::walletCash};
        })) << titles(section(QStringLiteral("Accounts"))).join(QStringLiteral(", ")).toStdString();
        // ... and the window's own context has heard of it.
        EXPECT_TRUE(processEventsUntil([&] {
            // The rows can be right before this context is, and memberNames reads the context.
            // Without this second wait a test could record a "before" state that lacks the two
            // orphans.
            const QStringList members = memberNames(ORVCAccountingAccountsGroupID);
            return members.contains(SourceListBook::boatLoan) && members.contains(SourceListBook::walletCash);
        }));
    }

    ORVDocumentSourceListTreeModel* model() const { return sidebar->model(); }
    std::shared_ptr<ORVCAccountingContext> context() const { return document->accountingEngine()->mainQueueContext(); }
    // Looks at the top level only. An unknown title gives an invalid index, which a Qt model takes
    // as its root, so titles() of that result lists the sections and not an empty list.
    QModelIndex section(const QString& title) const
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->index(row, 0).data().toString() == title)
                return model()->index(row, 0);
        return {};
    }
    // A section wins over a deeper row with the same title; only when no section matches is the
    // rest of the tree searched.
    QModelIndex find(const QString& title) const
    {
        const QModelIndex top = section(title);
        return top.isValid() ? top : apptest::findRowTitled(model(), title);
    }
    // Direct children only, in row order; rows nested further down need a call with their own
    // parent.
    QStringList titles(const QModelIndex& parent) const
    {
        QStringList result;
        for (int row = 0; row < model()->rowCount(parent); ++row)
            result << model()->index(row, 0, parent).data().toString();
        return result;
    }
    QStringList titlesUnder(const QString& title) const { return titles(find(title)); }
    ORVDisplayableItem item(const QString& title) const { return model()->displayableItemForIndex(find(title)); }
    // Packs the named rows the way a drag from the outline would, through the model's own
    // mimeData. The caller owns the result. It can be null, which canDrop and drop turn into a
    // plain false.
    std::unique_ptr<QMimeData> mime(const QStringList& rows) const
    {
        QModelIndexList indexes;
        for (const QString& title : rows)
            indexes << find(title);
        return std::unique_ptr<QMimeData>(model()->mimeData(indexes));
    }
    // Follows Qt's drop convention: index -1 means onto the target row itself, while 0 or more
    // means between its children, before the child now at that index. This only asks, and changes
    // neither rows nor document.
    bool canDrop(const QStringList& rows, const QString& target, int index = -1) const
    {
        const auto data = mime(rows);
        return data && model()->canDropMimeData(data.get(), Qt::MoveAction, index, 0, find(target));
    }
    // True means the model took the drop, not that the document stored it: a drop whose write the
    // store refuses still returns true. Tests have to check the document as well.
    bool drop(const QStringList& rows, const QString& target, int index = -1) const
    {
        const auto data = mime(rows);
        return data && model()->dropMimeData(data.get(), Qt::MoveAction, index, 0, find(target));
    }
    // The names of a group's members in the document (hidden accounts included).
    QStringList memberNames(const QString& groupID) const
    {
        QStringList names;
        const auto groups = orvcGroupContextExtension(*context());
        const auto group = groups ? groups->groupForID(groupID) : nullptr;
        if (!group)
            return names;
        // The members come as one mixed list, so each is tried as an account, then a group, then a
        // report. One that is none of these still adds a "?", which keeps the positions in the
        // list equal to the positions in the group.
        for (const auto& member : group->arrangedGroupableObjects()) {
            if (const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(member))
                names << account->name();
            else if (const auto nested = std::dynamic_pointer_cast<ORVCAccountingGroup>(member))
                names << nested->name();
            else if (const auto report = std::dynamic_pointer_cast<ORVCAccountingReport>(member))
                names << report->name();
            else
                names << QStringLiteral("?");
        }
        return names;
    }
    // The ids a group stores for its members, in order.
    QStringList storedMemberIDs(const QString& groupID) const
    {
        // Reads the ids from the group's own ordered items without resolving them to objects or
        // names, so two calls can be compared to show that the stored order is exactly the same.
        QStringList ids;
        const auto groups = orvcGroupContextExtension(*context());
        if (const auto group = groups ? groups->groupForID(groupID) : nullptr)
            for (const auto& item : group->orderedItems())
                ids << item.itemID;
        return ids;
    }
    // Goes through the row, so the account must be showing in the sidebar at the time of the call.
    QString accountID(const QString& name) const { return item(name).identifier(); }
    // The real-estate asset the loan is the collateral of, by account id; empty for none.
    QString collateralAsset(const QString& loanID) const
    {
        // A missing extension and a loan without collateral both end as the empty string, so a
        // test for "none" needs no separate null check.
        const auto loans = loanContextExtension(*context());
        const auto collateral = loans ? loans->findLoanCollateralForLiabilityAccountID(loanID) : nullptr;
        return collateral ? collateral->assetAccountID() : QString();
    }
};

TEST(SourceListRearrangingTests, DropsTheRowsCannotTakeAreRefused)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    struct Case {
        const char* what;
        QStringList rows;
        QString target;
        bool accepted;
    };
    // Several cases come in pairs that differ in one thing. The house refuses Wallet but takes the
    // boat loan, and Property takes an account alone but refuses one dragged together with a
    // budget, since one unfit row refuses the whole drop. The travel fund case needs the check for
    // a group inside itself to look beyond direct children.
    const Case cases[] = {
        {"a budget onto an account group", {SourceListBook::householdBudget}, SourceListBook::household, false},
        {"an account onto a budget group", {SourceListBook::checking}, SourceListBook::plans, false},
        {"an account onto Overview", {SourceListBook::checking}, QStringLiteral("Overview"), false},
        {"an account onto Websites", {SourceListBook::checking}, QStringLiteral("Websites"), false},
        {"a report onto Overview", {SourceListBook::netWorth}, QStringLiteral("Overview"), false},
        {"an account group into its own subgroup", {SourceListBook::household}, SourceListBook::savingsGoals, false},
        {"an account group two levels down into itself", {SourceListBook::household}, SourceListBook::travelFund, false},
        {"an account group onto itself", {SourceListBook::household}, SourceListBook::household, false},
        {"an account onto a plain account", {SourceListBook::walletCash}, SourceListBook::checking, false},
        {"an account that is no loan onto a real-estate asset", {SourceListBook::walletCash}, SourceListBook::house, false},
        {"a mix of an account and a budget",
         {SourceListBook::walletCash, SourceListBook::householdBudget},
         SourceListBook::property,
         false},
        {"an account onto another account group", {SourceListBook::checking}, SourceListBook::property, true},
        {"an account onto the Accounts section", {SourceListBook::checking}, QStringLiteral("Accounts"), true},
        {"a group into a sibling group", {SourceListBook::savingsGoals}, SourceListBook::property, true},
        {"a loan onto a real-estate asset", {SourceListBook::boatLoan}, SourceListBook::house, true},
        {"a budget onto a budget group", {SourceListBook::vacationBudget}, SourceListBook::plans, true},
        {"a report onto the Reports section", {SourceListBook::laterReport}, QStringLiteral("Reports"), true},
    };
    for (const Case& c : cases) {
        // An unknown target would become the root, which refuses drops, and the refused cases
        // would then pass for the wrong reason.
        ASSERT_TRUE(open.find(c.target).isValid()) << c.what;
        EXPECT_EQ(open.canDrop(c.rows, c.target), c.accepted) << c.what;
        // The answer must not depend on whether the rows are held over the target or between its
        // children.
        EXPECT_EQ(open.canDrop(c.rows, c.target, 0), c.accepted) << c.what << ", between rows";
    }
    // Nothing goes to the root, outside every section.
    const auto data = open.mime({SourceListBook::checking});
    // The empty index is the root. Checking is used because other targets in the table accept it,
    // so the refusal comes from the target and not from the row.
    EXPECT_FALSE(open.model()->canDropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_FALSE(open.model()->dropMimeData(data.get(), Qt::MoveAction, 0, 0, {}));
    // A locked row is never moved, whatever the target.
    open.model()->nodeForIndex(open.find(SourceListBook::checking))->setLocked(true);
    // The table accepted this very drop, so only the lock can be the cause. Both the question and
    // the drop itself are tried, because dropMimeData can be called without asking first.
    EXPECT_FALSE(open.canDrop({SourceListBook::checking}, SourceListBook::property));
    EXPECT_FALSE(open.drop({SourceListBook::checking}, SourceListBook::property));
    // Property still holds just its two original members, so neither the refused drops nor the
    // questions asked above changed the document.
    EXPECT_EQ(open.memberNames(SourceListBook::groupID(SourceListBook::property)),
              (QStringList{SourceListBook::house, SourceListBook::cabin}));
}

TEST(SourceListRearrangingTests, ARowMovedDownLandsBeforeTheRowItWasDroppedAbove)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    const QStringList before = open.titlesUnder(QStringLiteral("Accounts"));
    // The drop at 4 needs rows on both sides of the gap, and the expected move below relies on
    // Property starting at 1.
    ASSERT_GE(before.size(), 6) << before.join(QStringLiteral(", ")).toStdString();
    ASSERT_EQ(before.at(1), SourceListBook::property);
    // The row at 1 dropped at 4 (between rows 3 and 4) ends at 3.
    apptest::SignalCount resets(open.model(), &QAbstractItemModel::modelReset);
    // Position 4 is counted while the dragged row is still in its old place. With rows A P B C D
    // E, the gap at 4 lies between C and D; taking P out shifts D to 3, and P goes in there,
    // giving A B C P D E.
    ASSERT_TRUE(open.drop({SourceListBook::property}, QStringLiteral("Accounts"), 4));
    QStringList expected = before;
    expected.move(1, 3);
    // Read before the event loop runs again, so this sees the immediate change of the rows and not
    // the later rebuild.
    EXPECT_EQ(open.titlesUnder(QStringLiteral("Accounts")), expected) << "the rows change at once";
    // The document keeps the same order; the section's group also holds a group without rows
    // (hidden accounts only), and the moved group follows the same neighbour there.
    const QStringList members = open.memberNames(ORVCAccountingAccountsGroupID);
    // Compares neighbours, not positions, because a member without a row can make the two counts
    // differ. The row at 2 in the expected order is the one directly above the moved group.
    EXPECT_EQ(members.indexOf(SourceListBook::property), members.indexOf(expected.at(2)) + 1)
        << members.join(QStringLiteral(", ")).toStdString();
    // Shown at once (one reset), then rebuilt from the committed document (another).
    ASSERT_TRUE(resets.waitFor(2));
    // After the second reset the rows come from the document, so the same order here shows that
    // the rebuild did not undo the move.
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Accounts")) == expected; }))
        << open.titlesUnder(QStringLiteral("Accounts")).join(QStringLiteral(", ")).toStdString();
}

TEST(SourceListRearrangingTests, ARowMovedUpKeepsTheDropPosition)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    const QStringList before = open.titlesUnder(QStringLiteral("Accounts"));
    // The opening wait has placed Wallet among the last two rows, so this move goes upwards.
    const qsizetype wallet = before.indexOf(SourceListBook::walletCash);
    ASSERT_TRUE(open.drop({SourceListBook::walletCash}, QStringLiteral("Accounts"), 1));
    QStringList expected = before;
    // Taking out a row below the gap shifts nothing above it, so the drop position 1 is also the
    // final one, unlike in a move down.
    expected.move(wallet, 1);
    EXPECT_EQ(open.titlesUnder(QStringLiteral("Accounts")), expected);
    const QStringList members = open.memberNames(ORVCAccountingAccountsGroupID);
    // Exactly one member comes before Wallet in the document, just as one row does in the sidebar.
    EXPECT_EQ(members.indexOf(SourceListBook::walletCash), 1) << members.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Accounts")) == expected; }));
}

// A drop is one write through the document's door: a store that refuses it shows its reason, keeps
// the stored order, and the rows come back to it.
TEST(SourceListRearrangingTests, ADropTheStoreRefusesIsShownWithItsReasonAndTheRowsComeBack)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    const QStringList before = open.titlesUnder(QStringLiteral("Accounts"));
    const QStringList storedBefore = open.storedMemberIDs(ORVCAccountingAccountsGroupID);
    // If Wallet already stood at 1, the drop would change nothing, and the unchanged order checked
    // below would prove nothing.
    ASSERT_GE(before.indexOf(SourceListBook::walletCash), 2);
    {
        // The refusal is confined to this block, so it covers the drop and is gone before the
        // results are read.
        apptest::StoreRefusal refusal(*open.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        // The drop still counts as taken by the model; the failure of the write reaches the user
        // through the presenter's errors, not through this result.
        EXPECT_TRUE(open.drop({SourceListBook::walletCash}, QStringLiteral("Accounts"), 1));
    }
    const QString shown = open.shell.presenter->errors.join(QLatin1Char('\n'));
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << "shown: " << shown.toStdString();
    EXPECT_EQ(open.storedMemberIDs(ORVCAccountingAccountsGroupID), storedBefore) << "nothing of it is stored";
    // Changes left pending in the context would go out with the next save, so a refused drop has
    // to take its edits back and not just report the error.
    EXPECT_FALSE(open.context()->managedObjectContext()->hasChanges()) << "nothing half-written stays";
    // The return of the rows may need the event loop, hence the wait and not a direct comparison.
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Accounts")) == before; }))
        << open.titlesUnder(QStringLiteral("Accounts")).join(QStringLiteral(", ")).toStdString();
}

TEST(SourceListRearrangingTests, RowsDroppedOntoAGroupComeFirstInDraggedOrderAndUndoPutsThemBack)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    // Both groups are recorded because the drop changes both: Property gains members and Household
    // loses Checking.
    const QStringList propertyBefore = open.storedMemberIDs(SourceListBook::groupID(SourceListBook::property));
    const QStringList householdBefore = open.storedMemberIDs(SourceListBook::groupID(SourceListBook::household));
    // Checking (in Household) is shown above Wallet (in the section): the drag carries them in row order.
    ASSERT_TRUE(open.drop({SourceListBook::walletCash, SourceListBook::checking}, SourceListBook::property));
    // Wallet is named first in the call, yet Checking is expected first: the order on screen
    // decides, not the order of selection. Dropped onto the group with no position, the two go
    // ahead of the house and the cabin.
    const QStringList expected{SourceListBook::checking, SourceListBook::walletCash, SourceListBook::house, SourceListBook::cabin};
    EXPECT_EQ(open.titlesUnder(SourceListBook::property), expected);
    EXPECT_FALSE(open.titlesUnder(SourceListBook::household).contains(SourceListBook::checking));
    EXPECT_FALSE(open.titlesUnder(QStringLiteral("Accounts")).contains(SourceListBook::walletCash));
    // The same result is checked again in the document, since the rows checked above can change
    // ahead of it.
    EXPECT_EQ(open.memberNames(SourceListBook::groupID(SourceListBook::property)), expected);
    EXPECT_FALSE(open.memberNames(SourceListBook::groupID(SourceListBook::household)).contains(SourceListBook::checking));
    apptest::renderWidget(AppHarness::mainWindowController(open.document)->window(),
                          QStringLiteral("SourceList/rearranged-drop-onto-group"));

    // The drop is one step of the document's undo: the stored members go back.
    auto objects = open.context()->managedObjectContext();
    ASSERT_TRUE(objects->undoManager() && objects->undoManager()->canUndo());
    // Shows that the stored ids really differ before the undo; otherwise the comparison after it
    // could pass without anything having been undone.
    EXPECT_NE(open.storedMemberIDs(SourceListBook::groupID(SourceListBook::property)), propertyBefore);
    EXPECT_EQ(objects->undoManager()->undoActionName(), QStringLiteral("Move"));
    // A single undo must restore both groups. If the removal from Household and the insertion into
    // Property were separate steps, one of the two comparisons below would fail.
    objects->undo();
    EXPECT_EQ(open.storedMemberIDs(SourceListBook::groupID(SourceListBook::property)), propertyBefore);
    EXPECT_EQ(open.storedMemberIDs(SourceListBook::groupID(SourceListBook::household)), householdBefore);
}

TEST(SourceListRearrangingTests, ALoanDroppedOnRealEstateBecomesItsCollateralMovesAndLeavesAgain)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    // Taken once at the start and kept, because the loan's row changes its parent several times
    // below while the account's id stays the same.
    const QString loanID = open.accountID(SourceListBook::boatLoan);
    ASSERT_TRUE(open.collateralAsset(loanID).isEmpty());

    // Onto the house: out of its group, under the asset.
    ASSERT_TRUE(open.drop({SourceListBook::boatLoan}, SourceListBook::house));
    // The collateral link and the group membership are checked directly after the drop; only the
    // rows are given time to follow.
    EXPECT_EQ(open.collateralAsset(loanID), open.accountID(SourceListBook::house));
    EXPECT_FALSE(open.memberNames(ORVCAccountingAccountsGroupID).contains(SourceListBook::boatLoan));
    // Waits for both halves together, the loan's arrival under the house and its departure from
    // the section, so a moment with the loan in both places does not pass.
    EXPECT_TRUE(processEventsUntil([&] {
        return open.titlesUnder(SourceListBook::house).contains(SourceListBook::boatLoan)
            && !open.titlesUnder(QStringLiteral("Accounts")).contains(SourceListBook::boatLoan);
    })) << open.titlesUnder(SourceListBook::house).join(QStringLiteral(", ")).toStdString();

    // Onto the cabin: the collateral moves with it.
    ASSERT_TRUE(open.canDrop({SourceListBook::boatLoan}, SourceListBook::cabin));
    ASSERT_TRUE(open.drop({SourceListBook::boatLoan}, SourceListBook::cabin));
    // The lookup is by the loan's id and now yields the cabin, so the link to the house has been
    // replaced.
    EXPECT_EQ(open.collateralAsset(loanID), open.accountID(SourceListBook::cabin));
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(SourceListBook::cabin).contains(SourceListBook::boatLoan); }));
    // Needs no wait of its own: the rows have just been seen with the loan under the cabin.
    EXPECT_FALSE(open.titlesUnder(SourceListBook::house).contains(SourceListBook::boatLoan));

    // Onto an account group: the collateral ends and the loan is a member again, first.
    ASSERT_TRUE(open.drop({SourceListBook::boatLoan}, SourceListBook::household));
    EXPECT_TRUE(open.collateralAsset(loanID).isEmpty());
    // value(0) gives an empty string for an empty list where at(0) would be out of range, so a
    // missing loan fails the comparison and does not stop the program.
    EXPECT_EQ(open.memberNames(SourceListBook::groupID(SourceListBook::household)).value(0), SourceListBook::boatLoan);
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(SourceListBook::household).value(0) == SourceListBook::boatLoan; }));
    EXPECT_FALSE(open.titlesUnder(SourceListBook::cabin).contains(SourceListBook::boatLoan));
}

TEST(SourceListRearrangingTests, AReportFromElsewhereIsSavedWhereItIsDroppedWithAFreeName)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    // A report shown from a page, never saved, named like a saved one.
    const auto definition = std::make_shared<ORVCAccountingReportDefinition>(
        SourceListBook::netWorth, ORVCAccountingAccountValueReportType, std::make_shared<ORVCAccountingReportAccountValueConfiguration>());
    // The item stands for a report that has no row, so its drag data is made from the item itself
    // and not by the helper that starts from rows.
    const ORVDisplayableItem unsaved = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
    ASSERT_FALSE(unsaved.isNull());
    std::unique_ptr<QMimeData> data(unsaved.makeMimeData());
    const QModelIndex reports = open.find(QStringLiteral("Reports"));
    // Position 0 puts the report ahead of the saved ones, which is what the checks for the first
    // member and first row rely on.
    ASSERT_TRUE(open.model()->canDropMimeData(data.get(), Qt::MoveAction, 0, 0, reports));
    ASSERT_TRUE(open.model()->dropMimeData(data.get(), Qt::MoveAction, 0, 0, reports));

    const auto saved = reportContextExtension(*open.context())->reportWithID(unsaved.identifier());
    ASSERT_TRUE(saved) << "saved under the dropped item's id";
    // The document already has a report of this name, so the new one must keep it as a beginning
    // and add something to it. The exact addition is left open.
    EXPECT_NE(saved->name(), SourceListBook::netWorth) << "the taken name is made unique";
    EXPECT_TRUE(saved->name().startsWith(SourceListBook::netWorth)) << saved->name().toStdString();
    EXPECT_EQ(open.memberNames(ORVCAccountingReportsGroupID).value(0), saved->name());
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Reports")).value(0) == saved->name(); }))
        << open.titlesUnder(QStringLiteral("Reports")).join(QStringLiteral(", ")).toStdString();

    // An item of no kind the document knows is left out, and with nothing left the drop is refused.
    const ORVDisplayableItem stranger(QStringLiteral("com.orvworks.tallora.displayable.report.account-value"), QStringLiteral("no-such"));
    // The editor is called directly because its filtered list cannot be seen from a drop, which
    // only tells whether it was taken.
    ORVDocumentSourceListEditor editor(open.model()->rootNodes(), open.context(), 0);
    const auto kept = editor.verifyExistenceOfDisplayableItems({stranger, open.item(SourceListBook::checking)}, false);
    // A result without a value is a different outcome from a shorter list, and it has to be
    // excluded before the list is read.
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(*kept, QList<ORVDisplayableItem>{open.item(SourceListBook::checking)});
}

TEST(SourceListRearrangingTests, ADropDeliveredToTheOutlineMovesTheRow)
{
    SourceListRearrangingOpen open;
    ASSERT_TRUE(open.sidebar);
    QTreeView* outline = open.sidebar->outlineView();
    // The outline needs a real size and a shown window, or the row's rectangle used for the drop
    // point could be empty.
    AppHarness::mainWindowController(open.document)->window()->resize(900, 700);
    AppHarness::mainWindowController(open.document)->window()->show();
    const QModelIndex target = open.find(SourceListBook::property);
    // Scrolling comes before the rectangle is read, because it moves the row within the viewport
    // and would make an earlier point wrong.
    outline->scrollTo(target);
    // The middle of the row means a drop onto it; a point near its upper or lower edge could be
    // taken as a drop between rows.
    const QPoint onto = outline->visualRect(target).center();
    const auto data = open.mime({SourceListBook::walletCash});
    // Enter, move and drop are sent in the order a real drag produces them, and to the viewport,
    // whose coordinates visualRect uses. The events only point to the drag data, so it must stay
    // alive until the drop has been handled.
    QDragEnterEvent enter(onto, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(outline->viewport(), &enter);
    QDragMoveEvent move(onto, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(outline->viewport(), &move);
    EXPECT_TRUE(move.isAccepted()) << "the outline takes the drag over a group";
    QDropEvent dropped(onto, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(outline->viewport(), &dropped);
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(SourceListBook::property).value(0) == SourceListBook::walletCash; }))
        << open.titlesUnder(SourceListBook::property).join(QStringLiteral(", ")).toStdString();
    // The document is checked too, so the row's new place is known to be more than a change of the
    // display.
    EXPECT_EQ(open.memberNames(SourceListBook::groupID(SourceListBook::property)).value(0), SourceListBook::walletCash);
}

} // namespace
