#include "DocumentSetup/Presenters/ORVDocumentSetupSessionPresenter.h"

#include "DocumentSetup/ORVDocumentSetupModule.h"
#include "DocumentSetup/Presenters/ORVDocumentAccountClasses.h"
#include "DocumentSetup/Presenters/ORVDocumentAccountFollowUps.h"
#include "DocumentSetup/Presenters/ORVDocumentDefaultReports.h"
#include "DocumentSetup/Presenters/ORVDocumentPreparation.h"
#include "DocumentSetup/Presenters/ORVDocumentSetupRouting.h"
#include "DocumentSetup/Presenters/ORVOlderDocumentSearch.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/FileManager/ORVFFileTypes.h"

#include <QCoreApplication>
#include <QSet>

namespace {

template <typename Answer>
bool documentSetupSessionAsk(ORVMAssistantSession& session, Answer answer)
{
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    bool result = false;
    if (context)
        context->performBlockAndWait([&] { result = answer(*context); });
    return result;
}

ORVDocumentConfigurationRef documentSetupConfiguration(ORVMAssistantSession& session)
{
    return ORVDocumentSetupSessionData(session).documentConfiguration();
}

// The application's factory, else one of the module's environment (its makers keep no state).
template <typename Make>
ORVMAssistantSessionPtr documentSetupMakeSession(Make make)
{
    if (ORVAssistantSessionFactory* factory = ORVAssistantSessionFactory::applicationFactory())
        return make(*factory);
    const ORVAssistantSessionFactory local(ORVDocumentSetupModule::environment());
    return make(local);
}

} // namespace

namespace Presenter = ORVDocumentSetupSessionPresenter;

QString Presenter::firstTransition(ORVMAssistantSession& session)
{
    return ORVDocumentSetupRouting::transitionForSourceOrigin(documentSetupConfiguration(session)->sourceOrigin);
}

bool Presenter::prepareDocument(ORVMAssistantSession& session, orv::Error* error)
{
    ORVDocument* document = orvSessionDocument(session);
    return document && ORVDocumentPreparation().prepareDocument(*document, *documentSetupConfiguration(session), error);
}

// ---- The source of the data ----

void Presenter::chooseStartFresh(ORVMAssistantSession& session)
{
    documentSetupConfiguration(session)->sourceOrigin = ORVDocumentSourceOrigin::startFreshChosen;
}

void Presenter::chooseCloudSync(ORVMAssistantSession& session)
{
    documentSetupConfiguration(session)->sourceOrigin = ORVDocumentSourceOrigin::cloudSync;
}

void Presenter::chooseUpgrade(ORVMAssistantSession& session)
{
    documentSetupConfiguration(session)->sourceOrigin = ORVDocumentSourceOrigin::previousVersion;
}

void Presenter::chooseImportFiles(ORVMAssistantSession& session)
{
    documentSetupConfiguration(session)->sourceOrigin = ORVDocumentSourceOrigin::importFile;
}

bool Presenter::isUpgrading(ORVMAssistantSession& session)
{
    return documentSetupConfiguration(session)->sourceOrigin == ORVDocumentSourceOrigin::previousVersion;
}

QStringList Presenter::importableTypes(ORVMAssistantSession& session)
{
    switch (documentSetupConfiguration(session)->sourceOrigin) {
    case ORVDocumentSourceOrigin::importFile:
    case ORVDocumentSourceOrigin::otherProgram:
        return {kORVFUTTypeQIF, kORVFUTTypeQMTF, kORVFUTTypeOFX, kORVFUTTypeCSV};
    case ORVDocumentSourceOrigin::previousVersion:
        return migratableTypes();
    default:
        return {};
    }
}

QStringList Presenter::migratableTypes()
{
    const auto& migrator = ORVDocumentSetupModule::environment().documentMigrationProvider();
    return migrator ? migrator->migratableTypes() : QStringList();
}

QStringList Presenter::fileNamePatternsForTypes(const QStringList& types, bool packages)
{
    QStringList extensions;
    if (packages)
        extensions = orvDocumentPackageExtensionsForTypes(types);
    else
        for (const QString& type : types)
            extensions += orvfFileExtensionsForTypeIdentifier(type);
    QStringList patterns;
    for (const QString& extension : extensions)
        patterns << QStringLiteral("*.") + extension;
    patterns.removeDuplicates();
    return patterns;
}

QStringList Presenter::packageExtensionsForTypes(const QStringList& types)
{
    QStringList extensions = orvDocumentPackageExtensionsForTypes(types);
    extensions.removeDuplicates();
    return extensions;
}

QList<QUrl> Presenter::sourceURLs(ORVMAssistantSession& session)
{
    return documentSetupConfiguration(session)->sourceURLs;
}

void Presenter::setSourceURLs(ORVMAssistantSession& session, const QList<QUrl>& files)
{
    documentSetupConfiguration(session)->sourceURLs = files;
}

quint64 Presenter::importSource(ORVMAssistantSession& session)
{
    return ORVDocumentSetupSessionData(session).importSource();
}

void Presenter::setImportSource(ORVMAssistantSession& session, quint64 source)
{
    ORVDocumentSetupSessionData(session).setImportSource(source);
}

// ---- Categories, currency and fiscal year ----

void Presenter::chooseHomeCategories(ORVMAssistantSession& session)
{
    documentSetupConfiguration(session)->categoryType = ORVDocumentCategoryType::home;
}

void Presenter::chooseBusinessCategories(ORVMAssistantSession& session)
{
    documentSetupConfiguration(session)->categoryType = ORVDocumentCategoryType::business;
}

bool Presenter::hasActiveSourceAccounts(ORVMAssistantSession& session)
{
    return documentSetupSessionAsk(session,
                                   [](ORVCAccountingContext& context) { return !context.orderedActiveSourceAccounts().isEmpty(); });
}

bool Presenter::hasTopLevelCategories(ORVMAssistantSession& session)
{
    return documentSetupSessionAsk(session,
                                   [](ORVCAccountingContext& context) { return !context.orderedActiveTopLevelCategories().isEmpty(); });
}

QList<std::pair<QString, QString>> Presenter::commonCurrencies()
{
    QList<std::pair<QString, QString>> rows;
    for (const auto& currency : ORVCAccountingCurrencyInfo::commonCurrencies())
        rows.append({currency->code(), currency->name()});
    return rows;
}

QString Presenter::configuredCurrencyCode(ORVMAssistantSession& session)
{
    const auto currency = documentSetupConfiguration(session)->currencyInfo();
    return currency ? currency->code() : QString();
}

bool Presenter::setConfiguredCurrencyCode(ORVMAssistantSession& session, const QString& code)
{
    const auto currency = ORVCAccountingCurrencyInfo::currencyForCode(code);
    if (!currency)
        return false;
    documentSetupConfiguration(session)->setCurrencyInfo(currency);
    return true;
}

Presenter::FiscalYearStart Presenter::configuredFiscalYearStart(ORVMAssistantSession& session)
{
    const ORVCAccountingFiscalBoundary boundary = documentSetupConfiguration(session)->fiscalBoundary();
    return {boundary.month(), boundary.day(), ORVCAccountingFiscalBoundary::daysInMonth(boundary.month())};
}

void Presenter::setConfiguredFiscalYearStart(ORVMAssistantSession& session, unsigned month, unsigned day)
{
    documentSetupConfiguration(session)->setFiscalBoundary(ORVCAccountingFiscalBoundary(month, day));
}

// ---- Account classes ----

QList<Presenter::AccountClassRow> Presenter::accountClassRows(ORVMAssistantSession& session)
{
    QList<AccountClassRow> rows;
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return rows;
    context->performBlockAndWait([&] {
        for (const ORVPrimaryAccountWrapper& wrapper : ORVDocumentAccountClasses::wrappers(*context))
            rows.append({wrapper.name, wrapper.accountID, wrapper.accountSubType, wrapper.accountClass, wrapper.originalAccountClass,
                         ORVDocumentAccountClasses::classChoices(wrapper.accountSubType)});
    });
    return rows;
}

bool Presenter::applyAccountClasses(ORVMAssistantSession& session, const QList<AccountClassRow>& rows, orv::Error* error)
{
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return true;
    QList<ORVPrimaryAccountWrapper> wrappers;
    for (const AccountClassRow& row : rows)
        wrappers.append({row.name, row.accountSubType, row.accountClass, row.originalAccountClass, row.accountID});
    bool applied = false;
    context->performBlockAndWait([&] { applied = ORVDocumentAccountClasses::apply(*context, wrappers, error); });
    return applied;
}

// ---- Saving ----

QUrl Presenter::destinationURL(ORVMAssistantSession& session)
{
    return documentSetupConfiguration(session)->destinationURL;
}

void Presenter::forgetDestinationURL(ORVMAssistantSession& session)
{
    documentSetupConfiguration(session)->destinationURL = QUrl();
}

// ---- The search for older documents ----

bool Presenter::canSearchForOlderDocuments()
{
    return !orvDocumentPackageExtensionsForTypes(migratableTypes()).isEmpty();
}

void Presenter::startOlderDocumentSearch(const std::shared_ptr<ORVMAssistantSession>& session, std::function<void(bool found)> answer)
{
    auto search = std::make_shared<ORVOlderDocumentSearch>(orvDocumentPackageExtensionsForTypes(migratableTypes()));
    ORVDocumentSetupSessionData(*session).setMigratableDocumentsMetadataQuery(search);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    search->start([weakSession, answer = std::move(answer)](bool found) {
        const auto owner = weakSession.lock();
        if (!owner)
            return;
        ORVDocumentSetupSessionData(*owner).setMigratableDocumentsMetadataQuery(nullptr);
        answer(found);
    });
}

// ---- What the accounts still lack ----

bool Presenter::hasCollectAddressAssistant()
{
    return orvHasAssistantResourceNamed(QStringLiteral("account-collect-address"));
}

bool Presenter::hasSelectExistingAssistant()
{
    return orvHasAssistantResourceNamed(QStringLiteral("account-select-existing"));
}

QStringList Presenter::findAccountsMissingAddresses(ORVMAssistantSession& session, bool available)
{
    QStringList ids;
    if (available)
        documentSetupSessionAsk(session, [&](ORVCAccountingContext& context) {
            ids = ORVDocumentAccountFollowUps::accountIDsMissingAddresses(context);
            return true;
        });
    setAccountIDsMissingAddresses(session, ids);
    return ids;
}

QStringList Presenter::findUnlinkedLoans(ORVMAssistantSession& session, bool available)
{
    QStringList ids;
    if (available)
        documentSetupSessionAsk(session, [&](ORVCAccountingContext& context) {
            ids = ORVDocumentAccountFollowUps::unlinkedLoanAccountIDs(context);
            return true;
        });
    setUnlinkedLoanAccountIDs(session, ids);
    return ids;
}

QStringList Presenter::accountIDsMissingAddresses(ORVMAssistantSession& session)
{
    return ORVDocumentSetupSessionData(session).accountIDsMissingAddresses();
}

void Presenter::setAccountIDsMissingAddresses(ORVMAssistantSession& session, const QStringList& ids)
{
    ORVDocumentSetupSessionData(session).setAccountIDsMissingAddresses(ids);
}

QStringList Presenter::unlinkedLoanAccountIDs(ORVMAssistantSession& session)
{
    return ORVDocumentSetupSessionData(session).unlinkedLoanAccountIDs();
}

void Presenter::setUnlinkedLoanAccountIDs(ORVMAssistantSession& session, const QStringList& ids)
{
    ORVDocumentSetupSessionData(session).setUnlinkedLoanAccountIDs(ids);
}

bool Presenter::hasPropertyInTheUnitedStates(ORVMAssistantSession& session)
{
    return documentSetupSessionAsk(session, [](ORVCAccountingContext& context) {
        return ORVDocumentAccountFollowUps::firstPropertyInTheUnitedStates(context).has_value();
    });
}

QString Presenter::firstPropertyInTheUnitedStates(ORVMAssistantSession& session)
{
    QString name;
    documentSetupSessionAsk(session, [&](ORVCAccountingContext& context) {
        name = ORVDocumentAccountFollowUps::firstPropertyInTheUnitedStates(context).value_or(QString());
        return true;
    });
    return name;
}

ORVMAssistantSessionPtr Presenter::makeCollectAddressSession(ORVMAssistantSession& session, const QString& accountID, bool moreComing)
{
    const auto context = orvSessionAccountingContext(session);
    const auto child = context ? context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
    if (!child)
        return nullptr;
    ORVDocument* document = orvSessionDocument(session);
    return documentSetupMakeSession([&](const ORVAssistantSessionFactory& factory) {
        return factory.sessionForCollectAddress(accountID, moreComing, document, child);
    });
}

ORVMAssistantSessionPtr Presenter::makeSelectPropertySession(ORVMAssistantSession& session, const QString& loanID)
{
    const auto context = orvSessionAccountingContext(session);
    ORVDocument* document = orvSessionDocument(session);
    return documentSetupMakeSession([&](const ORVAssistantSessionFactory& factory) {
        return factory.sessionForSelectAssociatableAccounts(loanID, {quint64(ORVCAccountClassRealEstate)}, false, {}, document, context);
    });
}

QStringList Presenter::selectedAccountIDs(ORVMAssistantSession& selectSession)
{
    const QSet<QString> chosen = ORVAccountSetupSessionData(selectSession).selectedAccountIDs();
    QStringList ids(chosen.begin(), chosen.end());
    ids.sort();
    return ids;
}

bool Presenter::linkLoanToProperty(ORVMAssistantSession& session, const QString& loanID, const QString& propertyID, orv::Error* error)
{
    const std::shared_ptr<ORVCAccountingContext> context = orvSessionAccountingContext(session);
    if (!context)
        return true;
    bool linked = false;
    context->performBlockAndWait([&] { linked = ORVDocumentAccountFollowUps::linkLoanToProperty(*context, loanID, propertyID, error); });
    return linked;
}

// ---- Nested assistants ----

bool Presenter::hasAccountSetupAssistant()
{
    return orvHasAssistantResourceNamed(QStringLiteral("account-setup-assistant"));
}

ORVMAssistantSessionPtr Presenter::makeAccountSetupSession(ORVMAssistantSession& session)
{
    ORVDocument* document = orvSessionDocument(session);
    const auto context = orvSessionAccountingContext(session);
    ORVMAssistantSessionPtr nested = documentSetupMakeSession(
        [&](const ORVAssistantSessionFactory& factory) { return factory.sessionForAccountSetup({}, {}, document, context); });
    if (nested)
        ORVAccountSetupSessionData(*nested).setSupportsBatchSetup(true);
    return nested;
}

ORVMAssistantSessionPtr Presenter::makeFileImportSession(ORVMAssistantSession& session)
{
    const QList<QUrl> files = documentSetupConfiguration(session)->sourceURLs;
    const auto context = orvSessionAccountingContext(session);
    const auto queue = session.operationQueue();
    ORVMAssistantSessionPtr nested = documentSetupMakeSession(
        [&](const ORVAssistantSessionFactory& factory) { return factory.sessionForFileImport(files, QString(), context, queue); });
    if (!nested)
        return nested;
    namespace Keys = ORVAssistantSessionDataKeys;
    QVariantMap& data = nested->data();
    data.insert(Keys::createsNewAccounts, true);
    data.insert(Keys::autoMatchTransfers, true);
    data.insert(Keys::applyTemplateImportRules, false);
    data.insert(Keys::useImportedBankCategories, true);
    return nested;
}

// ---- Standard reports ----

namespace {

const QString documentSetupReportsMadeKey = QStringLiteral("defaultReportsMade");

QList<ORVDocumentDefaultReports::Kind> documentSetupReportsMade(ORVMAssistantSession& session)
{
    return ORVDocumentDefaultReports::kindsFromVariant(session.data().value(documentSetupReportsMadeKey));
}

} // namespace

bool Presenter::offersDefaultReports(ORVMAssistantSession& session)
{
    const auto made = documentSetupReportsMade(session);
    return ORVDocumentSetupRouting::offersDefaultReports(documentSetupConfiguration(session)->sourceOrigin,
                                                         hasActiveSourceAccounts(session))
        && documentSetupSessionAsk(session, [&](ORVCAccountingContext& context) {
               return !ORVDocumentDefaultReports::kindsForAccounts(context, made).isEmpty();
           });
}

std::shared_ptr<orv::Operation> Presenter::makeDefaultReportsOperation(ORVMAssistantSession& session)
{
    ORVDocument* document = orvSessionDocument(session);
    return ORVDocumentDefaultReports::makeOperation(document ? document->displayCurrencyID() : QString(),
                                                    documentSetupReportsMade(session));
}

orv::Error Presenter::finishDefaultReportsOperation(ORVMAssistantSession& session, const std::shared_ptr<orv::Operation>& operation)
{
    const auto reports = std::dynamic_pointer_cast<ORVCAccountingOperation>(operation);
    orv::Error error;
    const QVariant result = reports ? reports->operationResultError(&error) : QVariant();
    // The queue hands on a failed save of its context as the error of a result it kept.
    if (result.isValid() && !error) {
        auto made = documentSetupReportsMade(session);
        made.append(ORVDocumentDefaultReports::kindsFromVariant(result));
        session.data().insert(documentSetupReportsMadeKey, ORVDocumentDefaultReports::kindsVariant(made));
        return {};
    }
    if (error)
        return error;
    return orv::Error::make(ORVDocumentPreparation::errorDomain, ORVDocumentPreparation::noReportsErrorCode,
                            QCoreApplication::translate("DocumentSetup", "The standard reports could not be created."));
}
