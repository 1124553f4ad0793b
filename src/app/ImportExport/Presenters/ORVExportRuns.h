#pragma once
// The background work of the export assistant: the QIF and TXF builds, made and read here so
// that the assistant's actions include no model header. A run is an operation for the step's
// group; once it finished, its documents (one per currency) or its error are read back here.

#include "platform/Date.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace orv {
class Operation;
}
class ORVCAccountingContext;
class ORVFProgressItem;

enum class ORVExportRunKind {
    QIF,
    TXF
};

struct ORVExportRunRequest {
    QStringList accountIDs;
    QStringList categoryIDs;
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    // QIF only: account names and numbers replaced by neutral ones.
    bool obscureSensitiveData = false;
    std::shared_ptr<ORVFProgressItem> progressItem;
};

// The run of the kind, reading through a child of `parentContext` when one is given (a plain
// queue gives none of its own).
std::shared_ptr<orv::Operation> orvMakeExportRun(ORVExportRunKind kind, const ORVExportRunRequest& request,
                                                 const std::shared_ptr<ORVCAccountingContext>& parentContext);
// The documents a finished run built, one per currency (none for a run of no account); none, with
// the run's error, when it failed or is no export run.
std::optional<QList<QByteArray>> orvExportRunDocuments(const std::shared_ptr<orv::Operation>& run, orv::Error* error);
