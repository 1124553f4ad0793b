/*
 * Builds the rows of a securities list by copying plain values out of a context, so a finished row
 * no longer needs the model. Each row is also the object the search filter is evaluated on, which
 * reads it by key through valueForKey.
 */
#include "Investments/Presenters/ORVSecurityListViewInfo.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingContext_ORVCAccountingHeldSecurities.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "platform/predicate/Predicate.h"

#include "TransactionEntry/Public/ORVLineItemTableImages.h"

#include <QSet>

#include <algorithm>

// The image is looked up by its name when the key is read, so building a row stores only a string.
// Keys not listed here go to the base class.
QVariant ORVSecurityListViewInfo::valueForKey(const QString& key) const
{
    if (key == QLatin1String("held"))
        return held;
    if (key == QLatin1String("uniqueID"))
        return uniqueID;
    if (key == QLatin1String("name"))
        return name;
    if (key == QLatin1String("symbol"))
        return symbol;
    if (key == QLatin1String("type"))
        return type;
    if (key == QLatin1String("risk"))
        return risk;
    if (key == QLatin1String("note"))
        return note;
    if (key == QLatin1String("image"))
        return ORVLineItemTableImages::imageNamed(imageName);
    return orv::KeyValueCoding::valueForKey(key);
}

namespace ORVSecurityListRows {

QList<ORVSecurityListViewInfoRef> make(ORVCAccountingContext& context, const QString& searchString, bool hidesUnheldSecurities)
{
    // Stays unset for an empty search text, and then no row is filtered out.
    std::optional<orv::Predicate> filter;
    if (!searchString.isEmpty())
        // The text is an argument of the format, never part of it.
        filter =
            orv::Predicate::predicateWithFormat(QStringLiteral("name CONTAINS[cd] %@ OR symbol CONTAINS[cd] %@ OR note CONTAINS[cd] %@"),
                                                {searchString, searchString, searchString});
    // The held ids are gathered once, so that each security below needs only a set look-up.
    QSet<QString> heldIDs;
    for (const auto& security : orvcOrderedHeldSecurities(context))
        heldIDs.insert(security->uniqueID());
    QList<ORVSecurityListViewInfoRef> rows;
    for (const auto& security : orderedAllSecurities(context)) {
        auto row = std::make_shared<ORVSecurityListViewInfo>();
        row->held = heldIDs.contains(security->uniqueID());
        if (hidesUnheldSecurities && !row->held)
            continue;
        // These fields must be set before the filter runs, because it tests name, symbol and note
        // on the row itself. Type, risk and image name play no part in it and are filled in only
        // for rows that are kept.
        row->uniqueID = security->uniqueID();
        row->name = security->name();
        row->symbol = security->symbol();
        row->note = security->note();
        if (filter && !filter->evaluateWithObject(orv::variantFromObject(row)))
            continue;
        row->type = ORVCAccountingSecurity::displayNameForSecurityType(security->securityType(), false);
        row->risk = ORVCAccountingSecurity::displayNameForSecurityRiskType(security->securityRiskType());
        row->imageName = ORVLineItemTableImages::securityTypeImageName(security->securityType());
        rows.append(row);
    }
    // Symbols are case-folded before the locale comparison, so "abc" and "ABC" tie; the stable
    // sort then leaves them in the context's order, as it does rows without a symbol.
    std::stable_sort(rows.begin(), rows.end(), [](const ORVSecurityListViewInfoRef& a, const ORVSecurityListViewInfoRef& b) {
        return QString::localeAwareCompare(a->symbol.toCaseFolded(), b->symbol.toCaseFolded()) < 0;
    });
    return rows;
}

} // namespace ORVSecurityListRows
