#include "ORVDocumentWindowController.h"

#include "ORVApplicationDelegate.h"
#include "ORVDocument.h"
#include "ORVDocumentController.h"

#include <QAction>
#include <QCloseEvent>
#include <QMainWindow>
#include <QMenu>

ORVDocumentWindowController::ORVDocumentWindowController(ORVDocument* document, QString identifier, QObject* parent)
    : QObject(parent), m_document(document), m_identifier(std::move(identifier))
{
    if (document)
        document->addWindowController(this);
}

ORVDocumentWindowController::~ORVDocumentWindowController()
{
    if (m_document)
        m_document->removeWindowController(this);
    delete m_window;
}

QMainWindow* ORVDocumentWindowController::window()
{
    if (m_window)
        return m_window;
    m_window = new QMainWindow;
    m_window->setObjectName(m_identifier);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->installEventFilter(this);
    windowDidLoad(m_window);
    if (m_document) {
        connect(m_document, &ORVDocument::changeCountChanged, this, [this] { updateWindowTitle(); });
        connect(m_document, &ORVDocument::fileURLChanged, this, [this] { updateWindowTitle(); });
    }
    updateWindowTitle();
    return m_window;
}

void ORVDocumentWindowController::updateWindowTitle()
{
    if (!m_window || !m_document)
        return;
    QString title = m_document->displayName() + QStringLiteral("[*]");
    if (m_document->isReadOnly())
        title += QStringLiteral(" — ") + tr("Read-Only");
    m_window->setWindowTitle(title);
    m_window->setWindowModified(m_document->isDocumentEdited());
}

void ORVDocumentWindowController::showWindow()
{
    QMainWindow* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ORVDocumentWindowController::closeWindow()
{
    m_closingAgreed = true;
    if (m_window)
        m_window->close();
}

void ORVDocumentWindowController::canCloseWindowCheckBlock(const std::function<void(bool)>& block)
{
    block(true);
}

bool ORVDocumentWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Close && !m_closingAgreed) {
        // The window closes only once the document's close check agreed; the check closes it.
        event->ignore();
        performAction(QStringLiteral("performClose"));
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void ORVDocumentWindowController::setActionHandler(const QString& name, ActionHandler handler, ActionValidator validator)
{
    m_handlers.insert(name, std::move(handler));
    if (validator)
        m_validators.insert(name, std::move(validator));
}

bool ORVDocumentWindowController::performAction(const QString& name)
{
    const auto handler = m_handlers.value(name);
    if (!handler || !validateAction(name))
        return false;
    handler();
    return true;
}

bool ORVDocumentWindowController::validateAction(const QString& name) const
{
    if (!m_handlers.contains(name))
        return false;
    const auto validator = m_validators.value(name);
    return !validator || validator();
}

QAction* ORVDocumentWindowController::addActionItem(QMenu* menu, const QString& title, const QString& action, const QKeySequence& shortcut)
{
    QAction* item = menu->addAction(title);
    item->setObjectName(action);
    item->setShortcut(shortcut);
    connect(item, &QAction::triggered, this, [this, action] { performAction(action); });
    connect(menu, &QMenu::aboutToShow, item, [this, item, action] { item->setEnabled(validateAction(action)); });
    return item;
}
