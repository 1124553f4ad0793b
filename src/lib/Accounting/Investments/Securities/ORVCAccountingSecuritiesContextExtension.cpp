/*
 * Gives access to price histories by security ID, and checks the securities for CUSIPs that occur
 * more than once. The price queries look up the history, ask it for the ordered prices of the
 * given days and pick the opening or closing value from each. Histories are matched to securities
 * by the ID string, so the deletion of a security is answered by a lookup and a delete here.
 * Changes are made in the managed object context and not saved here.
 */
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

std::shared_ptr<ORVCAccountingSecuritiesContextExtension>
ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingSecuritiesContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingSecuritiesExtensionId));
}

// Null means no context, no history when none was to be made, or a failed insert, which is logged.
// The lookup comes before the insert because the insert itself doesn't check for an existing
// history.
ORVCAccountingSecurityPriceItemRef ORVCAccountingSecuritiesContextExtension::findSecurityPriceItemForId(const QString& securityID,
                                                                                                        bool createIfNeeded)
{
    const auto context = managedObjectContext();
    if (!context)
        return nullptr;
    if (auto item = ORVCAccountingSecurityPriceItem::securityPriceItemForId(securityID, *context))
        return item;
    if (!createIfNeeded)
        return nullptr;
    orv::Error failure;
    auto item = ORVCAccountingSecurityPriceItem::insertNewSecurityPriceItemWithId(securityID, context, &failure);
    if (!item)
        ORVFLog("Could not make a price history: %1", failure.debugDescription());
    return item;
}

void ORVCAccountingSecuritiesContextExtension::removeSecurityPriceItemForId(const QString& securityID)
{
    const auto context = managedObjectContext();
    if (!context)
        return;
    if (const auto item = ORVCAccountingSecurityPriceItem::securityPriceItemForId(securityID, *context))
        context->deleteObject(item);
}

void ORVCAccountingSecuritiesContextExtension::didDeleteSecurityWithId(const QString& uniqueId)
{
    removeSecurityPriceItemForId(uniqueId);
}

std::optional<QList<ORVFAmount>> ORVCAccountingSecuritiesContextExtension::pricesForSecurity(const QString& securityID,
                                                                                             const QList<orv::Date>& dates, bool exactMatch,
                                                                                             bool opening)
{
    // Passes false so that merely asking for prices never creates a history.
    const auto item = findSecurityPriceItemForId(securityID, false);
    if (!item)
        return std::nullopt;
    QList<ORVFAmount> prices;
    prices.reserve(dates.size());
    // Days without a price keep their place as empty amounts, so results line up with `dates`:
    // with prices on the first and third of three days, an exact query gives a value, an empty
    // amount and a value. No list at all means there is no history.
    for (const auto& price : item->orderedSecurityPricesForDates(dates, exactMatch))
        prices.append(!price ? std::nullopt : (opening ? price->openPrice() : price->closePrice()));
    return prices;
}

std::optional<QList<ORVFAmount>> ORVCAccountingSecuritiesContextExtension::openingPricesForSecurity(const QString& securityID,
                                                                                                    const QList<orv::Date>& dates,
                                                                                                    bool exactMatch)
{
    return pricesForSecurity(securityID, dates, exactMatch, true);
}

std::optional<QList<ORVFAmount>> ORVCAccountingSecuritiesContextExtension::closingPricesForSecurity(const QString& securityID,
                                                                                                    const QList<orv::Date>& dates,
                                                                                                    bool exactMatch)
{
    return pricesForSecurity(securityID, dates, exactMatch, false);
}

// Returns true when duplicates were found, whether or not they were then fixed, and false when
// there is no context to check.
bool ORVCAccountingSecuritiesContextExtension::verifyDatabaseIntegrityFix(bool fix)
{
    ORVFLog("Will run database integrity check on securities context.");
    const auto context = accountingContext();
    const auto objects = context ? context->managedObjectContext() : nullptr;
    bool found = false;
    if (objects) {
        const auto securities = ORVCAccountingSecurity::orderedSecuritiesForManagedObjectContext(*objects);
        for (const auto& x : securities) {
            // Two null strings compare equal, so without this skip all securities lacking a CUSIP
            // would be taken for duplicates of each other.
            if (x->cusip().isNull())
                continue;
            QList<ORVCAccountingSecurityRef> marked;
            for (const auto& y : securities) {
                if (y == x || y->cusip() != x->cusip())
                    continue;
                ORVFLog("Found security with duplicates CUSIPs: %1\n AND\n %2", x->displaySymbolAndName(), y->displaySymbolAndName());
                // A security whose symbol is merely the CUSIP gives way to the other one;
                // otherwise `x` does. `x` can lose to several others, hence the contains test.
                const auto& loser = y->symbol() == x->cusip() ? y : x;
                if (!marked.contains(loser))
                    marked.append(loser);
            }
            if (!marked.isEmpty())
                found = true;
            if (!fix)
                continue;
            // Clearing must happen before the next `x` is examined. With A and B sharing a CUSIP
            // and ordinary symbols, A loses and is cleared, then B no longer finds a match and
            // keeps it. Clearing only after the whole scan would strip both, as each is marked in
            // its own turn.
            for (const auto& security : marked) {
                ORVFLog("Removing cusip from %1", security->displaySymbolAndName());
                orv::Error failure;
                if (!security->setCusip(QString(), &failure))
                    ORVFLog("Could not remove a CUSIP: %1", failure.debugDescription());
            }
        }
    }
    ORVFLog("Finished running database integrity check on securities context.");
    return found;
}
