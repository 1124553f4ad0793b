/*
 * Ties one window to its document. Construction registers the controller with the document and
 * adds the commands; destruction undoes the registration. Once the window is loaded, its title
 * follows the document's signals and its close events are held back until closing is agreed, when
 * closeWindowAgreed() lets the next one through. Sidebar and page requests are passed by method
 * name to whichever content is current, so the contents need no common interface for them.
 */
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Shell/Controllers/ORVDocumentWindowOrder.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentWindowState.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QCloseEvent>
#include <QMainWindow>
#include <QMetaMethod>

namespace {

// Whether the object has the invokable method of the (normalised) signature.
bool ORVDocumentWindowControllerAnswers(const QObject* target, const char* signature)
{
    // Normalising strips spaces and const references, so "f(const QVariant&, bool)" and
    // "f(QVariant,bool)" match the same method. The lookup covers inherited methods and gives -1
    // when there is none; a null target answers nothing.
    return target && target->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0;
}

} // namespace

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
    addDocumentWindowCommands();
    attachToDocument();
    ORVDocumentWindowOrder::startFollowingActivations();
}

ORVDocument* ORVDocumentWindowController::orvDocument() const
{
    return m_document;
}

ORVDocumentWindowController::~ORVDocumentWindowController()
{
    // Detached first, while m_document is still set; the base class lets go of the document last.
    detachFromDocument();
    if (m_document)
        m_document->removeWindowController(this);
    setDocument(nullptr);
}

void ORVDocumentWindowController::windowDidLoad()
{
    QMainWindow* loaded = window();
    loaded->setObjectName(m_identifier);
    // Routes the window's close events through eventFilter(), where the closing check starts.
    loaded->installEventFilter(this);
    if (m_document) {
        // With this as context object, the connections end with the controller, so the lambdas
        // cannot run on a destroyed one.
        connect(m_document, &ORVDocument::changeCountChanged, this, [this] { updateWindowTitle(); });
        connect(m_document, &ORVDocument::fileURLChanged, this, [this] { updateWindowTitle(); });
    }
    updateWindowTitle();
    registerForDocumentChanges();
    // The content's first refreshes start their operations now rather than once the window is
    // shown: they run while it is laid out and shown, so its first paint can show their results
    // (the sidebar's tree) instead of an empty window painted again a frame later.
    m_runsIdlePausesAtOnce = true;
    // The flag is raised for this one call only and lowered straight after it.
    updateContentViewControllerRefreshingData(true, false);
    m_runsIdlePausesAtOnce = false;
}

// Does nothing until the window is loaded; windowDidLoad() calls it once to catch up.
void ORVDocumentWindowController::updateWindowTitle()
{
    if (!isWindowLoaded() || !m_document)
        return;
    const QString title = windowTitleForDocumentDisplayName(m_document->displayName());
    // The title goes in before the modified mark, because Qt needs the "[*]" placeholder in the
    // title to show that mark.
    window()->setWindowTitle(title);
    window()->setWindowModified(m_document->isDocumentEdited());
    // Fitted once marked: the title bar's "*" takes room too.
    if (const QString fitted = orvmTitleFittingSmallestScreen(window(), title); fitted != title)
        window()->setWindowTitle(fitted);
    orvmFitMinimumWidthToTitle(window(), m_ownMinimumWidth);
}

void ORVDocumentWindowController::setWindowMinimumSize(const QSize& size)
{
    // Kept apart from the window's actual minimum, which the fit below may change, so that each
    // later title is fitted against the width asked for here.
    m_ownMinimumWidth = size.width();
    window()->setMinimumSize(size);
    orvmFitMinimumWidthToTitle(window(), m_ownMinimumWidth);
}

QString ORVDocumentWindowController::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    // Qt replaces "[*]" with its modified mark or with nothing. A read-only document named "Home"
    // gives "Home[*] — Read-Only", so the mark stays next to the name.
    QString title = displayName + QStringLiteral("[*]");
    if (m_document && m_document->isReadOnly())
        title += QStringLiteral(" — ") + tr("Read-Only");
    return title;
}

void ORVDocumentWindowController::closeWindowAgreed()
{
    // Must be raised before close(): that sends another close event through eventFilter(), which
    // would otherwise hold it back and ask again.
    m_closingAgreed = true;
    close();
}

bool ORVDocumentWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (isWindowLoaded() && watched == window() && event->type() == QEvent::Close && !m_closingAgreed) {
        // The close button asks the document's close check, which closes the window when it agrees.
        event->ignore();
        if (m_document && m_shouldCloseDocument) {
            m_document->performClose();
        } else if (m_document) {
            // A child window asks its own controller; the last window left asks the document.
            const QPointer<ORVDocumentWindowController> self(this);
            // The guarded pointer covers an answer that arrives after this controller is gone; it
            // is then dropped.
            m_document->shouldCloseWindowController(this, [self](bool shouldClose) {
                if (self && shouldClose)
                    self->closeWindowAgreed();
            });
        } else {
            // With no document there is nobody to ask, so the window closes at once.
            closeWindowAgreed();
        }
        return true;
    }
    return ORVMWindowController::eventFilter(watched, event);
}

// ---- Forwarded to the content ----

bool ORVDocumentWindowController::supportsSidebar() const
{
    QObject* content = currentContentViewController();
    // Stands when there is no content or the content does not have the method: the sidebar counts
    // as supported unless a content says otherwise.
    bool supports = true;
    if (ORVDocumentWindowControllerAnswers(content, "supportsSidebar()"))
        QMetaObject::invokeMethod(content, "supportsSidebar", Qt::DirectConnection, Q_RETURN_ARG(bool, supports));
    return supports;
}

void ORVDocumentWindowController::setSupportsSidebar(bool supports)
{
    QObject* content = currentContentViewController();
    if (ORVDocumentWindowControllerAnswers(content, "setSupportsSidebar(bool)"))
        QMetaObject::invokeMethod(content, "setSupportsSidebar", Qt::DirectConnection, Q_ARG(bool, supports));
}

// A content without this method, or no content at all, drops the request silently. The signature
// is checked first because invoking a missing method by name makes Qt log a warning.
void ORVDocumentWindowController::showDisplayableItem(const QVariant& item, bool expandSourceList)
{
    QObject* content = currentContentViewController();
    if (ORVDocumentWindowControllerAnswers(content, "showDisplayableItem(QVariant,bool)"))
        QMetaObject::invokeMethod(content, "showDisplayableItem", Qt::DirectConnection, Q_ARG(QVariant, item),
                                  Q_ARG(bool, expandSourceList));
}

// The restorable state belongs to the document, not to this window, so the call is passed on and
// does nothing without one.
void ORVDocumentWindowController::invalidateRestorableState()
{
    if (m_document)
        m_document->windowState().invalidateRestorableState();
}
