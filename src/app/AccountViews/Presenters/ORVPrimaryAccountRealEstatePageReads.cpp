/*
 * Gathers what a property page needs from the accounting context, the valuation service, the
 * document's sign-in and the application's factories. Model reads run as a block on the context's
 * queue while the caller waits, so the locals a block fills by reference are complete when the
 * function returns. An estimate takes two steps: fetchToken obtains a token, and requestEstimate
 * sends it with the address; both hand their result to a callback. A null context, document or
 * estimate gives an empty result instead of an error.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountRealEstatePageReads.h"

#include "AccountViews/Presenters/ORVPrimaryAccountAssetOperation.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Valuation/ORVCZillowServiceSession.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"

namespace ORVPrimaryAccountRealEstatePageReads {

namespace {
// The valuation service's code of an address that matches no property.
constexpr qint64 noAddressMatchCode = 508;
} // namespace

AddressDetails readAddressDetailsInQueue(ORVCAccountingContext& context, const QString& accountID)
{
    AddressDetails details;
    const auto imports = importContextExtension(context);
    const auto record = imports ? imports->findRealEstateAddressForAccountID(accountID, false) : nullptr;
    // True as soon as a record exists, even if some of its parts are empty; whether the address is
    // complete enough to ask for is a separate test on the key.
    details.hasAddress = bool(record);
    if (record)
        details.address = {record->street(), record->city(), record->state(), record->postalCode()};
    // The currency is looked up independently of the address: without an account or a currency the
    // id stays empty, while an address found above is still returned.
    const auto account = context.primaryAccountForId(accountID);
    const auto currency = account ? account->currency() : nullptr;
    details.currencyID = currency ? currency->uniqueId() : QString();
    return details;
}

AddressDetails readAddressDetails(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
{
    AddressDetails details;
    // Calls the in-queue variant inside the block; code already running on the queue calls that
    // variant directly.
    if (context)
        context->performBlockAndWait([&] { details = readAddressDetailsInQueue(*context, accountID); });
    return details;
}

ORVPrimaryAccountRealEstateEstimateValue estimateValue(const std::shared_ptr<ORVCAccountingContext>& context,
                                                       const ORVCZillowPropertyEstimateRef& estimate, const QString& accountCurrencyID)
{
    ORVPrimaryAccountRealEstateEstimateValue value;
    if (context && estimate)
        context->performBlockAndWait(
            [&] { value = ORVPrimaryAccountRealEstateEstimateTexts::value(*context, *estimate, accountCurrencyID); });
    return value;
}

bool hasValue(const ORVCZillowPropertyEstimateRef& estimate)
{
    return estimate && estimate->value();
}

QUrl detailsURL(const ORVCZillowPropertyEstimateRef& estimate)
{
    return estimate ? estimate->propertyDetails() : QUrl();
}

std::optional<orv::Date> lastUpdateDate(const ORVCZillowPropertyEstimateRef& estimate)
{
    return estimate ? estimate->lastUpdateDate() : std::nullopt;
}

bool isNoAddressMatch(const orv::Error& error)
{
    // The domain is compared as well as the code, because a code has meaning only within its
    // domain: a 508 from another domain counts as an ordinary failure.
    return error.domain() == ORVCZillowServiceErrorDomain && error.code() == noAddressMatchCode;
}

bool fetchToken(ORVDocument* document, std::function<void(const QString& token)> answer)
{
    const std::shared_ptr<ORVSAuthenticationController> signIn = document ? document->authenticationController() : nullptr;
    // On false the callback is dropped without being called, so the caller has to handle this case
    // itself.
    if (!signIn)
        return false;
    // The error is not passed on: no token and a failed sign-in both reach the callback as an
    // empty string.
    signIn->fetchTokenWithDelegate(nullptr, [answer = std::move(answer)](ORVSAuthenticationTokenRef token, const orv::Error&) {
        answer(token ? token->tokenString() : QString());
    });
    return true;
}

void requestEstimate(const orv::UserDefaults& defaults, const ORVPrimaryAccountRealEstateAddressKey& address, const QString& token,
                     EstimateAnswer answer)
{
    const auto session = ORVCZillowServiceSession::sessionWithURL(orvBankServicesURLEndpoint(defaults));
    // The answer comes on the session's queue.
    const auto take = [session, answer = std::move(answer)](const ORVCZillowPropertyEstimateRef& estimate, const orv::Error& error) {
        orvDispatchToMainThread([session, answer, estimate, error] {
            // The answer is delivered before the session is invalidated; the false argument asks
            // it not to cancel tasks.
            answer(estimate, error);
            session->invalidateSessionCancelingTasks(false);
        });
    };
    orv::Error refused;
    const auto task = session->retrieveEstimateForPropertyAtAddress(address.propertyAddress(), token, take, &refused);
    if (!task) {
        // No request could be made (an endpoint that is no https address among them).
        take(nullptr, refused);
        return;
    }
    // Reached only with a task in hand; its result arrives later through the callback above.
    task->resume();
}

std::shared_ptr<ORVMAssistantSession> makeAddressSession(const QString& accountID, ORVDocument* document,
                                                         const std::shared_ptr<ORVCAccountingContext>& context)
{
    const ORVAssistantSessionFactory* factory = ORVAssistantSessionFactory::applicationFactory();
    return factory ? factory->sessionForCollectAddress(accountID, false, document, context) : nullptr;
}

ORVDisplayableItem liabilityItem(const std::shared_ptr<ORVCAccountingContext>& context, const QString& liabilityID)
{
    ORVDisplayableItem item;
    if (!context || liabilityID.isEmpty())
        return item;
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(liabilityID);
        // An account can still be found by its id while marked deleted, so both tests are needed
        // before an item is made; otherwise the default item is returned.
        if (account && !account->isDeleted())
            item = ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccount(
                account.get(), ORVPrimaryAccountPresenterFactory::RememberedMode, std::nullopt, std::nullopt, false);
    });
    return item;
}

std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>
makeRealEstateValueHistory(const QString& accountID, std::weak_ptr<ORVPrimaryAccountRealEstateOperationConsumer> consumer,
                           std::function<orv::Date()> clock)
{
    // The run receives only a weak reference to its consumer, so it does not keep the consumer
    // alive. The clock is set before the run is handed out, and the caller sees only the base
    // type.
    const auto run = std::make_shared<ORVPrimaryAccountRealEstateOperation>(accountID, std::move(consumer));
    run->setClock(std::move(clock));
    return run;
}

} // namespace ORVPrimaryAccountRealEstatePageReads
