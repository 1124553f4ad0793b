#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDocumentAccountListViewController.h"
#include "Shell/Controllers/ORVDocumentPasscodeViewController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVDocumentStatusBoardSummary.h"
#include "Shell/Presenters/ORVReportCreationCommands.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

ORVDocumentMainWindowController::ORVDocumentMainWindowController(ORVDocument* document, QObject* parent)
    : ORVDocumentWindowController(document, ORVDocumentMainWindowIdentifier, parent)
{
    m_documentView = document ? document->environment().makeDocumentViewController(document) : nullptr;
    if (!m_documentView) {
        auto* accountList = new ORVDocumentAccountListViewController;
        accountList->setRepresentedObject(document);
        m_documentView = accountList;
    }
    setDocumentViewController(m_documentView);
    setPasscodeViewController(new ORVDocumentPasscodeViewController);
    addToolbarCommands();
    addSyncCommands();
}

ORVDocumentMainWindowController::~ORVDocumentMainWindowController()
{
    // The window's widgets hand the focus on while they go; the toolbar is no longer there to follow it.
    disconnect(m_focusConnection);
    m_toolbar = nullptr;
    if (isWindowLoaded())
        ORVDocumentStatusBoardSummary::stopFollowingMessages(orvDocument());
}

void ORVDocumentMainWindowController::windowDidLoad()
{
    ORVDocumentWindowController::windowDidLoad();
    ORVDocumentStatusBoardSummary::startFollowingMessages(orvDocument());
    // The sidebar at its least width beside a page at its least: every page reads whole without
    // scrolling sideways, and the window still fits the smallest screen supported.
    setWindowMinimumSize(ORVDocumentMainWindowMinimumSize);
    // Room for the sidebar beside a page at its natural width, within the screen.
    QSize size = ORVDocumentMainWindowDefaultSize;
    if (const QScreen* screen = window()->screen())
        size = size.boundedTo(screen->availableGeometry().size()).expandedTo(ORVDocumentMainWindowMinimumSize);
    window()->resize(size);
    // A new window opens over the window the user works in, its frame within that screen.
    const QWidget* active = QApplication::activeWindow();
    orvmPlaceWindowOnScreen(window(), active != window() ? active : nullptr);
    buildMenus();
    buildToolbar();
}

void ORVDocumentMainWindowController::buildMenus()
{
    QMenuBar* bar = window()->menuBar();
    QMenu* file = bar->addMenu(tr("&File"));
    const auto add = [file](const QString& action, const QString& title, QKeySequence shortcut) {
        QAction* item = ORVMActionRouter::makeAction(action, title, file);
        item->setShortcut(shortcut);
        file->addAction(item);
    };
    add(ORVShellActions::newDocument, tr("New"), QKeySequence::New);
    // New documents made from what the setup assistant brings in (off while it is missing).
    QMenu* newFrom = file->addMenu(tr("New Document From"));
    newFrom->addAction(ORVMActionRouter::makeAction(ORVShellActions::newDocumentFromQIF, tr("QIF, CSV or OFX File…"), newFrom));
    newFrom->addAction(ORVMActionRouter::makeAction(ORVShellActions::newDocumentFromQuicken, tr("Another Program’s Data…"), newFrom));
    newFrom->addAction(ORVMActionRouter::makeAction(ORVShellActions::newDocumentFromCloudSync, tr("Cloud Sync…"), newFrom));
    newFrom->addAction(ORVMActionRouter::makeAction(ORVShellActions::newDocumentFromPreviousVersion, tr("Previous Version…"), newFrom));
    add(ORVShellActions::openDocument, tr("Open…"), QKeySequence::Open);
    file->addSeparator();
    add(ORVShellActions::saveDocument, tr("Save"), QKeySequence::Save);
    // The desktop's standard keys, spelled out: the platform's keys for Save As, Close and Quit
    // are empty or different under some desktops and platform plugins.
    add(ORVShellActions::saveDocumentAs, tr("Save As…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    add(ORVShellActions::performClose, tr("Close"), QKeySequence(Qt::CTRL | Qt::Key_W));
    file->addSeparator();
    add(ORVShellActions::importFiles, tr("Import…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    add(ORVShellActions::exportToQIF, tr("Export QIF…"), QKeySequence());
    add(ORVShellActions::exportToTXF, tr("Export TXF…"), QKeySequence());
    add(ORVShellActions::exportData, tr("Export…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The validator names it "Set Password..." or "Change Password...".
    add(ORVShellActions::editDocumentPasscode, tr("Set Password..."), QKeySequence());
    add(ORVShellActions::editFiscalBoundary, tr("Fiscal Year…"), QKeySequence());
    file->addSeparator();
    // The validator names it "Sync Setup..." or "Sync Settings..." and keeps the "Last Sync" line below it.
    add(ORVShellActions::editSyncSettings, tr("Sync Setup..."), QKeySequence());
    add(ORVShellActions::showSyncDocuments, tr("Cloud Sync Documents…"), QKeySequence());
    file->addSeparator();
    add(ORVShellActions::printDocument, tr("Print…"), QKeySequence::Print);
    file->addSeparator();
    add(ORVShellActions::openPreferences, tr("Preferences…"), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    add(ORVShellActions::showIdentityAuthenticationAssistant, tr("Tallora ID…"), QKeySequence());
    file->addSeparator();
    add(ORVShellActions::terminate, tr("Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    ORVMActionRouter::validateOnShow(file);
    buildEditMenu(bar);
    QMenu* view = bar->addMenu(tr("&View"));
    view->addAction(ORVMActionRouter::makeAction(ORVShellActions::toggleToolbarDisplayMode, tr("Icons Only / Icons and Labels"), view));
    view->addAction(ORVMActionRouter::makeAction(ORVShellActions::toggleCalculatorToolbarItem, tr("Show or Hide Calculator"), view));
    // Full screen as desktops offer it: F11 (and the platform's own key) enters and leaves it.
    QAction* fullScreen = ORVMActionRouter::makeAction(ORVShellActions::toggleFullScreen, tr("Enter Full Screen"), view);
    fullScreen->setShortcuts({QKeySequence(Qt::Key_F11), QKeySequence(QKeySequence::FullScreen)});
    view->addAction(fullScreen);
    connect(view, &QMenu::aboutToShow, fullScreen,
            [this, fullScreen] { fullScreen->setText(window()->isFullScreen() ? tr("Exit Full Screen") : tr("Enter Full Screen")); });
    view->addSeparator();
    // Each page has a key: Ctrl with its place in the menu (Ctrl+Alt for the settings pages).
    const auto addPages = [](QMenu* menu, std::initializer_list<std::pair<QString, QString>> pages, Qt::KeyboardModifiers modifiers) {
        int place = 0;
        for (const auto& [action, title] : pages) {
            QAction* item = ORVMActionRouter::makeAction(action, title, menu);
            if (++place <= 9)
                item->setShortcut(QKeySequence(modifiers | Qt::Key(Qt::Key_0 + place)));
            menu->addAction(item);
        }
    };
    addPages(view,
             {{ORVShellActions::showSummaryDisplayableItem, tr("Summary")},
              {ORVShellActions::showCalendarDisplayableItem, tr("Calendar")},
              {ORVShellActions::showPortfolioDisplayableItem, tr("Portfolio")},
              {ORVShellActions::showPaymentsDisplayableItem, tr("Payments")},
              {ORVShellActions::showGoalsDisplayableItem, tr("Goals")},
              {ORVShellActions::showAdvisorDisplayableItem, tr("Advisor")},
              {ORVShellActions::showSearchDisplayableItem, tr("Find")}},
             Qt::ControlModifier);
    QMenu* settings = view->addMenu(tr("Settings"));
    addPages(settings,
             {{ORVShellActions::showPrimaryAccountSettingsDisplayableItem, tr("Accounts")},
              {ORVShellActions::showCategorySettingsDisplayableItem, tr("Categories")},
              {ORVShellActions::showCurrencySettingsDisplayableItem, tr("Currencies")},
              {ORVShellActions::showSecuritySettingsDisplayableItem, tr("Securities")},
              {ORVShellActions::showTagSettingsDisplayableItem, tr("Tags")},
              {ORVShellActions::showTransactionTemplateSettingsDisplayableItem, tr("Scheduled")}},
             Qt::ControlModifier | Qt::AltModifier);
    ORVMActionRouter::validateOnShow(settings);
    ORVMActionRouter::validateOnShow(view);
    buildTransactionMenu(bar);
    // The development tools: the application takes this menu away unless "Development" is on.
    QMenu* debug = bar->addMenu(QStringLiteral("Debug"));
    for (const ORVReportCreationCommands::Command& command : ORVReportCreationCommands::commands())
        debug->addAction(ORVMActionRouter::makeAction(command.actionName, command.title, debug));
    debug->addSeparator();
    for (const auto& [action, title] : diagnosticCommands())
        debug->addAction(ORVMActionRouter::makeAction(action, title, debug));
    ORVMActionRouter::validateOnShow(debug);
    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(ORVMActionRouter::makeAction(ORVShellActions::showFeedback, tr("Send Feedback…"), help));
    help->addAction(ORVMActionRouter::makeAction(ORVShellActions::checkForVersionUpdate, tr("Check for Updates…"), help));
    help->addAction(ORVMActionRouter::makeAction(ORVShellActions::showAboutWindow, tr("About Tallora"), help));
    ORVApplicationDelegate::configureMainMenu(bar);
    // Keys act on what the command can do now, not on what it could when its menu last showed.
    ORVMActionRouter::validateShortcutsWhenPressed(window());
}

void ORVDocumentMainWindowController::buildEditMenu(QMenuBar* bar)
{
    QMenu* edit = bar->addMenu(tr("&Edit"));
    const auto add = [edit](const QString& action, const QString& title, QList<QKeySequence> shortcuts) {
        QAction* item = ORVMActionRouter::makeAction(action, title, edit);
        item->setShortcuts(shortcuts);
        edit->addAction(item);
    };
    // The validators name Undo and Redo after the step they would take back or do again.
    add(ORVShellActions::undo, tr("Undo"), {QKeySequence(QKeySequence::Undo)});
    // Both desktop conventions redo: Ctrl+Shift+Z and Ctrl+Y.
    add(ORVShellActions::redo, tr("Redo"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addSeparator();
    add(ORVShellActions::cut, tr("Cut"), {QKeySequence(QKeySequence::Cut)});
    add(ORVShellActions::copy, tr("Copy"), {QKeySequence(QKeySequence::Copy)});
    add(ORVShellActions::paste, tr("Paste"), {QKeySequence(QKeySequence::Paste)});
    add(ORVShellActions::deleteSelection, tr("Delete"), {QKeySequence(QKeySequence::Delete)});
    add(ORVShellActions::selectAll, tr("Select All"), {QKeySequence(QKeySequence::SelectAll)});
    edit->addSeparator();
    // The shown page's search ("Find in “Checking”" on an account page).
    add(ORVShellActions::findInSelection, tr("Find"), {QKeySequence(QKeySequence::Find)});
    ORVMActionRouter::validateOnShow(edit);
}

void ORVDocumentMainWindowController::buildTransactionMenu(QMenuBar* bar)
{
    QMenu* transaction = bar->addMenu(tr("&Transaction"));
    QAction* newTransaction = ORVMActionRouter::makeAction(ORVShellActions::newTransaction, tr("New Transaction"), transaction);
    newTransaction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    transaction->addAction(newTransaction);
    // The types the shown account allows, filled by its page when the menu shows.
    QMenu* types = transaction->addMenu(tr("New Transaction of Type"));
    types->menuAction()->setProperty(ORVMActionRouter::actionPropertyName, ORVShellActions::buildNewTransactionTypeMenu);
    transaction->addSeparator();
    // On while an investment account's page is shown.
    transaction->addAction(ORVMActionRouter::makeAction(ORVShellActions::performFixUpCostBasis, tr("Fix Up Cost Basis…"), transaction));
    // On for one saved register row; the shown register answers it.
    transaction->addAction(ORVMActionRouter::makeAction(ORVShellActions::makeScheduledTransactionFromSelection,
                                                        tr("Make Scheduled Transaction…"), transaction));
    ORVMActionRouter::validateOnShow(transaction);
}
