// Child windows: a document window that shows one item without a source list, opened by the
// document, titled after its content and the document, and made again with its item when the
// document opens again.
#include "app/Support/AppTestHarness.h"

#include "Shell/Document/ORVDocumentWindowState.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Application/ORVApplication.h"
#include "Shell/Controllers/ORVDocumentChildWindowController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowOrder.h"
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Keeps the relative order of the document's own controller list, so the tests can tell the
// children apart by index. The main window's controller fails the cast and drops out. The pointers
// are borrowed: once the document is closed they must not be used again, which is why the tests
// call this anew after reopening.
QList<ORVDocumentChildWindowController*> ChildWindowTestsChildren(ORVDocument* document)
{
    QList<ORVDocumentChildWindowController*> children;
    for (ORVDocumentWindowController* controller : document->windowControllers())
        if (auto* child = qobject_cast<ORVDocumentChildWindowController*>(controller))
            children.append(child);
    return children;
}

// The application's modules over settings of the test's own, opening and closing documents.
struct ChildWindowTestsShell {
    // The order of these members matters, since each initializer uses the ones above it: the
    // environment's lambda reads the presenter and the defaults, the defaults need the folder, and
    // the modules and controller take the finished environment. Destruction runs in reverse, so
    // the folder outlives the controller.
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    QTemporaryDir folder;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults"))};
    ORVApplicationEnvironment environment = [this] {
        ORVApplicationEnvironment made = testEnvironment(presenter);
        made.setUserDefaults(defaults);
        return made;
    }();
    RegisteredModules modules{environment};
    ORVDocumentController controller{environment};
    QUrl package = makePackage(folder.path(), QStringLiteral("Doc"), {QStringLiteral("Checking")});

    // May return null: the expectation only records the failure and lets the call go on, so each
    // caller asserts on the result before using it.
    ORVDocument* open()
    {
        orv::Error error;
        ORVDocument* document = controller.openDocumentWithoutAlerts(package, true, &error);
        EXPECT_TRUE(document) << error.localizedDescription().toStdString();
        return document;
    }
    bool close(ORVDocument* document)
    {
        // Two flags, because a refused close and an answer that has not arrived yet would look the
        // same in one. The answer may come after performClose returns, hence the wait on events.
        bool closed = false;
        bool answered = false;
        document->performClose([&](bool done) {
            closed = done;
            answered = true;
        });
        if (!processEventsUntil([&] { return answered; }) || !closed)
            return false;
        // Removes the document only if the controller still lists it, so the helper works whether
        // or not the close already took it out.
        if (controller.documents().contains(document))
            controller.removeDocument(document);
        return true;
    }
    // Reads the window state saved for the package as one flat list that alternates a window's
    // name and its record. With nothing stored, the conversions yield an empty map and then an
    // empty list, so the size checks fail cleanly.
    QVariantList storedPairs() const
    {
        return defaults.objectForKey(ORVDocumentWindowState::documentUIStateKey(package))
            .toMap()
            .value(QStringLiteral("windowState"))
            .toList();
    }
};

// Gives a default item when the child's page is not an item layout, so a comparison with the
// expected item fails instead of dereferencing null.
ORVDisplayableItem ChildWindowTestsItem(ORVDocumentChildWindowController* child)
{
    auto* workspace = qobject_cast<ORVDisplayableItemLayoutViewController*>(child->documentViewController());
    return workspace ? workspace->selectedDisplayableItem() : ORVDisplayableItem();
}

// Two child windows (an account's register and the calendar) come back with their items, sizes
// and titles, in their order (the calendar in front), beside the main window.
TEST(ChildWindowTests, ComeBackWithTheirItemsWhenTheDocumentOpensAgain)
{
    ChildWindowTestsShell shell;
    ORVDocument* document = shell.open();
    ASSERT_TRUE(document);
    ORVDisplayableItem checking;
    const auto context = document->accountingContext();
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForName(QStringLiteral("Checking"));
        ASSERT_TRUE(account);
        // The item is made inside the block, while the account is in hand; only the item leaves
        // it.
        checking = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(account.get());
    });
    // An assertion inside the lambda returns from the lambda alone, and the test would carry on.
    // This check is what stops it when the account was not found.
    ASSERT_FALSE(checking.isNull());
    const ORVDisplayableItem calendar = ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary();
    ASSERT_TRUE(document->openChildWindowForDisplayableItem(QVariant::fromValue(checking)));
    ASSERT_TRUE(document->openChildWindowForDisplayableItem(QVariant::fromValue(calendar)));
    const QList<ORVDocumentChildWindowController*> opened = ChildWindowTestsChildren(document);
    ASSERT_EQ(opened.size(), 2);
    // Two different sizes, so that records restored to the wrong window would show up below.
    opened.at(0)->window()->resize(700, 500);
    opened.at(1)->window()->resize(640, 480);
    // The last window brought forward ends up in front, so this pair of calls puts the calendar
    // before the account's register.
    ORVDocumentWindowOrder::bringToFront(opened.at(0)->window());
    ORVDocumentWindowOrder::bringToFront(opened.at(1)->window());
    ASSERT_TRUE(shell.close(document));
    const QVariantList pairs = shell.storedPairs();
    // Three windows with a name and a record each make 6 entries. Names fall on even indexes, here
    // 2 and 4 for the children, with their records at 3 and 5.
    ASSERT_EQ(pairs.size(), 6);
    EXPECT_EQ(pairs.at(2), QVariant(QStringLiteral("child-window")));
    EXPECT_EQ(pairs.at(4), QVariant(QStringLiteral("child-window")));

    ORVDocument* again = shell.open();
    ASSERT_TRUE(again);
    const QList<ORVDocumentChildWindowController*> children = ChildWindowTestsChildren(again);
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(ChildWindowTestsItem(children.at(0)), checking);
    EXPECT_EQ(ChildWindowTestsItem(children.at(1)), calendar);
    EXPECT_EQ(children.at(0)->window()->size(), QSize(700, 500));
    EXPECT_EQ(children.at(1)->window()->size(), QSize(640, 480));
    const QString name = ORVDisplayableItemPresenterFactory::sharedFactory().displayNameForDisplayableItem(calendar, nullptr);
    EXPECT_EQ(children.at(1)->window()->windowTitle(), QStringLiteral("%1 - Doc").arg(name));
    for (ORVDocumentChildWindowController* child : children) {
        EXPECT_TRUE(child->window()->isVisible());
        EXPECT_EQ(child->window()->objectName(), QStringLiteral("child-window"));
    }
    EXPECT_TRUE(AppHarness::mainWindowController(again)->window()->isVisible());
    // The activations of the windows shown in turn arrive as events. (Where the main window ends up
    // among them is left to the window system: it may activate it again once its content is up.)
    EXPECT_TRUE(processEventsUntil([&] { return ORVDocumentWindowOrder::frontToBack().value(0) == children.at(1)->window(); }));
    const QList<QWidget*> order = ORVDocumentWindowOrder::frontToBack();
    // Compares only the two children, leaving the main window's place open. If the account's
    // window were absent, its index would be -1 and the comparison would fail.
    EXPECT_LT(order.indexOf(children.at(1)->window()), order.indexOf(children.at(0)->window()));
    // The account's page fills in with its first refresh, which may come after the windows' order.
    EXPECT_TRUE(processEventsUntil([&] {
        return ORVApplication::windowTextDump(children.at(0)->window()).contains(QStringLiteral("label: Checking"));
    })) << ORVApplication::windowTextDump(children.at(0)->window()).toStdString();
    // Titled after the account's name, not its kind.
    EXPECT_EQ(children.at(0)->window()->windowTitle(), QStringLiteral("Checking - Doc"));
    renderWidget(children.at(0)->window(), QStringLiteral("Shell/child-window-restored"));
    const QString dump = ORVApplication::windowTextDump(children.at(1)->window());
    EXPECT_TRUE(dump.contains(QStringLiteral("pane 1: %1 [main]").arg(name))) << dump.toStdString();
    ASSERT_TRUE(shell.close(again));
}

// A child window's record whose item does not read makes no window; the main window's record
// still applies. With Shift held no child window comes back.
TEST(ChildWindowTests, ARecordWithoutAReadableItemMakesNoWindow)
{
    ChildWindowTestsShell shell;
    ORVDocument* document = shell.open();
    ASSERT_TRUE(document);
    // A recognisable size for the main window, looked for at the end to prove that its record was
    // applied although the child's was not.
    AppHarness::mainWindowController(document)->window()->resize(980, 540);
    ASSERT_TRUE(document->openChildWindowForDisplayableItem(
        QVariant::fromValue(ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary())));
    ASSERT_TRUE(shell.close(document));
    const QVariantList pairs = shell.storedPairs();
    ASSERT_EQ(pairs.size(), 4);

    // The modifier is set before the second controller is built from the environment, so that
    // controller opens the document as if Shift were down.
    shell.environment.setKeyboardModifiers([] { return Qt::ShiftModifier; });
    ORVDocumentController shifted(shell.environment);
    orv::Error error;
    ORVDocument* skipped = shifted.openDocumentWithoutAlerts(shell.package, true, &error);
    ASSERT_TRUE(skipped) << error.localizedDescription().toStdString();
    EXPECT_TRUE(ChildWindowTestsChildren(skipped).isEmpty());
    // Closed and removed through the controller that opened it, not through the shell's helper,
    // which works on the shell's own controller. The comparison after it shows that this round
    // left the stored child record in place.
    skipped->close();
    shifted.removeDocument(skipped);
    EXPECT_EQ(shell.storedPairs(), pairs) << "kept";

    // The child's item replaced by bytes that are no archive.
    const qsizetype childRecord = pairs.indexOf(QVariant(QStringLiteral("child-window"))) + 1;
    ASSERT_GT(childRecord, 0);
    // The record is a property list in bytes, with the item nested under the view controllers, the
    // workspace and its list of panes. Each step down yields a copy, so a change has to be written
    // back at every level.
    QVariantMap record = orv::PropertyList::fromData(pairs.at(childRecord).toByteArray()).toMap();
    QVariantMap controllers = record.value(ORVMWindowState::ViewControllersKey).toMap();
    QVariantMap workspace = controllers.value(QStringLiteral("workspace")).toMap();
    QVariantList panes = workspace.value(ORVDisplayableItemStatesKey).toList();
    ASSERT_FALSE(panes.isEmpty()) << "the child's record names its item";
    // Iterates by reference, since the altered state must replace the pane in the list.
    for (QVariant& pane : panes) {
        QVariantMap state = pane.toMap();
        state.insert(QStringLiteral("displayableItem"), QByteArray("not an archive"));
        pane = state;
    }
    // Puts the levels back from the inside out; leaving one out would store the original item
    // again and the child window would return.
    workspace.insert(ORVDisplayableItemStatesKey, panes);
    controllers.insert(QStringLiteral("workspace"), workspace);
    record.insert(ORVMWindowState::ViewControllersKey, controllers);
    QVariantList broken = pairs;
    // Swaps this one entry and keeps the length and the alternation of the list, so the main
    // window's pair still reads as before.
    broken[childRecord] = orv::PropertyList::toData(record, orv::PropertyListFormat::Binary);
    shell.defaults.setObject(QVariantMap{{QStringLiteral("windowState"), broken}},
                             ORVDocumentWindowState::documentUIStateKey(shell.package));

    ORVDocument* again = shell.open();
    ASSERT_TRUE(again);
    EXPECT_TRUE(ChildWindowTestsChildren(again).isEmpty());
    EXPECT_EQ(AppHarness::mainWindowController(again)->window()->size(), QSize(980, 540));
    ASSERT_TRUE(shell.close(again));
}

TEST(ChildWindowTests, ShowsTheItemAndIsTitledAfterItAndTheDocument)
{
    AppHarness shell;
    orv::Error error;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Doc"), {QStringLiteral("Checking")});
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(package, true, &error)) << error.localizedDescription().toStdString();
    ORVDocument* document = shell.controller().documentForURL(package);
    ASSERT_TRUE(document);

    // Neither an empty variant nor one holding another type is accepted, and the check after them
    // shows that a refusal leaves no window controller behind.
    EXPECT_FALSE(document->openChildWindowForDisplayableItem(QVariant()));
    EXPECT_FALSE(document->openChildWindowForDisplayableItem(QVariant(QStringLiteral("no item"))));
    EXPECT_TRUE(ChildWindowTestsChildren(document).isEmpty());

    const ORVDisplayableItem calendar = ORVCalendarPresenterFactory::makeDisplayableItemForCalendarSummary();
    ASSERT_TRUE(document->openChildWindowForDisplayableItem(QVariant::fromValue(calendar)));
    const QList<ORVDocumentChildWindowController*> children = ChildWindowTestsChildren(document);
    ASSERT_EQ(children.size(), 1);
    ORVDocumentChildWindowController* child = children.first();
    QMainWindow* window = child->window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), QStringLiteral("child-window"));
    auto* workspace = qobject_cast<ORVDisplayableItemLayoutViewController*>(child->documentViewController());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->selectedDisplayableItem(), calendar);
    const QString name = ORVDisplayableItemPresenterFactory::sharedFactory().displayNameForDisplayableItem(calendar, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("%1 - Doc").arg(name));
    renderWidget(window, QStringLiteral("Shell/child-window"));
    const QString dump = ORVApplication::windowTextDump(window);
    EXPECT_TRUE(dump.contains(QStringLiteral("pane 1: %1 [main]").arg(name))) << dump.toStdString();

    // The window title follows the page's title property at once, with no events processed in
    // between. A title without a value is shown as "Untitled".
    workspace->setProperty("title", QVariant());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled - Doc"));
    workspace->setProperty("title", QString(""));
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" - Doc"));

    // A pane's "open in new window" reaches the document through the workspace.
    ASSERT_GE(workspace->panes().size(), 1) << "the pane that opens the window";
    // Adds a second child for the pane's item beside the first, so the count goes from 1 to 2 and
    // the main window stays up.
    workspace->panes().first()->openChildWindow();
    EXPECT_EQ(ChildWindowTestsChildren(document).size(), 2);
    EXPECT_TRUE(AppHarness::mainWindowController(document)->window()->isVisible());
}

} // namespace
