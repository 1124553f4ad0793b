#pragma once
// What every OFX operation of the library shares: finding an institution's OFX connection in
// the catalogue (the site of an OFX source, then its site and connection documents), making the
// request writer of a connection, reading what a server's profile says about sign-on, the OFX
// description of a connected account, and telling network configuration errors apart.

#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/OFX/ORVCOFXAccount.h"
#include "BankServices/OFX/ORVCOFXServiceProfile.h"
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSCatalogueDocuments.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/Error.h"

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
class ORVSBankServicesController;

// The catalogue controller an operation uses: the given one, else the process's shared one
// (null when the application configured no catalogue).
std::shared_ptr<ORVSBankServicesController> orvsCatalogueController(const std::shared_ptr<ORVSBankServicesController>& given);

// The catalogue site owning the OFX source, looked up in a new catalogue context; none without
// a controller, a catalogue, a source id or such a site.
std::optional<ORVCBankServicesSiteRecord> orvsSiteForOFXSourceId(ORVSBankServicesController* controller, const QString& sourceId);

// The OFX connection of the site for the OFX account kind (1 bank, 2 credit card, 3 investment,
// 4 loan): the site document's first OFX provider, its first source of the kind, that source's
// connection document. Both documents are downloaded on every call. None for an empty site id,
// another kind, no such provider or source; the error receives the last download's error (null
// when none).
std::optional<ORVSOFXConnectionInfo> orvsRetrieveConnectionInfo(ORVSBankServicesController* controller, const QString& siteId,
                                                                qint64 accountKind, orv::Error* error);

// The catalogue source type of an OFX account kind; null for other kinds.
QString orvsCatalogueSourceTypeForOFXAccountKind(qint64 accountKind);

// A request writer for the connection: its ORG, FID, preferred client and version.
ORVCOFXServiceRequestTransformerRef orvsMakeConnectionWriter(const ORVSOFXConnectionInfo& connection,
                                                             ORVCOFXUserCredentialsRef credentials);

// Marks the profile as read on the credentials (status bit 1) and, when the last sign-on realm
// requires a client UID, bit 2.
void orvsApplyProfileToCredentials(const ORVCOFXServiceProfile& profile, ORVCOFXUserCredentials& credentials);

// The OFX description of an account connected by OFX (its bank-service account information has
// connection type 2): a bank, credit-card or investment account of its kind, or null.
ORV_FINANCE_TESTS_EXPORT ORVCOFXAccountRef orvsOFXAccountInfo(ORVCAccountingContext& context, const ORVCAccountingPrimaryAccount& account);

// NSURLErrorDomain -1003 (host not found) or -1204 to -1200 (secure connection and server
// certificate failures).
ORV_FINANCE_TESTS_EXPORT bool orvsIsNetworkConfigurationError(const orv::Error& error);
