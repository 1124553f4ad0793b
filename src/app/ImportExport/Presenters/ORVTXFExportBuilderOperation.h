#pragma once
// Builds the TXF export of chosen accounts in the background: one TXF document per currency (in
// the order of the document's currencies), each with that currency's chosen accounts and the given
// categories over the range (start included, end excluded). The result is a QVariantList of
// QByteArray, one document each (empty when no chosen account remains); on failure no result and
// the error of the last currency that failed.
#include "ImportExport/Presenters/ORVExportAccountGroups.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVTXFExportBuilder;
class ORVFTXFDataWriter;

class ORVTXFExportBuilderOperation : public ORVExportDocumentsOperation {
public:
    ORVTXFExportBuilderOperation(QStringList accountIDs, QStringList categoryIDs, std::optional<orv::Date> startDate,
                                 std::optional<orv::Date> endDate);

    // Called with each new builder and writer before its document is written (tests pin the
    // header, the formats and the time zone).
    void setBuilderSetup(std::function<void(ORVTXFExportBuilder&, ORVFTXFDataWriter&)> setup) { m_builderSetup = std::move(setup); }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    std::function<void(ORVTXFExportBuilder&, ORVFTXFDataWriter&)> m_builderSetup;
};
