#pragma once
// Builds the TXF export of chosen accounts in the background: one TXF document per currency (in
// the order of the document's currencies), each with that currency's chosen accounts and the given
// categories over the range (start included, end excluded). The result is a QVariantList of
// QByteArray, one document each (empty when no chosen account remains); on failure no result and
// the error of the last currency that failed.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include "platform/Date.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVFProgressItem;
class ORVTXFExportBuilder;
class ORVFTXFDataWriter;

class ORVTXFExportBuilderOperation : public ORVCAccountingOperation {
public:
    ORVTXFExportBuilderOperation(QStringList accountIDs, QStringList categoryIDs, std::optional<orv::Date> startDate,
                                 std::optional<orv::Date> endDate);

    const QStringList& accountIDs() const { return m_accountIDs; }
    const QStringList& categoryIDs() const { return m_categoryIDs; }
    void setProgressItem(std::shared_ptr<ORVFProgressItem> item) { m_progressItem = std::move(item); }
    // Called with each new builder and writer before its document is written (tests pin the
    // header, the formats and the time zone).
    void setBuilderSetup(std::function<void(ORVTXFExportBuilder&, ORVFTXFDataWriter&)> setup) { m_builderSetup = std::move(setup); }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    QStringList m_accountIDs;
    QStringList m_categoryIDs;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    std::function<void(ORVTXFExportBuilder&, ORVFTXFDataWriter&)> m_builderSetup;
};
