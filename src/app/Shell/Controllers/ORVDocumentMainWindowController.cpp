#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDocumentAccountListViewController.h"
#include "Shell/Controllers/ORVDocumentPasscodeViewController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"

#include "BankServices/Status/ORVCStatusBoard.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

ORVDocumentMainWindowController::ORVDocumentMainWindowController(ORVDocument* document, QObject* parent)
    : ORVDocumentWindowController(document, ORVDocumentMainWindowIdentifier, parent)
{
    m_accountList = new ORVDocumentAccountListViewController;
    m_accountList->setRepresentedObject(document);
    setDocumentViewController(m_accountList);
    setPasscodeViewController(new ORVDocumentPasscodeViewController);
}

ORVDocumentMainWindowController::~ORVDocumentMainWindowController()
{
    if (isWindowLoaded() && orvDocument())
        if (const auto board = orvDocument()->statusBoard())
            board->stopObservingMessages();
}

void ORVDocumentMainWindowController::windowDidLoad()
{
    ORVDocumentWindowController::windowDidLoad();
    if (orvDocument())
        if (const auto board = orvDocument()->statusBoard())
            board->startObservingMessages();
    window()->resize(720, 480);
    buildMenus();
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
    add(ORVShellActions::openDocument, tr("Open..."), QKeySequence::Open);
    file->addSeparator();
    add(ORVShellActions::saveDocument, tr("Save"), QKeySequence::Save);
    add(ORVShellActions::saveDocumentAs, tr("Save As..."), QKeySequence::SaveAs);
    add(ORVShellActions::performClose, tr("Close"), QKeySequence::Close);
    file->addSeparator();
    add(ORVShellActions::terminate, tr("Quit"), QKeySequence::Quit);
    ORVMActionRouter::validateOnShow(file);
    bar->addMenu(QStringLiteral("Debug"));
    ORVApplicationDelegate::configureMainMenu(bar);
}
