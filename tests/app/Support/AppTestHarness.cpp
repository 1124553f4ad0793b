/*
 * Builds the application around a scripted presenter and lets tests drive it through its document
 * windows. Constructing a harness registers the modules with the test's environment, then counts
 * quits and replaces the setup assistant; destroying it registers the modules again with a default
 * environment. The listing, sending and validating calls first find the document's main window
 * controller, and give an empty or false answer when there is none. A static in this file also
 * adds a listener that runs after each test.
 */
#include "app/Support/AppTestHarness.h"

#include "ORVApplicationModules.h"
#include "Shell/Controllers/ORVDocumentAccountListViewController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Presenters/ORVAccountListPresenter.h"
#include "Shell/Public/ORVApplication.h"
#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QCollator>
#include <QListWidget>
#include <QMainWindow>
#include <QTreeView>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace apptest {

namespace {

// After every test of the program, whatever it clicked, the keyboard is let go (see
// releaseHeldKeyboardModifiers): the next test starts with no modifier held.
class AppTestHarnessKeyboardReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { releaseHeldKeyboardModifiers(); }
};

// The constant exists for its initializer, which adds the listener before main runs. The listener
// list takes ownership, so nothing here deletes it.
const bool appTestHarnessKeyboardResetInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new AppTestHarnessKeyboardReset);
    return true;
}();

} // namespace

ORVApplicationEnvironment testEnvironment(const std::shared_ptr<ScriptedPresenter>& presenter)
{
    ORVApplicationEnvironment environment;
    environment.setSheetPresenter(presenter);
    return environment;
}

QStringList accountNames(ORVDocument& document)
{
    return ORVAccountListPresenter(ORVDocumentAccess(&document)).accountNames();
}

RegisteredModules::RegisteredModules(ORVApplicationEnvironment& environment)
{
    ORVRegisterApplicationModules(environment);
}

RegisteredModules::~RegisteredModules()
{
    ORVApplicationEnvironment process;
    ORVRegisterApplicationModules(process);
}

namespace {

// What a new document did before it had a setup assistant: the locale's display currency, and no
// sheet.
void appHarnessReadyNewDocument(ORVDocument* document, const ORVMAssistantSessionPtr&, std::function<void(int)>)
{
    if (document)
        document->giveNewDocumentLocaleDisplayCurrency();
}

} // namespace

AppHarness::AppHarness()
{
    // The handler keeps a pointer to this harness, which stays good because the harness can't be
    // copied.
    delegate.setQuitHandler([this] { ++quits; });
    controller().setSetupAssistantRunner(appHarnessReadyNewDocument);
}

// The presenter is declared before the environment, so the given one is in place when the
// environment's default initializer reads it. Declared the other way round, the environment would
// be built from a presenter not yet constructed.
AppHarness::AppHarness(std::shared_ptr<ScriptedPresenter> scripted) : presenter(std::move(scripted))
{
    delegate.setQuitHandler([this] { ++quits; });
    controller().setSetupAssistantRunner(appHarnessReadyNewDocument);
}

void AppHarness::useRealSetupAssistant()
{
    controller().setSetupAssistantRunner({});
}

// Answers the first controller of the main window's type, or null; the document itself must not be
// null.
ORVDocumentMainWindowController* AppHarness::mainWindowController(ORVDocument* document)
{
    for (ORVDocumentWindowController* controller : document->windowControllers()) {
        if (auto* main = qobject_cast<ORVDocumentMainWindowController*>(controller))
            return main;
    }
    return nullptr;
}

// Reads whichever view the window shows. The account list's rows come back in the list's own
// order, the source list's sorted by name.
QStringList AppHarness::listedAccounts(ORVDocument* document)
{
    QStringList rows;
    auto* controller = mainWindowController(document);
    if (!controller)
        return rows;
    if (auto* accountList = qobject_cast<ORVDocumentAccountListViewController*>(controller->documentView())) {
        QListWidget* list = accountList->accountList();
        for (int row = 0; list && row < list->count(); ++row)
            rows << list->item(row)->text();
        return rows;
    }
    // The source list fills itself in on the window's calculation queue: first the window settles.
    const auto settled = std::make_shared<bool>(false);
    // The flag is shared, not a local captured by reference, because the callback may still come
    // after the wait has given up and this function has returned.
    ORVApplication::whenWindowSettled(controller, [settled] { *settled = true; });
    processEventsUntil([&] { return *settled; });
    // Its account rows at any depth (inside groups, under their assets), by name; where new
    // accounts are filed is the source list's own tests' business.
    auto* outline = controller->window()->findChild<QTreeView*>(QStringLiteral("source-list-outline"));
    QAbstractItemModel* model = outline ? outline->model() : nullptr;
    if (!model)
        return rows;
    // A std::function, so that the lambda can call itself by name for the children.
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            const int kind = index.data(ORVDocumentSourceListRowRoles::Kind).toInt();
            // Rows of other kinds add no name, yet their children are still visited, so an account
            // inside a group is found. A row without a kind reads as 0 and is passed over.
            if (kind == 4 || kind == 5 || kind == 6)
                rows << index.data(Qt::DisplayRole).toString();
            visit(index);
        }
    };
    visit(QModelIndex());
    QCollator collator;
    // Digits compare as numbers: "Account 2" comes before "Account 10".
    collator.setNumericMode(true);
    std::sort(rows.begin(), rows.end(), collator);
    return rows;
}

bool AppHarness::send(ORVDocument* document, const QString& action)
{
    auto* controller = mainWindowController(document);
    // Without a main window the answer is false and the router is not called.
    return controller && ORVMActionRouter::sendAction(action, nullptr, {}, controller->window());
}

bool AppHarness::validate(ORVDocument* document, const QString& action)
{
    auto* controller = mainWindowController(document);
    return controller && ORVMActionRouter::validateAction(action, nullptr, nullptr, controller->window());
}

QUrl AppHarness::packageURL(const QString& name) const
{
    // Takes the name without its extension: "Home" gives Home.tallora in the harness's temporary
    // folder. Only the URL is made, no file.
    return QUrl::fromLocalFile(folder.filePath(name + QStringLiteral(".tallora")));
}

} // namespace apptest
