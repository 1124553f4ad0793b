/*
 * Runs a tabular import as an operation: it sets up an importer from the operation's settings and
 * runs it on one spec. Through the delegate method the importer can ask whether to stop, and gets
 * the operation's own cancelled state. The importer is local to the run, so its counts and
 * unreadable rows are copied into members.
 */
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImportOperation.h"

ORVCAccountingTabularDataTransactionImportOperation::ORVCAccountingTabularDataTransactionImportOperation(
    const QList<ORVCAccountingImportAccountSpecRef>& importAccountSpecs, const std::shared_ptr<ORVCAccountingContext>&)
    : m_importAccountSpecs(importAccountSpecs)
{
}

bool ORVCAccountingTabularDataTransactionImportOperation::shouldCancelTabularDataTransactionImporter(
    ORVCAccountingTabularDataTransactionImporter&)
{
    return isCancelled();
}

QVariant ORVCAccountingTabularDataTransactionImportOperation::performOperationWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    auto importer = std::make_shared<ORVCAccountingTabularDataTransactionImporter>();
    importer->setProgressItem(m_progressItem);
    // The importer holds its delegate weakly: share this operation's ownership while it runs.
    if (const std::shared_ptr<orv::Operation> self = weak_from_this().lock())
        importer->setDelegate(std::shared_ptr<ORVCAccountingTabularDataTransactionImporterDelegate>(self, this));
    importer->setAutoMatchTransfers(m_autoMatchTransfers);
    importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
    importer->setUseImportedBankCategories(m_useImportedBankCategories);
    // An empty list gives a null spec, which is still handed to the importer.
    const ORVCAccountingImportAccountSpecRef spec = m_importAccountSpecs.isEmpty() ? nullptr : m_importAccountSpecs.last();
    orv::Error importError;
    const bool imported = importer->importTabularDataTransactionsForImportAccountSpec(spec, context, &importError);
    // Copied before the outcome is looked at, so a failed run also replaces the values of the run
    // before.
    m_unreadableTransactions = importer->unreadableTransactions();
    m_importCounts = importer->importCounts();
    if (!imported && error)
        *error = importError;
    return imported;
}
