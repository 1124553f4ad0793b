#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"

#include <QCloseEvent>
#include <QMainWindow>

ORVDocumentWindowController::ORVDocumentWindowController(ORVDocument* document, QString identifier, QObject* parent)
    : ORVMWindowController(parent), m_document(document), m_identifier(std::move(identifier))
{
    setDocument(document);
    if (document)
        document->addWindowController(this);
    addAction(ORVShellActions::performClose, [this](QObject*) {
        if (m_document)
            m_document->performClose();
    });
    attachToDocument();
}

ORVDocument* ORVDocumentWindowController::orvDocument() const
{
    return m_document;
}

ORVDocumentWindowController::~ORVDocumentWindowController()
{
    detachFromDocument();
    if (m_document)
        m_document->removeWindowController(this);
    setDocument(nullptr);
}

void ORVDocumentWindowController::windowDidLoad()
{
    QMainWindow* loaded = window();
    loaded->setObjectName(m_identifier);
    loaded->installEventFilter(this);
    if (m_document) {
        connect(m_document, &ORVDocument::changeCountChanged, this, [this] { updateWindowTitle(); });
        connect(m_document, &ORVDocument::fileURLChanged, this, [this] { updateWindowTitle(); });
    }
    updateWindowTitle();
    registerForDocumentChanges();
    updateContentViewControllerRefreshingData(true, false);
}

void ORVDocumentWindowController::updateWindowTitle()
{
    if (!isWindowLoaded() || !m_document)
        return;
    window()->setWindowTitle(windowTitleForDocumentDisplayName(m_document->displayName()));
    window()->setWindowModified(m_document->isDocumentEdited());
}

QString ORVDocumentWindowController::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    QString title = displayName + QStringLiteral("[*]");
    if (m_document && m_document->isReadOnly())
        title += QStringLiteral(" — ") + tr("Read-Only");
    return title;
}

void ORVDocumentWindowController::closeWindowAgreed()
{
    m_closingAgreed = true;
    close();
}

bool ORVDocumentWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (isWindowLoaded() && watched == window() && event->type() == QEvent::Close && !m_closingAgreed) {
        // The close button asks the document's close check, which closes the window when it agrees.
        event->ignore();
        if (m_document && m_shouldCloseDocument)
            m_document->performClose();
        else
            closeWindowAgreed();
        return true;
    }
    return ORVMWindowController::eventFilter(watched, event);
}
