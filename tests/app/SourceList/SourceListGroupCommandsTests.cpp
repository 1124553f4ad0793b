// The sidebar's group commands on the fixture book: the group editor in its popover, a new group
// around rows, deletions through the document (groups without asking), the duplicate of a report;
// and the group page's row model.
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListGroupEditorViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"
#include "SourceList/Presenters/ORVGroupViewRepresentedObject.h"
#include "SourceList/Public/ORVDisplayableItemPlainContentViewController.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "app/Shell/DeletionTestSupport.h"
#include "app/Shell/RefreshTestSupport.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSourceListDocument.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "SourceList/ORVSourceListActions.h"
#include "SourceList/Public/ORVSourceListStatusRequests.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupable.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using apptest::AppHarness;
using apptest::processEventsUntil;
using apptest::SourceListBook;

// Opens the fixture book in a real window and hands a test its document, its sidebar and lookups
// by row title. Opening can fail halfway; `sidebar` is then still null, which is why the tests
// built on it start with ASSERT_TRUE(open.sidebar) before they touch a lookup, since model()
// dereferences it unchecked.
struct GroupCommandsOpen {
    // Declared before `shell`, because members are initialized in declaration order and the
    // harness takes this presenter in its initializer. Tests script its answers through
    // `responses` and read `asked` and `errors` back.
    std::shared_ptr<deletiontest::AlertAnsweringPresenter> presenter = std::make_shared<deletiontest::AlertAnsweringPresenter>();
    AppHarness shell{presenter};
    // Both pointers are borrowed from the shell and its window, so they are good only while this
    // struct lives.
    ORVDocument* document = nullptr;
    ORVDocumentSourceListViewController* sidebar = nullptr;

    // Fails softly with EXPECT and an early return, because a constructor cannot use the ASSERT
    // macros. It returns only after two waits: first the rows must show the fixed-up tree, then
    // the main-queue context must hold the same group members. Without them a test could take its
    // starting rows from a tree that is about to be replaced.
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
            // Wallet Cash as the last row under Accounts is the sign that the tree on show is the
            // one built after the fixup.
            const QStringList rows = titlesUnder(QStringLiteral("Accounts"));
            return !rows.isEmpty() && rows.last() == SourceListBook::walletCash;
        }));
        // The fixup filed the orphans, and the window's own context has heard of it.
        EXPECT_TRUE(processEventsUntil([&] {
            const auto groups = orvcGroupContextExtension(*context());
            const auto top = groups ? groups->groupForID(ORVCAccountingAccountsGroupID) : nullptr;
            // The group may not be readable yet; returning false makes the wait poll again instead
            // of failing at once.
            if (!top)
                return false;
            // The loop variable `item` hides the member function of the same name, hence the
            // `this->` in the comparison.
            for (const auto& item : top->orderedItems())
                if (item.itemID == this->item(SourceListBook::walletCash).identifier())
                    return true;
            return false;
        }));
    }

    ORVDocumentSourceListTreeModel* model() const { return sidebar->model(); }
    std::shared_ptr<ORVCAccountingContext> context() const { return document->accountingEngine()->mainQueueContext(); }
    // Looks through the top-level rows first and turns to the search of the whole tree only when
    // none matches, so a section title such as "Accounts" wins over a deeper row with the same
    // text. The index belongs to the tree as it is now; after a rebuild, look the title up again.
    QModelIndex find(const QString& title) const
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->index(row, 0).data().toString() == title)
                return model()->index(row, 0);
        return apptest::findRowTitled(model(), title);
    }
    // Lists the direct children only, in the order shown. A missing parent and a parent without
    // children both give an empty list, so a check that expects rows should compare with a list
    // known to be filled.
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
    // Resolved anew at each call, so commands get the node of the tree currently shown and not one
    // kept from before a rebuild.
    ORVDocumentSourceListNodeRef node(const QString& title) const { return model()->nodeForIndex(find(title)); }
    ORVDisplayableItem item(const QString& title) const { return model()->displayableItemForIndex(find(title)); }
    // Null when no popover exists or when it holds some other kind of content. Tests assert on it
    // before using the name field.
    ORVDocumentSourceListGroupEditorViewController* editor() const
    {
        ORVMPopoverViewController* popover = sidebar->editorPopoverController();
        return popover ? dynamic_cast<ORVDocumentSourceListGroupEditorViewController*>(popover->contentViewController()) : nullptr;
    }
    // Reads the main-queue context, so edits that are not committed yet count. A missing group
    // gives a null string, which differs from an empty name; the deletion test relies on isNull()
    // for that. For what the store holds, use groupCommandsStoredGroupName.
    QString groupName(const QString& groupID) const
    {
        const auto groups = orvcGroupContextExtension(*context());
        const auto group = groups ? groups->groupForID(groupID) : nullptr;
        return group ? group->name() : QString();
    }
    QStringList accountNames() const { return apptest::accountNames(*document); }
};

// A feature that still needs one group and refuses its deletion.
class GroupCommandsRefusingExtension : public ORVCAccountingContextExtension, public ORVCAccountingGroupDeletionObserver {
public:
    GroupCommandsRefusingExtension(const ORVCAccountingDataStoreExtensionRef& store, QString refusedID)
        : ORVCAccountingContextExtension(store), m_refusedID(std::move(refusedID))
    {
    }
    // Vetoes exactly one group and lets the others go. That lets a test delete a permitted group
    // and the refused one in a single call and see whether the first deletion survives the second
    // one's refusal.
    bool shouldDeleteGroupWithID(const QString& uniqueID, orv::Error* error) override
    {
        if (uniqueID != m_refusedID)
            return true;
        // The text "still in use" is what the veto test looks for, both in the returned error and
        // in the error shown on the window, so keep the two in step.
        orv::setError(error, orv::Error::make(QStringLiteral("GroupCommandsTests"), 1, QStringLiteral("The group is still in use.")));
        return false;
    }

private:
    QString m_refusedID;
};

// Its side of the document's data store (it stores nothing): every context made from now on gets
// the refusing extension, as a feature's extension gives its own to every context.
class GroupCommandsRefusingStore : public ORVCAccountingDataStoreExtension {
public:
    // The refused id is kept here only to be passed on to each context extension made below.
    explicit GroupCommandsRefusingStore(QString refusedID)
        : ORVCAccountingDataStoreExtension(QStringLiteral("GroupCommandsRefusing")), m_refusedID(std::move(refusedID))
    {
    }
    QString modelFileName() const override { return {}; }
    QString storeFileName() const override { return QStringLiteral("refusing.sql"); }
    QString storeType() const override { return orv::NSSQLiteStoreType; }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override { return {}; }
    void addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override
    {
        // A new extension for each context, tied to this store through shared_from_this(). That
        // call needs the store to be owned by a shared_ptr already, so create it with
        // std::make_shared, as the veto test does.
        context->addContextExtension(std::make_shared<GroupCommandsRefusingExtension>(shared_from_this(), m_refusedID));
    }

private:
    QString m_refusedID;
};

// The stored name of the account, read in a context of its own (what the store holds).
QString groupCommandsStoredAccountName(ORVDocument& document, const QString& accountID)
{
    // A context made for this one read has none of the main-queue context's waiting edits, so the
    // answer shows what was really saved. With "Pocket" typed but not committed, this still gives
    // the old name.
    const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    QString name;
    // The block has finished when the call returns, so capturing the local `name` by reference is
    // sound and the result can be returned right after.
    fresh->performBlockAndWait([&] {
        if (const auto account = fresh->primaryAccountForId(accountID))
            name = account->name();
    });
    // Null if no account has the id, so a comparison with a real name fails instead of passing by
    // accident.
    return name;
}

// The stored name of the group, read in a context of its own (what the store holds).
QString groupCommandsStoredGroupName(ORVDocument& document, const QString& groupID)
{
    const auto fresh = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    QString name;
    fresh->performBlockAndWait([&] {
        const auto groups = orvcGroupContextExtension(*fresh);
        // A context without the group extension and a store without the group end the same way,
        // with a null name.
        if (const auto group = groups ? groups->groupForID(groupID) : nullptr)
            name = group->name();
    });
    return name;
}

// Goes through the same popover four times: closed untouched, left with Escape, left with the
// Cancel button, saved. The first three must leave the name as it was, so each pass starts from
// the same state and only the last one changes the document.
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
    // The popover's closing is noticed through the event loop, so each pass waits for it before
    // reading the name or opening the next editor.
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_EQ(open.groupName(groupID), SourceListBook::household);

    // Typing shows Save and Cancel; Escape (the left button) keeps the old name.
    ASSERT_TRUE(open.sidebar->showEditorForDisplayableItem(household));
    ASSERT_TRUE(open.editor());
    // The keys land behind the name already in the field: "Household" becomes "Household Costs",
    // the name the last pass expects after Save.
    QTest::keyClicks(open.editor()->nameField(), QStringLiteral(" Costs"));
    EXPECT_TRUE(open.editor()->isEdited());
    EXPECT_TRUE(open.sidebar->editorPopoverController()->showButtons());
    EXPECT_EQ(open.sidebar->editorPopoverController()->rightButtonTitle(), QStringLiteral("Save"));
    EXPECT_EQ(open.sidebar->editorPopoverController()->leftButtonTitle(), QStringLiteral("Cancel"));
    // Pictured once the popover has grown to show its buttons.
    open.sidebar->editorPopoverController()->finishViewAnimation();
    EXPECT_TRUE(open.sidebar->editorPopoverController()->rightButton()->isVisibleTo(open.sidebar->editorPopoverController()->view()));
    apptest::renderWidget(open.sidebar->editorPopoverController()->view(), QStringLiteral("SourceList/group-editor-typed"));
    QWidget* editorView = open.editor()->view();
    // The editor may be smaller than its size hint but not taller.
    EXPECT_LE(editorView->height(), editorView->sizeHint().height()) << "no empty room under the field";
    EXPECT_TRUE(open.editor()->errorText().isEmpty());
    QTest::keyClick(open.editor()->nameField(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_EQ(open.groupName(groupID), SourceListBook::household);

    // The Cancel button keeps it too.
    ASSERT_TRUE(open.sidebar->showEditorForDisplayableItem(household));
    ASSERT_TRUE(open.editor());
    QTest::keyClicks(open.editor()->nameField(), QStringLiteral(" Costs"));
    // A mouse click needs the button at its final place, so the animation is brought to its end
    // first.
    open.sidebar->editorPopoverController()->finishViewAnimation();
    QPushButton* cancel = open.sidebar->editorPopoverController()->leftButton();
    ASSERT_TRUE(cancel);
    // A real click on the widget, where the last pass calls selectRightButton() directly; the two
    // together cover both ways into the popover's button handling.
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_EQ(open.groupName(groupID), SourceListBook::household);

    // Save renames, and the sidebar shows the new name after its rebuild.
    ASSERT_TRUE(open.sidebar->showEditorForDisplayableItem(household));
    ASSERT_TRUE(open.editor());
    QTest::keyClicks(open.editor()->nameField(), QStringLiteral(" Costs"));
    open.sidebar->editorPopoverController()->selectRightButton();
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    // The document has the new name as soon as the popover is gone, while the row's title follows
    // with the next tree, which is why the second check polls.
    EXPECT_EQ(open.groupName(groupID), QStringLiteral("Household Costs"));
    EXPECT_TRUE(processEventsUntil([&] { return open.find(QStringLiteral("Household Costs")).isValid(); }));
}

// Groups both members of Abroad, so the new group ends up as its only child with the old members
// below it in their old order. The rows are checked right after the command, before events run,
// and once more after the rebuild from the store.
TEST(SourceListGroupCommandsTests, ANewGroupTakesTheFirstRowsPlaceAndOpensItsEditorWithButtons)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const QStringList abroad = open.titlesUnder(SourceListBook::abroad);
    // The exact two members are a precondition: if Abroad held a third row, "Untitled Group" would
    // not be its only child afterwards.
    ASSERT_EQ(abroad, (QStringList{SourceListBook::poundAccount, SourceListBook::pettyCash}));
    ASSERT_TRUE(
        open.sidebar->makeNewEnclosingGroupForNodes({open.node(SourceListBook::poundAccount), open.node(SourceListBook::pettyCash)}));
    EXPECT_EQ(open.titlesUnder(SourceListBook::abroad), QStringList{QStringLiteral("Untitled Group")});
    EXPECT_EQ(open.titlesUnder(QStringLiteral("Untitled Group")), abroad);
    EXPECT_TRUE(open.sidebar->outlineView()->isExpanded(open.find(QStringLiteral("Untitled Group"))));
    // The editor does not have to be open when the command returns, so it is awaited, unlike the
    // rows above.
    ASSERT_TRUE(processEventsUntil([&] { return open.sidebar->isEditorPopoverVisible(); }));
    ASSERT_TRUE(open.editor());
    EXPECT_TRUE(open.sidebar->editorPopoverController()->showButtons()) << "named at once";
    EXPECT_EQ(open.editor()->nameField()->text(), QStringLiteral("Untitled Group"));
    apptest::renderWidget(AppHarness::mainWindowController(open.document)->window(), QStringLiteral("SourceList/new-group-editor"));
    // Cancelling here gives up the renaming, not the group: the group was stored before the editor
    // opened and keeps its placeholder name.
    open.sidebar->editorPopoverController()->cancelOperation();
    // Stored: the rebuilt tree shows the same.
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Untitled Group")) == abroad; }));

    // Real-estate rows make no groups: nothing changes.
    const QStringList property = open.titlesUnder(SourceListBook::property);
    // The command says no through its return value. The list read before it shows that a refused
    // call left the rows alone.
    EXPECT_FALSE(open.sidebar->makeNewEnclosingGroupForNodes({open.node(SourceListBook::house)}));
    EXPECT_EQ(open.titlesUnder(SourceListBook::property), property);
}

// A new group the store refuses to save is reported with the store's reason, and its editor does
// not open; nothing of it is stored.
TEST(SourceListGroupCommandsTests, ANewGroupTheStoreRefusesIsShownWithItsReason)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    // The members of the group around the rows, as the store holds them.
    const QString abroadID = SourceListBook::groupID(SourceListBook::abroad);
    // Reads through a new context on each call, so calling it before and after the refused command
    // compares two states of the store and not objects cached in the window's context.
    const auto storedMembers = [&] {
        const auto fresh = open.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
        QStringList ids;
        fresh->performBlockAndWait([&] {
            const auto groups = orvcGroupContextExtension(*fresh);
            if (const auto group = groups ? groups->groupForID(abroadID) : nullptr)
                for (const auto& item : group->orderedItems())
                    ids << item.itemID;
        });
        return ids;
    };
    const QStringList before = storedMembers();
    // Guards the comparison at the end: with an empty list on both sides, "nothing changed" would
    // hold even if the group had never been found.
    ASSERT_EQ(before.size(), 2);
    {
        // The refusal is confined to this block, so only the command inside it meets the failing
        // store; the later reads run after it has gone out of scope.
        apptest::StoreRefusal refusal(*open.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        EXPECT_FALSE(
            open.sidebar->makeNewEnclosingGroupForNodes({open.node(SourceListBook::poundAccount), open.node(SourceListBook::pettyCash)}));
    }
    // Exactly one error: the failure must be neither swallowed nor reported twice.
    ASSERT_EQ(open.presenter->errors.size(), 1) << "the failure is shown on the window";
    EXPECT_TRUE(open.presenter->errors.first().contains(QStringLiteral("the disk is full")))
        << open.presenter->errors.first().toStdString();
    // An editor that must not open cannot be polled for. Letting the posted events run first gives
    // a wrongly scheduled opening its chance to happen before the check.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(open.sidebar->isEditorPopoverVisible()) << "no editor for a group that was not saved";
    EXPECT_EQ(storedMembers(), before) << "nothing of it is stored";
}

// Forces the awkward order of events: a tree build reads the document, the group is made and
// shown, and only then does the older build's result arrive. An editor opened just once against
// the tree of that moment could lose its row.
TEST(SourceListGroupCommandsTests, ANewGroupsEditorWaitsForATreeThatHoldsTheGroup)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    // A build that read the document before the group was stored lands after the group's rows were shown and
    // replaces them for a moment: the editor still opens, once a tree with the group is shown.
    open.sidebar->refreshDataForView();
    // Fetched before the group is made, so it is the older build that is held here and not one
    // started by the command below.
    const auto staleBuild = open.sidebar->sourceListOperation();
    ASSERT_TRUE(staleBuild);
    // The build ends while the group does not exist yet, so its tree lacks it. Nothing processes
    // events between here and the command, which keeps that result waiting until the next wait.
    staleBuild->waitUntilFinished();
    ASSERT_TRUE(
        open.sidebar->makeNewEnclosingGroupForNodes({open.node(SourceListBook::poundAccount), open.node(SourceListBook::pettyCash)}));
    ASSERT_TRUE(processEventsUntil([&] { return open.sidebar->isEditorPopoverVisible(); }));
    ASSERT_TRUE(open.editor());
    EXPECT_EQ(open.editor()->nameField()->text(), QStringLiteral("Untitled Group"));
    EXPECT_TRUE(open.sidebar->editorPopoverController()->showButtons());
    open.sidebar->editorPopoverController()->cancelOperation();
}

// Works out the expected rows from the rows before the deletion, so the test holds wherever Abroad
// stands in the fixture. The group must vanish, its two members must stand in its place in order,
// and no question may be asked.
TEST(SourceListGroupCommandsTests, DeletingAGroupAsksNothingAndItsMembersTakeItsPlace)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    QStringList expected = open.titlesUnder(QStringLiteral("Accounts"));
    const qsizetype at = expected.indexOf(SourceListBook::abroad);
    // indexOf gives -1 for a missing title, and removeAt and insert need a real position.
    ASSERT_GE(at, 0);
    expected.removeAt(at);
    expected.insert(at, SourceListBook::pettyCash);
    // Inserting twice at the same index puts the later one in front, hence the reversed order.
    // With Abroad at 2, [A, B, Abroad, D] becomes [A, B, D], then [A, B, Petty, D], then [A, B,
    // Pound, Petty, D].
    expected.insert(at, SourceListBook::poundAccount);
    const ORVDisplayableItem group = open.item(SourceListBook::abroad);
    open.sidebar->setSelectedDisplayableItems({group});
    open.sidebar->deleteDisplayableItems({group});
    EXPECT_TRUE(open.presenter->asked.isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Accounts")) == expected; }))
        << open.titlesUnder(QStringLiteral("Accounts")).join(QStringLiteral(", ")).toStdString();
    // Null and not merely empty: the group itself is gone from the main-queue context.
    EXPECT_TRUE(open.groupName(SourceListBook::groupID(SourceListBook::abroad)).isNull());
    // The deleted group was selected, and the selection passes to the first row that took its
    // place.
    EXPECT_EQ(open.sidebar->selectedDisplayableItems(), QList<ORVDisplayableItem>{open.item(SourceListBook::poundAccount)});
}

// One scripted answer for the declined round, two for the accepted one. The declined round must
// leave account and selection alone, so the second round starts from the same document.
TEST(SourceListGroupCommandsTests, DeletingAccountsAsksFirstAndCancellingChangesNothing)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const ORVDisplayableItem wallet = open.item(SourceListBook::walletCash);
    open.sidebar->setSelectedDisplayableItems({wallet});

    // Declined: nothing goes, no error is shown.
    open.presenter->responses = {NSAlertSecondButtonReturn};
    open.sidebar->deleteDisplayableItems({wallet});
    // The answer queued above was used for a single question. This is an ASSERT because the next
    // part counts the questions again from zero.
    ASSERT_EQ(open.presenter->asked.size(), 1);
    EXPECT_TRUE(open.accountNames().contains(SourceListBook::walletCash));
    EXPECT_EQ(open.sidebar->selectedDisplayableItems(), QList<ORVDisplayableItem>{wallet});

    // Accounts and budgets: asked twice, the accounts first; then the overview summary is selected.
    open.presenter->asked.clear();
    // One answer for each question to come, accounts and then budgets.
    open.presenter->responses = {NSAlertFirstButtonReturn, NSAlertFirstButtonReturn};
    // The budget is passed first on purpose: the accounts are still asked about first, so the
    // order of the questions comes from the command and not from the order of the list.
    open.sidebar->deleteDisplayableItems({open.item(SourceListBook::vacationBudget), wallet});
    // Both conditions are awaited together, since the second question may come after the account
    // has already gone. Reading asked.at(1) below needs two entries.
    ASSERT_TRUE(
        processEventsUntil([&] { return !open.accountNames().contains(SourceListBook::walletCash) && open.presenter->asked.size() == 2; }));
    EXPECT_TRUE(open.presenter->asked.at(0).message.contains(QStringLiteral("account")))
        << open.presenter->asked.at(0).message.toStdString();
    EXPECT_TRUE(open.presenter->asked.at(1).message.contains(QStringLiteral("budget")))
        << open.presenter->asked.at(1).message.toStdString();
    // Everything that was selected has been deleted, so the selection falls back to the overview
    // summary, which may take until the rebuilt tree is shown.
    EXPECT_TRUE(processEventsUntil([&] {
        return open.sidebar->selectedDisplayableItems()
            == QList<ORVDisplayableItem>{ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary()};
    }));
}

// A report editor of the net worth report's kind while the test runs (the report editors bring
// theirs with their module).
struct GroupCommandsReportEditor {
    // The key is kept so that the destructor clears exactly the entry the constructor set. As a
    // member initializer it is ready before the constructor's body uses it.
    QString className = ORVReportPresenterFactory::editorClassNameForReportType(ORVCAccountingAccountValueReportType);
    GroupCommandsReportEditor()
    {
        ORVReportPresenterFactory::registerReportEditorMaker(
            className, [](const auto&, const auto&, bool) { return new ORVDisplayableItemPlainContentViewController; });
    }
    // The registration is made through a static function and would outlast the test, so an empty
    // maker replaces it here, also when an ASSERT ends the test early.
    ~GroupCommandsReportEditor() { ORVReportPresenterFactory::registerReportEditorMaker(className, {}); }
};

// Finds the copy by its place and not by its title, whose suffix is not fixed here: it must follow
// the original directly, start with the same name and still differ from it.
TEST(SourceListGroupCommandsTests, ADuplicatedReportComesRightBelowAndIsSelected)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    GroupCommandsReportEditor editor;
    const QStringList before = open.titlesUnder(QStringLiteral("Reports"));
    const qsizetype at = before.indexOf(SourceListBook::netWorth);
    ASSERT_GE(at, 0);
    ASSERT_TRUE(open.sidebar->duplicateReportForNode(open.node(SourceListBook::netWorth)));
    const QStringList after = open.titlesUnder(QStringLiteral("Reports"));
    // One row more also makes the next line's index valid: with the original last among 3 reports,
    // `at` is 2 and the copy is row 3 of 4.
    ASSERT_EQ(after.size(), before.size() + 1);
    const QString copy = after.at(at + 1);
    EXPECT_NE(copy, SourceListBook::netWorth);
    EXPECT_TRUE(copy.startsWith(SourceListBook::netWorth)) << copy.toStdString();
    ASSERT_EQ(open.sidebar->selectedDisplayableItems().size(), 1);
    EXPECT_EQ(open.sidebar->selectedDisplayableItems().first(), open.item(copy));
    // value() gives an empty string when the list is too short, so the poll copes with a tree that
    // is being replaced, where at() would assert.
    EXPECT_TRUE(processEventsUntil([&] { return open.titlesUnder(QStringLiteral("Reports")).value(at + 1) == copy; }));
    // Its editor opens beside it, without buttons.
    ASSERT_TRUE(processEventsUntil([&] { return open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_FALSE(open.sidebar->editorPopoverController()->showButtons());
    open.sidebar->editorPopoverController()->cancelOperation();
}

// Covers the veto twice. The direct call, with an error argument and an unsaved edit waiting, must
// undo the household deletion that came first and keep the edit; the command with the same group
// must show the error on the window and leave rows and selection as they were.
TEST(SourceListGroupCommandsTests, AVetoedGroupDeletionShowsItsErrorAndLeavesTheDocumentAsItWas)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const QString abroadID = SourceListBook::groupID(SourceListBook::abroad);
    // Added once the fixture is open, so opening the book and its fixup run without the veto.
    open.document->accountingEngine()->dataStore()->addDataStoreExtension(std::make_shared<GroupCommandsRefusingStore>(abroadID));
    const QStringList accounts = open.titlesUnder(QStringLiteral("Accounts"));
    const QStringList members = open.titlesUnder(SourceListBook::abroad);
    ASSERT_FALSE(members.isEmpty());

    // Someone's edit, not yet committed, waits in the main-queue context.
    const QString walletID = open.item(SourceListBook::walletCash).identifier();
    const auto wallet = open.context()->primaryAccountForId(walletID);
    // Renamed without a commit, so the main-queue context has "Pocket" while the store still has
    // the old name. The checks below need that difference: a deletion that discarded the edit or
    // saved it along would show up.
    ASSERT_TRUE(wallet && wallet->setName(QStringLiteral("Pocket")));

    // Household goes (its members move up), then Abroad refuses.
    const ORVDisplayableItem household = open.item(SourceListBook::household);
    const ORVDisplayableItem group = open.item(SourceListBook::abroad);
    open.sidebar->setSelectedDisplayableItems({group});
    orv::Error error;
    // The order matters. Household may go and comes first, so by the time Abroad refuses there is
    // a finished deletion to take back.
    EXPECT_FALSE(open.sidebar->deleteDisplayableItemGroups({household, group}, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("still in use"))) << error.localizedDescription().toStdString();
    EXPECT_EQ(open.groupName(SourceListBook::groupID(SourceListBook::household)), SourceListBook::household)
        << "the group deleted before the refusal is still there";
    EXPECT_EQ(open.groupName(abroadID), SourceListBook::abroad);
    EXPECT_EQ(wallet->name(), QStringLiteral("Pocket")) << "the waiting edit is kept";
    EXPECT_EQ(groupCommandsStoredAccountName(*open.document, walletID), SourceListBook::walletCash) << "and not saved by the deletion";
    const auto groups = orvcGroupContextExtension(*open.context());
    const auto top = groups->groupForID(ORVCAccountingAccountsGroupID);
    ASSERT_TRUE(top);
    const auto checking = open.context()->primaryAccountForId(open.item(SourceListBook::checking).identifier());
    ASSERT_TRUE(checking);
    // Members of a deleted group move up to the group above. Checking standing directly under the
    // top group would therefore mean that part of the abandoned deletion had reached this context.
    EXPECT_FALSE(top->arrangedGroupableObjects().contains(checking)) << "no member moved out in the main-queue context";
    // Drops the "Pocket" edit, so that the hasChanges() check after the command speaks about the
    // command alone.
    open.context()->managedObjectContext()->rollback();
    ASSERT_FALSE(open.context()->managedObjectContext()->hasChanges());

    // Through the command: the error is shown.
    open.sidebar->deleteDisplayableItems({group});
    EXPECT_TRUE(processEventsUntil([&] { return !open.presenter->errors.isEmpty(); }));
    // One error in total: the direct call above reported only through its error argument and put
    // nothing on the window.
    ASSERT_EQ(open.presenter->errors.size(), 1);
    EXPECT_TRUE(open.presenter->errors.first().contains(QStringLiteral("still in use"))) << open.presenter->errors.first().toStdString();
    EXPECT_TRUE(open.presenter->asked.isEmpty()) << "groups go without asking";
    EXPECT_FALSE(open.context()->managedObjectContext()->hasChanges());
    EXPECT_EQ(open.groupName(abroadID), SourceListBook::abroad);
    // The rows come back as they were: the members did not move out.
    EXPECT_TRUE(processEventsUntil([&] {
        // Both levels are compared, because a member could have moved up while the list of Abroad
        // still looked right, or the other way round.
        return open.titlesUnder(QStringLiteral("Accounts")) == accounts && open.titlesUnder(SourceListBook::abroad) == members;
    })) << open.titlesUnder(QStringLiteral("Accounts")).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(open.sidebar->selectedDisplayableItems(), QList<ORVDisplayableItem>{group}) << "the selection stays";
}

// Compares the whole menu, separators included, then opens it for a picture and follows its last
// entry. The website entry must select the existing row of the institution in the sidebar, found
// by building the same item from the address.
TEST(SourceListGroupCommandsTests, TheMenuOfABankAccountLeadsToItsInstitutionsWebsite)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    QTreeView* outline = open.sidebar->outlineView();
    const QModelIndex checking = open.find(SourceListBook::checking);
    // visualRect() is empty for a row that is not laid out in view, and the menu is asked for by
    // position, so the row is scrolled in first.
    outline->scrollTo(checking);
    // The test owns the menu and deletes it at its end; the action pointers taken from it below
    // must not outlive it.
    std::unique_ptr<QMenu> menu(open.sidebar->makeContextMenuForRowAt(outline->visualRect(checking).center()));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Show Inspector"), QStringLiteral("Open in New Window"), QStringLiteral("-"),
                           QStringLiteral("New Group with \"Checking\""), QStringLiteral("-"), QStringLiteral("Delete \"Checking\"..."),
                           QStringLiteral("-"), QStringLiteral("Go to Website")}));
    // Pictured as it pops up beside the row.
    menu->popup(outline->viewport()->mapToGlobal(outline->visualRect(checking).center()));
    ASSERT_TRUE(processEventsUntil([&] { return menu->isVisible(); }));
    apptest::renderWidget(menu.get(), QStringLiteral("SourceList/context-menu-bank-account"));
    // Wide enough for its longest title.
    int widest = 0;
    for (const QAction* action : menu->actions())
        widest = std::max(widest, menu->fontMetrics().horizontalAdvance(action->text()));
    // Strictly wider than the text alone, because the entries need margins too; an equal width
    // would cut the longest title.
    EXPECT_GT(menu->width(), widest);
    // The actions carry their command's name as object name, so the entry is found without relying
    // on its title or position.
    QAction* website = menu->findChild<QAction*>(ORVSourceListActions::selectWebsiteForURL);
    ASSERT_TRUE(website);
    website->trigger();
    ASSERT_EQ(open.sidebar->selectedDisplayableItems().size(), 1);
    const auto site =
        ORVWebItemPresenterFactory::makeDisplayableItemForURL(QUrl(SourceListBook::harborSite), QUrl(SourceListBook::harborSite));
    ASSERT_TRUE(site);
    EXPECT_EQ(open.sidebar->selectedDisplayableItems().first(), *site) << "the Websites row of the institution";
}

// Checks the change in three places: the main-queue context at once, the posted notice, and the
// store through a context of its own.
TEST(SourceListGroupCommandsTests, MakingABudgetActiveCommitsIt)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const auto budget = [&] {
        const auto active = ORVAccountingContextUIState::activeBudget(*open.context());
        return active ? active->name() : QString();
    };
    // Picks whichever of the two budgets is not active, so the command has a real change to make.
    // If Vacation is active now, Household is chosen, otherwise Vacation.
    const QString other = budget() == SourceListBook::vacationBudget ? SourceListBook::householdBudget : SourceListBook::vacationBudget;
    bool noticed = false;
    // Filtered to this context, so a notice from some other context does not count. The handler
    // writes to the local `noticed`, so it has to be removed before that variable goes.
    const auto token = orv::NotificationCenter::defaultCenter().addObserver(
        ORVCAccountingContextAttributesDidChangeNotification, open.context().get(), [&](const orv::Notification&) { noticed = true; });
    ASSERT_TRUE(open.sidebar->setActiveBudgetForNode(open.node(other)));
    EXPECT_EQ(budget(), other);
    EXPECT_FALSE(open.context()->managedObjectContext()->hasChanges()) << "committed";
    EXPECT_TRUE(processEventsUntil([&] { return noticed; })) << "the attributes notice is posted";
    orv::NotificationCenter::defaultCenter().removeObserver(token);
    const auto fresh = open.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    QString stored;
    fresh->performBlockAndWait([&] {
        if (const auto active = ORVAccountingContextUIState::activeBudget(*fresh))
            stored = active->name();
    });
    EXPECT_EQ(stored, other) << "in the store";
}

// Selects three rows in different parts of the tree and asks for the menu's rows twice: over a row
// outside the selection, which must give that row alone, and over one inside it, which must give
// all three.
TEST(SourceListGroupCommandsTests, TheMenuOfAnUnselectedRowActsOnThatRowAlone)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const QList<ORVDisplayableItem> selected{open.item(SourceListBook::checking), open.item(SourceListBook::house),
                                             open.item(SourceListBook::walletCash)};
    open.sidebar->setSelectedDisplayableItems(selected);
    // Confirms that the selection reached the view; otherwise the second half would compare
    // against fewer rows than it claims to.
    ASSERT_EQ(open.sidebar->outlineView()->selectionModel()->selectedRows().size(), 3);
    const auto items = [](const std::vector<ORVSourceListContextMenuRow>& rows) {
        QList<ORVDisplayableItem> result;
        for (const auto& row : rows)
            result << row.node->displayableItem();
        return result;
    };
    EXPECT_EQ(items(open.sidebar->contextMenuRowsForIndex(open.find(SourceListBook::cabin))),
              QList<ORVDisplayableItem>{open.item(SourceListBook::cabin)});
    // One of the selected rows: every selected row, in the order shown.
    EXPECT_EQ(items(open.sidebar->contextMenuRowsForIndex(open.find(SourceListBook::walletCash))), selected);
}

// Replaces the making and the running of the assistant, so the test decides when and with which
// code it ends. The maker plays the user's work in a child context; the completion then decides
// whether that work goes on to the store.
TEST(SourceListGroupCommandsTests, AnAccountsStatusRunsItsConnectionAssistantCommittedOnlyWhenItEnds)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    QTreeView* outline = open.sidebar->outlineView();
    const QString checkingID = open.item(SourceListBook::checking).identifier();
    // Without the assistant's resources nobody takes the request.
    EXPECT_FALSE(
        ORVSourceListStatusRequests::resolveAccountStatusForPrimaryAccountID(ORVMActionRouter::responderChain(outline), checkingID));

    QTemporaryDir resources;
    // Empty files are enough here, because the session itself comes from the fake maker below. The
    // request is taken once they are there, while the same request before was refused.
    for (const char* extension : {".states", ".screens"}) {
        QFile file(resources.filePath(QStringLiteral("account-connection-assistant") + QLatin1String(extension)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    orvSetAssistantResourceFolder(resources.path());
    auto* window = AppHarness::mainWindowController(open.document);
    QList<ORVDocumentWindowController::AssistantRequest> requests;
    QList<std::function<void(int)>> completions;
    // The fake assistant renames the account in the context it is handed and, as assistants do
    // at their end, commits that child into the main-queue context.
    window->setAssistantSessionMaker([&](const ORVDocumentWindowController::AssistantRequest& request) {
        // Recorded before the rename, since the new name uses the count. `requests` is cleared
        // each round, so the name is "Checking 1" both times.
        requests << request;
        request.context->performBlockAndWait([&] {
            const auto account = request.context->primaryAccountForId(checkingID);
            EXPECT_TRUE(account && account->setName(QStringLiteral("Checking %1").arg(requests.size())));
            // Committing the child moves the rename into the parent, the main-queue context. It
            // does not reach the store, and that is the gap the two end codes are told apart by.
            EXPECT_TRUE(request.context->commitChanges());
        });
        return ORVMAssistantSession::create(QUrl(), QUrl());
    });
    // Keeps the completion instead of calling it, so the assistant counts as running until the
    // loop below ends it.
    window->setAssistantRunner([&](const ORVMAssistantSessionPtr&, std::function<void(int)> completion) { completions << completion; });

    // The cancelled round (0) comes first, while the store still has the old name to compare with;
    // the finished round (2) then saves the new one.
    for (const int endCode : {0, 2}) {
        SCOPED_TRACE(endCode);
        requests.clear();
        completions.clear();
        ASSERT_TRUE(
            ORVSourceListStatusRequests::resolveAccountStatusForPrimaryAccountID(ORVMActionRouter::responderChain(outline), checkingID));
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().maker, ORVAssistantSessionMakers::accountConnectionStatus);
        EXPECT_EQ(requests.first().arguments.value(QStringLiteral("primaryAccountID")).toString(), checkingID);
        ASSERT_TRUE(requests.first().context);
        EXPECT_EQ(requests.first().context->parentAccountingContext(), open.context()) << "a child of the main-queue context";
        ASSERT_EQ(completions.size(), 1);
        // Ends the assistant. What happens to the change the child left in the main-queue context
        // depends on this code.
        completions.first()(endCode);
        if (endCode == 2) {
            EXPECT_FALSE(open.context()->managedObjectContext()->hasChanges());
            EXPECT_EQ(groupCommandsStoredAccountName(*open.document, checkingID), QStringLiteral("Checking 1"));
        } else {
            EXPECT_EQ(groupCommandsStoredAccountName(*open.document, checkingID), SourceListBook::checking)
                << "a cancelled assistant saves nothing";
            // Clears out the rename that the child committed into this context, so the next round
            // starts from the stored name.
            open.context()->managedObjectContext()->rollback();
        }
    }
    // Back to the default folder, because the setting is not tied to this window and the temporary
    // folder disappears with the test.
    orvSetAssistantResourceFolder(ORVAssistantResourceDefaultFolder);
}

// A recording factory stands in for the real downloads, so the test can see which accounts a
// refresh asks for. The same refresh is started by the menu entry, by the sidebar's method and by
// a command sent along the action chain.
TEST(SourceListGroupCommandsTests, DownloadingTransactionsFromTheMenuRefreshesThatAccount)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const auto factory = std::make_shared<refreshtest::Factory>();
    open.document->refresher().setRefreshOperationFactory(factory);
    const QString checkingID = open.item(SourceListBook::checking).identifier();
    // Checking downloads its statements over OFX.
    const auto context = open.context();
    bool committed = false;
    // The import service is added and committed in one block. Until the commit, the contexts made
    // separately for the menu would not see it.
    context->performBlockAndWait([&] {
        (void)importContextExtension(*context)->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            checkingID, 1, QStringLiteral("1234"), QStringLiteral("021000021"), 1, {}, {}, {}, QStringLiteral("bank"), QString());
        committed = context->commitChanges();
    });
    ASSERT_TRUE(committed);

    QTreeView* outline = open.sidebar->outlineView();
    const QModelIndex checking = open.find(SourceListBook::checking);
    // The menu reads a context of its own, which sees the connection once the engine stored it.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto rows = open.sidebar->contextMenuRowsForIndex(checking);
        return rows.size() == 1 && rows.front().downloadsTransactions;
    }));
    outline->scrollTo(checking);
    std::unique_ptr<QMenu> menu(open.sidebar->makeContextMenuForRowAt(outline->visualRect(checking).center()));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (const QAction* action : menu->actions())
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Only the last three entries concern the download; the rest of the menu is compared in the
    // bank account test. With 10 entries, mid(7) gives entries 7, 8 and 9.
    EXPECT_EQ(titles.mid(titles.size() - 3),
              (QStringList{QStringLiteral("-"), QStringLiteral("Download Transactions for \"Checking\""), QStringLiteral("Go to Website")}))
        << titles.join(QStringLiteral(" | ")).toStdString();
    QAction* download = menu->findChild<QAction*>(ORVSourceListActions::refreshAccountsForNodes);
    ASSERT_TRUE(download);
    EXPECT_TRUE(download->isEnabled()) << "the document downloads now";
    menu->popup(outline->viewport()->mapToGlobal(outline->visualRect(checking).center()));
    ASSERT_TRUE(processEventsUntil([&] { return menu->isVisible(); }));
    apptest::renderWidget(menu.get(), QStringLiteral("SourceList/context-menu-online-account"));
    EXPECT_EQ(menu->style(), QApplication::style()) << "drawn by the style that measured it; a style sheet around it elides the titles";

    download->trigger();
    ASSERT_EQ(factory->ofxRequests.size(), 1) << "the document's account refresh started";
    EXPECT_EQ(factory->ofxRequests.first().primaryAccountIDs, QStringList{checkingID}) << "for that account only";
    EXPECT_TRUE(factory->directAccessRequests.isEmpty()) << "no direct-access connection to download";
    // The request is recorded at once, but the operation itself runs on a queue, so its log entry
    // has to be awaited.
    EXPECT_TRUE(processEventsUntil([&] { return factory->log->entries().contains(QStringLiteral("ofx")); })) << "on the input queue";
    menu->hide();

    // Rows without a downloading account ask for nothing; one without any account is left out.
    factory->ofxRequests.clear();
    EXPECT_TRUE(open.sidebar->refreshAccountsForNodes({open.node(SourceListBook::savings)})) << "asked; the document finds nothing to do";
    EXPECT_TRUE(factory->ofxRequests.isEmpty());
    // False means that no account was found among the rows, whereas the savings row above gave
    // true even though nothing was downloaded.
    EXPECT_FALSE(open.sidebar->refreshAccountsForNodes({open.node(SourceListBook::plans)})) << "a budget group has no account";

    // Along the action chain the rows travel in the command.
    const ORVMCommand rows =
        ORVMCommand::carrying(ORVSourceListActions::RefreshAccountsForNodesCommand{{open.node(SourceListBook::checking)}});
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVSourceListActions::refreshAccountsForNodes, nullptr, nullptr, outline));
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVSourceListActions::refreshAccountsForNodes, nullptr, rows, outline));
    ASSERT_EQ(factory->ofxRequests.size(), 1);
    EXPECT_EQ(factory->ofxRequests.first().primaryAccountIDs, QStringList{checkingID});
    // Two entries, because the log still has the one from the menu's download.
    EXPECT_TRUE(processEventsUntil([&] { return factory->log->entries().count(QStringLiteral("ofx")) == 2; }));
    // Takes the recording factory out again before the document is closed.
    open.document->refresher().setRefreshOperationFactory(nullptr);
}

// Uses a controller that has no document at all, so the download command must answer "off" and the
// badge command can do no more than log.
TEST(SourceListGroupCommandsTests, TheDownloadIsOffWithoutADocumentAndTheBadgeCommandOnlyNotesItsSender)
{
    AppHarness shell;
    ORVDocumentSourceListViewController lone(shell.environment);
    // Builds the view before the actions are asked for, as in a sidebar that is on show.
    lone.view();
    // Compared with an engaged false and not with an empty optional: the controller knows the
    // command and switches it off, which is different from not knowing it.
    EXPECT_EQ(lone.validateAction({ORVSourceListActions::refreshAccountsForNodes, nullptr}), std::optional<bool>(false))
        << "no document to download into";

    const orvtest::LogCapture log;
    QObject badge;
    badge.setObjectName(QStringLiteral("status-badge"));
    EXPECT_TRUE(ORVMActionRouter::sendAction(ORVSourceListActions::resolveAccountStatus, &lone, ORVMCommand(&badge)));
    // Sent without a sender, to cover the null case: it must be handled as well and be logged as
    // "(null)".
    EXPECT_TRUE(ORVMActionRouter::sendAction(ORVSourceListActions::resolveAccountStatus, &lone));
    EXPECT_TRUE(log.contains(QStringLiteral("Resolve account status: <QObject \"status-badge\">")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Resolve account status: (null)")));
}

// Two rows are the same when both type and id match. A row without an id has nothing to compare,
// so it equals itself and no other row, while it still stands for the null object.
TEST(SourceListGroupCommandsTests, GroupPageRowsAreEqualForTheSameObjectOnly)
{
    const ORVGroupViewRepresentedObject account(ORVCAccountingPrimaryAccountGroupingType, QStringLiteral("X-1"));
    const ORVGroupViewRepresentedObject sameAccount(ORVCAccountingPrimaryAccountGroupingType, QStringLiteral("X-1"));
    const ORVGroupViewRepresentedObject budget(ORVCAccountingBudgetGroupingType, QStringLiteral("X-1"));
    const ORVGroupViewRepresentedObject noID;
    const ORVGroupViewRepresentedObject otherNoID;
    EXPECT_TRUE(account.isEqual(sameAccount));
    // Equal rows must have equal hashes, or they would be lost in hash-based lookups.
    EXPECT_EQ(account.hash(), sameAccount.hash());
    EXPECT_FALSE(account.isEqual(budget)) << "same id string, other type";
    EXPECT_FALSE(noID.isEqual(otherNoID));
    EXPECT_TRUE(noID.isEqual(noID));
    EXPECT_TRUE(noID.representsGroupedObject(nullptr));
    EXPECT_FALSE(account.representsGroupedObject(nullptr));
    EXPECT_TRUE(account.representsKindOfGroupingType(ORVCAccountingPrimaryAccountGroupingType));
    EXPECT_FALSE(account.representsKindOfGroupingType(ORVCAccountingBudgetGroupingType));
}

// The popover's Save writes through the document's write bracket: a store that refuses it keeps the
// popover open with the store's reason under the field and the old name in the document; a Save
// that goes through is one undo step of the document, which Undo takes back.
TEST(SourceListGroupCommandsTests, TheGroupEditorsSaveGoesThroughTheWriteBracket)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    const ORVDisplayableItem household = open.item(SourceListBook::household);
    const QString groupID = SourceListBook::groupID(SourceListBook::household);
    ASSERT_TRUE(open.sidebar->showEditorForDisplayableItem(household));
    ASSERT_TRUE(open.editor());
    QTest::keyClicks(open.editor()->nameField(), QStringLiteral(" Costs"));
    {
        apptest::StoreRefusal refusal(*open.document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        // This Save meets the failing store. The popover stays open with the typed text, so the
        // Save after the block needs no new typing and tries the same name again.
        open.sidebar->editorPopoverController()->selectRightButton();
    }
    EXPECT_TRUE(open.sidebar->isEditorPopoverVisible()) << "a refused Save keeps the popover";
    EXPECT_TRUE(open.editor()->errorText().contains(QStringLiteral("the disk is full"))) << open.editor()->errorText().toStdString();
    EXPECT_EQ(open.groupName(groupID), SourceListBook::household);
    // Read from the store as well, because a refused write could leave the two different: the name
    // taken back in one place and not in the other.
    EXPECT_EQ(groupCommandsStoredGroupName(*open.document, groupID), SourceListBook::household);

    // Saved once the store takes it again: one undo step, named, that Undo takes back.
    open.sidebar->editorPopoverController()->selectRightButton();
    ASSERT_TRUE(processEventsUntil([&] { return !open.sidebar->isEditorPopoverVisible(); }));
    EXPECT_EQ(groupCommandsStoredGroupName(*open.document, groupID), QStringLiteral("Household Costs"));
    const auto undoManager = open.document->undoManager();
    ASSERT_TRUE(undoManager && undoManager->canUndo());
    // The name shows that the newest undo step is the rename, so the undo() below takes back this
    // and not some earlier change.
    EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Rename Group"));
    undoManager->undo();
    EXPECT_EQ(open.groupName(groupID), SourceListBook::household);
}

// Runs the editor on its own, without a popover, and refuses the save through its context instead
// of the store. The point is the layout: the error text needs room that the editor has to make for
// itself.
TEST(SourceListGroupCommandsTests, ARefusedSaveShowsItsErrorInRoomMadeForIt)
{
    GroupCommandsOpen open;
    ASSERT_TRUE(open.sidebar);
    // A read-only context refuses the save.
    const auto readOnly = open.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    ASSERT_TRUE(readOnly);
    ORVDocumentSourceListGroupEditorViewController editor(SourceListBook::groupID(SourceListBook::household), readOnly);
    QWidget* view = editor.view();
    // Measured before there is an error, as the base for the growth check below.
    const int before = view->height();
    editor.nameField()->setText(QStringLiteral("Refused"));
    // Set by hand, because setText() does not send QLineEdit's textEdited signal as typing does.
    editor.setEdited(true);
    // False tells the popover not to close. The editor is called directly here, so there is no
    // popover controller to pass.
    EXPECT_FALSE(editor.popoverViewControllerHandleActionForButton(nullptr, ORVMPopoverViewControllerButtonRight));
    ASSERT_FALSE(editor.errorText().isEmpty());
    EXPECT_GT(view->height(), before) << "the editor grew for the error";
    EXPECT_FALSE(apptest::widgetTextDump(view).contains(QStringLiteral("[clipped]"))) << apptest::widgetTextDump(view).toStdString();
}

} // namespace
