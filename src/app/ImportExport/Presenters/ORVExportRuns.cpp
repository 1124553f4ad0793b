/*
 * Builds a QIF or TXF export operation from one request and, once it has run, turns its result
 * into a list of byte arrays. Both functions meet at ORVCAccountingOperation: the first hands the
 * run out as a plain orv::Operation, the second casts it back to reach its result and error.
 */
#include "ImportExport/Presenters/ORVExportRuns.h"

#include "ImportExport/Presenters/ORVQIFExportBuilderOperation.h"
#include "ImportExport/Presenters/ORVTXFExportBuilderOperation.h"

#include "Foundation/Progress/ORVFProgressItem.h"

#include <QCoreApplication>

std::shared_ptr<orv::Operation> orvMakeExportRun(ORVExportRunKind kind, const ORVExportRunRequest& request,
                                                 const std::shared_ptr<ORVCAccountingContext>& parentContext)
{
    std::shared_ptr<ORVCAccountingOperation> run;
    if (kind == ORVExportRunKind::QIF) {
        auto qif =
            std::make_shared<ORVQIFExportBuilderOperation>(request.accountIDs, request.categoryIDs, request.startDate, request.endDate);
        qif->setObscureSensitiveData(request.obscureSensitiveData);
        qif->setProgressItem(request.progressItem);
        run = qif;
    } else {
        auto txf =
            std::make_shared<ORVTXFExportBuilderOperation>(request.accountIDs, request.categoryIDs, request.startDate, request.endDate);
        txf->setProgressItem(request.progressItem);
        run = txf;
    }
    // A null parent sets nothing on the run.
    if (parentContext)
        run->setParentContext(parentContext);
    return run;
}

std::optional<QList<QByteArray>> orvExportRunDocuments(const std::shared_ptr<orv::Operation>& run, orv::Error* error)
{
    // A null run fails this cast too, and so gets the same write error as an operation of another
    // kind.
    const auto exportRun = std::dynamic_pointer_cast<ORVCAccountingOperation>(run);
    if (!exportRun) {
        orv::setError(error,
                      orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                       QCoreApplication::translate("Localizable", "The export could not be made.")));
        return std::nullopt;
    }
    // The error decides, not the result: nullopt means a failed run, while an empty list is a run
    // that built no document.
    orv::Error failure;
    const QVariant result = exportRun->operationResultError(&failure);
    if (!failure.isNull()) {
        orv::setError(error, failure);
        return std::nullopt;
    }
    QList<QByteArray> documents;
    for (const QVariant& document : result.toList())
        documents.append(document.toByteArray());
    return documents;
}
