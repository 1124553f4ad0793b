#pragma once
// Imports OFX statements read beforehand from a file into a document, one account spec after
// the other, each with its own OFX importer (which holds the account's running balances while it
// writes) and its own commit. A statement that fails to import has its changes discarded and
// its account left out of the result; a failed commit ends the run with its error and the ids
// committed before it. No catalogue, no organisation.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Finance/ORVFinanceExport.h"

#include <QStringList>

#include <memory>
#include <optional>

class ORVFProgressItem;

class ORV_FINANCE_TESTS_EXPORT ORVSOFXFileImportOperation : public ORVCAccountingOperation {
public:
    using SpecRef = ORVCAccountingImportAccountSpecRef;

    explicit ORVSOFXFileImportOperation(const QList<SpecRef>& accountSpecs);
    ~ORVSOFXFileImportOperation() override;

    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }
    bool updateMatchedTransactions() const { return m_updateMatchedTransactions; }
    void setUpdateMatchedTransactions(bool on) { m_updateMatchedTransactions = on; }
    const QList<SpecRef>& accountSpecs() const { return m_accountSpecs; }
    // Carried for callers; the run does not read them.
    const std::shared_ptr<ORVFProgressItem>& progress() const { return m_progress; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) { m_progress = progress; }
    bool shouldCreateNewAccount() const { return m_shouldCreateNewAccount; }
    void setShouldCreateNewAccount(bool create) { m_shouldCreateNewAccount = create; }

    // The unique ids of the accounts imported into (also after a failed commit, with its error);
    // none for no specs or a cancelled run.
    std::optional<QStringList> resultingAccountIDs(orv::Error* error = nullptr) const;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = true;
    bool m_useImportedBankCategories = true;
    bool m_updateMatchedTransactions = false;
    bool m_shouldCreateNewAccount = true;
    QList<SpecRef> m_accountSpecs;
    std::shared_ptr<ORVFProgressItem> m_progress;
};
