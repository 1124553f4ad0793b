// The main window's cloud-sync commands. No document is synced until the sync service lands, so
// the settings command starts the sync setup and its item reads "Sync Setup..." without a
// "Last Sync" line.
#include "Shell/Controllers/ORVDocumentMainWindowController.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Presenters/ORVDocumentWindowAssistantSessions.h"
#include "Shell/Public/ORVAssistantSessionMakers.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

const QString ORVDocumentMainWindowSyncSetup = QStringLiteral("sync-setup-assistant");
const QString ORVDocumentMainWindowSyncDocuments = QStringLiteral("sync-documents-assistant");
// The tag of the "Last Sync" line below the sync item.
constexpr int ORVDocumentMainWindowLastSyncTag = 100;

} // namespace

void ORVDocumentMainWindowController::addSyncCommands()
{
    addWindowAction(
        ORVShellActions::editSyncSettings, [this](QObject*) { editSyncSettings(); },
        [this](const ORVMValidationItem& item) {
            updateSyncItem(item.item);
            return canStartAssistant(ORVAssistantSessionMakers::syncSetup, ORVDocumentMainWindowSyncSetup);
        });
    addWindowAction(
        ORVShellActions::showSyncDocuments, [this](QObject*) { showSyncDocuments(); },
        [this](const ORVMValidationItem&) {
            return canStartAssistant(ORVAssistantSessionMakers::syncDocumentsInDocument, ORVDocumentMainWindowSyncDocuments);
        });
}

void ORVDocumentMainWindowController::updateSyncItem(QAction* item) const
{
    if (!item)
        return;
    item->setText(tr("Sync Setup..."));
    // An unsynced document has no "Last Sync" line.
    for (QObject* owner : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner))
            for (QAction* line : menu->actions())
                if (line->property("tag").toInt() == ORVDocumentMainWindowLastSyncTag) {
                    menu->removeAction(line);
                    line->deleteLater();
                }
}

void ORVDocumentMainWindowController::editSyncSettings()
{
    namespace Sessions = ORVDocumentWindowAssistantSessions;
    if (!Sessions::hasEngine(orvDocument()))
        return;
    // The setup works in a root context of the document's engine, committed on to the store when
    // the assistant ran to its end.
    const auto work = makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true);
    const QPointer<ORVDocumentMainWindowController> self(this);
    runAssistant({ORVAssistantSessionMakers::syncSetup, ORVDocumentMainWindowSyncSetup, work, Sessions::makeInputQueue(orvDocument()), {}},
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
