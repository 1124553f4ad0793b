/*
 * Remembers property estimates and failed lookups by address for the life of the process, and
 * turns an estimate into the texts shown for it. One mutex guards both tables; each cache function
 * holds it for its whole body and calls no other cache function, which a non-recursive QMutex
 * requires. Callers pass in the current time, and entries past their age are merely not returned:
 * they stay until replaced, forgotten or cleared. The text functions use none of this shared state
 * and work from the estimate and context they are given.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountRealEstateEstimate.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "BankServices/Valuation/ORVCZillowPropertyAddress.h"
#include "BankServices/Valuation/ORVCZillowPropertyEstimate.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>

namespace {

QString realEstateEstimateText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountRealEstateViewController", text);
}

struct RealEstateEstimateEntry {
    orv::Date fetched;
    ORVCZillowPropertyEstimateRef estimate;
};

// The process's estimates and failures, made on first use.
struct RealEstateEstimateStore {
    QMutex mutex;
    QHash<ORVPrimaryAccountRealEstateAddressKey, RealEstateEstimateEntry> estimates;
    QHash<ORVPrimaryAccountRealEstateAddressKey, ORVPrimaryAccountRealEstateEstimateCache::Failure> failures;
};

// C++ runs the initialization of a local static once even when threads race for it, so the mutex
// inside needs no guard of its own.
RealEstateEstimateStore& realEstateEstimateStore()
{
    static RealEstateEstimateStore store;
    return store;
}

} // namespace

// ---- The address ----

ORVPrimaryAccountRealEstateAddressKey ORVPrimaryAccountRealEstateAddressKey::fromAddress(const ORVCZillowPropertyAddress& address)
{
    // The values are matched by position, so their order must follow the order in which the key
    // declares its fields.
    return {address.street(), address.city(), address.state(), address.postalCode()};
}

ORVCZillowPropertyAddress ORVPrimaryAccountRealEstateAddressKey::propertyAddress() const
{
    ORVCZillowPropertyAddress address;
    address.setStreet(street);
    address.setCity(city);
    address.setState(state);
    address.setPostalCode(postalCode);
    return address;
}

bool ORVPrimaryAccountRealEstateAddressKey::isComplete() const
{
    // All four parts are required, and a part made only of spaces counts as missing.
    return !street.trimmed().isEmpty() && !city.trimmed().isEmpty() && !state.trimmed().isEmpty() && !postalCode.trimmed().isEmpty();
}

QString ORVPrimaryAccountRealEstateAddressKey::badAddressText() const
{
    // The fields go in as typed, without trimming. The arg call with several strings replaces all
    // markers in one pass, so a "%2" inside the street is not filled in by the city.
    return QStringLiteral("%1, %2 %3 %4").arg(street, city, state, postalCode);
}

QString ORVPrimaryAccountRealEstateAddressKey::displayText() const
{
    QStringList place;
    // Blank parts are dropped before joining, so no stray separators appear: street A, no city,
    // state B and postal code C give "A, B C", and a missing street gives just "B C".
    for (const QString& part : {city, state, postalCode})
        if (!part.trimmed().isEmpty())
            place << part.trimmed();
    QStringList parts;
    if (!street.trimmed().isEmpty())
        parts << street.trimmed();
    if (!place.isEmpty())
        parts << place.join(QLatin1Char(' '));
    return parts.join(QStringLiteral(", "));
}

size_t qHash(const ORVPrimaryAccountRealEstateAddressKey& key, size_t seed)
{
    // Keys that compare equal must hash equal, so a change to how keys are compared has to be
    // mirrored here. The fields are hashed untrimmed and in their original case.
    return qHashMulti(seed, key.street, key.city, key.state, key.postalCode);
}

// ---- The cache and the failures ----

namespace ORVPrimaryAccountRealEstateEstimateCache {

ORVCZillowPropertyEstimateRef freshEstimate(const ORVPrimaryAccountRealEstateAddressKey& address, const orv::Date& now)
{
    RealEstateEstimateStore& store = realEstateEstimateStore();
    QMutexLocker locker(&store.mutex);
    const auto found = store.estimates.constFind(address);
    // An entry stored with a null estimate counts as no entry.
    if (found == store.estimates.constEnd() || !found->estimate)
        return nullptr;
    const double age = now.timeIntervalSince(found->fetched);
    // An age of exactly freshInterval is already too old. A fetch time later than now gives a
    // negative age, which passes as fresh.
    return age < freshInterval ? found->estimate : nullptr;
}

void storeEstimate(const ORVPrimaryAccountRealEstateAddressKey& address, const orv::Date& fetched,
                   const ORVCZillowPropertyEstimateRef& estimate)
{
    RealEstateEstimateStore& store = realEstateEstimateStore();
    QMutexLocker locker(&store.mutex);
    // Replaces an earlier entry for the address, so its age starts again from the new fetch time.
    // A recorded failure is left alone; forgetFailure removes that separately.
    store.estimates.insert(address, {fetched, estimate});
}

std::optional<Failure> recentFailure(const ORVPrimaryAccountRealEstateAddressKey& address, const orv::Date& now)
{
    RealEstateEstimateStore& store = realEstateEstimateStore();
    QMutexLocker locker(&store.mutex);
    const auto found = store.failures.constFind(address);
    // Once failureRetryInterval has fully passed the failure is no longer reported, which lets the
    // caller try the address again.
    if (found == store.failures.constEnd() || now.timeIntervalSince(found->at) >= failureRetryInterval)
        return std::nullopt;
    // Returns a copy, because the iterator may become invalid as soon as the lock is released and
    // another thread changes the table.
    return *found;
}

void storeFailure(const ORVPrimaryAccountRealEstateAddressKey& address, const Failure& failure)
{
    RealEstateEstimateStore& store = realEstateEstimateStore();
    QMutexLocker locker(&store.mutex);
    store.failures.insert(address, failure);
}

void forgetFailure(const ORVPrimaryAccountRealEstateAddressKey& address)
{
    RealEstateEstimateStore& store = realEstateEstimateStore();
    QMutexLocker locker(&store.mutex);
    store.failures.remove(address);
}

void clear()
{
    RealEstateEstimateStore& store = realEstateEstimateStore();
    QMutexLocker locker(&store.mutex);
    store.estimates.clear();
    store.failures.clear();
}

} // namespace ORVPrimaryAccountRealEstateEstimateCache

// ---- Texts ----

namespace ORVPrimaryAccountRealEstateEstimateTexts {

ORVPrimaryAccountRealEstateEstimateValue value(ORVCAccountingContext& context, const ORVCZillowPropertyEstimate& estimate,
                                               const QString& accountCurrencyID)
{
    ORVPrimaryAccountRealEstateEstimateValue result;
    const std::optional<orv::Decimal> amount = estimate.value();
    // Without an amount both the text and the converted value keep their defaults.
    if (!amount)
        return result;
    const auto accountCurrency = accountCurrencyID.isEmpty() ? nullptr : context.currencyForId(accountCurrencyID);
    const auto accountInfo = accountCurrency ? accountCurrency->currencyInfo() : nullptr;
    const auto estimateCurrency = estimate.currency().isEmpty() ? nullptr : context.currencyForCurrencyCode(estimate.currency(), false);
    if (!estimateCurrency) {
        // A currency the document does not know: shown as it came, never compared.
        result.valueText =
            estimate.currency().isEmpty() ? amount->toString() : QStringLiteral("%1 %2").arg(amount->toString(), estimate.currency());
        return result;
    }
    const QString estimateCurrencyID = estimateCurrency->uniqueId();
    const auto exchange = orvcExchangeRateContextExtension(context);
    // Equal currencies need no rate. An account without a known currency also takes the amount
    // unchanged, and accountInfo is then null, so the text below is made without a formatter.
    if (!accountCurrency || estimateCurrencyID == accountCurrency->uniqueId()) {
        result.converted = amount;
    } else if (exchange && exchange->exchangeRateForSourceCurrency(estimateCurrencyID, accountCurrency->uniqueId())) {
        // Reached only when a rate between the two currencies exists; otherwise converted stays
        // empty, which selects the estimate's own currency below.
        result.converted = exchange->amountByExchangingAmount(amount, estimateCurrencyID, accountInfo.get());
    }
    if (result.converted) {
        result.valueText = orvAccountAmountText(accountInfo ? accountInfo->formatter() : nullptr, result.converted);
    } else {
        // No stored rate: the estimate in its own currency, not passed off as the account's.
        const auto ownInfo = estimateCurrency->currencyInfo();
        result.valueText = orvAccountAmountText(ownInfo ? ownInfo->formatter() : nullptr, amount);
    }
    return result;
}

QString moreDetailsActionString(const ORVCZillowPropertyEstimate& estimate)
{
    // An estimate without an address gives an empty street, so the sentence is still built, with
    // nothing in the street's place.
    const QString street = estimate.address() ? estimate.address()->street() : QString();
    return realEstateEstimateText("See more details for %1 on Zillow").arg(street);
}

QString zestimateLabelString(const ORVCZillowPropertyEstimate& estimate)
{
    if (!estimate.lastUpdateDate())
        return realEstateEstimateText("Zestimate");
    // The date is in the short local style, with the time part switched off.
    return realEstateEstimateText("Zestimate on %1")
        .arg(ORVFDateFormatter::localizedStringFromDate(*estimate.lastUpdateDate(), orv::DateFormatter::Style::Short,
                                                        orv::DateFormatter::Style::None));
}

QString loadingLabelString()
{
    return realEstateEstimateText("Zestimate (loading)");
}

QString valueChangeLabelString()
{
    return realEstateEstimateText("Change in value");
}

bool isOpenableDetailsURL(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace ORVPrimaryAccountRealEstateEstimateTexts
