#include "ImportExport/Presenters/ORVFileImportOFXStatementImportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"

ORVFileImportOFXStatementImportOperation::ORVFileImportOFXStatementImportOperation(QList<ORVCAccountingImportAccountSpecRef> specs,
                                                                                   QString organizationName)
    : m_specs(std::move(specs)), m_organizationName(std::move(organizationName))
{
}

void ORVFileImportOFXStatementImportOperation::cancel()
{
    m_cancelRequested = true;
    ORVCAccountingCalculationOperation::cancel();
}

QVariant ORVFileImportOFXStatementImportOperation::performOperationWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    for (const ORVCAccountingImportAccountSpecRef& spec : m_specs) {
        if (m_cancelRequested || isCancelled())
            return QVariant();
        if (!spec)
            continue;
        auto importer = std::make_shared<ORVCAccountingOFXImporter>(context);
        importer->setAutoMatchTransfers(m_autoMatchTransfers);
        importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
        importer->setUseImportedBankCategories(m_useImportedBankCategories);
        importer->setUpdateMatchedTransactions(m_updateMatchedTransactions);
        importer->setImportSourceName(m_organizationName);
        orv::Error runError;
        if (!importer->importTransactionsForAccountSpec(spec, false, &runError)) {
            if (error)
                *error = runError;
            return QVariant();
        }
    }
    if (m_cancelRequested || isCancelled())
        return QVariant();
    if (!context->commitChanges(error))
        return QVariant();
    return true;
}
