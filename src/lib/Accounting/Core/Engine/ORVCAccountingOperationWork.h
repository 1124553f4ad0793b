#pragma once
// The shared steps of the accounting and calculation operations: make the private child
// context of the parent, run the work on its queue, and turn a missing context or a thrown
// exception into the operation's error. Not part of the library's interface.

#include "platform/Error.h"

#include <QVariant>

#include <functional>
#include <memory>

class ORVCAccountingContext;

struct ORVCAccountingOperationWorkOutcome {
    bool ran = false;
    QVariant result;
    orv::Error error; // null: none handed out
};

using ORVCAccountingOperationWorkFunction =
    std::function<QVariant(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)>;

// Runs `work` in a new private child of `parent` and waits for it. `operationName` names the
// operation in the log lines.
ORVCAccountingOperationWorkOutcome ORVCRunAccountingOperationWork(const std::shared_ptr<ORVCAccountingContext>& parent,
                                                                  const QString& operationName,
                                                                  const ORVCAccountingOperationWorkFunction& work);
