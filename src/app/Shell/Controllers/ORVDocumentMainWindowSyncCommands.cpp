// The main window's cloud-sync commands. The settings command starts the sync status assistant
// for a document bound to a server document and the sync set-up otherwise; its item reads "Sync
// Settings..." with a "Last Sync" line under it for a bound document, "Sync Setup..." without one
// for the others.
#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVDocumentWindowAssistantSessions.h"
#include "Shell/Public/ORVAssistantSessionMakers.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

const QString ORVDocumentMainWindowSyncSetup = QStringLiteral("sync-setup-assistant");
const QString ORVDocumentMainWindowSyncStatus = QStringLiteral("sync-status-assistant");
const QString ORVDocumentMainWindowSyncDocuments = QStringLiteral("sync-documents-assistant");
// The tag of the "Last Sync" line below the sync item.
constexpr int ORVDocumentMainWindowLastSyncTag = 100;

// The one formatter of the "Last Sync" lines: short date and time, today and yesterday by name.
const ORVFDateFormatter& lastSyncDateFormatter()
{
    static const ORVFDateFormatter formatter = [] {
        ORVFDateFormatter made;
        made.setDateStyle(orv::DateFormatter::Style::Short);
        made.setTimeStyle(orv::DateFormatter::Style::Short);
        made.setDoesRelativeDateFormatting(true);
        return made;
    }();
    return formatter;
}

bool isLastSyncLine(const QAction* action)
{
    return action && action->property("tag").toInt() == ORVDocumentMainWindowLastSyncTag;
}

} // namespace

void ORVDocumentMainWindowController::addSyncCommands()
{
    addWindowAction(
        ORVShellActions::editSyncSettings, [this](QObject*) { editSyncSettings(); },
        [this](const ORVMValidationItem& item) {
            const ORVDocument* document = orvDocument();
            const bool bound = document && document->syncBindingState().bound;
            updateSyncItem(item.item);
            // The status assistant serves a bound document; the set-up would only be refused there.
            return bound ? canStartAssistant(ORVAssistantSessionMakers::syncStatus, ORVDocumentMainWindowSyncStatus)
                         : canStartAssistant(ORVAssistantSessionMakers::syncSetup, ORVDocumentMainWindowSyncSetup);
        });
    addWindowAction(
        ORVShellActions::showSyncDocuments, [this](QObject*) { showSyncDocuments(); },
        [this](const ORVMValidationItem&) {
            return canStartAssistant(ORVAssistantSessionMakers::syncDocumentsInDocument, ORVDocumentMainWindowSyncDocuments);
        });
}

QString ORVDocumentMainWindowController::lastSyncText(const std::optional<orv::Date>& lastSyncDate)
{
    return tr("Last Sync: %1").arg(lastSyncDate ? lastSyncDateFormatter().stringFromDate(*lastSyncDate) : tr("NONE"));
}

void ORVDocumentMainWindowController::updateSyncItem(QAction* item) const
{
    if (!item)
        return;
    const ORVDocument* document = orvDocument();
    const ORVDocument::SyncBindingState state = document ? document->syncBindingState() : ORVDocument::SyncBindingState();
    item->setText(state.bound ? tr("Sync Settings...") : tr("Sync Setup..."));
    for (QObject* owner : item->associatedObjects()) {
        auto* menu = qobject_cast<QMenu*>(owner);
        if (!menu)
            continue;
        const QList<QAction*> actions = menu->actions();
        const qsizetype at = actions.indexOf(item);
        QAction* below = at >= 0 ? actions.value(at + 1) : nullptr;
        // Only the line right below the item is kept, and only for a bound document.
        for (QAction* line : actions)
            if (isLastSyncLine(line) && (!state.bound || line != below)) {
                menu->removeAction(line);
                line->deleteLater();
            }
        if (!state.bound)
            continue;
        if (!isLastSyncLine(below)) {
            auto* line = new QAction(menu);
            line->setProperty("tag", ORVDocumentMainWindowLastSyncTag);
            line->setEnabled(false);
            menu->insertAction(below, line);
            below = line;
        }
        below->setText(lastSyncText(state.lastSyncDate));
    }
}

void ORVDocumentMainWindowController::editSyncSettings()
{
    namespace Sessions = ORVDocumentWindowAssistantSessions;
    ORVDocument* document = orvDocument();
    if (!Sessions::hasEngine(document))
        return;
    const bool bound = document->syncBindingState().bound;
    // The assistant works in a root context of the document's engine, committed on to the store
    // when the assistant ran to its end.
    const auto work = makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true);
    const QPointer<ORVDocumentMainWindowController> self(this);
    runAssistant({bound ? ORVAssistantSessionMakers::syncStatus : ORVAssistantSessionMakers::syncSetup,
                  bound ? ORVDocumentMainWindowSyncStatus : ORVDocumentMainWindowSyncSetup,
                  work,
                  Sessions::makeInputQueue(document),
                  {}},
                 [self, work](int endCode) {
                     if (endCode != 2 || !work)
                         return;
                     const orv::Error error = ORVDocumentAccess::commitOutsideDocument(work);
                     if (!error.isNull() && self)
                         self->presentCommitError(error);
                 });
}

void ORVDocumentMainWindowController::showSyncDocuments()
{
    namespace Sessions = ORVDocumentWindowAssistantSessions;
    if (!Sessions::hasEngine(orvDocument()))
        return;
    runAssistant({ORVAssistantSessionMakers::syncDocumentsInDocument,
                  ORVDocumentMainWindowSyncDocuments,
                  makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true),
                  Sessions::makeInputQueue(orvDocument()),
                  {}},
                 {});
}
