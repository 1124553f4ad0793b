#include "Finance/DirectAccess/ORVSDirectAccessImportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Foundation/Progress/ORVFProgressItem.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QList<qint64> daImportSortedIds(const QSet<qint64>& ids)
{
    QList<qint64> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

std::shared_ptr<ORVSDirectAccessImportOperation> ORVSDirectAccessImportOperation::makeWithItemAccountIDs(const QSet<qint64>& itemIDs,
                                                                                                         const QSet<qint64>& itemAccountIDs,
                                                                                                         const QUrl& serviceURL,
                                                                                                         const QString& version)
{
    return std::make_shared<ORVSDirectAccessImportOperation>(itemIDs, itemAccountIDs, std::nullopt, serviceURL, version);
}

std::shared_ptr<ORVSDirectAccessImportOperation> ORVSDirectAccessImportOperation::makeWithAccountSpecs(const QSet<qint64>& itemIDs,
                                                                                                       const QList<SpecRef>& accountSpecs,
                                                                                                       const QUrl& serviceURL,
                                                                                                       const QString& version)
{
    return std::make_shared<ORVSDirectAccessImportOperation>(itemIDs, std::nullopt, accountSpecs, serviceURL, version);
}

ORVSDirectAccessImportOperation::ORVSDirectAccessImportOperation(const QSet<qint64>& itemIDs, std::optional<QSet<qint64>> itemAccountIDs,
                                                                 std::optional<QList<SpecRef>> accountSpecs, const QUrl& serviceURL,
                                                                 const QString& version)
    : ORVSDirectAccessOperation(serviceURL, version), m_itemIDs(itemIDs), m_itemAccountIDs(std::move(itemAccountIDs)),
      m_accountSpecs(std::move(accountSpecs))
{
}

ORVSDirectAccessImportOperation::~ORVSDirectAccessImportOperation() = default;

void ORVSDirectAccessImportOperation::cancel()
{
    ORVSDirectAccessOperation::cancel();
    if (isCancelled())
        if (const auto importer = transactionImporter())
            importer->setCanceled(true);
}

ORVSDirectAccessImporterRef ORVSDirectAccessImportOperation::transactionImporter() const
{
    std::lock_guard guard(m_importerMutex);
    return m_transactionImporter;
}

std::optional<QStringList> ORVSDirectAccessImportOperation::resultingAccountIDs(orv::Error* error) const
{
    const std::any result = resultOfOperation(error);
    if (const auto* ids = std::any_cast<std::optional<QStringList>>(&result))
        return *ids;
    return std::nullopt;
}

std::any ORVSDirectAccessImportOperation::performOperation(orv::Error* error)
{
    std::optional<QStringList> result = QStringList();
    if (m_itemIDs.isEmpty() || !m_parentContext)
        return result;
    const auto context = m_parentContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, error);
    if (!context)
        return result;
    ORVFProgressItemRef progressItem;
    if (m_progress) {
        progressItem = m_progress->childProgressWithTotalCount(0.0);
        progressItem->setMessage(QCoreApplication::translate("Localizable", "Updating Accounts..."));
        progressItem->setIndeterminate(true);
        progressItem->addToIndicator();
    }
    context->performBlockAndWait([&] { result = importInContext(context, error); });
    if (progressItem)
        progressItem->removeFromIndicator();
    return result;
}

ORVSDirectAccessImportOperation::SpecRef
ORVSDirectAccessImportOperation::specForAccount(const ORVSDirectAccessImporter::ServiceAccountRef& account,
                                                ORVCAccountingContext& context) const
{
    if (m_accountSpecs) {
        for (const SpecRef& spec : *m_accountSpecs) {
            const auto specAccount = spec ? ORVSDirectAccessImporter::accountOfObject(spec->importAccountData()) : nullptr;
            if (specAccount && specAccount->identifier() == account->identifier())
                return spec;
        }
        return nullptr;
    }
    if (m_itemAccountIDs && !m_itemAccountIDs->contains(account->identifier()))
        return nullptr;
    return ORVSDirectAccessImporter::importAccountSpecForAccount(account, context);
}

std::optional<QStringList> ORVSDirectAccessImportOperation::importInContext(const std::shared_ptr<ORVCAccountingContext>& contextRef,
                                                                            orv::Error* error)
{
    ORVCAccountingContext& context = *contextRef;
    const auto imports = importContextExtension(context);
    const auto marks = imports ? imports->importExtension() : nullptr;
    QSet<QString> updating;
    QSet<qint64> notSeen = m_itemAccountIDs.value_or(QSet<qint64>());
    const orv::Date sessionDate = now();
    if (marks)
        marks->beginUpdate();
    const auto endUpdating = [&](const QString& accountID) {
        if (!accountID.isEmpty() && updating.remove(accountID) && marks)
            marks->endUpdatingAccountID(accountID);
    };
    const auto endUpdate = [&] {
        for (const QString& accountID : QSet<QString>(updating))
            endUpdating(accountID);
        if (marks)
            marks->endUpdate();
    };
    const auto startUpdating = [&](const QString& accountID) {
        if (accountID.isEmpty() || updating.contains(accountID))
            return;
        if (marks)
            marks->beginUpdatingAccountIDs({accountID});
        updating.insert(accountID);
    };
    if (m_itemAccountIDs && imports)
        for (const qint64 identifier : *m_itemAccountIDs)
            if (const auto info = imports->importBankServiceInfoForBankServiceAccountID(identifier))
                startUpdating(info->accountingAccountId());
    if (m_accountSpecs)
        for (const SpecRef& spec : *m_accountSpecs)
            if (spec)
                startUpdating(spec->accountID());

    orv::Error fetchError;
    std::optional<ORVCContentServiceItemList> items;
    if (const auto request = serviceRequest())
        items = retrieveContentServiceItemsWithAccountsWithIds(*request, daImportSortedIds(m_itemIDs), false, &fetchError);

    if (!notSeen.isEmpty()) {
        for (const auto& item : items.value_or(ORVCContentServiceItemList()))
            for (const auto& account : item->accounts())
                notSeen.remove(account->identifier());
        for (const qint64 identifier : daImportSortedIds(notSeen)) {
            const auto info = imports ? imports->importBankServiceInfoForBankServiceAccountID(identifier) : nullptr;
            if (!info)
                continue;
            if (!fetchError || fetchError.is(ORVCBankServiceErrorDomain, 9)) {
                info->setImportSessionResult({2, 9});
                (void)info->setImportSessionDate(sessionDate);
                (void)context.commitChanges();
            }
            endUpdating(info->accountingAccountId());
        }
    }

    if (!items || items->isEmpty() || isCancelled()) {
        endUpdate();
        orv::setError(error, fetchError);
        return QStringList();
    }

    const auto importer = ORVSDirectAccessImporter::make(contextRef);
    importer->setNumberOfTransactionsPerBatch(ORVSDirectAccessImportPageSize);
    importer->setAutoMatchTransfers(m_autoMatchTransfers);
    importer->setImportPendingTransactions(m_importPendingTransactions);
    importer->setApplyTemplateImportRules(m_applyTemplateImportRules);
    importer->setUseImportedBankCategories(m_useImportedBankCategories);
    importer->setClock([this] { return now(); });
    {
        std::lock_guard guard(m_importerMutex);
        m_transactionImporter = importer;
    }
    // A cancel that came before the importer existed still stops it.
    if (isCancelled())
        importer->setCanceled(true);

    QStringList result;
    for (const auto& item : std::as_const(*items)) {
        const qint64 contentServiceID = item->contentServiceId();
        const qint64 itemID = item->identifier();
        const auto refreshInfo = item->refreshInfo();
        for (const auto& account : item->accounts()) {
            const auto info = imports ? imports->importBankServiceInfoForBankServiceAccountID(account->identifier()) : nullptr;
            bool commitFailed = false;
            orv::Error commitError;
            QString accountID = info ? info->accountingAccountId() : QString();
            if (refreshInfo && refreshInfo->statusCode() != 0) {
                if (info) {
                    info->setImportSessionResult({4, refreshInfo->statusCode()});
                    (void)info->setImportSessionDate(sessionDate);
                }
                commitFailed = !context.commitChanges(&commitError);
            } else if (const SpecRef spec = specForAccount(account, context);
                       spec && (!spec->accountID().isEmpty() || m_shouldCreateAccountIfNeeded)) {
                const bool adjustBalance = spec->accountID().isEmpty();
                orv::Error processError;
                if (processAccountSpec(context, spec, contentServiceID, itemID, adjustBalance, &processError)) {
                    if (context.commitChanges(&commitError))
                        result.append(spec->accountID());
                    else
                        commitFailed = true;
                } else {
                    context.discardChanges();
                }
                if (!spec->accountID().isEmpty())
                    accountID = spec->accountID();
            }
            endUpdating(accountID);
            if (commitFailed) {
                orv::setError(error, commitError);
                endUpdate();
                return std::nullopt;
            }
            if (isCancelled()) {
                endUpdate();
                return result;
            }
        }
    }
    endUpdate();
    return result;
}

bool ORVSDirectAccessImportOperation::processAccountSpec(ORVCAccountingContext& context, const SpecRef& spec,
                                                         std::optional<qint64> contentServiceID, std::optional<qint64> contentServiceItemID,
                                                         bool adjustBalance, orv::Error* error)
{
    const auto importer = transactionImporter();
    const auto serviceAccount = spec ? ORVSDirectAccessImporter::accountOfObject(spec->importAccountData()) : nullptr;
    if (!importer || !serviceAccount)
        return false;
    m_searchesOfLastAccount = 0;
    const orv::Calendar calendar = context.contextCalendar();
    const auto imports = importContextExtension(context);
    const auto info = imports ? imports->importBankServiceInfoForPrimaryAccountID(spec->accountID()) : nullptr;
    const orv::Date today = now();
    orv::Date end = calendar.dateByAddingUnit(orv::CalendarUnitDay, 4, today).value_or(today);
    const auto weekBefore = [&](const orv::Date& date) { return calendar.dateByAddingUnit(orv::CalendarUnitDay, -7, date).value_or(date); };
    const auto existing = spec->accountID().isEmpty() ? nullptr : context.primaryAccountForId(spec->accountID());
    orv::Date start;
    if (info && info->lastImportedTransactionDate()) {
        start = weekBefore(*info->lastImportedTransactionDate());
    } else if (const auto newest = existing ? newestTransactionDate(*existing) : std::nullopt) {
        start = weekBefore(*newest < end ? *newest : end);
        if (const auto oldest = oldestTransactionDate(*existing); oldest && *oldest > start)
            start = *oldest;
    } else {
        const auto year = calendar.rangeOfUnit(orv::CalendarUnitYear, end);
        const orv::Date startOfYear = year ? year->start : calendar.startOfDay(end);
        start = calendar.dateByAddingUnit(orv::CalendarUnitYear, -1, startOfYear).value_or(startOfYear);
    }

    while (true) {
        const auto request = serviceRequest();
        if (!request)
            return false;
        ++m_searchesOfLastAccount;
        const auto search = retrieveTransactionsWithResultSize(*request, ORVSDirectAccessImportPageSize, {serviceAccount->identifier()},
                                                               start, end, error, today);
        if (!search)
            return false;
        const QVariantList firstPage = search->transactions();
        const auto block = [this, firstPage](const QString& cacheID, const ORVCTransactionResultRange& range,
                                             orv::Error* blockError) -> std::optional<QVariantList> {
            if (cacheID.isEmpty())
                return QVariantList();
            if (range.location == 0 && range.length == firstPage.size())
                return firstPage;
            const auto pageRequest = serviceRequest();
            if (!pageRequest)
                return std::nullopt;
            return retrieveTransactionsWithId(*pageRequest, cacheID, range, blockError);
        };
        const qint64 hits = search->numberOfHits();
        if (!importer->importTransactionsForAccountSpec(spec, contentServiceID, contentServiceItemID, {0, hits}, search->identifier(),
                                                        adjustBalance, error, block))
            return false;
        if (hits >= search->totalTransactionCount())
            break;
        // The next search ends where this one's oldest transaction was; a search that brought
        // nothing older ends the paging.
        const auto oldest = importer->oldestImportedTransactionDate();
        if (!oldest || !(*oldest < end))
            break;
        end = *oldest;
    }

    const auto imported = spec->accountID().isEmpty() ? nullptr : context.primaryAccountForId(spec->accountID());
    if (imported && !imported->organization() && contentServiceID) {
        QString name;
        QUrl homeURL;
        if (const auto controller = bankServicesController())
            if (const auto catalogue = controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue))
                if (const auto site = catalogue->fetchSiteForDirectAccessSourceId(QString::number(*contentServiceID))) {
                    name = site->organizationName;
                    homeURL = site->homeURL;
                }
        if (!name.isEmpty()) {
            auto organization = context.organizationForName(name);
            if (!organization)
                organization = context.insertNewOrganization(name, homeURL.isEmpty() ? std::nullopt : std::optional<QUrl>(homeURL));
            if (organization)
                (void)imported->setOrganization(organization);
        }
    }
    return true;
}
