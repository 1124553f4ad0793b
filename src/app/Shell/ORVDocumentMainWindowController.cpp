#include "ORVDocumentMainWindowController.h"

#include "ORVApplicationDelegate.h"
#include "ORVDocument.h"
#include "ORVDocumentController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCollator>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

ORVDocumentMainWindowController::ORVDocumentMainWindowController(ORVDocument* document, QObject* parent)
    : ORVDocumentWindowController(document, ORVDocumentMainWindowIdentifier, parent)
{
    const auto delegateController = [] {
        auto* delegate = ORVApplicationDelegate::sharedAppDelegate();
        return delegate ? delegate->documentController() : nullptr;
    };
    setActionHandler(QStringLiteral("newDocument"), [delegateController] {
        if (auto* controller = delegateController()) {
            orv::Error error;
            if (!controller->openUntitledDocumentAndDisplay(true, &error))
                qWarning("No new document could be made: %s", qPrintable(error.localizedDescription()));
        }
    });
    setActionHandler(QStringLiteral("openDocument"), [this, delegateController] {
        if (auto* controller = delegateController())
            controller->openDocument(isWindowLoaded() ? window() : nullptr);
    });
    const auto hasDocument = [this] { return this->document() && this->document()->accountingContext(); };
    setActionHandler(QStringLiteral("saveDocument"), [this] { this->document()->saveDocument(); },
                     [this, hasDocument] { return hasDocument() && !this->document()->isReadOnly(); });
    setActionHandler(QStringLiteral("saveDocumentAs"), [this] { this->document()->saveDocumentAs(); }, hasDocument);
    setActionHandler(QStringLiteral("performClose"), [this] {
        if (this->document())
            this->document()->performClose();
    });
    setActionHandler(QStringLiteral("terminate"), [] {
        if (auto* delegate = ORVApplicationDelegate::sharedAppDelegate())
            delegate->terminate();
    });
}

void ORVDocumentMainWindowController::windowDidLoad(QMainWindow* window)
{
    auto* content = new QWidget(window);
    auto* layout = new QVBoxLayout(content);
    m_heading = new QLabel(tr("Accounts"), content);
    m_heading->setObjectName(QStringLiteral("accounts-heading"));
    QFont headingFont = m_heading->font();
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    m_accountList = new QListWidget(content);
    m_accountList->setObjectName(QStringLiteral("accounts"));
    layout->addWidget(m_heading);
    layout->addWidget(m_accountList);
    window->setCentralWidget(content);
    window->resize(720, 480);
    buildMenus(window);
    if (document())
        connect(document(), &ORVDocument::documentDidChange, this, [this] { reloadAccounts(); });
    reloadAccounts();
}

void ORVDocumentMainWindowController::buildMenus(QMainWindow* window)
{
    QMenu* file = window->menuBar()->addMenu(tr("&File"));
    addActionItem(file, tr("New"), QStringLiteral("newDocument"), QKeySequence::New);
    addActionItem(file, tr("Open..."), QStringLiteral("openDocument"), QKeySequence::Open);
    file->addSeparator();
    addActionItem(file, tr("Save"), QStringLiteral("saveDocument"), QKeySequence::Save);
    addActionItem(file, tr("Save As..."), QStringLiteral("saveDocumentAs"), QKeySequence::SaveAs);
    addActionItem(file, tr("Close"), QStringLiteral("performClose"), QKeySequence::Close);
    file->addSeparator();
    addActionItem(file, tr("Quit"), QStringLiteral("terminate"), QKeySequence::Quit);
    window->menuBar()->addMenu(QStringLiteral("Debug"));
    ORVApplicationDelegate::configureMainMenu(window->menuBar());
}

QStringList ORVDocumentMainWindowController::accountNames() const
{
    QStringList names;
    const auto context = document() ? document()->accountingContext() : nullptr;
    if (!context)
        return names;
    context->performBlockAndWait([&] {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context->managedObjectContext());
        if (!accounts)
            return;
        for (const auto& account : *accounts)
            names.append(account->name());
    });
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(), collator);
    return names;
}

void ORVDocumentMainWindowController::reloadAccounts()
{
    if (!m_accountList)
        return;
    m_accountList->clear();
    m_accountList->addItems(accountNames());
}
