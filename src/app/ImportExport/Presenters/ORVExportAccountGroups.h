#pragma once
// The grouping the exports share: the chosen accounts held in one currency, in the order of their
// ids (ids that name no account are skipped). Call on the context's queue.
#include <QList>
#include <QStringList>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingCurrency;

QList<std::shared_ptr<ORVCAccountingAccountBase>> orvExportAccountsForCurrency(ORVCAccountingContext& context,
                                                                               const QStringList& accountIDs,
                                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency);
