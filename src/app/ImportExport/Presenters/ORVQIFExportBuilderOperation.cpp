/*
 * Turns the chosen accounts into QIF documents, one per currency, by giving
 * orvExportDocumentPerCurrency a callback that makes a new builder and a new writer for the
 * accounts it is handed. The builder fills the writer, and the writer's memory data becomes that
 * currency's document. Categories and securities are fetched once beforehand and shared by all the
 * documents.
 */
#include "ImportExport/Presenters/ORVQIFExportBuilderOperation.h"

#include "ImportExport/Presenters/ORVExportAccountGroups.h"
#include "ImportExport/Presenters/ORVQIFExportBuilder.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Foundation/Export/ORVFQIFDataWriter.h"

// Only ids are kept here; the objects are looked up from the context given to
// performOperationWithAccountingContext.
ORVQIFExportBuilderOperation::ORVQIFExportBuilderOperation(QStringList accountIDs, QStringList categoryIDs,
                                                           std::optional<orv::Date> startDate, std::optional<orv::Date> endDate)
    : ORVExportDocumentsOperation(QStringLiteral("ORVQIFExportBuilderOperation"), std::move(accountIDs), std::move(categoryIDs), startDate,
                                  endDate)
{
}

QList<std::shared_ptr<ORVCAccountingAccountBase>>
ORVQIFExportBuilderOperation::accountsForCurrency(ORVCAccountingContext& context,
                                                  const std::shared_ptr<ORVCAccountingCurrency>& currency) const
{
    return orvExportAccountsForCurrency(context, m_accountIDs, currency);
}

QVariant ORVQIFExportBuilderOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                             orv::Error* error)
{
    const auto categories = context->accountBasesForIDs(m_categoryIDs);
    const auto securities = orderedAllSecurities(*context);
    return orvExportDocumentPerCurrency(
        *context, m_accountIDs,
        [&](const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, QByteArray& document, orv::Error& documentError) {
            // A new builder for each call also starts a new map of neutral names, so these are
            // kept unique within one document, not across currencies.
            ORVQIFExportBuilder builder(accounts, categories, securities, m_startDate, m_endDate);
            builder.setObscureSensitiveData(m_obscureSensitiveData);
            builder.setProgressItem(m_progressItem);
            ORVFQIFDataWriter writer;
            writer.setEncoding(ORVFUTF8StringEncoding);
            // The setup runs after the encoding is set and before process, so it can still replace
            // that encoding.
            if (m_writerSetup)
                m_writerSetup(writer);
            if (!builder.process(writer, &documentError))
                return false;
            document = writer.memoryData();
            return true;
        },
        error);
}
