#pragma once
// What the real-estate page reads and asks beyond the asset page: the account's address record and
// currency, the estimate's value in the account's currency and its details, the document's sign-in
// token for the valuation service, one estimate request to the service, the address assistant's
// session and the items of the secured loans. Main thread; reads of a context wait for its queue.
#include "AccountViews/Presenters/ORVPrimaryAccountRealEstateEstimate.h"
#include "SourceList/Public/ORVDisplayableItem.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVDocument;
class ORVMAssistantSession;
class ORVPrimaryAccountRealEstateOperationConsumer;
class ORVPrimaryAccountValueHistoryOperation;

namespace orv {
class UserDefaults;
}

namespace ORVPrimaryAccountRealEstatePageReads {

// The account's address record (read anew at every refresh) and its currency's id.
struct AddressDetails {
    bool hasAddress = false;
    ORVPrimaryAccountRealEstateAddressKey address;
    QString currencyID;
};
// On the context's queue (the asset page's refresh reads it there).
AddressDetails readAddressDetailsInQueue(ORVCAccountingContext& context, const QString& accountID);
// Waiting for the context's queue.
AddressDetails readAddressDetails(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);

// The estimate's value as the page shows it, read in the context (nothing without a context).
ORVPrimaryAccountRealEstateEstimateValue estimateValue(const std::shared_ptr<ORVCAccountingContext>& context,
                                                       const ORVCZillowPropertyEstimateRef& estimate, const QString& accountCurrencyID);
// Whether the estimate has a value; its details page; the date it was last updated.
bool hasValue(const ORVCZillowPropertyEstimateRef& estimate);
QUrl detailsURL(const ORVCZillowPropertyEstimateRef& estimate);
std::optional<orv::Date> lastUpdateDate(const ORVCZillowPropertyEstimateRef& estimate);
// Whether the service's error says the address matches no property.
bool isNoAddressMatch(const orv::Error& error);

// Asks the document's sign-in for its token (the one service-account user it stores); false when
// the document has no sign-in. The answer may come on any thread: empty without a user or when
// the sign-in fails.
bool fetchToken(ORVDocument* document, std::function<void(const QString& token)> answer);
// Asks the valuation service at the endpoint the defaults name for the address's estimate with the
// token. The answer is taken to the main thread (also when no request could be made: then with the
// reason), and the service session goes after it.
using EstimateAnswer = std::function<void(const ORVCZillowPropertyEstimateRef& estimate, const orv::Error& error)>;
void requestEstimate(const orv::UserDefaults& defaults, const ORVPrimaryAccountRealEstateAddressKey& address, const QString& token,
                     EstimateAnswer answer);

// The application's address assistant for the account in the context; null when the factory does
// not make it.
std::shared_ptr<ORVMAssistantSession> makeAddressSession(const QString& accountID, ORVDocument* document,
                                                         const std::shared_ptr<ORVCAccountingContext>& context);
// The item of a secured loan's account page; a null item when the account is gone.
ORVDisplayableItem liabilityItem(const std::shared_ptr<ORVCAccountingContext>& context, const QString& liabilityID);

// A value history run of the account for the real-estate page, on the clock.
std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>
makeRealEstateValueHistory(const QString& accountID, std::weak_ptr<ORVPrimaryAccountRealEstateOperationConsumer> consumer,
                           std::function<orv::Date()> clock);

} // namespace ORVPrimaryAccountRealEstatePageReads
