/*
 * Runs each spec's in-memory OFX statement through an importer of its own and commits after each
 * one, so a statement that fails does not undo the accounts before it. The operation's stored
 * result is the id list that resultingAccountIDs() later unpacks.
 */
#include "Finance/OFX/ORVSOFXFileImportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "Foundation/Progress/ORVFProgressItem.h"

ORVSOFXFileImportOperation::ORVSOFXFileImportOperation(const QList<SpecRef>& accountSpecs)
    : ORVCAccountingOperation(QStringLiteral("ORVSOFXFileImportOperation")), m_accountSpecs(accountSpecs)
{
}

ORVSOFXFileImportOperation::~ORVSOFXFileImportOperation() = default;

std::optional<QStringList> ORVSOFXFileImportOperation::resultingAccountIDs(orv::Error* error) const
{
    const QVariant result = operationResultError(error);
    if (!result.isValid())
        return std::nullopt;
    return result.toStringList();
}

QVariant ORVSOFXFileImportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                           orv::Error* error)
{
    if (m_accountSpecs.isEmpty())
        return {};
    QStringList results;
    orv::Error held;
    for (const SpecRef& spec : m_accountSpecs) {
        const ORVCOFXStatementRef statement = spec ? ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData()) : nullptr;
        // A null spec, or one whose import data holds no statement, ends up as kind None here and
        // is skipped without an error, like any kind other than bank, credit card or investment.
        const qint32 kind = statement ? statement->accountKind() : ORVCOFXAccountKindNone;
        if (kind != ORVCOFXAccountKindBank && kind != ORVCOFXAccountKindCreditCard && kind != ORVCOFXAccountKindInvestment)
            continue;
        auto importer = std::make_shared<ORVCAccountingOFXImporter>(context);
        importer->setAutoMatchTransfers(m_autoMatchTransfers);
        importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
        importer->setUseImportedBankCategories(m_useImportedBankCategories);
        importer->setUpdateMatchedTransactions(m_updateMatchedTransactions);
        // Asked before the import runs, while a missing account still shows that the statement is
        // for a new one; an account already in the document keeps its balance unadjusted.
        const bool adjustBalance = spec->accountID().isEmpty() || !context->primaryAccountForId(spec->accountID());
        orv::Error importError;
        if (!importer->importTransactionsForAccountSpec(spec, adjustBalance, &importError)) {
            context->discardChanges();
        } else if (!context->commitChanges(&held)) {
            break;
        } else {
            results.append(spec->accountID());
        }
        if (isCancelled())
            break;
    }
    // Only a failed commit fills the held error. The ids gathered before it are still returned
    // below, whereas a cancelled run returns no list although its earlier commits stay.
    orv::setError(error, held);
    if (isCancelled())
        return {};
    return results;
}
