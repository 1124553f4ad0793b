/*
 * Turns the answer of a login-information lookup into source rows, decides whether the user must
 * choose among them, and keeps the outcome in the assistant session. The factories of
 * ORVAccountSourceLookup make an operation configured from process-wide settings; once it has run,
 * finish() or finishForSource() reads its result. finish() returns a choice and leaves storing the
 * selected sources to its caller, while finishForSource() stores them itself. The session entries
 * are QVariants under two fixed keys, written and read only through the helpers and finish
 * functions here as far as the rows are concerned.
 */
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSBankServicesLoginInfoOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <mutex>

// Lets a QVariant in the session data carry the site data reference.
Q_DECLARE_METATYPE(ORVCBankServicesSiteDataRef)

namespace {

const QString sourceInfoSelectedSourcesKey = QStringLiteral("selectedSources");
const QString sourceInfoSiteDataKey = QStringLiteral("siteData");

// Qt returns the text itself when no translation is found, so the English wording doubles as the
// fallback.
QString sourceInfoText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// The mutex guards both pointers. The controller is shared, but the defaults are not owned:
// whoever sets them must keep them alive while lookups can still use them.
struct SourceLookupSettings {
    std::mutex mutex;
    std::shared_ptr<ORVSBankServicesController> controller;
    const orv::UserDefaults* defaults = nullptr;
};

SourceLookupSettings& sourceLookupSettings()
{
    // Built on first use, and the language makes that first initialization thread-safe.
    static SourceLookupSettings settings;
    return settings;
}

// A lookup operation with the service controller and defaults set for the lookups, where set.
std::shared_ptr<orv::Operation> sourceLookupConfigured(const std::shared_ptr<ORVSBankServicesLoginInfoOperation>& operation)
{
    SourceLookupSettings& settings = sourceLookupSettings();
    // Held across both reads, so a setter on another thread cannot replace a pointer between its
    // test and its use.
    const std::scoped_lock lock(settings.mutex);
    if (settings.controller)
        operation->setBankServicesController(settings.controller);
    if (settings.defaults)
        operation->setUserDefaults(settings.defaults);
    return operation;
}

// The sign-in a source needs: a content service's login form, or the OFX connection itself.
struct SourceSignInReference {
    // Stays null for an OFX reference, and also when the content service has no login form.
    ORVCLoginFormRef form;
    bool ofx = false;
    bool set = false;
};

// Fills in the row's lines from its connection; true when it is an OFX connection known not to
// answer the account-information request.
bool sourceInfoDescribe(ORVAccountSourceInfo& info)
{
    // The source type is the fallback title; a content service replaces it with its container
    // name, while an OFX connection keeps it and shows its address as the detail.
    info.setTitle(info.sourceType());
    if (const auto service = std::dynamic_pointer_cast<ORVCContentService>(info.connectionData())) {
        info.setTitle(service->containerName());
        info.setDetail(QStringLiteral("%1 (%2)").arg(service->name()).arg(service->identifier()));
        return false;
    }
    if (const auto connection = std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(info.connectionData())) {
        info.setDetail(connection->url().toString());
        // Only a definite "unsupported" counts; any other state of the connection returns false.
        return connection->supportsAccountInfoMessage() == ORVCBankServicesAccountInfoMessageUnsupported;
    }
    return false;
}

// Whether this source signs in as the reference does (set from the first source).
bool sourceInfoMatchesSignIn(SourceSignInReference& reference, const ORVAccountSourceInfo& info)
{
    const auto service = std::dynamic_pointer_cast<ORVCContentService>(info.connectionData());
    // The first source has nothing to be compared with: it becomes the reference and matches by
    // definition.
    if (!reference.set) {
        reference.set = true;
        reference.ofx = !service;
        if (service)
            reference.form = service->loginForm();
        return true;
    }
    if (reference.ofx) {
        qInfo().noquote() << QStringLiteral("OFX source information differs for the same site: %1").arg(info.sourceType());
        return true;
    }
    // An OFX source has no service and so no form here; beside a reference that has a form it
    // counts as a different sign-in.
    const ORVCLoginFormRef form = service ? service->loginForm() : nullptr;
    // With a form missing on either side, the two match only if both are missing. Past this line
    // both forms exist and their values can be compared.
    if (!reference.form || !form)
        return reference.form == form;
    return reference.form->formValuesMatch(form.get(), nullptr);
}

} // namespace

ORVAccountSourceInfo::ORVAccountSourceInfo(std::shared_ptr<ORVCBankServicesSourceData> sourceData,
                                           std::shared_ptr<ORVCServiceResponseObject> connectionData)
    : m_sourceData(std::move(sourceData)), m_connectionData(std::move(connectionData))
{
}

QString ORVAccountSourceInfo::sourceId() const
{
    return m_sourceData ? m_sourceData->sourceId() : QString();
}

QString ORVAccountSourceInfo::sourceType() const
{
    return m_sourceData ? m_sourceData->type() : QString();
}

bool ORVAccountSourceInfo::isBeta() const
{
    return m_sourceData && m_sourceData->beta();
}

bool ORVAccountSourceInfo::connectsOverOFX() const
{
    // A missing connection casts to null as well, so it reads as not being OFX.
    return bool(std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(m_connectionData));
}

bool ORVAccountSourceInfo::isTypedServer() const
{
    // The mark alone is not enough: without an OFX connection the source counts as an ordinary
    // one. A missing mark reads as false.
    return m_sourceData && m_sourceData->data().value(typedServerKey).toBool() && connectsOverOFX();
}

QStringList ORVAccountSourceInfo::acceptedSourceTypes() const
{
    if (isTypedServer())
        return ORVCBankServicesSourceTypes();
    // Without source data the type is empty, and the answer is an empty list rather than a list
    // holding an empty string.
    const QString type = sourceType();
    return type.isEmpty() ? QStringList() : QStringList{type};
}

void ORVAccountSourceInfo::markAccountInfoUnsupported()
{
    if (const auto connection = std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(m_connectionData))
        connection->setSupportsAccountInfoMessage(false);
}

ORVAccountSourceInfoList orvSessionSelectedSources(const ORVMAssistantSession& session)
{
    // The cast is there only to reach data(); the lookup by key changes nothing, and a missing
    // entry gives an empty list.
    return const_cast<ORVMAssistantSession&>(session).data().value(sourceInfoSelectedSourcesKey).value<ORVAccountSourceInfoList>();
}

void orvSetSessionSelectedSources(ORVMAssistantSession& session, const ORVAccountSourceInfoList& sources)
{
    if (sources.isEmpty())
        session.data().remove(sourceInfoSelectedSourcesKey);
    else
        session.data().insert(sourceInfoSelectedSourcesKey, QVariant::fromValue(sources));
}

void orvSetSessionSiteData(ORVMAssistantSession& session, const std::shared_ptr<ORVCBankServicesSiteData>& site)
{
    if (site)
        session.data().insert(sourceInfoSiteDataKey, QVariant::fromValue(site));
    else
        session.data().remove(sourceInfoSiteDataKey);
}

QString orvSessionSiteDataName(const ORVMAssistantSession& session)
{
    // A missing entry comes back as a null reference, hence the test before the name is read.
    const auto siteData =
        const_cast<ORVMAssistantSession&>(session).data().value(sourceInfoSiteDataKey).value<ORVCBankServicesSiteDataRef>();
    return siteData ? siteData->name() : QString();
}

bool orvAccountSourceTypeAllowed(const QString& sourceType, const QSet<quint64>& allowedClasses)
{
    if (allowedClasses.isEmpty())
        return true;
    // The classes are alternatives. With {1002, 5001}, a bank source passes by the first, a credit
    // card or loan source by the second, and an investment source is refused. A number outside the
    // four ranges, such as 1006, accepts every source.
    for (const quint64 accountClass : allowedClasses) {
        if (accountClass >= 1000 && accountClass <= 1005) {
            if (sourceType == ORVCBankServicesBankSourceType)
                return true;
        } else if (accountClass >= 2000 && accountClass <= 2006) {
            if (sourceType == ORVCBankServicesInvestmentSourceType)
                return true;
        } else if (accountClass >= 4000 && accountClass <= 4003) {
            if (sourceType == ORVCBankServicesLoanSourceType)
                return true;
        } else if (accountClass >= 5000 && accountClass <= 5003) {
            if (sourceType == ORVCBankServicesCreditCardSourceType || sourceType == ORVCBankServicesLoanSourceType)
                return true;
        } else {
            return true; // assets, liabilities and any other class take every source
        }
    }
    return false;
}

// Builds the rows in the lookup's order and collects, on the way, the facts that speak against
// choosing for the user. The list is sorted only when it is going to be shown.
ORVAccountSourceChoice orvMakeAccountSourceChoice(const ORVSBankServicesLoginInfoResult& result, const QString& providerType,
                                                  const QSet<quint64>& allowedClasses, bool showBeta, bool forceList)
{
    ORVAccountSourceChoice choice;
    bool accountInfoUnsupported = false;
    bool repeatedType = false;
    bool signInsMatch = true;
    QSet<QString> seenTypes;
    SourceSignInReference reference;
    for (const auto& source : result.sourcesForProviderType(providerType)) {
        if (!source)
            continue;
        auto connection = result.connectionDataForSource(*source);
        // A source refused here has no effect on the flags below, so it cannot force the list to
        // be shown.
        if (!connection || !orvAccountSourceTypeAllowed(source->type(), allowedClasses))
            continue;
        auto info = std::make_shared<ORVAccountSourceInfo>(source, connection);
        if (sourceInfoDescribe(*info))
            accountInfoUnsupported = true;
        if (info->isBeta()) {
            // Leaving here keeps a hidden beta source from counting as a repeated type or becoming
            // the sign-in reference.
            if (!showBeta)
                continue;
            // Added after sourceInfoDescribe() has set the title, which would otherwise overwrite
            // the suffix.
            info->setTitle(info->title() + sourceInfoText(" (In Development)"));
            choice.containsBeta = true;
        }
        if (seenTypes.contains(info->sourceType()))
            repeatedType = true;
        seenTypes.insert(info->sourceType());
        // One mismatch settles the matter, and later sources are no longer compared.
        if (signInsMatch)
            signInsMatch = sourceInfoMatchesSignIn(reference, *info);
        choice.sources.append(info);
    }
    // One bank and one credit card source with the same login form are taken together; two bank
    // sources are not, as the type repeats. A connection known not to answer the
    // account-information request is taken automatically only when it is the sole source.
    choice.chooseAutomatically = !choice.sources.isEmpty() && !choice.containsBeta && !repeatedType && signInsMatch && !forceList
        && (!accountInfoUnsupported || choice.sources.size() == 1);
    if (!choice.chooseAutomatically) {
        // Regular sources come before beta ones, then titles in plain QString order, which is
        // case-sensitive. Rows with equal titles keep the lookup's order.
        std::stable_sort(choice.sources.begin(), choice.sources.end(),
                         [](const ORVAccountSourceInfoRef& a, const ORVAccountSourceInfoRef& b) {
                             if (a->isBeta() != b->isBeta())
                                 return !a->isBeta();
                             return a->title() < b->title();
                         });
    }
    return choice;
}

std::shared_ptr<orv::Operation> ORVAccountSourceLookup::makeOperation(const QString& siteId, const QString& providerType)
{
    // The site lookup takes a list of providers; asking for one keeps the answer to the provider
    // that the finish functions read later.
    return sourceLookupConfigured(ORVSBankServicesLoginInfoOperation::makeWithSiteId(siteId, {providerType}));
}

std::shared_ptr<orv::Operation> ORVAccountSourceLookup::makeOperationForSource(const QString& sourceId, const QString& providerType)
{
    return sourceLookupConfigured(ORVSBankServicesLoginInfoOperation::makeWithSourceId(sourceId, providerType));
}

bool ORVAccountSourceLookup::finishForSource(const std::shared_ptr<orv::Operation>& operation, ORVMAssistantSession& session,
                                             const QString& providerType)
{
    // An operation that is null or of another kind casts to null and is treated like a failed
    // lookup.
    const auto lookup = std::dynamic_pointer_cast<ORVSBankServicesLoginInfoOperation>(operation);
    const auto result = lookup ? lookup->resultingLoginInfo(nullptr) : nullptr;
    if (!result)
        return false;
    ORVAccountSourceInfoList sources;
    // Neither account classes nor beta state filter the sources here. The rows also skip
    // sourceInfoDescribe(), so their title and detail stay empty.
    for (const auto& source : result->sourcesForProviderType(providerType))
        if (source)
            if (auto connection = result->connectionDataForSource(*source))
                sources.append(std::make_shared<ORVAccountSourceInfo>(source, std::move(connection)));
    // With no usable source this removes an earlier selection, and the function still returns true
    // because the lookup itself succeeded.
    orvSetSessionSelectedSources(session, sources);
    session.data().insert(sourceInfoSiteDataKey, QVariant::fromValue(result->siteData()));
    return true;
}

std::optional<ORVAccountSourceChoice> ORVAccountSourceLookup::finish(const std::shared_ptr<orv::Operation>& operation,
                                                                     ORVMAssistantSession& session, const QString& providerType,
                                                                     const QSet<quint64>& allowedClasses, bool showBeta, bool forceList,
                                                                     orv::Error* error)
{
    const auto lookup = std::dynamic_pointer_cast<ORVSBankServicesLoginInfoOperation>(operation);
    orv::Error lookupError;
    const auto result = lookup ? lookup->resultingLoginInfo(&lookupError) : nullptr;
    if (!result) {
        // URL loading errors keep their own wording. Other errors keep domain and code but get a
        // text meant for the user. A null error, as when the operation is of another kind, is
        // passed on as null.
        if (!lookupError.isNull() && lookupError.domain() != orv::NSURLErrorDomain)
            lookupError = orv::Error::make(lookupError.domain(), lookupError.code(),
                                           sourceInfoText("An error occurred getting connection information for this bank."),
                                           sourceInfoText("Please try again or contact support for assistance."));
        // Callers may pass no error pointer, in which case only the empty return tells of the
        // failure.
        if (error)
            *error = lookupError;
        return std::nullopt;
    }
    ORVAccountSourceChoice choice = orvMakeAccountSourceChoice(*result, providerType, allowedClasses, showBeta, forceList);
    session.data().insert(sourceInfoSiteDataKey, QVariant::fromValue(result->siteData()));
    // The lookup worked but left nothing to connect with, so the user gets a message of its own
    // that points to managing the account by hand.
    if (choice.sources.isEmpty()) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, 1,
                                      sourceInfoText("At this time, we cannot automatically download transactions for this bank."),
                                      sourceInfoText("You may still choose to manually manage this account."));
        return std::nullopt;
    }
    return choice;
}

// Takes effect for operations made afterwards; one already made keeps what it was configured with.
// Passing null leaves later operations without an explicit controller.
void ORVAccountSourceLookup::setBankServicesController(std::shared_ptr<ORVSBankServicesController> controller)
{
    SourceLookupSettings& settings = sourceLookupSettings();
    const std::scoped_lock lock(settings.mutex);
    settings.controller = std::move(controller);
}

std::shared_ptr<ORVSBankServicesController> ORVAccountSourceLookup::bankServicesController()
{
    SourceLookupSettings& settings = sourceLookupSettings();
    const std::scoped_lock lock(settings.mutex);
    // The pointer is copied under the lock, so the caller's controller stays alive even if another
    // is set right after.
    return settings.controller;
}

// Only the address is kept. Passing null makes later operations skip setUserDefaults(), so clear
// it before the object goes away.
void ORVAccountSourceLookup::setUserDefaults(const orv::UserDefaults* defaults)
{
    SourceLookupSettings& settings = sourceLookupSettings();
    const std::scoped_lock lock(settings.mutex);
    settings.defaults = defaults;
}
