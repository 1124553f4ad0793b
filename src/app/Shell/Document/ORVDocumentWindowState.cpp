// The document's share of window restoration: the arrangement of its windows is kept in the user
// defaults under a key per package, stored when it changes (coalesced), when a close check starts,
// and read back when the package opens again.
#include "Shell/Document/ORVDocument.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "platform/UserDefaults.h"

#include <QMainWindow>
#include <QPointer>

namespace {

const QString ORVDocumentWindowStateKey = QStringLiteral("windowState");

ORVDocumentWindowController* ORVDocumentWindowStateMainWindow(const QList<ORVDocumentWindowController*>& controllers)
{
    ORVDocumentWindowController* found = nullptr;
    for (ORVDocumentWindowController* controller : controllers)
        if (qobject_cast<ORVDocumentMainWindowController*>(controller))
            found = controller;
    return found;
}

} // namespace

QString ORVDocument::documentUIStateKey(const QUrl& url)
{
    return url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

std::optional<QVariantMap> ORVDocument::encodeDocumentUIState() const
{
    QVariantList windows;
    for (ORVDocumentWindowController* controller : m_windowControllers) {
        // A window that is not shown (closing, or never shown) has nothing to bring back.
        if (!controller || !controller->isWindowLoaded() || controller->identifier().isEmpty() || !controller->window()->isVisible())
            continue;
        windows.append(controller->identifier());
        windows.append(ORVMWindowState::encodeRestorableUIState(controller->window(), controller));
    }
    if (windows.isEmpty())
        return std::nullopt;
    return QVariantMap{{ORVDocumentWindowStateKey, windows}};
}

void ORVDocument::storeDocumentUIState()
{
    m_restorableStatePending = false;
    if (m_fileURL.isEmpty())
        return;
    if (const std::optional<QVariantMap> state = encodeDocumentUIState())
        m_environment.userDefaults().setObject(*state, documentUIStateKey(m_fileURL));
}

void ORVDocument::restoreDocumentUIState(const QVariantMap& state)
{
    const QVariantList windows = state.value(ORVDocumentWindowStateKey).toList();
    for (qsizetype index = 0; index + 1 < windows.size(); index += 2) {
        const QString identifier = windows.at(index).toString();
        const QVariant record = windows.at(index + 1);
        if (identifier != ORVDocumentMainWindowIdentifier || record.metaType() != QMetaType::fromType<QVariantMap>())
            continue;
        ORVDocumentWindowController* controller = ORVDocumentWindowStateMainWindow(m_windowControllers);
        if (!controller)
            continue;
        ORVMWindowState::restoreUIState(controller->window(), record.toMap(), controller);
    }
}

void ORVDocument::restoreSavedDocumentUIState()
{
    if (m_fileURL.isEmpty())
        return;
    orv::UserDefaults& defaults = m_environment.userDefaults();
    const QString key = documentUIStateKey(m_fileURL);
    const QVariant saved = defaults.objectForKey(key);
    if (saved.metaType() != QMetaType::fromType<QVariantMap>())
        return;
    // Out of the defaults while it is applied: a state that breaks the opening is not met again.
    defaults.removeObjectForKey(key);
    restoreDocumentUIState(saved.toMap());
    defaults.setObject(saved, key);
}

void ORVDocument::invalidateRestorableState()
{
    if (m_restorableStatePending || m_fileURL.isEmpty())
        return;
    m_restorableStatePending = true;
    QMetaObject::invokeMethod(
        this, [this] {
            if (m_restorableStatePending)
                storeDocumentUIState();
        },
        Qt::QueuedConnection);
}
