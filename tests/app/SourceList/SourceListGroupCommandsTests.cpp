// The sidebar's group commands on the fixture book: the group editor in its popover, a new group
// around rows, deletions through the document (groups without asking), the duplicate of a report;
// and the group page's row model.
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListGroupEditorViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Presenters/ORVGroupViewRepresentedObject.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "app/Shell/DeletionTestSupport.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "SourceList/ORVSourceListActions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "platform/store/ManagedObjectContext.h"

#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

struct GroupCommandsOpen {
    std::shared_ptr<deletiontest::AlertAnsweringPresenter> presenter = std::make_shared<deletiontest::AlertAnsweringPresenter>();
    AppHarness shell{presenter};
    ORVDocument* document = nullptr;
    ORVDocumentSourceListViewController* sidebar = nullptr;

    GroupCommandsOpen()
    {
        const QUrl package = SourceListBook::makePackage(shell.folder.path(), QStringLiteral("Book"));
        orv::Error error;
        EXPECT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
        if (shell.controller().documents().isEmpty())
            return;
        document = shell.controller().documents().first();
        auto* main = dynamic_cast<ORVDocumentMainViewController*>(AppHarness::mainWindowController(document)->documentView());
        sidebar = main ? main->sourceListController() : nullptr;
        if (!sidebar)
            return;
        AppHarness::mainWindowController(document)->window()->resize(900, 700);
        AppHarness::mainWindowController(document)->window()->show();
        EXPECT_TRUE(processEventsUntil([&] {
            const QStringList rows = titlesUnder(QStringLiteral("Accounts"));
            return !rows.isEmpty() && rows.last() == SourceListBook::walletCash;
        }));
        // The fixup filed the orphans, and the window's own context has heard of it.
        EXPECT_TRUE(processEventsUntil([&] {
            const auto groups = orvcGroupContextExtension(*context());
            const auto top = groups ? groups->groupForID(ORVCAccountingAccountsGroupID) : nullptr;
            if (!top)
                return false;
            for (const auto& item : top->orderedItems())
                if (item.itemID == this->item(SourceListBook::walletCash).identifier())
                    return true;
            return false;
        }));
    }

    ORVDocumentSourceListTreeModel* model() const { return sidebar->model(); }
    std::shared_ptr<ORVCAccountingContext> context() const { return document->accountingEngine()->mainQueueContext(); }
    QModelIndex find(const QString& title) const
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->index(row, 0).data().toString() == title)
                return model()->index(row, 0);
        return apptest::findRowTitled(model(), title);
    }
    QStringList titlesUnder(const QString& title) const
    {
        QStringList result;
        const QModelIndex parent = find(title);
        if (!parent.isValid())
            return result;
        for (int row = 0; row < model()->rowCount(parent); ++row)
            result << model()->index(row, 0, parent).data().toString();
        return result;
    }
    ORVDocumentSourceListNodeRef node(const QString& title) const { return model()->nodeForIndex(find(title)); }
    ORVDisplayableItem item(const QString& title) const { return model()->displayableItemForIndex(find(title)); }
    ORVDocumentSourceListGroupEditorViewController* editor() const
    {
        ORVMPopoverViewController* popover = sidebar->editorPopoverController();
        return popover ? dynamic_cast<ORVDocumentSourceListGroupEditorViewController*>(popover->contentViewController()) : nullptr;
    }
    QString groupName(const QString& groupID) const
    {
        const auto groups = orvcGroupContextExtension(*context());
        const auto group = groups ? groups->groupForID(groupID) : nullptr;
        return group ? group->name() : QString();
    }
    QStringList accountNames() const { return apptest::accountNames(*document); }
};

TEST(SourceListGroupCommandsTests, TheGroupEditorRenamesOnlyWhatWasTypedAndSaved)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const ORVDisplayableItem household = open.item(SourceListBook::household);
    const QString groupID = SourceListBook::groupID(SourceListBook::household);

    // Opened and closed without typing: no buttons, nothing changes.
    ASSERT_TRUE(open.sidebar->showEditorForDisplayableItem(household));
    ASSERT_TRUE(open.editor());
    EXPECT_FALSE(open.sidebar->editorPopoverController()->showButtons());
    EXPECT_EQ(open.editor()->nameField()->text(), SourceListBook::household);
    open.sidebar->editorPopoverController()->popover()->close();
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_EQ(open.groupName(groupID), SourceListBook::household);

    // Typing shows Save and Cancel; Escape (the left button) keeps the old name.
    ASSERT_TRUE(open.sidebar->showEditorForDisplayableItem(household));
    ASSERT_TRUE(open.editor());
    QTest::keyClicks(open.editor()->nameField(), QStringLiteral(" Costs"));
    EXPECT_TRUE(open.editor()->isEdited());
    EXPECT_TRUE(open.sidebar->editorPopoverController()->showButtons());
    EXPECT_EQ(open.sidebar->editorPopoverController()->rightButtonTitle(), QStringLiteral("Save"));
    EXPECT_EQ(open.sidebar->editorPopoverController()->leftButtonTitle(), QStringLiteral("Cancel"));
    apptest::renderWidget(open.sidebar->editorPopoverController()->view(), QStringLiteral("SourceList/group-editor-typed"));
    QWidget* editorView = open.editor()->view();
    EXPECT_LE(editorView->height(), editorView->sizeHint().height()) << "no empty room under the field";
    EXPECT_TRUE(open.editor()->errorText().isEmpty());
    open.sidebar->editorPopoverController()->cancelOperation();
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_EQ(open.groupName(groupID), SourceListBook::household);

    // Save renames, and the sidebar shows the new name after its rebuild.
    ASSERT_TRUE(open.sidebar->showEditorForDisplayableItem(household));
    ASSERT_TRUE(open.editor());
    QTest::keyClicks(open.editor()->nameField(), QStringLiteral(" Costs"));
    open.sidebar->editorPopoverController()->selectRightButton();
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_EQ(open.groupName(groupID), QStringLiteral("Household Costs"));
    EXPECT_TRUE(processEventsUntil([&] { return open.find(QStringLiteral("Household Costs")).isValid(); }));
}

TEST(SourceListGroupCommandsTests, ANewGroupTakesTheFirstRowsPlaceAndOpensItsEditorWithButtons)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const QStringList abroad = open.titlesUnder(SourceListBook::abroad);
    ASSERT_EQ(abroad, (QStringList{SourceListBook::poundAccount, SourceListBook::pettyCash}));
    ASSERT_TRUE(open.sidebar->makeNewEnclosingGroupForNodes({open.node(SourceListBook::poundAccount), open.node(SourceListBook::pettyCash)}));
    EXPECT_EQ(open.titlesUnder(SourceListBook::abroad), QStringList{QStringLiteral("Untitled Group")});
    EXPECT_EQ(open.titlesUnder(QStringLiteral("Untitled Group")), abroad);
    EXPECT_TRUE(open.sidebar->outlineView()->isExpanded(open.find(QStringLiteral("Untitled Group"))));
    ASSERT_TRUE(processEventsUntil([&] { return open.sidebar->isEditorPopoverVisible(); }));
    ASSERT_TRUE(open.editor());
    EXPECT_TRUE(open.sidebar->editorPopoverController()->showButtons()) << "named at once";
    EXPECT_EQ(open.editor()->nameField()->text(), QStringLiteral("Untitled Group"));
    apptest::renderWidget(AppHarness::mainWindowController(open.document)->window(), QStringLiteral("SourceList/new-group-editor"));
    open.sidebar->editorPopoverController()->cancelOperation();
    // Stored: the rebuilt tree shows the same.
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Untitled Group")) == abroad; }));

    // Real-estate rows make no groups: nothing changes.
    const QStringList property = open.titlesUnder(SourceListBook::property);
    EXPECT_FALSE(open.sidebar->makeNewEnclosingGroupForNodes({open.node(SourceListBook::house)}));
    EXPECT_EQ(open.titlesUnder(SourceListBook::property), property);
}

TEST(SourceListGroupCommandsTests, ANewGroupsEditorWaitsForATreeThatHoldsTheGroup)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    // A build that read the document before the group was stored lands after the group's rows were shown and
    // replaces them for a moment: the editor still opens, once a tree with the group is shown.
    open.sidebar->refreshDataForView();
    const auto staleBuild = open.sidebar->sourceListOperation();
    ASSERT_TRUE(staleBuild);
    staleBuild->waitUntilFinished();
    ASSERT_TRUE(open.sidebar->makeNewEnclosingGroupForNodes({open.node(SourceListBook::poundAccount), open.node(SourceListBook::pettyCash)}));
    ASSERT_TRUE(processEventsUntil([&] { return open.sidebar->isEditorPopoverVisible(); }));
    ASSERT_TRUE(open.editor());
    EXPECT_EQ(open.editor()->nameField()->text(), QStringLiteral("Untitled Group"));
    EXPECT_TRUE(open.sidebar->editorPopoverController()->showButtons());
    open.sidebar->editorPopoverController()->cancelOperation();
}

TEST(SourceListGroupCommandsTests, DeletingAGroupAsksNothingAndItsMembersTakeItsPlace)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    QStringList expected = open.titlesUnder(QStringLiteral("Accounts"));
    const qsizetype at = expected.indexOf(SourceListBook::abroad);
    ASSERT_GE(at, 0);
    expected.removeAt(at);
    expected.insert(at, SourceListBook::pettyCash);
    expected.insert(at, SourceListBook::poundAccount);
    const ORVDisplayableItem group = open.item(SourceListBook::abroad);
    open.sidebar->setSelectedDisplayableItems({group});
    open.sidebar->deleteDisplayableItems({group});
    EXPECT_TRUE(open.presenter->asked.isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Accounts")) == expected; }))
        << open.titlesUnder(QStringLiteral("Accounts")).join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(open.groupName(SourceListBook::groupID(SourceListBook::abroad)).isNull());
    EXPECT_EQ(open.sidebar->selectedDisplayableItems(), QList<ORVDisplayableItem>{open.item(SourceListBook::poundAccount)});
}

TEST(SourceListGroupCommandsTests, DeletingAccountsAsksFirstAndCancellingChangesNothing)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const ORVDisplayableItem wallet = open.item(SourceListBook::walletCash);
    open.sidebar->setSelectedDisplayableItems({wallet});

    // Declined: nothing goes, no error is shown.
    open.presenter->responses = {NSAlertSecondButtonReturn};
    open.sidebar->deleteDisplayableItems({wallet});
    ASSERT_EQ(open.presenter->asked.size(), 1);
    EXPECT_TRUE(open.accountNames().contains(SourceListBook::walletCash));
    EXPECT_EQ(open.sidebar->selectedDisplayableItems(), QList<ORVDisplayableItem>{wallet});

    // Accounts and budgets: asked twice, the accounts first; then the overview summary is selected.
    open.presenter->asked.clear();
    open.presenter->responses = {NSAlertFirstButtonReturn, NSAlertFirstButtonReturn};
    open.sidebar->deleteDisplayableItems({open.item(SourceListBook::vacationBudget), wallet});
    ASSERT_TRUE(processEventsUntil([&] { return !open.accountNames().contains(SourceListBook::walletCash) && open.presenter->asked.size() == 2; }));
    EXPECT_TRUE(open.presenter->asked.at(0).message.contains(QStringLiteral("account"))) << open.presenter->asked.at(0).message.toStdString();
    EXPECT_TRUE(open.presenter->asked.at(1).message.contains(QStringLiteral("budget"))) << open.presenter->asked.at(1).message.toStdString();
    EXPECT_TRUE(processEventsUntil([&] {
        return open.sidebar->selectedDisplayableItems() == QList<ORVDisplayableItem>{ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary()};
    }));
}

TEST(SourceListGroupCommandsTests, ADuplicatedReportComesRightBelowAndIsSelected)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const QStringList before = open.titlesUnder(QStringLiteral("Reports"));
    const qsizetype at = before.indexOf(SourceListBook::netWorth);
    ASSERT_GE(at, 0);
    ASSERT_TRUE(open.sidebar->duplicateReportForNode(open.node(SourceListBook::netWorth)));
    const QStringList after = open.titlesUnder(QStringLiteral("Reports"));
    ASSERT_EQ(after.size(), before.size() + 1);
    const QString copy = after.at(at + 1);
    EXPECT_NE(copy, SourceListBook::netWorth);
    EXPECT_TRUE(copy.startsWith(SourceListBook::netWorth)) << copy.toStdString();
    ASSERT_EQ(open.sidebar->selectedDisplayableItems().size(), 1);
    EXPECT_EQ(open.sidebar->selectedDisplayableItems().first(), open.item(copy));
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Reports")).value(at + 1) == copy; }));
}

TEST(SourceListGroupCommandsTests, TheMenuOfABankAccountLeadsToItsInstitutionsWebsite)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    QTreeView* outline = open.sidebar->outlineView();
    const QModelIndex checking = open.find(SourceListBook::checking);
    outline->scrollTo(checking);
    std::unique_ptr<QMenu> menu(open.sidebar->makeContextMenuForRowAt(outline->visualRect(checking).center()));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Show Inspector"), QStringLiteral("Open in New Window"), QStringLiteral("-"),
                                   QStringLiteral("New Group with \"Checking\""), QStringLiteral("-"), QStringLiteral("Delete \"Checking\"..."),
                                   QStringLiteral("-"), QStringLiteral("Go to Website")}));
    menu->adjustSize();
    apptest::renderWidget(menu.get(), QStringLiteral("SourceList/context-menu-bank-account"));
    QAction* website = menu->findChild<QAction*>(ORVSourceListActions::selectWebsiteForURL);
    ASSERT_TRUE(website);
    website->trigger();
    ASSERT_EQ(open.sidebar->selectedDisplayableItems().size(), 1);
    const auto site = ORVWebItemPresenterFactory::makeDisplayableItemForURL(QUrl(SourceListBook::harborSite), QUrl(SourceListBook::harborSite));
    ASSERT_TRUE(site);
    EXPECT_EQ(open.sidebar->selectedDisplayableItems().first(), *site) << "the Websites row of the institution";
}

TEST(SourceListGroupCommandsTests, MakingABudgetActiveCommitsIt)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const auto budget = [&] {
        const auto active = ORVAccountingContextUIState::activeBudget(*open.context());
        return active ? active->name() : QString();
    };
    const QString other = budget() == SourceListBook::vacationBudget ? SourceListBook::householdBudget : SourceListBook::vacationBudget;
    ASSERT_TRUE(open.sidebar->setActiveBudgetForNode(open.node(other)));
    EXPECT_EQ(budget(), other);
    EXPECT_FALSE(open.context()->managedObjectContext()->hasChanges()) << "committed";
}

TEST(SourceListGroupCommandsTests, GroupPageRowsAreEqualForTheSameObjectOnly)
{
    const ORVGroupViewRepresentedObject account(ORVCAccountingPrimaryAccountGroupingType, QStringLiteral("X-1"));
    const ORVGroupViewRepresentedObject sameAccount(ORVCAccountingPrimaryAccountGroupingType, QStringLiteral("X-1"));
    const ORVGroupViewRepresentedObject budget(ORVCAccountingBudgetGroupingType, QStringLiteral("X-1"));
    const ORVGroupViewRepresentedObject noID;
    const ORVGroupViewRepresentedObject otherNoID;
    EXPECT_TRUE(account.isEqual(sameAccount));
    EXPECT_EQ(account.hash(), sameAccount.hash());
    EXPECT_FALSE(account.isEqual(budget)) << "same id string, other type";
    EXPECT_FALSE(noID.isEqual(otherNoID));
    EXPECT_TRUE(noID.isEqual(noID));
    EXPECT_TRUE(noID.representsGroupedObject(nullptr));
    EXPECT_FALSE(account.representsGroupedObject(nullptr));
    EXPECT_TRUE(account.representsKindOfGroupingType(ORVCAccountingPrimaryAccountGroupingType));
    EXPECT_FALSE(account.representsKindOfGroupingType(ORVCAccountingBudgetGroupingType));
}

TEST(SourceListGroupCommandsTests, ARefusedSaveShowsItsErrorInRoomMadeForIt)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    // A read-only context refuses the save.
    const auto readOnly = open.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    ASSERT_TRUE(readOnly);
    ORVDocumentSourceListGroupEditorViewController editor(SourceListBook::groupID(SourceListBook::household), readOnly);
    QWidget* view = editor.view();
    const int before = view->height();
    editor.nameField()->setText(QStringLiteral("Refused"));
    editor.setEdited(true);
    EXPECT_FALSE(editor.popoverViewControllerHandleActionForButton(nullptr, ORVMPopoverViewControllerButtonRight));
    ASSERT_FALSE(editor.errorText().isEmpty());
    EXPECT_GT(view->height(), before) << "the editor grew for the error";
    EXPECT_FALSE(apptest::widgetTextDump(view).contains(QStringLiteral("[clipped]"))) << apptest::widgetTextDump(view).toStdString();
}

} // namespace

