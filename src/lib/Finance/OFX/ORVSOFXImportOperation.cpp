/*
 * Brings OFX data into a document by three routes, run in this order: statements already in hand,
 * accounts set up by a first download, and connected accounts refreshed by id. A later route
 * starts only while no error is held and the run is not cancelled. All three share one importer,
 * made at the start of the run and published under the mutex so that cancel() can reach it from
 * another thread. The two download routes find a connection, put credentials on a request writer,
 * read the server's profile and then let the importer fetch statements through a callback. Changes
 * are committed account by account, so what was committed stays when a later account fails.
 */
#include "Finance/OFX/ORVSOFXImportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"
#include "Finance/OFX/ORVSOFXConnectionSupport.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QCoreApplication>

namespace {

// Days before the newest transaction (or now) that a first download of an account starts.
constexpr qint64 ofxImportOverlapDays = 7;

// Ends the account's update mark, and the update batch, on every way out.
class OFXImportUpdateMarks {
public:
    // The batch is opened before the accounts are marked. A null extension turns the whole object
    // into a no-op, so callers need no check of their own.
    explicit OFXImportUpdateMarks(std::shared_ptr<ORVCAccountingImportExtension> extension, const QStringList& accountIDs)
        : m_extension(std::move(extension))
    {
        if (m_extension) {
            m_extension->beginUpdate();
            m_extension->beginUpdatingAccountIDs(accountIDs);
        }
    }
    ~OFXImportUpdateMarks()
    {
        if (m_extension)
            m_extension->endUpdate();
    }
    // A copy would call endUpdate() a second time for one beginUpdate(), so the marks can be
    // neither copied nor assigned.
    OFXImportUpdateMarks(const OFXImportUpdateMarks&) = delete;
    OFXImportUpdateMarks& operator=(const OFXImportUpdateMarks&) = delete;

    void endAccount(const QString& accountID) const
    {
        if (m_extension)
            m_extension->endUpdatingAccountID(accountID);
    }

private:
    std::shared_ptr<ORVCAccountingImportExtension> m_extension;
};

// A statement is tried before a bare account because the import data may hold either. A null spec,
// or data that is neither, gives 0.
qint32 ofxImportAccountKindOfSpec(const ORVCAccountingImportAccountSpecRef& spec)
{
    if (!spec)
        return 0;
    if (const auto statement = ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData()))
        return statement->accountKind();
    if (const auto account = ORVCAccountingOFXImporter::accountOfObject(spec->importAccountData()))
        return account->accountKind();
    return 0;
}

// Used as the client id on the credentials, so requests from one document carry the same id each
// time. It is empty when the context has no data store.
QString ofxImportDataStoreUniqueID(const ORVCAccountingContext& context)
{
    return context.dataStore() ? context.dataStore()->uniqueID() : QString();
}

} // namespace

// ---- Making ----

ORVSOFXImportOperation::ORVSOFXImportOperation() : ORVCAccountingOperation(QStringLiteral("ORVSOFXImportOperation")) {}

ORVSOFXImportOperation::~ORVSOFXImportOperation() = default;

// The factories return shared pointers because credentialsForAccount() calls shared_from_this(),
// which needs an operation owned by a shared_ptr.
std::shared_ptr<ORVSOFXImportOperation> ORVSOFXImportOperation::makeWithAccountSpecs(const QList<SpecRef>& accountSpecs,
                                                                                     const QString& organizationName,
                                                                                     const QUrl& organizationURL)
{
    auto operation = std::make_shared<ORVSOFXImportOperation>();
    operation->initWithAccountSpecs(accountSpecs, organizationName, organizationURL);
    return operation;
}

std::shared_ptr<ORVSOFXImportOperation> ORVSOFXImportOperation::makeWithImportAccountSpecs(const QList<SpecRef>& accountSpecs,
                                                                                           const QString& sourceID,
                                                                                           const ORVCOFXUserCredentials& credentials)
{
    auto operation = std::make_shared<ORVSOFXImportOperation>();
    operation->initWithImportAccountSpecs(accountSpecs, sourceID, credentials);
    return operation;
}

std::shared_ptr<ORVSOFXImportOperation> ORVSOFXImportOperation::makeWithPrimaryAccountIDs(const QStringList& primaryAccountIDs)
{
    auto operation = std::make_shared<ORVSOFXImportOperation>();
    operation->initWithPrimaryAccountIDs(primaryAccountIDs);
    return operation;
}

// This set-up fixes the four import options itself: transfers are matched, while template rules,
// imported categories and updates of matched transactions are off. The other two set-ups leave the
// options as they are, so an option changed before this call is overwritten.
void ORVSOFXImportOperation::initWithAccountSpecs(const QList<SpecRef>& accountSpecs, const QString& organizationName,
                                                  const QUrl& organizationURL)
{
    m_accountSpecs = accountSpecs;
    m_organizationName = organizationName;
    m_organizationURL = organizationURL;
    m_autoMatchTransfers = true;
    m_applyTemplateImportRules = false;
    m_useImportedBankCategories = false;
    m_updateMatchedTransactions = false;
}

// The source id is what the run later looks up in the catalogue, unless a typed connection has
// been set. The credentials are copied in, and the run works on a further copy, so its changes to
// them do not come back here.
void ORVSOFXImportOperation::initWithImportAccountSpecs(const QList<SpecRef>& accountSpecs, const QString& sourceID,
                                                        const ORVCOFXUserCredentials& credentials)
{
    m_accountSpecs = accountSpecs;
    m_sourceID = sourceID;
    m_credentials = credentials;
}

void ORVSOFXImportOperation::initWithPrimaryAccountIDs(const QStringList& primaryAccountIDs)
{
    m_primaryAccountIDs = primaryAccountIDs;
}

std::optional<ORVSOFXConnectionInfo> ORVSOFXImportOperation::retrieveConnectionInfoForSiteId(const QString& siteId, qint64 accountKind,
                                                                                             orv::Error* error,
                                                                                             ORVSBankServicesController* controller)
{
    // Holds the shared controller alive until the lookup returns, since only a raw pointer is
    // passed on.
    std::shared_ptr<ORVSBankServicesController> shared;
    if (!controller) {
        shared = ORVSBankServicesController::sharedBankServicesController();
        controller = shared.get();
    }
    return orvsRetrieveConnectionInfo(controller, siteId, accountKind, error);
}

// ---- Collaborators ----

std::shared_ptr<ORVSOFXAuthChallengeResolving> ORVSOFXImportOperation::delegate() const
{
    // The delegate is held weakly, so this returns null once its owner has let go of it, even if
    // it was never reset here.
    QMutexLocker locker(&m_mutex);
    return m_delegate.lock();
}

void ORVSOFXImportOperation::setDelegate(const std::shared_ptr<ORVSOFXAuthChallengeResolving>& delegate)
{
    QMutexLocker locker(&m_mutex);
    // Setting the same delegate again keeps the current provider. Null needs the extra test: if
    // the old delegate has expired, lock() gives null too and the two look equal, yet a provider
    // made for it may remain. In that case the code goes on and clears the provider.
    if (delegate == m_delegate.lock() && (delegate || !m_credentialProvider))
        return;
    m_delegate = delegate;
    m_credentialProvider.reset();
    if (delegate) {
        m_credentialProvider = ORVSOFXCredentialProvider::create(delegate);
        // Together with setCredentialStore(), which passes a new store to an existing provider,
        // this lets the delegate and the store be set in either order.
        m_credentialProvider->setCredentialStore(m_credentialStore);
    }
}

std::shared_ptr<ORVFEncryptedStore> ORVSOFXImportOperation::credentialStore() const
{
    QMutexLocker locker(&m_mutex);
    return m_credentialStore;
}

void ORVSOFXImportOperation::setCredentialStore(const std::shared_ptr<ORVFEncryptedStore>& store)
{
    QMutexLocker locker(&m_mutex);
    m_credentialStore = store;
    if (m_credentialProvider)
        m_credentialProvider->setCredentialStore(store);
}

std::shared_ptr<ORVSOFXCredentialProvider> ORVSOFXImportOperation::credentialProvider() const
{
    QMutexLocker locker(&m_mutex);
    return m_credentialProvider;
}

// Runs at the end of every run. Afterwards credentialProvider() returns null, so nothing can ask
// the user through this operation until a delegate is set again.
void ORVSOFXImportOperation::dropDelegate()
{
    QMutexLocker locker(&m_mutex);
    m_delegate.reset();
    m_credentialProvider.reset();
}

void ORVSOFXImportOperation::cancel()
{
    ORVCAccountingOperation::cancel();
    // The base class decides whether the cancel takes effect. If it did not, the provider and
    // importer are left alone and the operation goes on as before.
    if (!isCancelled())
        return;
    std::shared_ptr<ORVSOFXCredentialProvider> provider;
    std::shared_ptr<ORVCAccountingOFXImporter> importer;
    {
        // Both objects are taken out under the lock but called after it is released, so whatever
        // they set off can use this operation's locked accessors. Taking the provider away also
        // means that a later credentials lookup no longer finds anyone to ask.
        QMutexLocker locker(&m_mutex);
        provider = std::move(m_credentialProvider);
        m_credentialProvider.reset();
        m_delegate.reset();
        importer = m_transactionImporter;
    }
    if (provider)
        provider->cancel();
    if (importer)
        importer->setCanceled(true);
}

// Returns a copy made under the lock, as the two getters after it do, because the run adds to
// these members while another thread may be reading them.
ORVCAccountingImportUnreadableTransactions ORVSOFXImportOperation::unreadableTransactions() const
{
    QMutexLocker locker(&m_mutex);
    return m_unreadableTransactions;
}

ORVCAccountingImportCounts ORVSOFXImportOperation::importCounts() const
{
    QMutexLocker locker(&m_mutex);
    return m_importCounts;
}

ORVCAccountingImportBalanceDifferences ORVSOFXImportOperation::balanceDifferences() const
{
    QMutexLocker locker(&m_mutex);
    return m_balanceDifferences;
}

std::optional<QStringList> ORVSOFXImportOperation::resultingAccountIDs(orv::Error* error) const
{
    // No value means the run failed or was cancelled. An empty list is a valid result and means
    // that it finished without importing an account.
    const QVariant result = operationResultError(error);
    if (!result.isValid())
        return std::nullopt;
    return result.toStringList();
}

// ---- The run ----

QVariant ORVSOFXImportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                       orv::Error* error)
{
    ORVFProgressItemRef progressItem;
    if (m_progress) {
        // The number of steps is not known beforehand, so the item has a total of zero and is
        // shown as indeterminate.
        progressItem = m_progress->childProgressWithTotalCount(0.0);
        progressItem->setMessage(QCoreApplication::translate("Localizable", "Updating Accounts..."));
        progressItem->setIndeterminate(true);
        progressItem->addToIndicator();
    }

    auto importer = std::make_shared<ORVCAccountingOFXImporter>(context);
    importer->setAutoMatchTransfers(m_autoMatchTransfers);
    importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
    importer->setUseImportedBankCategories(m_useImportedBankCategories);
    importer->setUpdateMatchedTransactions(m_updateMatchedTransactions);
    if (m_clock)
        importer->setClock(m_clock);
    {
        // From here on cancel() can stop the importer directly.
        QMutexLocker locker(&m_mutex);
        m_transactionImporter = importer;
    }
    // A cancel that arrived before the importer was published found none to stop, so the flag is
    // checked again and handed over here. Without this the importer would start unaware of it.
    if (isCancelled())
        importer->setCanceled(true);

    QStringList results;
    orv::Error held;
    if (!m_accountSpecs.isEmpty()) {
        QList<SpecRef> setupSpecs;
        // The importer writes its outcome into this slot on every call, so a later success
        // clears an earlier failure; a failed commit ends the loop with its error.
        orv::Error statementSlot;
        orv::Error commitError;
        for (const SpecRef& spec : m_accountSpecs) {
            if (isCancelled())
                break;
            // A spec without a statement describes an account that still has to be downloaded.
            // These are collected and handled together after the loop, because they share one
            // connection and one sign-on.
            if (!ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData())) {
                setupSpecs.append(spec);
                continue;
            }
            const QString accountID = performImportWithAccountSpec(*context, spec, &statementSlot, &commitError);
            if (!accountID.isEmpty())
                results.append(accountID);
            if (commitError)
                break;
        }
        // A commit error takes precedence over the importer's last outcome. With two statements
        // where the first fails to import and the second succeeds, the slot is clear here and the
        // run goes on; in the reverse order the second one's error is held and the set-up and
        // refresh routes are skipped.
        held = commitError ? commitError : statementSlot;
        if (!held && !isCancelled() && !setupSpecs.isEmpty()) {
            if (const std::optional<QStringList> ids = performImportWithAccountSpecs(*context, setupSpecs, &held))
                results += *ids;
        }
    }
    if (!held && !isCancelled() && !m_primaryAccountIDs.isEmpty()) {
        if (const std::optional<QStringList> ids = performImportWithAccountIDs(context, &held))
            results += *ids;
    }

    // The routes above leave their loops with break and do not return from here, so this clean-up
    // is reached after success, error and cancel alike. The importer is let go under the lock
    // because cancel() may be reading it.
    if (progressItem)
        progressItem->removeFromIndicator();
    {
        QMutexLocker locker(&m_mutex);
        m_transactionImporter.reset();
    }
    dropDelegate();

    // An error replaces the whole list of ids. Accounts committed before it stay in the document
    // but are not reported.
    if (held) {
        orv::setError(error, held);
        return {};
    }
    if (isCancelled())
        return {};
    return results;
}

// ---- Statements in hand ----

QString ORVSOFXImportOperation::performImportWithAccountSpec(ORVCAccountingContext& context, const SpecRef& spec, orv::Error* error,
                                                             orv::Error* commitError)
{
    const ORVCOFXStatementRef statement = ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData());
    // Looked up before the import, because afterwards a newly created account could not be told
    // from an existing one. The answer decides both whether the importer adjusts the balance and
    // whether a balance difference is noted at the end.
    std::shared_ptr<ORVCAccountingPrimaryAccount> account = context.primaryAccountForId(spec->accountID());
    // The statement is already here, so the request callback ignores its dates and hands it back,
    // and no date range is given.
    const bool imported = m_transactionImporter->importTransactionsForAccountSpec(
        spec, !account, std::nullopt, std::nullopt, error,
        [statement](const std::optional<orv::Date>&, const std::optional<orv::Date>&, orv::Error*) { return statement; });
    // Unreadable transactions are collected even when the import fails, so they can still be
    // reported. The counts are added for a successful import only, since the changes of a failed
    // one are discarded.
    if (const auto transactionImporter = m_transactionImporter->transactionImporter()) {
        QMutexLocker locker(&m_mutex);
        m_unreadableTransactions += transactionImporter->unreadableTransactions();
        if (imported)
            m_importCounts += transactionImporter->importCounts();
    }
    if (!imported || isCancelled()) {
        // What a failed import wrote must not ride along with the next spec's commit.
        context.discardChanges();
        return {};
    }
    const bool existed = account != nullptr;
    // A new account exists only once the importer has run, so it is looked up again by the id on
    // the spec.
    if (!account)
        account = context.primaryAccountForId(spec->accountID());
    // Done before the commit, so that a new organisation and its link to the account are saved
    // together with the transactions.
    insertNewOrganizationWithName(context, m_organizationName, m_organizationURL, account);
    if (!context.commitChanges(commitError))
        return {};
    // Skipped for a new account, whose balance the importer was told to adjust and where a
    // comparison would say nothing about missing transactions.
    if (existed && account)
        noteLedgerBalanceDifference(context, *account, statement);
    return account ? account->uniqueId() : spec->accountID();
}

// ---- Account set-up ----

void ORVSOFXImportOperation::noteLedgerBalanceDifference(ORVCAccountingContext& context, const ORVCAccountingPrimaryAccount& account,
                                                         const ORVCOFXStatementRef& statement)
{
    // Only bank and credit card statements give a ledger balance here. For any other kind the
    // value stays empty and nothing is noted.
    std::optional<orv::Decimal> ledger;
    std::optional<orv::Date> asOf;
    if (const auto bank = std::dynamic_pointer_cast<ORVCOFXBankStatement>(statement)) {
        ledger = bank->ledgerBalance();
        asOf = bank->ledgerBalanceDate();
    } else if (const auto card = std::dynamic_pointer_cast<ORVCOFXCreditCardStatement>(statement)) {
        ledger = card->ledgerBalance();
        asOf = card->ledgerBalanceDate();
    }
    if (!ledger)
        return;
    // The comparison is made before the lock is taken, so readers of the list wait only for the
    // append. An empty result means there is nothing to report.
    if (std::optional<ORVCAccountingImportBalanceDifference> difference = orvcImportBalanceDifference(context, account, *ledger, asOf)) {
        QMutexLocker locker(&m_mutex);
        m_balanceDifferences.append(std::move(*difference));
    }
}

namespace {

// The user picked accounts to set up, so finding no server is a failure they must read about.
orv::Error noConnectionInformationError(bool siteFound)
{
    const QString description = siteFound
        ? QCoreApplication::translate("Localizable", "The connection information for this bank names no OFX server address.")
        : QCoreApplication::translate("Localizable", "This bank's connection could not be found in the institution catalogue.");
    return orv::Error::make(ORVSOFXImportErrorDomain, ORVSOFXImportErrorNoConnectionInformation, description,
                            QCoreApplication::translate("Localizable", "No accounts were set up. Please try again later."));
}

} // namespace

// A typed connection takes the place of the catalogue lookup during set-up. The name is stored as
// the organisation name, from which the site record for the new accounts is built.
void ORVSOFXImportOperation::setTypedConnection(const ORVSOFXConnectionInfo& connection, const QString& name)
{
    m_typedConnection = connection;
    m_organizationName = name;
}

// Sets up accounts that have no statement yet: one connection and one sign-on check for the whole
// list, then a download and a commit for each spec. Without a usable server or an accepted sign-on
// nothing is downloaded and the error is returned. A download that fails for one account is
// discarded and leaves that account out of the ids, without ending the loop.
std::optional<QStringList> ORVSOFXImportOperation::performImportWithAccountSpecs(ORVCAccountingContext& context,
                                                                                 const QList<SpecRef>& specs, orv::Error* error)
{
    QStringList results;
    orv::Error held;
    // The list shares one connection, so one account kind is chosen for it, that of the last spec.
    // For a bank spec followed by a card spec the catalogue is asked for the card kind, and the
    // payment service step further down is not run.
    const qint32 accountKind = ofxImportAccountKindOfSpec(specs.isEmpty() ? nullptr : specs.last());
    std::optional<ORVCBankServicesSiteRecord> site;
    std::optional<ORVSOFXConnectionInfo> connection;
    if (m_typedConnection) {
        // Nothing but the name is known about a typed connection, so the record is otherwise left
        // at its defaults.
        site = ORVCBankServicesSiteRecord{};
        site->name = m_organizationName;
        connection = m_typedConnection;
    } else {
        const auto controller = orvsCatalogueController(m_bankServicesController);
        site = orvsSiteForOFXSourceId(controller.get(), m_sourceID);
        connection = site ? orvsRetrieveConnectionInfo(controller.get(), site->identifier, accountKind, &held) : std::nullopt;
    }
    const bool reachable = connection && connection->url.isValid() && !connection->url.isEmpty();
    // An error from the catalogue is more precise and is kept. The general one is made only when
    // the lookup itself reported nothing.
    if (!reachable && !held)
        held = noConnectionInformationError(site.has_value());
    if (reachable) {
        // A fresh object, empty if none were given, so that the client id and the profile's
        // settings are not written into the stored credentials.
        auto credentials = std::make_shared<ORVCOFXUserCredentials>(m_credentials.value_or(ORVCOFXUserCredentials()));
        credentials->setClientuid(ofxImportDataStoreUniqueID(context));
        const ORVCOFXServiceRequestTransformerRef writer = orvsMakeConnectionWriter(*connection, credentials);
        // The profile is read before the sign-on check because it is applied to the credentials
        // that the check sends.
        const ORVCOFXServiceProfileRef profile = readProfile(*connection, *writer);
        bool supports = false;
        bool activates = false;
        paymentFlags(*connection, profile, &supports, &activates);
        // Taking the credentials off the writer is what makes the next condition skip the
        // downloads. The error is already held and is returned at the end.
        if (!ORVCOFXServiceRequestConnection::validateUserAtServer(connection->url, *writer, &held))
            writer->setCredentials(nullptr);
        if (writer->credentials() && !isCancelled()) {
            m_transactionImporter->setSupportsPaymentService(supports);
            m_transactionImporter->setActivatesPaymentService(activates);
            m_transactionImporter->setImportSourceId(m_sourceID);
            m_transactionImporter->setImportSourceName(site->name);
            const auto store = credentialStore();
            for (const SpecRef& spec : specs) {
                // A spec whose account is not in the document yet is imported with balance
                // adjustment. The pointer is filled in after the commit, once the account exists.
                std::shared_ptr<ORVCAccountingPrimaryAccount> account = context.primaryAccountForId(spec->accountID());
                orv::Error importError;
                if (processTransactionsForAccountSpec(context, spec, !account, *connection, *writer, &importError)) {
                    if (!context.commitChanges(&held))
                        break;
                    results.append(spec->accountID());
                    // Credentials are stored per account, and only after that account's data has
                    // been committed, so a failed set-up leaves none behind. A store that cannot
                    // save them does not make the import fail.
                    if (store)
                        (void)setCredentials(*store, *writer->credentials(), spec->accountID(), connection->url);
                    if (!account)
                        account = context.primaryAccountForId(spec->accountID());
                    insertNewOrganizationWithName(context, site->name, site->homeURL, account);
                    if (accountKind == ORVCOFXAccountKindBank)
                        updatePaymentServiceForSourceId(context, m_sourceID, site->name, profile, activates, true);
                } else {
                    context.discardChanges();
                }
                if (isCancelled())
                    break;
            }
            // When the last spec succeeded, its organisation and payment changes were made after
            // its own commit and are still pending here.
            if (!held && !isCancelled())
                (void)context.commitChanges();
        }
    }
    if (held || isCancelled()) {
        orv::setError(error, held);
        return std::nullopt;
    }
    return results;
}

// ---- Refresh ----

std::optional<QStringList> ORVSOFXImportOperation::performImportWithAccountIDs(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                               orv::Error* error)
{
    // The update marks go on the parent context when there is one, while the download itself
    // writes to this operation's context.
    const auto parent = parentContext() ? parentContext() : context;
    const auto imports = importContextExtension(*parent);
    // This object has to live until the loop is over, since its destructor closes the update
    // batch.
    const OFXImportUpdateMarks marks(imports ? imports->importExtension() : nullptr, m_primaryAccountIDs);
    QStringList results;
    orv::Error held;
    for (const QString& accountID : m_primaryAccountIDs) {
        refreshAccount(*context, accountID, results, &held);
        // The mark is ended whatever came of the refresh. The return value is not needed, because
        // an error that should end the run is in the held error.
        marks.endAccount(accountID);
        if (held || isCancelled())
            break;
    }
    if (held || isCancelled()) {
        orv::setError(error, held);
        return std::nullopt;
    }
    return results;
}

// Downloads new transactions for one connected account and adds its id to the results on success.
// It returns false only for a catalogue error, which ends the whole refresh; an account without
// OFX data, without a server or with a failed download returns true, so the next account still
// gets its turn.
bool ORVSOFXImportOperation::refreshAccount(ORVCAccountingContext& context, const QString& accountID, QStringList& results,
                                            orv::Error* error)
{
    std::shared_ptr<ORVCAccountingPrimaryAccount> account = context.primaryAccountForId(accountID);
    const ORVCOFXAccountRef ofxAccount = account ? orvsOFXAccountInfo(context, *account) : nullptr;
    if (!ofxAccount)
        return true;
    const auto imports = importContextExtension(context);
    const auto info = imports ? imports->importBankServiceInfoForPrimaryAccountID(account->uniqueId()) : nullptr;
    const QString sourceID = info ? info->OFXSourceId() : QString();
    const auto controller = orvsCatalogueController(m_bankServicesController);
    const std::optional<ORVCBankServicesSiteRecord> site = orvsSiteForOFXSourceId(controller.get(), sourceID);
    const std::optional<ORVSOFXConnectionInfo> connection =
        site ? orvsRetrieveConnectionInfo(controller.get(), site->identifier, ofxAccount->accountKind(), error) : std::nullopt;
    if (error && *error)
        return false;
    // Unlike in set-up, a missing server is no error here: the account is skipped and the others
    // are still refreshed.
    if (!connection || !connection->url.isValid() || connection->url.isEmpty())
        return true;

    bool supports = connection->supportsPayment.value_or(false);
    bool activates = supports;
    const ORVCOFXServiceRequestTransformerRef writer = orvsMakeConnectionWriter(*connection, nullptr);
    ORVCOFXServiceProfileRef profile;
    const auto store = credentialStore();
    // A further turn happens only after a rejected sign-on while there is a provider that can ask
    // for other credentials. Success, any other failure, missing credentials and a cancel all end
    // the loop.
    while (!isCancelled()) {
        // Takes off the credentials of the previous turn, so that refused ones cannot be sent
        // again if no new ones are delivered.
        writer->setCredentials(nullptr);
        if (ORVCOFXUserCredentialsRef credentials = credentialsForAccount(accountID, connection->url)) {
            // Works on a copy, because the client id and the profile's settings are written into
            // it and the delivered object may be in use elsewhere.
            credentials = std::make_shared<ORVCOFXUserCredentials>(*credentials);
            credentials->setClientuid(ofxImportDataStoreUniqueID(context));
            writer->setCredentials(credentials);
            // Once the profile has been read it is kept for later turns and just applied to the
            // new credentials. If reading it failed, the next turn tries again.
            if (!profile)
                profile = readProfile(*connection, *writer);
            else
                orvsApplyProfileToCredentials(*profile, *credentials);
            paymentFlags(*connection, profile, &supports, &activates);
        }
        if (!writer->credentials() || isCancelled())
            break;
        const SpecRef spec = account
            ? ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVCAccountingOFXImporter::objectForAccount(ofxAccount))
            : std::make_shared<ORVCAccountingImportAccountSpec>();
        if (!account)
            spec->setImportAccountData(ORVCAccountingOFXImporter::objectForAccount(ofxAccount));
        m_transactionImporter->setSupportsPaymentService(supports);
        m_transactionImporter->setActivatesPaymentService(activates);
        orv::Error importError;
        // No balance adjustment, since a refresh adds to an account that is already in the
        // document.
        const bool imported = processTransactionsForAccountSpec(context, spec, false, *connection, *writer, &importError);
        // A refused sign-on can show up in two ways. The importer may report success and record
        // the refusal in the account's session result, or it may fail with the sign-on error, so
        // each outcome has its own test.
        const bool rejected =
            imported ? importRecordedRejectedSignon(context, spec->accountID()) : orvcIsOFXSignonInvalidError(importError);
        if (rejected) {
            // A rejected sign-on is never kept: the next attempt (or the next refresh) asks the user.
            if (store)
                removeCredentialsForAccount(*store, accountID, connection->url);
            if (credentialProvider() && !isCancelled()) {
                // What the refused attempt wrote is dropped before the next one, and the account
                // is looked up afresh instead of being carried across the discard.
                context.discardChanges();
                account = context.primaryAccountForId(accountID);
                continue;
            }
            // An import that reported success but recorded the refusal keeps its changes, and the
            // commit after the loop saves them.
            if (!imported)
                context.discardChanges();
            break; // without anyone to ask, the account keeps the importer's record of the refusal
        }
        if (imported) {
            results.append(spec->accountID());
            // Saved again after a success, because they may have been typed in during this refresh
            // or changed by the profile.
            if (store)
                (void)setCredentials(*store, *writer->credentials(), accountID, connection->url);
            if (!account)
                account = context.primaryAccountForId(spec->accountID());
            insertNewOrganizationWithName(context, site->name, site->homeURL, account);
            if (ofxAccount->accountKind() == ORVCOFXAccountKindBank)
                updatePaymentServiceForSourceId(context, sourceID, site->name, profile, activates, true);
            break;
        }
        // Any other failure, such as a server that cannot be reached, says nothing against the
        // credentials, so the stored ones stay for the next refresh.
        context.discardChanges();
        break;
    }
    // Transactions, organisation and payment changes of this account are saved together here.
    // After a cancel they are dropped instead, and the id already added does not matter because a
    // cancelled run returns no list.
    if (!isCancelled())
        (void)context.commitChanges();
    else
        context.discardChanges();
    return true;
}

// With a provider this blocks the calling thread until the question is answered or cancelled;
// without one it reads the store and asks nobody. Null means there are no credentials, and the
// caller then ends its attempts for the account.
ORVCOFXUserCredentialsRef ORVSOFXImportOperation::credentialsForAccount(const QString& accountID, const QUrl& server)
{
    if (const auto provider = credentialProvider()) {
        // The slot is shared with the callback and the operation is captured weakly, so the
        // callback touches neither a finished stack frame nor a destroyed operation, however late
        // it runs.
        auto delivered = std::make_shared<ORVCOFXUserCredentialsRef>();
        std::weak_ptr<ORVSOFXImportOperation> weakSelf = std::static_pointer_cast<ORVSOFXImportOperation>(shared_from_this());
        provider->credentialsForURL(server, accountID,
                                    [delivered, weakSelf](ORVCOFXUserCredentialsRef credentials, const orv::Error& error) {
                                        *delivered = std::move(credentials);
                                        // A user who dismisses the question cancels the whole
                                        // operation, not just this account, so the remaining
                                        // accounts do not ask again.
                                        if (error.code() == orv::NSUserCancelledError) {
                                            if (const auto self = weakSelf.lock())
                                                self->cancel();
                                        }
                                    });
        // A cancel that came after the provider was taken but before its question was pending
        // found nothing to end: end it here, or the thread would wait for the sheet's answer.
        if (isCancelled())
            provider->cancel();
        provider->waitUntilFinished();
        return *delivered;
    }
    const auto store = credentialStore();
    // The leading colons pick the free function that reads the store; without them the name would
    // resolve to this member function.
    return store ? ::credentialsForAccount(*store, accountID, server) : nullptr;
}

bool ORVSOFXImportOperation::importRecordedRejectedSignon(ORVCAccountingContext& context, const QString& accountID)
{
    const auto imports = importContextExtension(context);
    const auto info = imports ? imports->importBankServiceInfoForPrimaryAccountID(accountID) : nullptr;
    // Both parts of the recorded result must match, so a different failure is not taken for
    // refused credentials. No recorded info counts as not rejected.
    return info && info->importSessionResult() == ORVCAccountingImportResult{3, ORVCOFXStatusSignonInvalid};
}

// ---- One account's download ----

std::pair<orv::Date, bool> ORVSOFXImportOperation::importStartDateForPrimaryAccountID(ORVCAccountingContext& context,
                                                                                      const QString& accountID) const
{
    const auto imports = importContextExtension(context);
    const auto info = imports ? imports->importBankServiceInfoForPrimaryAccountID(accountID) : nullptr;
    // The date of the last imported transaction wins over anything worked out below. The second
    // value is passed to the server request as its exact flag: false for this date and true for
    // the calculated ones.
    if (info && info->lastImportedTransactionDate())
        return {*info->lastImportedTransactionDate(), false};
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date current = now();
    const auto account = context.primaryAccountForId(accountID);
    if (const std::optional<orv::Date> newest = account ? newestTransactionDate(*account) : std::nullopt) {
        // A transaction dated in the future must not push the start past today. With now at 10
        // June and the newest transaction on 20 June, counting starts from 10 June and seven days
        // back gives 3 June.
        const orv::Date latest = *newest < current ? *newest : current;
        orv::Date start = calendar.dateByAddingUnit(orv::CalendarUnitDay, -ofxImportOverlapDays, latest).value_or(latest);
        // The overlap does not reach back before the account's first transaction. In the example
        // above, an oldest transaction on 8 June moves the start from 3 June to 8 June.
        if (const std::optional<orv::Date> oldest = oldestTransactionDate(*account); oldest && *oldest > start)
            start = *oldest;
        return {calendar.startOfDay(start), true};
    }
    // An account that is new or has no transactions starts at the beginning of the previous year:
    // on 15 March 2024 that is 1 January 2023. If the calendar cannot give the year, today takes
    // the place of its first day.
    const auto year = calendar.rangeOfUnit(orv::CalendarUnitYear, current);
    const orv::Date startOfYear = year ? year->start : calendar.startOfDay(current);
    return {calendar.dateByAddingUnit(orv::CalendarUnitYear, -1, startOfYear).value_or(startOfYear), true};
}

// Shared by set-up and refresh. The importer decides when to request and from which date, and the
// callback turns each request into a download over the given connection. The callback refers to
// local variables, so it is valid only during the import call below.
bool ORVSOFXImportOperation::processTransactionsForAccountSpec(ORVCAccountingContext& context, const SpecRef& spec, bool adjustBalance,
                                                               const ORVSOFXConnectionInfo& connection,
                                                               ORVCOFXServiceRequestTransformer& writer, orv::Error* error)
{
    const auto [startDate, exact] = importStartDateForPrimaryAccountID(context, spec->accountID());
    const ORVCOFXAccountRef ofxAccount = ORVCAccountingOFXImporter::accountOfObject(spec->importAccountData());
    const ORVCOFXStatementRef ofxStatement = ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData());
    const QUrl server = connection.url;
    bool firstRequest = true;
    // The two values are copied by name because C++17 does not let a lambda capture structured
    // bindings directly.
    auto block = [&, startDate = startDate, exact = exact](const std::optional<orv::Date>& start, const std::optional<orv::Date>&,
                                                           orv::Error* blockError) -> ORVCOFXStatementRef {
        // Only the first request uses the flag that belongs to the calculated start date. Each
        // further request in the same import is exact.
        const bool exactRequest = firstRequest ? exact : true;
        firstRequest = false;
        const orv::Date from = start.value_or(startDate);
        // The account is preferred when the spec has one; a statement otherwise serves to identify
        // what to download. With neither, null is returned and no request is sent.
        if (ofxAccount)
            return ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForAccount(ofxAccount, from, exactRequest, server, writer,
                                                                                         blockError);
        if (ofxStatement)
            return ORVCOFXServiceRequestConnection::retrieveLatestTransactionsForStatement(ofxStatement, from, exactRequest, server, writer,
                                                                                           blockError);
        return nullptr;
    };
    return m_transactionImporter->importTransactionsForAccountSpec(spec, adjustBalance, startDate, now(), error, block);
}

ORVCOFXServiceProfileRef ORVSOFXImportOperation::readProfile(const ORVSOFXConnectionInfo& connection,
                                                             ORVCOFXServiceRequestTransformer& writer) const
{
    // Not every connection has a profile address. Null is a normal result, and callers then rely
    // on the catalogue's payment setting alone.
    if (!connection.profileURL.isValid() || connection.profileURL.isEmpty())
        return nullptr;
    // No error is passed on, so a profile that cannot be read does not stop the import. When it is
    // read, its settings are written into the credentials on the writer, which later requests use.
    ORVCOFXServiceProfileRef profile = ORVCOFXServiceRequestConnection::retrieveProfileAtServer(connection.profileURL, writer, nullptr);
    if (profile && writer.credentials())
        orvsApplyProfileToCredentials(*profile, *writer.credentials());
    return profile;
}

// Works out two answers, whether payments are supported and whether the service should be switched
// on. Both start from the catalogue, where a missing entry counts as no, and the server's profile
// can then raise them.
void ORVSOFXImportOperation::paymentFlags(const ORVSOFXConnectionInfo& connection, const ORVCOFXServiceProfileRef& profile, bool* supports,
                                          bool* activates)
{
    *supports = *activates = connection.supportsPayment.value_or(false);
    const ORVCOFXMessageSetVersionRef billPayment = profile ? profile->messageSetForKind(ORVCOFXMessageSetKindBillPayment, 1) : nullptr;
    if (!billPayment || !billPayment->supportsPaymentsByBillingAddress)
        return;
    *supports = true;
    // Here a missing catalogue entry counts as yes, unlike above. If the profile supports
    // payments, a silent catalogue gives supported and active, while a catalogue that says no
    // gives supported but not active.
    if (connection.supportsPayment.value_or(true))
        *activates = true;
}

// ---- What an imported account gains ----

void ORVSOFXImportOperation::updatePaymentServiceForSourceId(ORVCAccountingContext& context, const QString& sourceId, const QString& name,
                                                             const ORVCOFXServiceProfileRef& profile, bool activate, bool createIfNeeded)
{
    // The source id is the key by which a payment service is found, so nothing can be done without
    // one.
    if (sourceId.isEmpty())
        return;
    const auto payments = paymentContextExtension(context);
    if (!payments)
        return;
    ORVCAccountingOFXPaymentServiceRef service = payments->paymentServiceForSourceId(sourceId);
    const ORVCOFXMessageSetVersionRef billPayment = profile ? profile->messageSetForKind(ORVCOFXMessageSetKindBillPayment, 1) : nullptr;
    if (!service) {
        // A new service is made only when the profile itself shows support for payments by billing
        // address. The catalogue's word alone is not enough for that.
        if (!createIfNeeded || !billPayment || !billPayment->supportsPaymentsByBillingAddress)
            return;
        service = payments->insertNewOFXPaymentServiceWithName(name, sourceId);
        if (!service)
            return;
    }
    // An existing service gets the new active state even when no profile could be read; its other
    // settings then stay as they were.
    service->setServiceActive(activate);
    if (!billPayment)
        return;
    // A profile that lacks payments by billing address overrides the requested state and switches
    // the service off, whatever the catalogue said.
    if (!billPayment->supportsPaymentsByBillingAddress) {
        service->setServiceActive(false);
        return;
    }
    // A negative offset is not written, so the service keeps the value it had.
    if (billPayment->withdrawalOffsetDays >= 0)
        service->setWithdrawalDaysOffset(billPayment->withdrawalOffsetDays);
    service->setMinimumCheckProcessingDays(billPayment->checkPaymentRequiredDays);
    service->setCanAddPayees(billPayment->supportsUserAddedPayees);
    // Any synchronization mode other than full or lite leaves the service's current mode
    // unchanged.
    if (billPayment->synchronizationMode == ORVCOFXSynchronizationModeFull)
        service->setSyncMode(1);
    else if (billPayment->synchronizationMode == ORVCOFXSynchronizationModeLite)
        service->setSyncMode(0);
}

// An account that already has an organisation keeps it, so a refresh does not undo the user's own
// choice. The change is only made in the context here, and saving it is up to the caller's commit.
void ORVSOFXImportOperation::insertNewOrganizationWithName(ORVCAccountingContext& context, const QString& name, const QUrl& url,
                                                           const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
{
    if (!account || account->organization() || name.isEmpty())
        return;
    // An organisation of the same name is used again, so several accounts at one bank share it.
    // The address is given only to a newly made one, and an existing one is not altered.
    auto organization = context.organizationForName(name);
    if (!organization)
        organization = context.insertNewOrganization(name, url.isEmpty() ? std::nullopt : std::optional<QUrl>(url));
    if (organization)
        (void)account->setOrganization(organization);
}
