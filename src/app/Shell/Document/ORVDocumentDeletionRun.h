#pragma once
// The common frame of the document's deletions: what one run is (its context, its progress, the
// work on the context's queue) and the members' table of texts. Inside the shell only.
#include "MacOSSupport/Progress/ORVMProgress.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class ORVCAccountingContext;

// The kinds of object the document deletes with the common frame.
enum class ORVDeletionMember {
    Accounts,
    Categories,
    Budgets,
    Reports,
    Statements,
    Currencies,
    Securities,
    Tags,
    TransactionTemplates,
    SecurityPrices,
    SecurityPricesOnDates,
};

struct ORVDeletionRequest {
    ORVDeletionMember member = ORVDeletionMember::Accounts;
    // The items; for the price members the security's id alone (none when none was given).
    QStringList ids;
    QList<orv::Date> dates; // prices on dates
};

// The progress of one run: the overall progress (one unit per item) and the progress of the item
// in hand, which is cancelled with the overall progress.
class ORVDeletionProgress {
public:
    explicit ORVDeletionProgress(qint64 itemCount);
    const std::shared_ptr<ORVMProgress>& overall() const { return m_overall; }
    // A new item progress of `total` units (negative: indeterminate), cancelled already when the
    // overall progress is.
    std::shared_ptr<ORVMProgress> beginItem(qint64 total);
    // The item is done: one more overall unit.
    void finishItem();

private:
    struct State {
        std::mutex mutex;
        std::shared_ptr<ORVMProgress> item;
        qint64 finished = 0;
    };
    std::shared_ptr<ORVMProgress> m_overall;
    std::shared_ptr<State> m_state;
};

// What a run does: its title on the progress sheet, its work on the run context's queue (answers
// the error that ends the run, null to commit), and what follows a successful commit there.
struct ORVDeletionRunOutcome {
    orv::Error error;
    bool commit = true; // false: the run ends without saving (and without an error)
};

struct ORVDeletionRunSpec {
    std::shared_ptr<ORVCAccountingContext> context;
    QString progressTitle;
    qint64 total = 0;
    std::function<ORVDeletionRunOutcome(ORVCAccountingContext& context, ORVDeletionProgress& progress)> work;
    std::function<void()> afterCommit;
    // Whether the sheet offers Cancel: only runs that look at the cancellation do.
    bool cancellable = true;
};

// The user-facing texts of one confirmation.
struct ORVDeletionTexts {
    QString message;
    QString informative;
};

namespace ORVDocumentDeletionTexts {
// A text without a placeholder, through the localisation lookup.
QString localized(const char* english);
// "This operation cannot be undone." (with its full stop: the confirmations'; without: the
// progress sheets').
QString cannotBeUndone(bool fullStop);
// The confirmation of the member for the request, read on the context's queue.
ORVDeletionTexts confirmationTexts(ORVCAccountingContext& context, const ORVDeletionRequest& request);
QString progressTitle(ORVDeletionMember member);
} // namespace ORVDocumentDeletionTexts
