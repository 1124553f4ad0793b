#pragma once
// Runs a QIF import on the accounting operation queue, in a private child of the queue's
// context: the importer made here (categories created as transactions name them, prices
// imported, securities only looked up) over the parsed document and the specs the user paired.
// The result holds true on success; null with the importer's error otherwise. `cancel` reaches
// the importer, which ends the account being imported with the user-cancelled error.

#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingImportCounts.h"
#include "Accounting/Import/ORVCAccountingQIFImporter.h"
#include "Accounting/ORVAccountingExport.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingQIFImportOperation : public ORVCAccountingCalculationOperation {
public:
    // The context becomes the parent context when given (the queue supplies one otherwise).
    ORVCAccountingQIFImportOperation(const ORVCQIFDocumentRef& document, const QList<ORVCAccountingImportAccountSpecRef>& accounts,
                                     const QString& watchlistSecuritiesCurrencyCode,
                                     const std::shared_ptr<ORVCAccountingContext>& accountingContext);

    void cancel() override;

    const ORVCAccountingQIFImporterRef& importer() const { return m_importer; }
    void setImporter(const ORVCAccountingQIFImporterRef& importer) { m_importer = importer; }
    const ORVCQIFDocumentRef& qifDocument() const { return m_qifDocument; }
    void setQifDocument(const ORVCQIFDocumentRef& document) { m_qifDocument = document; }
    const QList<ORVCAccountingImportAccountSpecRef>& accounts() const { return m_accounts; }
    void setAccounts(const QList<ORVCAccountingImportAccountSpecRef>& accounts) { m_accounts = accounts; }
    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item) { m_progressItem = item; }
    bool createUnusedCategories() const { return m_createUnusedCategories; }
    void setCreateUnusedCategories(bool on) { m_createUnusedCategories = on; }
    bool createUnusedTags() const { return m_createUnusedTags; }
    void setCreateUnusedTags(bool on) { m_createUnusedTags = on; }
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    // After the run: the transactions left out because their amount or date does not read.
    ORVCAccountingImportUnreadableTransactions unreadableTransactions() const;
    // After the run: what it did with the transactions, account after account.
    ORVCAccountingImportCounts importCounts() const;
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    ORVCAccountingQIFImporterRef m_importer;
    ORVCQIFDocumentRef m_qifDocument;
    QList<ORVCAccountingImportAccountSpecRef> m_accounts;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    bool m_createUnusedCategories = false;
    bool m_createUnusedTags = false;
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = false;
    bool m_useImportedBankCategories = false;
};
