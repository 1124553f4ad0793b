#pragma once
// The service operations a document refresh makes, as the refresh sees them: what each maker of the
// document collects from the document and the settings (a request), the operation made from it
// (a piece of work: the operation to queue and how its outcome is read), and the factory that turns
// requests into work.
//
// The document's makers gather the request (the connected accounts, the securities, the currencies,
// the synced document, the switches from the user defaults) and answer none when there is nothing
// to do; the factory makes the operation. The factory of the program makes the OFX statement
// download, the direct-access server refresh, the payment-service sync, the price and rate
// updates, the direct-access download and the cloud sync. Tests hand the document a factory of fake
// operations with scripted outcomes.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class ORVCContentServiceItem;
class ORVDirectAccessLoginCoordinator;
class ORVDocument;
class ORVFEncryptedStore;
class ORVFProgressItem;
class ORVSOFXAuthChallengeResolving;
namespace orv {
class Operation;
}

// ---- Requests ----

// The direct-access server refresh of the connected items.
struct ORVDirectAccessRefreshRequest {
    QSet<qint64> itemIDs;
    QUrl serviceURL;
    QString version;
    bool forceRefresh = false;
};

// The download of the direct-access items' transactions into their accounts.
struct ORVDirectAccessImportRequest {
    QSet<qint64> itemIDs;
    QSet<qint64> itemAccountIDs;
    QUrl serviceURL;
    QString version;
    bool autoMatchTransfers = false;
    bool importPendingTransactions = false;
    bool applyTemplateImportRules = false;
    bool useImportedBankCategories = false;
    // Asked for service-account tokens (directAccessOperationRequestsAuthenticationToken).
    ORVDocument* delegate = nullptr;
};

// The OFX statement download of the OFX-connected accounts.
struct ORVOFXImportRequest {
    QStringList primaryAccountIDs;
    bool autoMatchTransfers = false;
    bool applyTemplateImportRules = false;
    bool useImportedBankCategories = false;
    std::shared_ptr<ORVSOFXAuthChallengeResolving> delegate;
    std::shared_ptr<ORVFEncryptedStore> credentialStore;
};

// The bill-payment service sync of the payment accounts.
struct ORVPaymentSyncRequest {
    QStringList paymentAccountIDs;
    orv::Date syncDate;
    bool reset = false;
    std::shared_ptr<ORVFEncryptedStore> credentialStore;
};

// Current prices and price histories from the quote service.
struct ORVSecurityPriceUpdateRequest {
    QUrl serviceURL;
    QSet<QString> marketPriceSecurityIDs;
    QSet<QString> historicalPriceSecurityIDs;
    // ORVSHistoricalPriceUpdateBehavior: 0 none, 1 since the last stored price, 4 the last year.
    qint64 historicalPriceUpdateBehavior = 0;
};

// Exchange rates of the currencies from the quote service.
struct ORVExchangeRateUpdateRequest {
    QUrl serviceURL;
    QSet<QString> currencyIDs;
};

// One cloud sync of the synced document.
struct ORVSyncRequest {
    QString syncDocumentID;
    QUrl syncServiceURL;
    bool onlySyncIfLocalChanged = false;
    // Asked for tokens and the sync password (syncOperationDidFailAuthentication,
    // syncOperationPasswordForDocument).
    ORVDocument* delegate = nullptr;
};

// ---- Work ----

// An operation the refresh queues. The operation is what goes onto the queue; the reader methods of
// the subclasses are asked once it ended, from the queue's completion.
class ORVDocumentRefreshWork {
public:
    virtual ~ORVDocumentRefreshWork();
    virtual std::shared_ptr<orv::Operation> operation() const = 0;
    // The refresh's progress item (none for the payment sync).
    virtual void setProgress(const std::shared_ptr<ORVFProgressItem>& progress);
};

// Account downloads (direct access, OFX).
class ORVDocumentAccountDownloadWork : public ORVDocumentRefreshWork {
public:
    // The unique ids of the accounts downloaded into, or none with the error (none without an
    // error when it was cancelled).
    virtual std::optional<QStringList> resultingAccountIDs(orv::Error* error) const = 0;
};

// Operations read by whether they succeeded (prices, rates, cloud sync, payment sync).
class ORVDocumentServiceUpdateWork : public ORVDocumentRefreshWork {
public:
    virtual bool operationSucceeded(orv::Error* error) const = 0;
};

// The cloud sync: whether it succeeded, and how many of the server's records the finished run
// could not read and left out (the records it could read are in the document all the same).
class ORVDocumentSyncWork : public ORVDocumentServiceUpdateWork {
public:
    virtual quint64 setAsideEntityCount() const = 0;
};

// The direct-access server refresh.
class ORVDocumentServerRefreshWork : public ORVDocumentRefreshWork {
public:
    // The delegate that answers its token, sign-in and multi-factor questions.
    virtual void setLoginCoordinator(const std::shared_ptr<ORVDirectAccessLoginCoordinator>& coordinator) = 0;
    // The items the service refreshed, or none with the error.
    virtual std::optional<QList<std::shared_ptr<ORVCContentServiceItem>>> resultingContentServiceItems(orv::Error* error) const = 0;
};

class ORVSDirectAccessOperation;

// ---- The factory ----

class ORVDocumentRefreshOperationFactory {
public:
    virtual ~ORVDocumentRefreshOperationFactory();

    // The direct-access server refresh of the items (ORVSDirectAccessRefreshOperation), asking the
    // login coordinator it is given for tokens, sign-ins and multi-factor answers.
    virtual std::shared_ptr<ORVDocumentServerRefreshWork> makeDirectAccessRefresh(const ORVDirectAccessRefreshRequest& request);
    // The download of the items' transactions (ORVSDirectAccessImportOperation) into the document's
    // input-queue context, asking the document for service-account tokens.
    virtual std::shared_ptr<ORVDocumentAccountDownloadWork> makeDirectAccessImport(const ORVDirectAccessImportRequest& request);
    // The OFX statement download of the accounts (ORVSOFXImportOperation).
    virtual std::shared_ptr<ORVDocumentAccountDownloadWork> makeOFXImport(const ORVOFXImportRequest& request);
    // The bill-payment service sync of the payment accounts (ORVSPaymentServiceSyncOperation) with
    // the document's key store.
    virtual std::shared_ptr<ORVDocumentServiceUpdateWork> makePaymentSync(const ORVPaymentSyncRequest& request);
    // Current prices and histories from the quote service (ORVSSecuritiesPriceUpdateOperation).
    virtual std::shared_ptr<ORVDocumentServiceUpdateWork> makeSecurityPriceUpdate(const ORVSecurityPriceUpdateRequest& request);
    // Exchange rates from the quote service (ORVSCurrencyExchangeRateUpdateOperation).
    virtual std::shared_ptr<ORVDocumentServiceUpdateWork> makeExchangeRateUpdate(const ORVExchangeRateUpdateRequest& request);
    // The cloud sync of the synced document (ORVSSyncOperation), its questions answered by the
    // request's document on the main thread.
    virtual std::shared_ptr<ORVDocumentSyncWork> makeSync(const ORVSyncRequest& request);

protected:
    // Called with each direct-access operation made above before it is wrapped (tests shorten
    // its pauses between polls of the service here); nothing by default.
    virtual void prepareDirectAccessOperation(ORVSDirectAccessOperation& operation);
};
