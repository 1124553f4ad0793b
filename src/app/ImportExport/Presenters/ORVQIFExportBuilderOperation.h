#pragma once
// Builds the QIF export of chosen accounts in the background: one QIF document per currency (in
// the order of the document's currencies), each with that currency's chosen accounts, the given
// categories and every security. The result is a QVariantList of QByteArray, one document each
// (empty when no chosen account remains); on failure no result and the error of the last
// currency that failed.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include "platform/Date.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingCurrency;
class ORVFProgressItem;
class ORVFQIFDataWriter;

class ORVQIFExportBuilderOperation : public ORVCAccountingOperation {
public:
    ORVQIFExportBuilderOperation(QStringList accountIDs, QStringList categoryIDs, std::optional<orv::Date> startDate,
                                 std::optional<orv::Date> endDate);

    const QStringList& accountIDs() const { return m_accountIDs; }
    const QStringList& categoryIDs() const { return m_categoryIDs; }
    bool obscureSensitiveData() const { return m_obscureSensitiveData; }
    void setObscureSensitiveData(bool obscure) { m_obscureSensitiveData = obscure; }
    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setProgressItem(std::shared_ptr<ORVFProgressItem> item) { m_progressItem = std::move(item); }
    // Called with each new writer before its document is written (tests pin its formatters).
    void setWriterSetup(std::function<void(ORVFQIFDataWriter&)> setup) { m_writerSetup = std::move(setup); }

    // The chosen accounts (in the order of the ids, unknown ids skipped) held in that currency.
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accountsForCurrency(ORVCAccountingContext& context,
                                                                          const std::shared_ptr<ORVCAccountingCurrency>& currency) const;

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    QStringList m_accountIDs;
    QStringList m_categoryIDs;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    bool m_obscureSensitiveData = false;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
    std::function<void(ORVFQIFDataWriter&)> m_writerSetup;
};
