/*
 * Runs the OFX importer once per import account inside one accounting context and commits that
 * context only after the last run. A failed run, a failed commit or a cancel ends the work with an
 * invalid QVariant, so a valid result is the sign of success. While the loop runs, a scope guard
 * keeps a child current on the progress item, and leaving the function by whichever return takes
 * it away again.
 */
#include "ImportExport/Presenters/ORVFileImportOFXStatementImportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QCoreApplication>

namespace {

// While the statements are imported the caller's item shows a child saying so (the runs report
// no counts of their own, so it is indeterminate); the item shows its own state again afterwards.
class ORVFileImportOFXStatementProgress {
public:
    explicit ORVFileImportOFXStatementProgress(const std::shared_ptr<ORVFProgressItem>& item) : m_item(item)
    {
        // The item is optional; without one neither the constructor nor the destructor does
        // anything.
        if (!m_item)
            return;
        const ORVFProgressItemRef child = m_item->childProgressWithTotalCount(0);
        child->setMessage(QCoreApplication::translate("Localizable", "Updating Accounts..."));
        child->setIndeterminate(true);
        m_item->makeChildCurrent(child);
    }
    ~ORVFileImportOFXStatementProgress()
    {
        if (m_item)
            m_item->makeChildCurrent(nullptr);
    }
    // A copy's destructor would take the child away while the first object still wants it shown.
    ORVFileImportOFXStatementProgress(const ORVFileImportOFXStatementProgress&) = delete;
    ORVFileImportOFXStatementProgress& operator=(const ORVFileImportOFXStatementProgress&) = delete;

private:
    std::shared_ptr<ORVFProgressItem> m_item;
};

} // namespace

ORVFileImportOFXStatementImportOperation::ORVFileImportOFXStatementImportOperation(QList<ORVCAccountingImportAccountSpecRef> specs,
                                                                                   QString organizationName)
    : m_specs(std::move(specs)), m_organizationName(std::move(organizationName))
{
}

void ORVFileImportOFXStatementImportOperation::cancel()
{
    // This flag is looked at before each run and again before the commit.
    m_cancelRequested = true;
    ORVCAccountingCalculationOperation::cancel();
}

QVariant
ORVFileImportOFXStatementImportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                orv::Error* error)
{
    // The guard has to be a named local: a temporary would be destroyed at once and the message
    // would be gone before the first run.
    const ORVFileImportOFXStatementProgress progress(m_progressItem);
    for (const ORVCAccountingImportAccountSpecRef& spec : m_specs) {
        if (m_cancelRequested || isCancelled())
            return QVariant();
        if (!spec)
            continue;
        // A new importer for each spec keeps one run's state out of the next, while the shared
        // context gathers the changes of them all.
        auto importer = std::make_shared<ORVCAccountingOFXImporter>(context);
        importer->setAutoMatchTransfers(m_autoMatchTransfers);
        importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
        importer->setUseImportedBankCategories(m_useImportedBankCategories);
        importer->setUpdateMatchedTransactions(m_updateMatchedTransactions);
        importer->setImportSourceName(m_organizationName);
        // The caller may pass no error pointer, so the run writes to a local one first.
        orv::Error runError;
        if (!importer->importTransactionsForAccountSpec(spec, false, &runError)) {
            if (error)
                *error = runError;
            return QVariant();
        }
    }
    // A cancel during the last run comes too late for the check in the loop; this one still keeps
    // the commit from happening.
    if (m_cancelRequested || isCancelled())
        return QVariant();
    if (!context->commitChanges(error))
        return QVariant();
    return true;
}
