/*
 * Turns catalogue entries and stored account information into the objects that OFX requests need.
 * The lookup runs in steps, from source id to site, from site and account kind to a connection
 * document, and from there to a request writer, and each step gives an empty result when its input
 * is missing. The functions keep no state of their own; what a profile teaches is recorded as
 * flags on the credentials passed in.
 */
#include "Finance/OFX/ORVSOFXConnectionSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"
#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"

#include <algorithm>

std::shared_ptr<ORVSBankServicesController> orvsCatalogueController(const std::shared_ptr<ORVSBankServicesController>& given)
{
    return given ? given : ORVSBankServicesController::sharedBankServicesController();
}

std::optional<ORVCBankServicesSiteRecord> orvsSiteForOFXSourceId(ORVSBankServicesController* controller, const QString& sourceId)
{
    if (!controller || sourceId.isEmpty())
        return std::nullopt;
    // The lookup gets a context of its own, which is released when the function returns.
    const auto catalogue = controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    if (!catalogue)
        return std::nullopt;
    return catalogue->fetchSiteForOFXSourceId(sourceId);
}

QString orvsCatalogueSourceTypeForOFXAccountKind(qint64 accountKind)
{
    switch (accountKind) {
    case ORVCOFXAccountKindBank:
        return ORVCBankServicesBankSourceType;
    case ORVCOFXAccountKindCreditCard:
        return ORVCBankServicesCreditCardSourceType;
    case ORVCOFXAccountKindInvestment:
        return ORVCBankServicesInvestmentSourceType;
    case ORVCOFXAccountKindLoan:
        return ORVCBankServicesLoanSourceType;
    // The null type makes orvsRetrieveConnectionInfo stop before it downloads anything, for
    // instance for kind 0, which stands for a missing kind.
    default:
        return {};
    }
}

std::optional<ORVSOFXConnectionInfo> orvsRetrieveConnectionInfo(ORVSBankServicesController* controller, const QString& siteId,
                                                                qint64 accountKind, orv::Error* error)
{
    // Cleared first, so that a missing result with a null error tells the caller that nothing
    // failed to download and the connection simply was not found.
    orv::setError(error, orv::Error());
    const QString sourceType = orvsCatalogueSourceTypeForOFXAccountKind(accountKind);
    if (!controller || siteId.isEmpty() || sourceType.isEmpty())
        return std::nullopt;
    // This document has to come first, because it supplies the connection id from which the second
    // address is made.
    const ORVCBankServicesSiteDataRef site =
        ORVCBankServicesCatalogRequest::fetchSiteDataForId(siteId, controller->siteInfoURLForSiteID(siteId), error);
    if (!site)
        return std::nullopt;
    // The first OFX provider decides; other OFX providers are not searched.
    const QList<std::shared_ptr<ORVCBankServicesProviderData>> providers = site->providers();
    const auto provider =
        std::find_if(providers.cbegin(), providers.cend(), [](const auto& p) { return p->type() == ORVCBankServicesOFXProvider; });
    if (provider == providers.cend())
        return std::nullopt;
    const QList<std::shared_ptr<ORVCBankServicesSourceData>> sources = (*provider)->sources();
    // The first source with exactly this type is taken; without one there is no fallback to a
    // source of another type.
    const auto source = std::find_if(sources.cbegin(), sources.cend(), [&](const auto& s) { return s->type() == sourceType; });
    if (source == sources.cend())
        return std::nullopt;
    const QString connectionId = (*source)->connectionId();
    return orvsFetchConnectionInfo(connectionId, controller->connectionInfoURLForSiteID(siteId, connectionId), error);
}

ORVCOFXServiceRequestTransformerRef orvsMakeConnectionWriter(const ORVSOFXConnectionInfo& connection, ORVCOFXUserCredentialsRef credentials)
{
    // The credentials pointer is moved away here. Code that needs the credentials afterwards goes
    // through the writer, as makeNewTransformerWithConnectionData does.
    auto writer =
        ORVCOFXServiceRequestTransformer::serviceRequestTransformerWithCredentials(std::move(credentials), connection.org, connection.fid);
    writer->setServiceClient(connection.preferredServiceClient);
    writer->setServiceVersion(connection.version);
    return writer;
}

void orvsApplyProfileToCredentials(const ORVCOFXServiceProfile& profile, ORVCOFXUserCredentials& credentials)
{
    // Flags are added to the existing status, so nothing already recorded is lost. The read flag
    // is what lets the operations skip a second profile request.
    qint64 status = credentials.status() | ORVCOFXUserCredentialsProfileReadStatus;
    // The emptiness test must stay in front, since last() may not be called on an empty list. A
    // profile without realms still counts as read.
    if (!profile.signonRealms().isEmpty() && profile.signonRealms().last()->requiresClientUID)
        status |= ORVCOFXUserCredentialsClientUIDRequiredStatus;
    credentials.setStatus(status);
}

ORVCOFXAccountRef orvsOFXAccountInfo(ORVCAccountingContext& context, const ORVCAccountingPrimaryAccount& account)
{
    const auto imports = importContextExtension(context);
    const auto info = imports ? imports->importBankServiceInfoForPrimaryAccountID(account.uniqueId()) : nullptr;
    if (!info || info->connectionType() != 2)
        return nullptr;
    // An account without a currency is described with a null currency code; it is not rejected.
    const auto currency = account.currency();
    const QString currencyCode = currency ? currency->code() : QString();
    // A missing kind becomes 0 and gives null, and so does a loan, although loans do have a
    // catalogue source type.
    switch (info->OFXAccountKind().value_or(0)) {
    case ORVCOFXAccountKindBank:
        return std::make_shared<ORVCOFXBankAccount>(account.name(), ORVCOFXServiceStatusActive, currencyCode,
                                                    qint32(info->OFXBankAccountType().value_or(0)), info->OFXAccountNumber(),
                                                    info->OFXRoutingNumber(), info->OFXBranchId(), info->OFXAccountKey());
    case ORVCOFXAccountKindCreditCard:
        return std::make_shared<ORVCOFXCreditCardAccount>(account.name(), ORVCOFXServiceStatusActive, currencyCode,
                                                          info->OFXAccountNumber(), info->OFXAccountKey());
    case ORVCOFXAccountKindInvestment:
        return std::make_shared<ORVCOFXInvestmentAccount>(account.name(), ORVCOFXServiceStatusActive, currencyCode,
                                                          ORVCOFXInvestmentAccountTypeNormal, ORVCOFXInvestmentHoldingTypeIndividual,
                                                          info->OFXAccountNumber(), info->OFXBrokerId());
    default:
        return nullptr;
    }
}

bool orvsIsNetworkConfigurationError(const orv::Error& error)
{
    // Error codes have meaning only within their domain, so -1202 from another domain does not
    // count.
    if (error.domain() != orv::NSURLErrorDomain)
        return false;
    // Both ends of the range are included: -1200 and -1204 match, while -1199 and -1205 do not.
    // The codes are negative, so the lower bound is -1204.
    return error.code() == -1003 || (error.code() >= -1204 && error.code() <= -1200);
}
