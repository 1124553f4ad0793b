/*
 * Fills in missing time stamps when a rate store is updated, and looks up, stores, deletes and
 * applies the rates of one accounting context. Lookups by currency pair go through
 * exchangeRateForSourceCurrency, which leaves a missing record missing, and the conversions build
 * on its answer. Deletions go through deleteExchangeRate, whether asked for directly, by currency
 * pairs or because a currency was deleted, so observers hear of them in the same order.
 */
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/StoreConstants.h"

#include <QDateTime>

namespace {

QString exchangeRateExtensionText(const std::optional<orv::Decimal>& value)
{
    return value ? value->toString() : QStringLiteral("(null)");
}

} // namespace

// The identifier given here is the one orvcExchangeRateContextExtension searches for, so a change
// to one without the other would make that lookup come back null.
ORVCAccountingExchangeRateExtension::ORVCAccountingExchangeRateExtension()
    : ORVCAccountingModelExtension(ORVCAccountingExchangeRateExtensionId, &ORVCAccountingExchangeRate::registerEntityClass,
                                   &contextExtensionOf<ORVCAccountingExchangeRateContextExtension>)
{
}

bool ORVCAccountingExchangeRateExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                               const QUrl& sourcePackageURL,
                                                                               std::optional<qint64> previousVersion, orv::Error* error)
{
    // The base class does its part first, and its failure ends the update before a rate is fetched
    // or stamped.
    if (!ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error))
        return false;
    orv::FetchRequest request(ORVCAccountingExchangeRate::EntityName);
    // One missing time is enough to select a record, so a rate with a creation time but no
    // modification date goes through markAsCreated too.
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pCreationTime == nil OR pModificationDate == nil")));
    const auto rates = context->executeFetchRequest(request, error);
    if (!rates)
        return false;
    for (const orv::ManagedObjectRef& object : *rates)
        if (const auto rate = std::dynamic_pointer_cast<ORVCAccountingExchangeRate>(object))
            rate->markAsCreated();
    return true;
}

ORVCAccountingExchangeRateRef ORVCAccountingExchangeRateContextExtension::exchangeRateForSourceCurrency(const QString& sourceId,
                                                                                                        const QString& destinationId)
{
    // Passing false for create keeps a lookup from inserting an empty record. No error is asked
    // for, so a failed fetch looks the same to the caller as a pair without a record.
    return ORVCAccountingExchangeRate::exchangeRateForSourceCurrencyId(sourceId, destinationId, false, managedObjectContext());
}

bool ORVCAccountingExchangeRateContextExtension::setExchangeRate(const std::optional<orv::Decimal>& rate, const QString& sourceId,
                                                                 const QString& destinationId,
                                                                 const std::optional<orv::Decimal>& inverseRate, qint64 dataSource,
                                                                 bool overrideSource, const std::optional<orv::Date>& effectiveDate)
{
    // The signature has no error parameter, so the reason for a refusal reaches the log and the
    // caller sees only false.
    orv::Error failure;
    if (ORVCAccountingExchangeRate::setExchangeRate(rate, sourceId, destinationId, inverseRate, dataSource, overrideSource, effectiveDate,
                                                    managedObjectContext(), &failure))
        return true;
    ORVFLog("Failed to setExchangeRate: %1 sourceCurrencyId: %2 destinationCurrencyId: %3 inverseRate: %4 effectiveDate: %5 error: %6",
            exchangeRateExtensionText(rate), sourceId, destinationId, exchangeRateExtensionText(inverseRate),
            effectiveDate ? effectiveDate->toQDateTime().toString(Qt::ISODate) : QStringLiteral("(null)"),
            failure.isNull() ? QStringLiteral("(null)") : failure.debugDescription());
    return false;
}

void ORVCAccountingExchangeRateContextExtension::tellObservers(const std::function<void(ORVCAccountingExchangeRateObserver&)>& notice)
{
    const auto context = accountingContext();
    // Without an accounting context nobody is told, and a deletion in progress still goes ahead.
    if (!context)
        return;
    for (const auto& extension : context->contextExtensions())
        if (auto* observer = dynamic_cast<ORVCAccountingExchangeRateObserver*>(extension.get()))
            notice(*observer);
}

bool ORVCAccountingExchangeRateContextExtension::deleteExchangeRate(const ORVCAccountingExchangeRateRef& rate, orv::Error*)
{
    const auto context = managedObjectContext();
    // No rate, or no context to delete from, counts as success and sends no notice.
    if (!rate || !context)
        return true;
    // The id is put together from the record's two currency ids, so it is read while the record is
    // intact; the notice after the deletion needs it as well. For currencies A and B it is "A:B".
    const QString uniqueId = rate->uniqueID();
    tellObservers([&](ORVCAccountingExchangeRateObserver& observer) { observer.willDeleteExchangeRateWithId(uniqueId); });
    context->deleteObject(rate);
    tellObservers([&](ORVCAccountingExchangeRateObserver& observer) { observer.didDeleteExchangeRateWithId(uniqueId); });
    return true;
}

void ORVCAccountingExchangeRateContextExtension::didDeleteCurrencyWithId(const QString& uniqueId)
{
    const auto context = managedObjectContext();
    if (!context)
        return;
    // The rates are fetched into a list of their own before the loop, so deleting them does not
    // disturb the iteration.
    for (const auto& rate : ORVCAccountingExchangeRate::exchangeRatesForCurrencyID(uniqueId, *context))
        if (!deleteExchangeRate(rate))
            ORVFLog("Could not delete the exchange rate %1", rate->uniqueID());
}

bool ORVCAccountingExchangeRateContextExtension::removeExchangeRatesForCurrencyPairs(const QStringList& currencyIds, orv::Error* error)
{
    for (qsizetype first = 0; first < currencyIds.size(); ++first) {
        // Starting after the first position visits each pair of positions once: A, B, C gives A-B,
        // A-C and B-C. Fewer than two ids leave nothing to do, and the answer is true.
        for (qsizetype second = first + 1; second < currencyIds.size(); ++second) {
            if (currencyIds[first] == currencyIds[second])
                continue;
            // Each direction is a record of its own, so both orders are looked up, and a direction
            // without a record is passed over.
            for (const auto& [from, to] :
                 {std::pair(currencyIds[first], currencyIds[second]), std::pair(currencyIds[second], currencyIds[first])})
                if (const auto rate = exchangeRateForSourceCurrency(from, to); rate && !deleteExchangeRate(rate, error))
                    return false;
        }
    }
    return true;
}

orv::Decimal ORVCAccountingExchangeRateContextExtension::effectiveRateForSourceCurrency(const QString& sourceId,
                                                                                        const QString& destinationId)
{
    if (sourceId == destinationId)
        return orvfOne();
    const auto rate = exchangeRateForSourceCurrency(sourceId, destinationId);
    // A record can exist without a rate value, as one just created does; it converts at 1 like a
    // missing record.
    return rate && rate->exchangeRate() ? *rate->exchangeRate() : orvfOne();
}

std::optional<orv::Decimal> ORVCAccountingExchangeRateContextExtension::storedRateForSourceCurrency(const QString& sourceId,
                                                                                                    const QString& destinationId)
{
    if (sourceId == destinationId)
        return orvfOne();
    const auto rate = exchangeRateForSourceCurrency(sourceId, destinationId);
    // Unlike effectiveRateForSourceCurrency, this passes on the absence of a rate, whether the
    // record or only its value is missing.
    return rate ? rate->exchangeRate() : std::nullopt;
}

std::optional<orv::Decimal> ORVCAccountingExchangeRateContextExtension::amountByExchangingAmount(
    const std::optional<orv::Decimal>& amount, const QString& sourceCurrencyId, const ORVCAccountingCurrencyInfo* destination)
{
    if (!destination)
        return amount;
    const orv::Decimal rate = effectiveRateForSourceCurrency(sourceCurrencyId, destination->currencyId());
    // Rounding applies even when no rate is stored: with a destination of two decimals, 12.341 is
    // multiplied by 1 and becomes 12.34.
    return orvfDecimalNumberByMultiplyingBy(amount, rate, destination->behavior().get());
}

const ORVCAccountingExchangeRateContextExtension::ExchangeRateBlock& ORVCAccountingExchangeRateContextExtension::exchangeRateBlock()
{
    // The block is built once and captures nothing. It finds the service on each call from the
    // source currency's context, so one block serves currencies of different contexts; the
    // destination contributes only its id.
    static const ExchangeRateBlock block = [](const ORVCAccountingCurrency& source, const ORVCAccountingCurrency& destination) {
        // The leading colons choose the free function; inside this class the plain name would find
        // the member that tellObservers calls.
        const auto context = ::accountingContext(source);
        const auto exchange = context ? orvcExchangeRateContextExtension(*context) : nullptr;
        return exchange ? exchange->effectiveRateForSourceCurrency(source.uniqueId(), destination.uniqueId()) : orvfOne();
    };
    return block;
}

std::shared_ptr<ORVCAccountingExchangeRateContextExtension> orvcExchangeRateContextExtension(const ORVCAccountingContext& context)
{
    return std::dynamic_pointer_cast<ORVCAccountingExchangeRateContextExtension>(
        context.contextExtensionWithIdentifier(ORVCAccountingExchangeRateExtensionId));
}

std::optional<orv::Decimal> orvfDecimalNumberByAddingInCurrency(const std::optional<orv::Decimal>& receiver,
                                                                const std::optional<orv::Decimal>& amount, const QString& amountCurrencyId,
                                                                const ORVCAccountingCurrencyInfo& destination,
                                                                ORVCAccountingExchangeRateContextExtension* exchange)
{
    if (!amount)
        return receiver;
    std::optional<orv::Decimal> converted = amount;
    // Qt treats a null string as equal to an empty one, so the null test sends an amount without a
    // currency id to conversion even if the destination's id is empty.
    if (amountCurrencyId.isNull() || amountCurrencyId != destination.currencyId()) {
        // With a receiver of 100 and an amount of 10 at a stored rate of 1.5, the sum is 115;
        // without an exchange it stays 100. With an exchange but no stored rate, the 10 is added
        // at 1.
        converted = exchange ? exchange->amountByExchangingAmount(amount, amountCurrencyId, &destination) : std::nullopt;
        if (!converted)
            return receiver;
    }
    return orvfDecimalNumberByAdding(receiver, converted, destination.behavior().get());
}
