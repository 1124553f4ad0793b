#pragma once
// The grouping the exports share: the chosen accounts held in one currency, in the order of their
// ids (ids that name no account are skipped), one document a currency, and the request the
// background builders of those documents take. Call on the context's queue.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVFProgressItem;

QList<std::shared_ptr<ORVCAccountingAccountBase>> orvExportAccountsForCurrency(ORVCAccountingContext& context,
                                                                               const QStringList& accountIDs,
                                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency);

// Writes one document of the chosen accounts held in a currency into `document`; false with the
// error when it could not.
using ORVExportCurrencyDocumentWriter =
    std::function<bool(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, QByteArray& document, orv::Error& error)>;

// One document a currency, in the order of the context's active currencies, each of the chosen
// accounts held in it; a currency with none gets no document. The result is a QVariantList of
// QByteArray (empty when no chosen account remains). When a document fails the others are still
// written, but there is no result and the error is the last failed one's.
QVariant orvExportDocumentPerCurrency(ORVCAccountingContext& context, const QStringList& accountIDs,
                                      const ORVExportCurrencyDocumentWriter& writeDocument, orv::Error* error);

// A background builder of one document a currency: the chosen accounts and categories over the
// range, and the progress item it reports to.
class ORVExportDocumentsOperation : public ORVCAccountingOperation {
public:
    const QStringList& accountIDs() const { return m_accountIDs; }
    const QStringList& categoryIDs() const { return m_categoryIDs; }
    std::shared_ptr<ORVFProgressItem> progressItem() const { return m_progressItem; }
    void setProgressItem(std::shared_ptr<ORVFProgressItem> item) { m_progressItem = std::move(item); }

protected:
    ORVExportDocumentsOperation(const QString& name, QStringList accountIDs, QStringList categoryIDs, std::optional<orv::Date> startDate,
                                std::optional<orv::Date> endDate)
        : ORVCAccountingOperation(name), m_accountIDs(std::move(accountIDs)), m_categoryIDs(std::move(categoryIDs)),
          m_startDate(std::move(startDate)), m_endDate(std::move(endDate))
    {
    }

    QStringList m_accountIDs;
    QStringList m_categoryIDs;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    std::shared_ptr<ORVFProgressItem> m_progressItem;
};
