// The registration table of the record-type handlers: every handler operation under the name its
// template forms with the type. A type's invocator finds its operations here once per run.

#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"

namespace H = ORVCAccountingSyncHandler;
using Adaptor = ORVCAccountingSyncDataSourceAdaptor;

const H::Table& ORVCAccountingSyncDataSourceAdaptor::handlerTable() const
{
    static const H::Table table = {
        // "Currency"
        {H::isMappedName(QStringLiteral("Currency")), H::IsMapped(&Adaptor::isSyncCurrencyEntityMapped)},
        {H::fetchAddedName(QStringLiteral("Currency")), H::FetchIDs(&Adaptor::fetchSyncCurrencyEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Currency")), H::FetchIDs(&Adaptor::fetchSyncCurrencyEntityIDsModifiedAfterDate)},
        {H::fetchMappedRecordsName(QStringLiteral("Currency")), H::FetchMappedRecords(&Adaptor::fetchSyncCurrencyEntitiesWithMappedIDs)},
        {H::updateMappedName(QStringLiteral("Currency")), H::UpdateMapped(&Adaptor::updateModelWithSyncCurrencyEntities)},
        {H::deleteName(QStringLiteral("Currency")), H::Delete(&Adaptor::deleteModelForSyncCurrencyEntityIDs)},
        // "ExchangeRate"
        {H::fetchAddedName(QStringLiteral("ExchangeRate")), H::FetchIDs(&Adaptor::fetchSyncExchangeRateEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("ExchangeRate")), H::FetchIDs(&Adaptor::fetchSyncExchangeRateEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("ExchangeRate")), H::FetchRecords(&Adaptor::fetchSyncExchangeRateEntitiesWithIDs)},
        {H::updateName(QStringLiteral("ExchangeRate")), H::Update(&Adaptor::updateModelWithSyncExchangeRateEntities)},
        {H::deleteName(QStringLiteral("ExchangeRate")), H::Delete(&Adaptor::deleteModelForSyncExchangeRateEntityIDs)},
        // "Security"
        {H::isMappedName(QStringLiteral("Security")), H::IsMapped(&Adaptor::isSyncSecurityEntityMapped)},
        {H::fetchAddedName(QStringLiteral("Security")), H::FetchIDs(&Adaptor::fetchSyncSecurityEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Security")), H::FetchIDs(&Adaptor::fetchSyncSecurityEntityIDsModifiedAfterDate)},
        {H::fetchMappedRecordsName(QStringLiteral("Security")), H::FetchMappedRecords(&Adaptor::fetchSyncSecurityEntitiesWithMappedIDs)},
        {H::updateMappedName(QStringLiteral("Security")), H::UpdateMapped(&Adaptor::updateModelWithSyncSecurityEntities)},
        {H::deleteName(QStringLiteral("Security")), H::Delete(&Adaptor::deleteModelForSyncSecurityEntityIDs)},
        // "TransactionTypeV2"
        {H::isMappedName(QStringLiteral("TransactionTypeV2")), H::IsMapped(&Adaptor::isSyncTransactionTypeV2EntityMapped)},
        {H::fetchAddedName(QStringLiteral("TransactionTypeV2")), H::FetchIDs(&Adaptor::fetchSyncTransactionTypeV2EntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("TransactionTypeV2")),
         H::FetchIDs(&Adaptor::fetchSyncTransactionTypeV2EntityIDsModifiedAfterDate)},
        {H::fetchMappedRecordsName(QStringLiteral("TransactionTypeV2")),
         H::FetchMappedRecords(&Adaptor::fetchSyncTransactionTypeV2EntitiesWithMappedIDs)},
        {H::updateMappedName(QStringLiteral("TransactionTypeV2")), H::UpdateMapped(&Adaptor::updateModelWithSyncTransactionTypeV2Entities)},
        {H::deleteName(QStringLiteral("TransactionTypeV2")), H::Delete(&Adaptor::deleteModelForSyncTransactionTypeV2EntityIDs)},
        // "Tag"
        {H::isMappedName(QStringLiteral("Tag")), H::IsMapped(&Adaptor::isSyncTagEntityMapped)},
        {H::fetchAddedName(QStringLiteral("Tag")), H::FetchIDs(&Adaptor::fetchSyncTagEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Tag")), H::FetchIDs(&Adaptor::fetchSyncTagEntityIDsModifiedAfterDate)},
        {H::fetchMappedRecordsName(QStringLiteral("Tag")), H::FetchMappedRecords(&Adaptor::fetchSyncTagEntitiesWithMappedIDs)},
        {H::updateMappedName(QStringLiteral("Tag")), H::UpdateMapped(&Adaptor::updateModelWithSyncTagEntities)},
        {H::deleteName(QStringLiteral("Tag")), H::Delete(&Adaptor::deleteModelForSyncTagEntityIDs)},
        // "Statement"
        {H::fetchAddedName(QStringLiteral("Statement")), H::FetchIDs(&Adaptor::fetchSyncStatementEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Statement")), H::FetchIDs(&Adaptor::fetchSyncStatementEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("Statement")), H::FetchRecords(&Adaptor::fetchSyncStatementEntitiesWithIDs)},
        {H::updateName(QStringLiteral("Statement")), H::Update(&Adaptor::updateModelWithSyncStatementEntities)},
        {H::deleteName(QStringLiteral("Statement")), H::Delete(&Adaptor::deleteModelForSyncStatementEntityIDs)},
        // "Group"
        {H::fetchAddedName(QStringLiteral("Group")), H::FetchIDs(&Adaptor::fetchSyncGroupEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Group")), H::FetchIDs(&Adaptor::fetchSyncGroupEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("Group")), H::FetchRecords(&Adaptor::fetchSyncGroupEntitiesWithIDs)},
        {H::updateName(QStringLiteral("Group")), H::Update(&Adaptor::updateModelWithSyncGroupEntities)},
        {H::deleteName(QStringLiteral("Group")), H::Delete(&Adaptor::deleteModelForSyncGroupEntityIDs)},
        // "Account"
        {H::fetchAddedName(QStringLiteral("Account")), H::FetchIDs(&Adaptor::fetchSyncAccountEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Account")), H::FetchIDs(&Adaptor::fetchSyncAccountEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("Account")), H::FetchRecords(&Adaptor::fetchSyncAccountEntitiesWithIDs)},
        {H::updateName(QStringLiteral("Account")), H::Update(&Adaptor::updateModelWithSyncAccountEntities)},
        {H::deleteName(QStringLiteral("Account")), H::Delete(&Adaptor::deleteModelForSyncAccountEntityIDs)},
        // "Transaction"
        {H::fetchAddedName(QStringLiteral("Transaction")), H::FetchIDs(&Adaptor::fetchSyncTransactionEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Transaction")), H::FetchIDs(&Adaptor::fetchSyncTransactionEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("Transaction")), H::FetchRecords(&Adaptor::fetchSyncTransactionEntitiesWithIDs)},
        {H::updateName(QStringLiteral("Transaction")), H::Update(&Adaptor::updateModelWithSyncTransactionEntities)},
        {H::needsReprocessName(QStringLiteral("Transaction")), H::NeedsReprocess(&Adaptor::needsToReprocessTransactionEntitiesFromVersion)},
        {H::reprocessName(QStringLiteral("Transaction")), H::Reprocess(&Adaptor::reprocessModelWithSyncTransactionEntities)},
        {H::deleteName(QStringLiteral("Transaction")), H::Delete(&Adaptor::deleteModelForSyncTransactionEntityIDs)},
        // "ReportV2"
        {H::fetchAddedName(QStringLiteral("ReportV2")), H::FetchIDs(&Adaptor::fetchSyncReportV2EntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("ReportV2")), H::FetchIDs(&Adaptor::fetchSyncReportV2EntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("ReportV2")), H::FetchRecords(&Adaptor::fetchSyncReportV2EntitiesWithIDs)},
        {H::updateName(QStringLiteral("ReportV2")), H::Update(&Adaptor::updateModelWithSyncReportV2Entities)},
        {H::deleteName(QStringLiteral("ReportV2")), H::Delete(&Adaptor::deleteModelForSyncReportV2EntityIDs)},
        // "TransactionTemplate"
        {H::fetchAddedName(QStringLiteral("TransactionTemplate")),
         H::FetchIDs(&Adaptor::fetchSyncTransactionTemplateEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("TransactionTemplate")),
         H::FetchIDs(&Adaptor::fetchSyncTransactionTemplateEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("TransactionTemplate")),
         H::FetchRecords(&Adaptor::fetchSyncTransactionTemplateEntitiesWithIDs)},
        {H::updateName(QStringLiteral("TransactionTemplate")), H::Update(&Adaptor::updateModelWithSyncTransactionTemplateEntities)},
        {H::deleteName(QStringLiteral("TransactionTemplate")), H::Delete(&Adaptor::deleteModelForSyncTransactionTemplateEntityIDs)},
        // "RecurringTransaction"
        {H::fetchAddedName(QStringLiteral("RecurringTransaction")),
         H::FetchIDs(&Adaptor::fetchSyncRecurringTransactionEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("RecurringTransaction")),
         H::FetchIDs(&Adaptor::fetchSyncRecurringTransactionEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("RecurringTransaction")),
         H::FetchRecords(&Adaptor::fetchSyncRecurringTransactionEntitiesWithIDs)},
        {H::updateName(QStringLiteral("RecurringTransaction")), H::Update(&Adaptor::updateModelWithSyncRecurringTransactionEntities)},
        {H::deleteName(QStringLiteral("RecurringTransaction")), H::Delete(&Adaptor::deleteModelForSyncRecurringTransactionEntityIDs)},
        // "TransactionTemplateImportMatchExclusionList"
        {H::fetchAddedName(QStringLiteral("TransactionTemplateImportMatchExclusionList")),
         H::FetchIDs(&Adaptor::fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("TransactionTemplateImportMatchExclusionList")),
         H::FetchIDs(&Adaptor::fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("TransactionTemplateImportMatchExclusionList")),
         H::FetchRecords(&Adaptor::fetchSyncTransactionTemplateImportMatchExclusionListEntitiesWithIDs)},
        {H::updateName(QStringLiteral("TransactionTemplateImportMatchExclusionList")),
         H::Update(&Adaptor::updateModelWithSyncTransactionTemplateImportMatchExclusionListEntities)},
        {H::deleteName(QStringLiteral("TransactionTemplateImportMatchExclusionList")),
         H::Delete(&Adaptor::deleteModelForSyncTransactionTemplateImportMatchExclusionListEntityIDs)},
        // "LoanInfo"
        {H::isMappedName(QStringLiteral("LoanInfo")), H::IsMapped(&Adaptor::isSyncLoanInfoEntityMapped)},
        {H::fetchAddedName(QStringLiteral("LoanInfo")), H::FetchIDs(&Adaptor::fetchSyncLoanInfoEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("LoanInfo")), H::FetchIDs(&Adaptor::fetchSyncLoanInfoEntityIDsModifiedAfterDate)},
        {H::fetchMappedRecordsName(QStringLiteral("LoanInfo")), H::FetchMappedRecords(&Adaptor::fetchSyncLoanInfoEntitiesWithMappedIDs)},
        {H::updateMappedName(QStringLiteral("LoanInfo")), H::UpdateMapped(&Adaptor::updateModelWithSyncLoanInfoEntities)},
        {H::deleteName(QStringLiteral("LoanInfo")), H::Delete(&Adaptor::deleteModelForSyncLoanInfoEntityIDs)},
        // "AccountConnectionInfo"
        {H::fetchAddedName(QStringLiteral("AccountConnectionInfo")),
         H::FetchIDs(&Adaptor::fetchSyncAccountConnectionInfoEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("AccountConnectionInfo")),
         H::FetchIDs(&Adaptor::fetchSyncAccountConnectionInfoEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("AccountConnectionInfo")),
         H::FetchRecords(&Adaptor::fetchSyncAccountConnectionInfoEntitiesWithIDs)},
        {H::updateName(QStringLiteral("AccountConnectionInfo")), H::Update(&Adaptor::updateModelWithSyncAccountConnectionInfoEntities)},
        {H::deleteName(QStringLiteral("AccountConnectionInfo")), H::Delete(&Adaptor::deleteModelForSyncAccountConnectionInfoEntityIDs)},
        // "Budget"
        {H::fetchAddedName(QStringLiteral("Budget")), H::FetchIDs(&Adaptor::fetchSyncBudgetEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("Budget")), H::FetchIDs(&Adaptor::fetchSyncBudgetEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("Budget")), H::FetchRecords(&Adaptor::fetchSyncBudgetEntitiesWithIDs)},
        {H::updateName(QStringLiteral("Budget")), H::Update(&Adaptor::updateModelWithSyncBudgetEntities)},
        {H::deleteName(QStringLiteral("Budget")), H::Delete(&Adaptor::deleteModelForSyncBudgetEntityIDs)},
        // "BudgetItem"
        {H::fetchAddedName(QStringLiteral("BudgetItem")), H::FetchIDs(&Adaptor::fetchSyncBudgetItemEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("BudgetItem")), H::FetchIDs(&Adaptor::fetchSyncBudgetItemEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("BudgetItem")), H::FetchRecords(&Adaptor::fetchSyncBudgetItemEntitiesWithIDs)},
        {H::updateName(QStringLiteral("BudgetItem")), H::Update(&Adaptor::updateModelWithSyncBudgetItemEntities)},
        {H::deleteName(QStringLiteral("BudgetItem")), H::Delete(&Adaptor::deleteModelForSyncBudgetItemEntityIDs)},
        // "BudgetCashFlowCategory"
        {H::fetchAddedName(QStringLiteral("BudgetCashFlowCategory")),
         H::FetchIDs(&Adaptor::fetchSyncBudgetCashFlowCategoryEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("BudgetCashFlowCategory")),
         H::FetchIDs(&Adaptor::fetchSyncBudgetCashFlowCategoryEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("BudgetCashFlowCategory")),
         H::FetchRecords(&Adaptor::fetchSyncBudgetCashFlowCategoryEntitiesWithIDs)},
        {H::updateName(QStringLiteral("BudgetCashFlowCategory")), H::Update(&Adaptor::updateModelWithSyncBudgetCashFlowCategoryEntities)},
        {H::deleteName(QStringLiteral("BudgetCashFlowCategory")), H::Delete(&Adaptor::deleteModelForSyncBudgetCashFlowCategoryEntityIDs)},
        // "BudgetCashFlowTransaction"
        {H::fetchAddedName(QStringLiteral("BudgetCashFlowTransaction")),
         H::FetchIDs(&Adaptor::fetchSyncBudgetCashFlowTransactionEntityIDsAddedAfterDate)},
        {H::fetchModifiedName(QStringLiteral("BudgetCashFlowTransaction")),
         H::FetchIDs(&Adaptor::fetchSyncBudgetCashFlowTransactionEntityIDsModifiedAfterDate)},
        {H::fetchRecordsName(QStringLiteral("BudgetCashFlowTransaction")),
         H::FetchRecords(&Adaptor::fetchSyncBudgetCashFlowTransactionEntitiesWithIDs)},
        {H::updateName(QStringLiteral("BudgetCashFlowTransaction")),
         H::Update(&Adaptor::updateModelWithSyncBudgetCashFlowTransactionEntities)},
        {H::deleteName(QStringLiteral("BudgetCashFlowTransaction")),
         H::Delete(&Adaptor::deleteModelForSyncBudgetCashFlowTransactionEntityIDs)},
    };
    return table;
}
