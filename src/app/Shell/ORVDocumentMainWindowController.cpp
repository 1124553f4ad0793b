#include "ORVDocumentMainWindowController.h"

#include "ORVApplicationDelegate.h"
#include "ORVDocument.h"
#include "ORVDocumentAccountListViewController.h"
#include "Shell/Controllers/ORVDocumentPasscodeViewController.h"

#include "BankServices/Status/ORVCStatusBoard.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

ORVDocumentMainWindowController::ORVDocumentMainWindowController(ORVDocument* document, QObject* parent)
    : ORVDocumentWindowController(document, ORVDocumentMainWindowIdentifier, parent)
{
    m_accountList = new ORVDocumentAccountListViewController(document);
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
    add(QStringLiteral("newDocument"), tr("New"), QKeySequence::New);
    add(QStringLiteral("openDocument"), tr("Open..."), QKeySequence::Open);
    file->addSeparator();
    add(QStringLiteral("saveDocument"), tr("Save"), QKeySequence::Save);
    add(QStringLiteral("saveDocumentAs"), tr("Save As..."), QKeySequence::SaveAs);
    add(QStringLiteral("performClose"), tr("Close"), QKeySequence::Close);
    file->addSeparator();
    add(QStringLiteral("terminate"), tr("Quit"), QKeySequence::Quit);
    ORVMActionRouter::validateOnShow(file);
    bar->addMenu(QStringLiteral("Debug"));
    ORVApplicationDelegate::configureMainMenu(bar);
}
