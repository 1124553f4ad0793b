#pragma once
// Builds the QIF export of chosen accounts in the background: one QIF document per currency (in
// the order of the document's currencies), each with that currency's chosen accounts, the given
// categories and every security. The result is a QVariantList of QByteArray, one document each
// (empty when no chosen account remains); on failure no result and the error of the last
// currency that failed.
#include "ImportExport/Presenters/ORVExportAccountGroups.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingCurrency;
class ORVFQIFDataWriter;

class ORVQIFExportBuilderOperation : public ORVExportDocumentsOperation {
public:
    ORVQIFExportBuilderOperation(QStringList accountIDs, QStringList categoryIDs, std::optional<orv::Date> startDate,
                                 std::optional<orv::Date> endDate);

    bool obscureSensitiveData() const { return m_obscureSensitiveData; }
    void setObscureSensitiveData(bool obscure) { m_obscureSensitiveData = obscure; }
    // Called with each new writer before its document is written (tests pin its formatters).
    void setWriterSetup(std::function<void(ORVFQIFDataWriter&)> setup) { m_writerSetup = std::move(setup); }

    // The chosen accounts (in the order of the ids, unknown ids skipped) held in that currency.
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accountsForCurrency(ORVCAccountingContext& context,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    bool m_obscureSensitiveData = false;
    std::function<void(ORVFQIFDataWriter&)> m_writerSetup;
};
