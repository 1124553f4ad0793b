#pragma once
// The grouping the exports share: the chosen accounts held in one currency, in the order of their
// ids (ids that name no account are skipped), and one document a currency. Call on the context's
// queue.
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;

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
