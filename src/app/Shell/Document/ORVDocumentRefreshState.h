#pragma once
// What the document keeps for its refresh (shared by the document's files; no other file includes it).
#include "Shell/Document/ORVDocumentRefreshOperations.h"

#include "Finance/Credentials/ORVSOFXCredentialProvider.h"
#include "platform/Date.h"

#include <QPointer>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class ORVApplicationTimers;
class ORVDocument;

struct ORVDocumentRefreshState {
    std::shared_ptr<ORVDocumentRefreshOperationFactory> factory = std::make_shared<ORVDocumentRefreshOperationFactory>();
    // The timers a test set; none: the application delegate's.
    QPointer<ORVApplicationTimers> timers;
    bool timersSet = false;
    // The timers the handlers hang on now (they are taken down from these).
    QPointer<ORVApplicationTimers> registeredTimers;

    // Main thread: the running refresh. Each refresh has its own number, so that the end of one a
    // restart cancelled never ends the one running now.
    bool refreshInProgress = false;
    quint64 generation = 0;
    // Every piece of refresh work queued so far: a refresh that queued none had nothing to update.
    std::atomic<quint64> workQueued{0};

    // Read from any thread.
    mutable std::mutex mutex;
    std::shared_ptr<ORVDocumentServerRefreshWork> refreshOperation;
    std::optional<orv::Date> lastDocumentRefreshDate;
};
