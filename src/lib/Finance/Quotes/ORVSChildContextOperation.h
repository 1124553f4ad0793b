#pragma once
// The base of the plain service operations of a document refresh (security prices, exchange
// rates): the input queue hands the operation its writable context (the parent context); the
// run works in a private child of it that it commits itself, shows a child of the document's
// progress item while it runs, and keeps its outcome for operationSucceeded.
//
// Completions of the services' tasks may run on other threads; every model access goes through
// the child context's performBlockAndWait, and the run never waits for a task inside one.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/Error.h"

#include <QMutex>

#include <memory>

class ORVCAccountingContext;
class ORVFProgressItem;

class ORV_FINANCE_EXPORT ORVSChildContextOperation : public ORVCAccountingOperation {
public:
    ~ORVSChildContextOperation() override;

    // The document's progress item; the run's own item is a child of it (none without it).
    const std::shared_ptr<ORVFProgressItem>& progress() const { return m_progress; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) { m_progress = progress; }
    // The run's own progress item while it runs (and after); null before the run or without a
    // parent item.
    std::shared_ptr<ORVFProgressItem> operationProgress() const;

    // The run succeeded; `error` receives its error (null on success and for a run that found
    // nothing to do).
    bool operationSucceeded(orv::Error* error = nullptr) const;

protected:
    explicit ORVSChildContextOperation(const QString& className);

    void main() override;
    // The message of the run's progress item while it is indeterminate.
    virtual QString progressMessage() const = 0;
    // The work, on the operation's thread, with the private child context. Outside any perform
    // block of it. The outcome is set with finish().
    virtual void runWithContext(const std::shared_ptr<ORVCAccountingContext>& context) = 0;
    // The outcome: success exactly when there is no error.
    void finish(const orv::Error& error);

private:
    std::shared_ptr<ORVFProgressItem> m_progress;
    mutable QMutex m_mutex; // the outcome and the run's progress item
    std::shared_ptr<ORVFProgressItem> m_operationProgress;
    orv::Error m_error;
    bool m_success = false;
};
