#pragma once
// Why an accounting or calculation operation has no result of its work: it had no context to
// run in, or its work threw.

#include <QString>

inline const QString ORVCAccountingOperationErrorDomain = QStringLiteral("ORVCAccountingOperationErrorDomain");

enum ORVCAccountingOperationErrorCode : qint64 {
    // No parent context, or the data store made no child context (the underlying error says why).
    ORVCAccountingOperationNoContextError = 1,
    // The work threw an exception; the description holds its message.
    ORVCAccountingOperationExceptionError = 2,
};
