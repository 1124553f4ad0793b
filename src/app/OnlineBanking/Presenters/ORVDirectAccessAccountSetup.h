#pragma once
// Connecting accounts through direct access, as the setup assistant's actions need it without
// seeing the model: the item added at the content service for the user's login at the chosen site
// (or the debug site), the accounts it found folded into import accounts of the session's context,
// the import of the accounts the user ticked, the removal of the items the assistant added that
// never reached the document, and the walk through the catalogue's sign-in screens.
//
// Every operation reads the service's address and version from the user defaults when its action
// starts. The service-account token is answered from what the action took of the session on the
// main thread (ORVDirectAccessStepTokenAnswer); the operations hold their delegates weakly, so the
// caller keeps `asker` until the operation's completion begins.
#include "platform/Error.h"

#include <QLoggingCategory>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVMAssistantSession;
class ORVMAssistantWindowController;
class ORVSDirectAccessOperation;
class ORVSDirectAccessOperationDelegate;
class QWidget;
namespace orv {
class Operation;
class UserDefaults;
} // namespace orv

Q_DECLARE_LOGGING_CATEGORY(orvDirectAccessSetupLog)

namespace ORVDirectAccessAccountSetup {

// The content service the action's operations talk to.
struct ServiceLocation {
    QUrl url;
    QString version;
};
ServiceLocation serviceLocation(const orv::UserDefaults& defaults);

// "ORVBankServicesPreserveItems": items whose first refresh failed are kept, and the items an
// assistant added are never removed afterwards.
bool preservesItems(const orv::UserDefaults& defaults);
// Whether the add for the session's chosen sources keeps an invalid item: yes when at least one
// source is chosen and every one is in beta, else the user default.
bool preservesInvalidItemForSelectedSources(const ORVMAssistantSession& session, const orv::UserDefaults& defaults);

// An add of items at the service, ready to start on the session's queue.
struct Add {
    std::shared_ptr<orv::Operation> operation;
    // The login coordinator and the answers the operation asks; keep until the completion begins.
    std::shared_ptr<void> asker;
    ServiceLocation location;
    // What the action took of the session for the service-account token (the clean-up's removal
    // is answered from it too).
    std::shared_ptr<ORVSDirectAccessOperationDelegate> tokenAnswer;
};
// The session's "siteData" with the types of its "selectedSources"; the bank's screens open over
// `window` (the window the assistant is attached to), the login coordinator made over the
// session's authentication controller. With `assistant` (the session's assistant window) the bank's
// screens are a login assistant pushed into it.
Add makeAddForSelectedSources(const ORVMAssistantSession& session, const orv::UserDefaults& defaults, QWidget* window,
                              ORVMAssistantWindowController* assistant);
// The session's "debugSelectedSiteID" with every direct-access source of the site; the coordinator
// over the document's authentication controller and window, allowed to ask for the Tallora ID.
Add makeAddForDebugSite(const ORVMAssistantSession& session, const orv::UserDefaults& defaults, ORVMAssistantWindowController* assistant);

// A finished add folded into the session: the import accounts of every item whose first refresh
// succeeded, made in the session's accounting context and stored under `specsKey`
// ("importAccountSpecs" or "debugAccountSpecs") when there is at least one.
struct AddOutcome {
    bool found = false;
    // The items the add created (the clean-up's candidates); empty when nothing was found.
    QSet<qint64> createdItems;
    // When nothing was found: the last failing item's error, the operation's, or "No accounts
    // were found at this site with the credentials provided.".
    orv::Error error;
};
AddOutcome finishAdd(const std::shared_ptr<orv::Operation>& add, ORVMAssistantSession& session, const QString& specsKey);

// Unless the user default preserves items: when the session ends, however it ends, the created
// items that no import connected are removed at the service, with the service's never-refreshed
// items (remove-orphans). The lookup runs on the session's input queue behind the import, in that
// queue's context, where the import's connections are written; then the removal is queued there.
// Answers whether a termination block was added.
bool addCleanUp(ORVMAssistantSession& session, const QSet<qint64>& createdItems, const Add& add, const orv::UserDefaults& defaults);

// The import of the session's "selectedImportAccountSpecs" (none: nothing to import), creating
// accounts where needed, with the four switches of the defaults, working in the session's input
// queue's context. `tokenAnswer` receives what answers its token questions (keep it until the
// completion begins).
std::shared_ptr<orv::Operation> makeImport(const ORVMAssistantSession& session, const orv::UserDefaults& defaults,
                                           std::shared_ptr<void>* tokenAnswer);
// The ids imported into in commit order, or none with the import's error; ticked accounts of which
// none arrived (the service's items could not be fetched) are such an error too.
std::optional<QStringList> importedAccountIds(const std::shared_ptr<orv::Operation>& import, orv::Error* error);

// The walk through every direct-access site's sign-in screen, shown through a coordinator over
// the document's authentication controller and window.
struct LoginTest {
    std::shared_ptr<orv::Operation> operation;
    std::shared_ptr<void> coordinator;
};
LoginTest makeLoginTest(const ORVMAssistantSession& session);

// Prepares every direct-access operation made here before it is handed out (tests step the
// operations' pauses and clock); empty: nothing.
using OperationPreparer = std::function<void(ORVSDirectAccessOperation&)>;
void setOperationPreparer(OperationPreparer preparer);

} // namespace ORVDirectAccessAccountSetup
