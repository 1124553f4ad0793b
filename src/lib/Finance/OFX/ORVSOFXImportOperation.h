#pragma once
// Downloads OFX statements from institutions' OFX servers (or takes statements already read
// from a file) and imports them into a document through the OFX importer, which holds the
// accounts' running balances while it writes. Three forms:
//
// - statements in hand (makeWithAccountSpecs): each spec carries its statement; an account made
//   for one gets the given organisation;
// - account set-up (makeWithImportAccountSpecs): the accounts a user picked from an
//   institution's account list at a catalogue OFX source (or at an OFX server the user typed,
//   setTypedConnection), signed on with the credentials just entered, which are stored for each
//   imported account;
// - refresh (makeWithPrimaryAccountIDs): the document's OFX-connected accounts, one after the
//   other, each with its own catalogue lookup, credentials, profile read and statement
//   download; the import extension's update marks stay on from the start to the end of the run.
//
// Credentials of a refresh come from the key store, or through the credential provider from
// the delegate. A sign-on the institution rejects (OFX status 15500) is never stored again: the
// credentials stored for the account at that server are removed; with a delegate the account's
// changes of that attempt are discarded and the user is asked again (until the right password
// or a cancel), without one the account is committed as the importer left it (result 3, 15500)
// and the run goes on.
//
// The result (resultingAccountIDs) is the list of the unique ids imported into, or none with
// the error; a cancelled run answers none without an error.

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingImportBalanceCheck.h"
#include "Accounting/Import/ORVCAccountingImportCounts.h"
#include "Accounting/Import/ORVCAccountingImportUnreadableTransaction.h"
#include "BankServices/OFX/ORVCOFXServiceProfile.h"
#include "BankServices/OFX/ORVCOFXServiceRequestTransformer.h"
#include "BankServices/OFX/ORVCOFXStatement.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Catalogue/ORVSCatalogueDocuments.h"
#include "Finance/ORVFinanceExport.h"
#include "platform/Date.h"

#include <QMutex>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingOFXImporter;
class ORVCAccountingPrimaryAccount;
class ORVFEncryptedStore;
class ORVFProgressItem;
class ORVSBankServicesController;
class ORVSOFXAuthChallengeResolving;
class ORVSOFXCredentialProvider;

// A set-up that cannot reach the institution because the catalogue gives no OFX server for its
// source (no site for the source id, or a connection without a server address) fails with this
// domain and code instead of answering an empty list as if it had succeeded.
inline const QString ORVSOFXImportErrorDomain = QStringLiteral("ORVSOFXImportErrorDomain");
constexpr qint64 ORVSOFXImportErrorNoConnectionInformation = 1;

class ORV_FINANCE_EXPORT ORVSOFXImportOperation : public ORVCAccountingOperation {
public:
    using SpecRef = ORVCAccountingImportAccountSpecRef;
    using Clock = std::function<orv::Date()>;

    // Statements in hand, for accounts that get the organisation (name and home page) when they
    // have none. Switches: auto-match transfers on, the other three off.
    static std::shared_ptr<ORVSOFXImportOperation> makeWithAccountSpecs(const QList<SpecRef>& accountSpecs, const QString& organizationName,
                                                                        const QUrl& organizationURL);
    // Account set-up at the catalogue OFX source with the credentials. All four switches on.
    static std::shared_ptr<ORVSOFXImportOperation> makeWithImportAccountSpecs(const QList<SpecRef>& accountSpecs, const QString& sourceID,
                                                                              const ORVCOFXUserCredentials& credentials);
    // Refresh of the connected accounts. All four switches on.
    static std::shared_ptr<ORVSOFXImportOperation> makeWithPrimaryAccountIDs(const QStringList& primaryAccountIDs);

    ORVSOFXImportOperation();
    ~ORVSOFXImportOperation() override;

    // The catalogue lookup of an institution's OFX connection for an OFX account kind (1 bank,
    // 2 credit card, 3 investment, 4 loan): the site and connection documents, both downloaded
    // on every call. The controller is the process's shared one unless given.
    static std::optional<ORVSOFXConnectionInfo> retrieveConnectionInfoForSiteId(const QString& siteId, qint64 accountKind,
                                                                                orv::Error* error,
                                                                                ORVSBankServicesController* controller = nullptr);

    // ---- Switches handed to the importer ----
    bool autoMatchTransfers() const { return m_autoMatchTransfers; }
    void setAutoMatchTransfers(bool on) { m_autoMatchTransfers = on; }
    bool applyTemplateImportRules() const { return m_applyTemplateImportRules; }
    void setApplyTemplateImportRules(bool on) { m_applyTemplateImportRules = on; }
    bool useImportedBankCategories() const { return m_useImportedBankCategories; }
    void setUseImportedBankCategories(bool on) { m_useImportedBankCategories = on; }
    bool updateMatchedTransactions() const { return m_updateMatchedTransactions; }
    void setUpdateMatchedTransactions(bool on) { m_updateMatchedTransactions = on; }

    // ---- Collaborators (set before the operation is queued; delegate and store in either order) ----
    std::shared_ptr<ORVSOFXAuthChallengeResolving> delegate() const;
    // A new delegate replaces the credential provider (none without a delegate: credentials then
    // come from the key store alone).
    void setDelegate(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate);
    std::shared_ptr<ORVFEncryptedStore> credentialStore() const;
    void setCredentialStore(const std::shared_ptr<ORVFEncryptedStore>& store);
    std::shared_ptr<ORVSOFXCredentialProvider> credentialProvider() const;
    const std::shared_ptr<ORVFProgressItem>& progress() const { return m_progress; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& progress) { m_progress = progress; }
    // An institution's OFX server typed by the user instead of a catalogue source: the set-up
    // signs on there without asking the catalogue, and the accounts' organisation is `name`.
    void setTypedConnection(const ORVSOFXConnectionInfo& connection, const QString& name);
    // The catalogue controller (the shared one when not set).
    void setBankServicesController(const std::shared_ptr<ORVSBankServicesController>& controller) { m_bankServicesController = controller; }
    // "Now" of the start dates and of the importer (the system clock when not set).
    void setClock(Clock clock) { m_clock = std::move(clock); }

    const QStringList& primaryAccountIDs() const { return m_primaryAccountIDs; }
    const QList<SpecRef>& accountSpecs() const { return m_accountSpecs; }
    const QString& sourceID() const { return m_sourceID; }
    const QString& organizationName() const { return m_organizationName; }
    const QUrl& organizationURL() const { return m_organizationURL; }

    // Cancels the run: a thread waiting for the user's answer resumes without credentials, the
    // delegate is dropped and the importer stops between transactions. Any thread.
    void cancel() override;

    // The unique ids of the accounts imported into, or none with the error (none without an
    // error when the run was cancelled).
    std::optional<QStringList> resultingAccountIDs(orv::Error* error = nullptr) const;
    // The transactions of the statements in hand (a file) that were not imported because their
    // amount or date does not read, statement after statement.
    ORVCAccountingImportUnreadableTransactions unreadableTransactions() const;
    // What the run did with the transactions of the statements in hand (added, matched, skipped),
    // statement after statement.
    ORVCAccountingImportCounts importCounts() const;
    // Of the statements in hand imported into accounts that existed before: each bank or card
    // statement whose ledger balance (LEDGERBAL as of DTASOF) differs from the account's balance
    // at that date once the statement is in. An account the run makes is brought to the ledger
    // balance by the importer and is not checked.
    ORVCAccountingImportBalanceDifferences balanceDifferences() const;

    // The first request's start of an account and whether it is exact: the last imported date
    // (not exact); else 7 days before the newest transaction (or before now when that is not
    // earlier than now), not before the oldest, at the start of its day; else the first day of
    // the previous year (both exact). In the context's calendar; call on the context's queue.
    std::pair<orv::Date, bool> importStartDateForPrimaryAccountID(ORVCAccountingContext& context, const QString& accountID) const;

protected:
    // What the makers set on a new operation (subclasses make theirs the same way).
    void initWithAccountSpecs(const QList<SpecRef>& accountSpecs, const QString& organizationName, const QUrl& organizationURL);
    void initWithImportAccountSpecs(const QList<SpecRef>& accountSpecs, const QString& sourceID, const ORVCOFXUserCredentials& credentials);
    void initWithPrimaryAccountIDs(const QStringList& primaryAccountIDs);

    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    // The account's id, or null: `error` receives the importer's outcome, `commitError` a failed
    // commit's error.
    QString performImportWithAccountSpec(ORVCAccountingContext& context, const SpecRef& spec, orv::Error* error, orv::Error* commitError);
    // Records the statement's ledger balance when it differs from the account's at its date.
    void noteLedgerBalanceDifference(ORVCAccountingContext& context, const ORVCAccountingPrimaryAccount& account,
                                     const ORVCOFXStatementRef& statement);
    std::optional<QStringList> performImportWithAccountSpecs(ORVCAccountingContext& context, const QList<SpecRef>& specs,
                                                             orv::Error* error);
    std::optional<QStringList> performImportWithAccountIDs(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error);
    // One account of the refresh: true to go on with the next account.
    bool refreshAccount(ORVCAccountingContext& context, const QString& accountID, QStringList& results, orv::Error* error);
    bool processTransactionsForAccountSpec(ORVCAccountingContext& context, const SpecRef& spec, bool adjustBalance,
                                           const ORVSOFXConnectionInfo& connection, ORVCOFXServiceRequestTransformer& writer,
                                           orv::Error* error);
    // Reads the profile when the connection names one; applies it to the writer's credentials.
    ORVCOFXServiceProfileRef readProfile(const ORVSOFXConnectionInfo& connection, ORVCOFXServiceRequestTransformer& writer) const;
    // Supports and activates flags from the connection and the profile.
    static void paymentFlags(const ORVSOFXConnectionInfo& connection, const ORVCOFXServiceProfileRef& profile, bool* supports,
                             bool* activates);
    void updatePaymentServiceForSourceId(ORVCAccountingContext& context, const QString& sourceId, const QString& name,
                                         const ORVCOFXServiceProfileRef& profile, bool activate, bool createIfNeeded);
    void insertNewOrganizationWithName(ORVCAccountingContext& context, const QString& name, const QUrl& url,
                                       const std::shared_ptr<ORVCAccountingPrimaryAccount>& account);
    // Credentials of the account at the server: from the provider (asking the delegate) or the key store.
    ORVCOFXUserCredentialsRef credentialsForAccount(const QString& accountID, const QUrl& server);
    // Whether the account's last import recorded the rejected sign-on.
    static bool importRecordedRejectedSignon(ORVCAccountingContext& context, const QString& accountID);
    void dropDelegate();
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    bool m_autoMatchTransfers = true;
    bool m_applyTemplateImportRules = true;
    bool m_useImportedBankCategories = true;
    bool m_updateMatchedTransactions = true;

    // Guards the delegate, the provider, the store and the importer, which cancel reaches from
    // any thread.
    mutable QMutex m_mutex;
    std::weak_ptr<ORVSOFXAuthChallengeResolving> m_delegate;
    std::shared_ptr<ORVSOFXCredentialProvider> m_credentialProvider;
    std::shared_ptr<ORVFEncryptedStore> m_credentialStore;
    std::shared_ptr<ORVCAccountingOFXImporter> m_transactionImporter;

    std::shared_ptr<ORVFProgressItem> m_progress;
    std::shared_ptr<ORVSBankServicesController> m_bankServicesController;
    Clock m_clock;
    std::optional<ORVCOFXUserCredentials> m_credentials;
    QStringList m_primaryAccountIDs;
    QList<SpecRef> m_accountSpecs;
    QString m_sourceID;
    std::optional<ORVSOFXConnectionInfo> m_typedConnection;
    QString m_organizationName;
    QUrl m_organizationURL;
    ORVCAccountingImportUnreadableTransactions m_unreadableTransactions;
    ORVCAccountingImportCounts m_importCounts;
    ORVCAccountingImportBalanceDifferences m_balanceDifferences;
};
