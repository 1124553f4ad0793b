/*
 * Produces the TXF documents of the chosen accounts, one per currency, in a callback that
 * orvExportDocumentPerCurrency is given to run on the accounts of one currency. Each run has its
 * own builder and writer, and the bytes are taken from the writer only once process has succeeded.
 */
#include "ImportExport/Presenters/ORVTXFExportBuilderOperation.h"

#include "ImportExport/Presenters/ORVExportAccountGroups.h"
#include "ImportExport/Presenters/ORVTXFExportBuilder.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Foundation/Export/ORVFTXFDataWriter.h"

ORVTXFExportBuilderOperation::ORVTXFExportBuilderOperation(QStringList accountIDs, QStringList categoryIDs,
                                                           std::optional<orv::Date> startDate, std::optional<orv::Date> endDate)
    : ORVExportDocumentsOperation(QStringLiteral("ORVTXFExportBuilderOperation"), std::move(accountIDs), std::move(categoryIDs), startDate,
                                  endDate)
{
}

QVariant ORVTXFExportBuilderOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                             orv::Error* error)
{
    const auto categories = context->accountBasesForIDs(m_categoryIDs);
    return orvExportDocumentPerCurrency(
        *context, m_accountIDs,
        [&](const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, QByteArray& document, orv::Error& documentError) {
            // The builder also gets the context, which it needs for the budget report and for the
            // calendar used to separate long-term from short-term gains.
            ORVTXFExportBuilder builder(context, accounts, categories, m_startDate, m_endDate);
            builder.setProgressItem(m_progressItem);
            ORVFTXFDataWriter writer;
            // The setup comes last before process, so what it sets on the builder or writer is in
            // force from the header on.
            if (m_builderSetup)
                m_builderSetup(builder, writer);
            if (!builder.process(writer, &documentError))
                return false;
            document = writer.memoryData();
            return true;
        },
        error);
}
