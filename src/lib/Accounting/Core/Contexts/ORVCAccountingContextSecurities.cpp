#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/StringFolding.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Case, diacritics and character width folded away.
QString contextSecuritiesFolded(const QString& text)
{
    return orv::foldedString(text.normalized(QString::NormalizationForm_KC),
                             orv::CaseInsensitivePredicateOption | orv::DiacriticInsensitivePredicateOption);
}

// One field's check: false excludes the security; `score` grows by `weight` on a match.
bool contextSecuritiesCheck(const QString& given, const QString& own, bool strict, bool exact, int weight, int& score)
{
    if (given.isEmpty() && !strict)
        return true;
    const bool equal =
        exact ? given == own : (!given.isEmpty() && !own.isEmpty() && contextSecuritiesFolded(given) == contextSecuritiesFolded(own));
    if (equal && !(given.isEmpty() && own.isEmpty())) {
        score += weight;
        return true;
    }
    if (given.isEmpty() && own.isEmpty())
        return true;
    return own.isEmpty() && !strict;
}

} // namespace

ORVCAccountingSecurityRef securityForId(ORVCAccountingContext& context, const QString& uniqueId)
{
    if (uniqueId.isEmpty())
        return nullptr;
    return std::dynamic_pointer_cast<ORVCAccountingSecurity>(context.managedObjectForId(uniqueId, ORVCAccountingSecurity::EntityName));
}

QList<ORVCAccountingSecurityRef> orderedAllSecurities(ORVCAccountingContext& context)
{
    return ORVCAccountingSecurity::orderedSecuritiesForManagedObjectContext(*context.managedObjectContext());
}

ORVCAccountingSecurityRef securityWithSymbol(ORVCAccountingContext& context, const QString& symbol)
{
    return ORVCAccountingSecurity::securityWithSymbol(symbol, *context.managedObjectContext());
}

ORVCAccountingSecurityRef securityWithCUSIP(ORVCAccountingContext& context, const QString& cusip,
                                            const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    return ORVCAccountingSecurity::securityWithCUSIP(cusip, currency, *context.managedObjectContext());
}

QList<ORVCAccountingSecurityRef> securitiesForIds(ORVCAccountingContext& context, const QSet<QString>& uniqueIds)
{
    return ORVCAccountingSecurity::securitiesForIds(uniqueIds, *context.managedObjectContext());
}

QList<ORVCAccountingSecurityRef> securitiesWithName(ORVCAccountingContext& context, const QString& name)
{
    return ORVCAccountingSecurity::securitiesWithName(name, *context.managedObjectContext());
}

bool validateSymbol(ORVCAccountingContext& context, QString& symbol, const ORVCAccountingSecurity* security, orv::Error* error)
{
    return ORVCAccountingSecurity::validateSymbol(symbol, security, *context.managedObjectContext(), error);
}

ORVCAccountingSecurityRef insertNewSecurity(ORVCAccountingContext& context, const QString& name, const QString& symbol,
                                            const QString& cusip, const std::shared_ptr<ORVCAccountingCurrency>& currency, bool fixup,
                                            const QString& uniqueID, orv::Error* error)
{
    return ORVCAccountingSecurity::insertNewSecurity(name, symbol, cusip, currency, fixup, uniqueID, context.managedObjectContext(), error);
}

ORVCAccountingSecurityRef findSecurityWithName(ORVCAccountingContext& context, const QString& name, const QString& symbol,
                                               const QString& cusip, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                                               bool strictMatch)
{
    ORVCAccountingSecurityRef best;
    int bestScore = 0;
    for (const auto& security : orderedAllSecurities(context)) {
        if (security->currency() != currency)
            continue;
        int score = 0;
        if (!contextSecuritiesCheck(cusip, security->cusip(), strictMatch, true, 4, score)
            || !contextSecuritiesCheck(symbol, security->symbol(), strictMatch, false, 2, score)
            || !contextSecuritiesCheck(name, security->name(), strictMatch, false, 1, score))
            continue;
        if (score > bestScore) {
            best = security;
            bestScore = score;
        }
    }
    return best;
}

bool canDeleteSecurity(ORVCAccountingContext& context, const ORVCAccountingSecurity& security, orv::Error* error)
{
    if (!security.canDeleteSecurity(error))
        return false;
    return context.contextExtensionsPreformShouldDeleteSelector(
        [](ORVCAccountingContextExtension& extension, const QString& id, orv::Error* refusal) {
            return extension.shouldDeleteSecurityWithId(id, refusal);
        },
        security.uniqueID(), error);
}

bool deleteSecurity(ORVCAccountingContext& context, const ORVCAccountingSecurityRef& security, orv::Error* error)
{
    if (!security || !canDeleteSecurity(context, *security, error))
        return false;
    const QString id = security->uniqueID();
    const auto& objects = context.managedObjectContext();
    context.contextExtensionsPreformSelector(
        [](ORVCAccountingContextExtension& extension, const QString& uniqueId) { extension.willDeleteSecurityWithId(uniqueId); }, id);
    for (const auto& object : security->securityLineItems()) {
        const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(object);
        if (!item)
            continue;
        item->setSecurity(nullptr);
        if (!item->lineItem())
            objects->deleteObject(item);
    }
    objects->deleteObject(security);
    context.contextExtensionsPreformSelector(
        [](ORVCAccountingContextExtension& extension, const QString& uniqueId) { extension.didDeleteSecurityWithId(uniqueId); }, id);
    return true;
}
