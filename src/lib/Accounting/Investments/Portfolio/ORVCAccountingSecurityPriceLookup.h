#pragma once
// The security price lookup a document's data store carries: the application registers one
// function per data store that answers, for an accounting context, a security's unique ID and a
// list of dates, one price per date (absent where there is none), or nothing at all. Account
// portfolios value holdings through it. Registering replaces any earlier function; the entry
// lives as long as its data store.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingDataStore;

using ORVCAccountingSecurityPriceLookup = std::function<std::optional<QList<ORVFAmount>>(
    ORVCAccountingContext& context, const QString& securityID, const QList<orv::Date>& dates)>;

ORV_ACCOUNTING_EXPORT void orvcRegisterSecurityPriceLookupBlock(const std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                                                                ORVCAccountingSecurityPriceLookup lookup);
// The registered function's answer; nothing when none is registered.
std::optional<QList<ORVFAmount>> orvcPricesForSecurityID(const std::shared_ptr<ORVCAccountingDataStore>& dataStore,
                                                         const QString& securityID, const QList<orv::Date>& dates,
                                                         ORVCAccountingContext& context);
// The same through the context's data store.
std::optional<QList<ORVFAmount>> orvcPricesForSecurityID(ORVCAccountingContext& context, const QString& securityID,
                                                         const QList<orv::Date>& dates);
