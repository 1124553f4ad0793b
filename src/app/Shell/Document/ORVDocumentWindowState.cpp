#include "Shell/Document/ORVDocumentWindowState.h"

#include "Shell/Document/ORVDocument.h"

#include "Shell/Controllers/ORVDocumentChildWindowController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowOrder.h"
#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QLoggingCategory>
#include <QMainWindow>
#include <QPointer>

namespace {

const QString ORVDocumentWindowStateKey = QStringLiteral("windowState");

Q_LOGGING_CATEGORY(ORVDocumentWindowStateLog, "tallora.windowstate")

ORVDocumentWindowController* ORVDocumentWindowStateMainWindow(const QList<ORVDocumentWindowController*>& controllers)
{
    ORVDocumentWindowController* found = nullptr;
    for (ORVDocumentWindowController* controller : controllers)
        if (qobject_cast<ORVDocumentMainWindowController*>(controller))
            found = controller;
    return found;
}

} // namespace

ORVDocumentWindowState::ORVDocumentWindowState(ORVDocument& document) : m_document(document) {}

QString ORVDocumentWindowState::documentUIStateKey(const QUrl& url)
{
    // The URL's text with its last slash dropped (a folder URL and the same without the slash
    // name one package), escaped so that the settings file does not read its slashes as groups:
    // "%" first, so that the escaping can be undone.
    QString text = url.adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
    text.replace(QLatin1Char('%'), QStringLiteral("%25"));
    text.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    text.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return text;
}

std::optional<QVariantMap> ORVDocumentWindowState::encodeDocumentUIState() const
{
    QVariantList windows;
    QList<QWidget*> order = ORVDocumentWindowOrder::frontToBack();
    std::reverse(order.begin(), order.end()); // back to front: the front window is restored last
    for (QWidget* window : std::as_const(order)) {
        ORVDocumentWindowController* owner = nullptr;
        for (ORVDocumentWindowController* controller : m_document.windowControllers())
            if (controller && controller->isWindowLoaded() && controller->window() == window)
                owner = controller;
        // A window that is not shown (closing, or never shown) has nothing to bring back.
        if (!owner || owner->identifier().isEmpty() || !window->isVisible())
            continue;
        orv::Error error;
        const QByteArray record =
            orv::PropertyList::toData(ORVMWindowState::encodeRestorableUIState(window, owner), orv::PropertyListFormat::Binary, &error);
        if (record.isEmpty()) {
            qCWarning(ORVDocumentWindowStateLog, "The state of the window %s could not be archived: %s", qPrintable(owner->identifier()),
                      qPrintable(error.localizedDescription()));
            return std::nullopt;
        }
        windows.append(owner->identifier());
        windows.append(record);
    }
    if (windows.isEmpty())
        return std::nullopt;
    return QVariantMap{{ORVDocumentWindowStateKey, windows}};
}

void ORVDocumentWindowState::storeDocumentUIState()
{
    m_restorableStatePending = false;
    const QUrl url = m_document.fileURL();
    if (url.isEmpty())
        return;
    if (const std::optional<QVariantMap> state = encodeDocumentUIState())
        m_document.environment().userDefaults().setObject(*state, documentUIStateKey(url));
}

ORVDocumentWindowController* ORVDocumentWindowState::makeChildWindowController(const QVariantMap& record)
{
    const ORVApplicationEnvironment::RestoredChildWindowContentMaker& maker = m_document.environment().restoredChildWindowContentMaker();
    if (!maker)
        return nullptr;
    QVariantMap states = record.value(ORVMWindowState::ViewControllersKey).toMap();
    // A window that showed the passcode prompt when it was saved kept its content's states with
    // its controller's own.
    if (states.isEmpty())
        states = record.value(ORVMWindowState::WindowControllerKey).toMap().value(ORVDocumentViewControllerStateKey).toMap();
    ORVViewController* content = maker(states);
    if (!content) {
        qCWarning(ORVDocumentWindowStateLog, "Saved window state: a child window whose item does not read is skipped");
        return nullptr;
    }
    auto* controller = new ORVDocumentChildWindowController(&m_document, &m_document);
    controller->setDocumentViewController(content);
    return controller;
}

void ORVDocumentWindowState::restoreDocumentUIState(const QVariantMap& state, bool display)
{
    const QVariant value = state.value(ORVDocumentWindowStateKey);
    if (value.metaType() != QMetaType::fromType<QVariantList>()) {
        if (value.isValid())
            qCWarning(ORVDocumentWindowStateLog, "Saved window state skipped: it holds no list of windows");
        return;
    }
    const QVariantList windows = value.toList();
    if (windows.size() % 2 != 0)
        qCWarning(ORVDocumentWindowStateLog, "Saved window state: the last entry is no whole pair and is skipped");
    for (qsizetype index = 0; index + 1 < windows.size(); index += 2) {
        const QVariant identifierValue = windows.at(index);
        const QVariant recordValue = windows.at(index + 1);
        const QString identifier = identifierValue.metaType() == QMetaType::fromType<QString>() ? identifierValue.toString() : QString();
        if (identifier != ORVDocumentMainWindowIdentifier && identifier != ORVDocumentChildWindowIdentifier) {
            qCWarning(ORVDocumentWindowStateLog, "Saved window state: an entry of unknown window \"%s\" is skipped",
                      qPrintable(identifier));
            continue;
        }
        const QVariant record = recordValue.metaType() == QMetaType::fromType<QByteArray>()
            ? orv::PropertyList::fromData(recordValue.toByteArray())
            : QVariant();
        if (record.metaType() != QMetaType::fromType<QVariantMap>()) {
            qCWarning(ORVDocumentWindowStateLog, "Saved window state: the record of a %s does not read and is skipped",
                      qPrintable(identifier));
            continue;
        }
        // The main window is there already; each child window is made again around the content
        // its record names, which then takes the rest of its state from the record.
        ORVDocumentWindowController* controller = identifier == ORVDocumentMainWindowIdentifier
            ? ORVDocumentWindowStateMainWindow(m_document.windowControllers())
            : makeChildWindowController(record.toMap());
        if (!controller)
            continue;
        ORVMWindowState::restoreUIState(controller->window(), record.toMap(), controller);
        // Shown in the saved order, back to front.
        if (display)
            controller->showWindow();
    }
}

void ORVDocumentWindowState::restoreSavedDocumentUIState(bool display)
{
    const QUrl url = m_document.fileURL();
    if (url.isEmpty())
        return;
    orv::UserDefaults& defaults = m_document.environment().userDefaults();
    const QString key = documentUIStateKey(url);
    const QVariant saved = defaults.objectForKey(key);
    if (saved.metaType() != QMetaType::fromType<QVariantMap>()) {
        if (saved.isValid())
            qCWarning(ORVDocumentWindowStateLog, "Saved window state skipped: it is no dictionary");
        return;
    }
    // Out of the defaults while it is applied: a state that breaks the opening is not met again.
    defaults.removeObjectForKey(key);
    restoreDocumentUIState(saved.toMap(), display);
    defaults.setObject(saved, key);
}

void ORVDocumentWindowState::invalidateRestorableState()
{
    if (m_restorableStatePending || m_document.fileURL().isEmpty())
        return;
    m_restorableStatePending = true;
    // Dropped with the document, and this with it.
    QMetaObject::invokeMethod(
        &m_document,
        [this] {
            if (m_restorableStatePending)
                storeDocumentUIState();
        },
        Qt::QueuedConnection);
}
