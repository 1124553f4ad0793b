#pragma once
// The accounting context's securities: lookups and inserts forwarded to the security class with
// the context's own object context, the matching of a security against a name, symbol and CUSIP,
// and the security's deletion through the deletion protocol (extensions may refuse; the price
// history goes with the security). Call on the context's queue.

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QSet>

class ORVCAccountingContext;

ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityRef securityForId(ORVCAccountingContext& context, const QString& uniqueId);
ORV_ACCOUNTING_EXPORT QList<ORVCAccountingSecurityRef> orderedAllSecurities(ORVCAccountingContext& context);
ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityRef securityWithSymbol(ORVCAccountingContext& context, const QString& symbol);
ORVCAccountingSecurityRef securityWithCUSIP(ORVCAccountingContext& context, const QString& cusip,
                                            const std::shared_ptr<ORVCAccountingCurrency>& currency);
ORV_ACCOUNTING_EXPORT QList<ORVCAccountingSecurityRef> securitiesForIds(ORVCAccountingContext& context, const QSet<QString>& uniqueIds);
ORV_ACCOUNTING_EXPORT QList<ORVCAccountingSecurityRef> securitiesWithName(ORVCAccountingContext& context, const QString& name);
[[nodiscard]] bool validateSymbol(ORVCAccountingContext& context, QString& symbol, const ORVCAccountingSecurity* security,
                                  orv::Error* error = nullptr);
[[nodiscard]] ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityRef insertNewSecurity(ORVCAccountingContext& context, const QString& name,
                                                                                const QString& symbol, const QString& cusip,
                                                                                const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                                bool fixup, const QString& uniqueID,
                                                                                orv::Error* error = nullptr);

// The security of the currency that best matches the given fields (null ones are not checked):
// a CUSIP scores 4, a symbol 2, a name 1 (symbols and names compared without regard to case,
// diacritics and character width); a given field that differs from one the security has excludes
// it. The earliest in name order wins a tie; null when nothing scores.
ORV_ACCOUNTING_EXPORT ORVCAccountingSecurityRef findSecurityWithName(ORVCAccountingContext& context, const QString& name,
                                                                     const QString& symbol, const QString& cusip,
                                                                     const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                                                     bool strictMatch);

// The security's own check (1034 while security line items use it), then every extension's.
[[nodiscard]] bool canDeleteSecurity(ORVCAccountingContext& context, const ORVCAccountingSecurity& security, orv::Error* error = nullptr);
// Announces, detaches and deletes the security's orphaned security line items, deletes the
// security and announces it; false with the refusal when it may not be deleted.
[[nodiscard]] ORV_ACCOUNTING_EXPORT bool deleteSecurity(ORVCAccountingContext& context, const ORVCAccountingSecurityRef& security,
                                                        orv::Error* error = nullptr);
