#pragma once
// Runs a tabular import on the accounting operation queue, in a private child of the queue's
// context: the last of its specs is imported (the assistant hands one), with the operation as
// the importer's cancel delegate. The result holds true or false; on failure the error is the
// importer's (the user-cancelled error after a cancel).

#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingImportCounts.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImporter.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>

class ORV_ACCOUNTING_EXPORT ORVCAccountingTabularDataTransactionImportOperation
    : public ORVCAccountingCalculationOperation,
      public ORVCAccountingTabularDataTransactionImporterDelegate {
public:
    // The context is not kept: the queue the operation is added to gives the parent context.
    ORVCAccountingTabularDataTransactionImportOperation(const QList<ORVCAccountingImportAccountSpecRef>& importAccountSpecs,
                                                        const std::shared_ptr<ORVCAccountingContext>& accountingContext);

    const QList<ORVCAccountingImportAccountSpecRef>& importAccountSpecs() const { return m_importAccountSpecs; }
    void setImportAccountSpecs(const QList<ORVCAccountingImportAccountSpecRef>& specs) { m_importAccountSpecs = specs; }
    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item) { m_progressItem = item; }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    // After the run: the rows left out because their amount or date does not read.
    const ORVCAccountingImportUnreadableTransactions& unreadableTransactions() const { return m_unreadableTransactions; }
    // After the run: what it did with the transactions (added, matched, skipped).
    const ORVCAccountingImportCounts& importCounts() const { return m_importCounts; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }

    bool shouldCancelTabularDataTransactionImporter(ORVCAccountingTabularDataTransactionImporter& importer) override;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    QList<ORVCAccountingImportAccountSpecRef> m_importAccountSpecs;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = true;
    bool m_useImportedBankCategories = true;
    ORVCAccountingImportUnreadableTransactions m_unreadableTransactions;
    ORVCAccountingImportCounts m_importCounts;
};
