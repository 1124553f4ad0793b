#pragma once
// The home-value estimate of the real-estate page: the property address as the valuation service
// takes it (equal when street, city, state and postal code are equal), the process-wide cache of
// estimates (fresh for 48 hours, shared by every page and document, entries replaced but never
// removed), the memory of failed requests (an address the service did not match or a request that
// failed is not asked again for 15 minutes), the estimate's value in the account's currency with
// the texts the page shows, and the check of the details link. Main thread only (the cache and the
// memory are also guarded by a lock of their own).
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCZillowPropertyAddress;
class ORVCZillowPropertyEstimate;
using ORVCZillowPropertyEstimateRef = std::shared_ptr<ORVCZillowPropertyEstimate>;

// An address as the service is asked for it.
struct ORVPrimaryAccountRealEstateAddressKey {
    QString street;
    QString city;
    QString state;
    QString postalCode;

    static ORVPrimaryAccountRealEstateAddressKey fromAddress(const ORVCZillowPropertyAddress& address);
    ORVCZillowPropertyAddress propertyAddress() const;
    // Street, city, state and postal code all given.
    bool isComplete() const;
    // "street, city state postal-code", as the page names an address the service did not find.
    QString badAddressText() const;
    // "street, city state postal-code" of the given parts (the page's address line); empty without any.
    QString displayText() const;
    bool operator==(const ORVPrimaryAccountRealEstateAddressKey&) const = default;
};
size_t qHash(const ORVPrimaryAccountRealEstateAddressKey& key, size_t seed = 0);

namespace ORVPrimaryAccountRealEstateEstimateCache {
// Seconds an estimate stays fresh, and after which a failed address is asked again.
inline constexpr double freshInterval = 172800;
inline constexpr double failureRetryInterval = 900;

// The cached estimate of the address while it is fresh; none otherwise.
ORVCZillowPropertyEstimateRef freshEstimate(const ORVPrimaryAccountRealEstateAddressKey& address, const orv::Date& now);
void storeEstimate(const ORVPrimaryAccountRealEstateAddressKey& address, const orv::Date& fetched,
                   const ORVCZillowPropertyEstimateRef& estimate);

// A failed request for an address: when, the page's state (4 no match, 5 failure) and the error.
struct Failure {
    orv::Date at;
    qint64 state = 5;
    orv::Error error;
};
std::optional<Failure> recentFailure(const ORVPrimaryAccountRealEstateAddressKey& address, const orv::Date& now);
void storeFailure(const ORVPrimaryAccountRealEstateAddressKey& address, const Failure& failure);
void forgetFailure(const ORVPrimaryAccountRealEstateAddressKey& address);

// Forgets every estimate and failure (tests).
void clear();
} // namespace ORVPrimaryAccountRealEstateEstimateCache

// The estimate's value as the page shows and compares it.
struct ORVPrimaryAccountRealEstateEstimateValue {
    // In the account's currency: the estimate's own value when the currencies are the same, else
    // converted at the stored rate; none when the estimate's currency is unknown to the document or
    // no rate is stored (then the change is not computed and the value cannot be recorded).
    std::optional<orv::Decimal> converted;
    // The converted value in the account's currency; otherwise the value in its own currency (the
    // document's formatter of it, or the plain figure and its code for a currency unknown to the
    // document); empty without a value.
    QString valueText;
};

namespace ORVPrimaryAccountRealEstateEstimateTexts {
// On the context's queue.
ORVPrimaryAccountRealEstateEstimateValue value(ORVCAccountingContext& context, const ORVCZillowPropertyEstimate& estimate,
                                               const QString& accountCurrencyID);
// "See more details for %@ on Zillow" with the street of the estimate's address.
QString moreDetailsActionString(const ORVCZillowPropertyEstimate& estimate);
// "Zestimate on %@" with the estimate's date as a short date; "Zestimate" without one.
QString zestimateLabelString(const ORVCZillowPropertyEstimate& estimate);
QString loadingLabelString();
QString valueChangeLabelString();
// Only an http or https URL with a host is opened.
bool isOpenableDetailsURL(const QUrl& url);
} // namespace ORVPrimaryAccountRealEstateEstimateTexts
