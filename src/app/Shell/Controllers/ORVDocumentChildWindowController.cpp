/*
 * Sets up a document window without a sidebar and titles it from its content's "title" property
 * and the document's name. After the base class has loaded the window, an event filter on the
 * content controller has the title rebuilt when a dynamic property changes there.
 */
#include "Shell/Controllers/ORVDocumentChildWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Public/ORVViewController.h"

#include <QEvent>
#include <QMainWindow>

ORVDocumentChildWindowController::ORVDocumentChildWindowController(ORVDocument* document, QObject* parent)
    : ORVDocumentWindowController(document, ORVDocumentChildWindowIdentifier, parent)
{
}

void ORVDocumentChildWindowController::windowDidLoad()
{
    ORVDocumentWindowController::windowDidLoad();
    // A child window has no source list.
    setSupportsSidebar(false);
    window()->resize(900, 600);
    watchContentTitle();
}

void ORVDocumentChildWindowController::watchContentTitle()
{
    QObject* content = documentViewController();
    if (content == m_watchedContent)
        return;
    // The QPointer reads null if the former content is already destroyed, so the filter is removed
    // from a living object only.
    if (m_watchedContent)
        m_watchedContent->removeEventFilter(this);
    m_watchedContent = content;
    if (content)
        content->installEventFilter(this);
    updateWindowTitle();
}

QString ORVDocumentChildWindowController::windowTitleForContentViewController() const
{
    const QString name = orvDocument() ? orvDocument()->displayName() : QString();
    const QVariant title = documentViewController() ? documentViewController()->property("title") : QVariant();
    if (!title.isValid() || title.isNull())
        return QStringLiteral("Untitled - %1").arg(name);
    // Both values go in with one arg call, so a title that itself holds "%2" stays as it is;
    // chained calls would put the name there. "Rent" in document "Home" gives "Rent - Home".
    return QStringLiteral("%1 - %2").arg(title.toString(), name);
}

QString ORVDocumentChildWindowController::windowTitleForDocumentDisplayName(const QString&) const
{
    return windowTitleForContentViewController();
}

bool ORVDocumentChildWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedContent && event->type() == QEvent::DynamicPropertyChange)
        updateWindowTitle();
    return ORVDocumentWindowController::eventFilter(watched, event);
}
