#pragma once
// Imports the statements of an OFX file already parsed: one run of the OFX importer per import account, each
// spec bound to its destination (or describing the account to make), in one child context that is
// committed when every run succeeded. The first failure ends the work and nothing is committed.
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class ORVFProgressItem;

class ORVFileImportOFXStatementImportOperation : public ORVCAccountingCalculationOperation {
public:
    // The organization names the import's source (empty in a plain file import).
    ORVFileImportOFXStatementImportOperation(QList<ORVCAccountingImportAccountSpecRef> specs, QString organizationName);

    void cancel() override;

    const QList<ORVCAccountingImportAccountSpecRef>& accountSpecs() const { return m_specs; }
    // Shows "Updating Accounts..." through a child while the statements are imported.
    void setProgressItem(const std::shared_ptr<ORVFProgressItem>& item) { m_progressItem = item; }
    const std::shared_ptr<ORVFProgressItem>& progressItem() const { return m_progressItem; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }
    void setUpdateMatchedTransactions(bool on) { m_updateMatchedTransactions = on; }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    const QList<ORVCAccountingImportAccountSpecRef> m_specs;
    const QString m_organizationName;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    std::atomic<bool> m_cancelRequested = false;
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = false;
    bool m_useImportedBankCategories = false;
    bool m_updateMatchedTransactions = false;
};
