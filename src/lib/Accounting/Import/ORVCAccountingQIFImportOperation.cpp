/*
 * The importer is set up in two steps: the constructor gives it the fixed settings, and
 * performOperationWithAccountingContext copies the adjustable options from the members just before
 * importing. Cancelling and the result getters go to that same importer.
 */
#include "Accounting/Import/ORVCAccountingQIFImportOperation.h"

ORVCAccountingQIFImportOperation::ORVCAccountingQIFImportOperation(const ORVCQIFDocumentRef& document,
                                                                   const QList<ORVCAccountingImportAccountSpecRef>& accounts,
                                                                   const QString& watchlistSecuritiesCurrencyCode,
                                                                   const std::shared_ptr<ORVCAccountingContext>& accountingContext)
    : m_importer(std::make_shared<ORVCAccountingQIFImporter>()), m_qifDocument(document), m_accounts(accounts)
{
    if (accountingContext)
        setParentContext(accountingContext);
    // These four settings reach only the importer made here. One passed to setImporter later must
    // bring its own, since the run does not set them again.
    m_importer->setWatchlistSecuritiesCurrencyCode(watchlistSecuritiesCurrencyCode);
    m_importer->setCreateCategories(true);
    m_importer->setImportSecurityPrices(true);
    m_importer->setCreateUnusedSecurities(false);
}

void ORVCAccountingQIFImportOperation::cancel()
{
    ORVCAccountingCalculationOperation::cancel();
    // The base class decides first; the importer is told only if the operation then counts as
    // cancelled.
    if (isCancelled() && m_importer)
        m_importer->setCanceled(true);
}

QVariant ORVCAccountingQIFImportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                 orv::Error* error)
{
    // Options are read once, here. A setter called after this point changes the member but not the
    // running import.
    m_importer->setAutoMatchTransfers(m_autoMatchTransfers);
    m_importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
    m_importer->setUseImportedBankCategories(m_useImportedBankCategories);
    m_importer->setCreateUnusedCategories(m_createUnusedCategories);
    m_importer->setCreateUnusedTags(m_createUnusedTags);
    m_importer->setProgressItem(m_progressItem);
    // The importer fills in the error itself; the empty QVariant marks the failure.
    if (!m_importer->importQIFDocument(m_qifDocument, m_accounts, context, error))
        return QVariant();
    return true;
}

ORVCAccountingImportUnreadableTransactions ORVCAccountingQIFImportOperation::unreadableTransactions() const
{
    // Without an importer the answer is a default-constructed value, so callers need no check of
    // their own.
    return m_importer ? m_importer->unreadableTransactions() : ORVCAccountingImportUnreadableTransactions();
}

ORVCAccountingImportCounts ORVCAccountingQIFImportOperation::importCounts() const
{
    return m_importer ? m_importer->importCounts() : ORVCAccountingImportCounts();
}
