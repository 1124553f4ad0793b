#pragma once
// The per-context face of the securities extension: finds or makes a security's price history,
// answers a security's opening or closing prices on a list of days, removes the history when its
// security is deleted, and finds securities that share a CUSIP.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/ORVAccountingExport.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingSecuritiesContextExtension : public ORVCAccountingContextExtension {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;

    // The context's extension, or null when the document has no securities extension.
    static std::shared_ptr<ORVCAccountingSecuritiesContextExtension> securitiesContextExtension(const ORVCAccountingContext& context);

    ORVCAccountingSecurityPriceItemRef findSecurityPriceItemForId(const QString& securityID, bool createIfNeeded);
    void removeSecurityPriceItemForId(const QString& securityID);
    void didDeleteSecurityWithId(const QString& uniqueId) override;
    // One entry per date: the open (close) of the day's price, or of the latest on or before it
    // when not exact; absent where there is none. Nothing when the security has no history
    // (none is made).
    std::optional<QList<ORVFAmount>> openingPricesForSecurity(const QString& securityID, const QList<orv::Date>& dates, bool exactMatch);
    std::optional<QList<ORVFAmount>> closingPricesForSecurity(const QString& securityID, const QList<orv::Date>& dates, bool exactMatch);
    // True when securities share a CUSIP; with `fix` the CUSIP is removed from all but one of
    // them (the one whose symbol is the CUSIP loses it first).
    bool verifyDatabaseIntegrityFix(bool fix) override;

private:
    std::optional<QList<ORVFAmount>> pricesForSecurity(const QString& securityID, const QList<orv::Date>& dates, bool exactMatch,
                                                       bool opening);
};
