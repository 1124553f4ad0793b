#include "lib/Finance/DirectAccess/DirectAccessTestSupport.h"

#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/Forms/ORVCLoginField.h"
#include "BankServices/Forms/ORVCLoginFieldComponent.h"
#include "BankServices/Forms/ORVCLoginForm.h"
#include "Finance/DirectAccess/ORVSDirectAccessDefaults.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreConstants.h"
#include "support/EventWait.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvtest {

void makeDirectAccessCatalogueFile(const QString& path, const QList<QPair<QString, QList<qint64>>>& sites)
{
    auto coordinator = orv::PersistentStoreCoordinator::create(ORVCBankServicesDatabase::managedObjectModel());
    orv::Error error;
    auto store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, &error);
    ASSERT_TRUE(store) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        orv::ManagedObjectRef organization = context->insertNewObject(QStringLiteral("Organization"));
        EXPECT_TRUE(organization->setValueForKey(QStringLiteral("12"), QStringLiteral("identifier")));
        EXPECT_TRUE(organization->setValueForKey(QStringLiteral("Example Bank"), QStringLiteral("name")));
        for (const auto& [siteId, services] : sites) {
            orv::ManagedObjectRef site = context->insertNewObject(QStringLiteral("Site"));
            EXPECT_TRUE(site->setValueForKey(siteId, QStringLiteral("identifier")));
            EXPECT_TRUE(site->setValueForKey(QStringLiteral("Site %1").arg(siteId), QStringLiteral("name")));
            EXPECT_TRUE(site->setObjectForKey(organization, QStringLiteral("organization")));
            for (const qint64 service : services)
                EXPECT_TRUE(ORVCBankServicesObjectContext::insertSiteMappingInfoWithDescriptor(
                    QStringLiteral("directaccess-%1").arg(service), site));
        }
        orv::Error saveError;
        EXPECT_TRUE(context->save(&saveError)) << saveError.debugDescription().toStdString();
    });
    EXPECT_TRUE(coordinator->removePersistentStore(store, &error)) << error.debugDescription().toStdString();
}

QByteArray mfaTokenQuestion()
{
    return "<message-available>true</message-available><mfa-token-form><label>Code from your phone</label></mfa-token-form>";
}

QByteArray mfaFinishedAnswer()
{
    return "<error-code>0</error-code>";
}

// ---- Delegate ----

void ScriptedDirectAccessDelegate::scriptTokens(const QList<std::shared_ptr<ORVCAuthenticationToken>>& tokens)
{
    QMutexLocker locker(&m_mutex);
    m_tokens = tokens;
    m_tokenIndex = 0;
}

void ScriptedDirectAccessDelegate::releaseTokens()
{
    QList<ORVSAuthenticationTokenHandler> handlers;
    std::shared_ptr<ORVCAuthenticationToken> token;
    {
        QMutexLocker locker(&m_mutex);
        handlers = std::exchange(m_heldHandlers, {});
        m_held = 0;
        token = m_tokens.isEmpty() ? nullptr : m_tokens.last();
    }
    for (const auto& handler : handlers)
        handler(token, orv::Error());
}

bool ScriptedDirectAccessDelegate::waitForTokenQuestion(int count)
{
    return m_tokenAsked.tryAcquire(count, kEventWaitMs);
}

void ScriptedDirectAccessDelegate::directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation&,
                                                                                    ORVSAuthenticationTokenHandler handler)
{
    ++m_tokenQuestions;
    std::shared_ptr<ORVCAuthenticationToken> token;
    {
        QMutexLocker locker(&m_mutex);
        if (m_held > 0) {
            --m_held;
            m_heldHandlers.append(handler);
            m_tokenAsked.release();
            return;
        }
        if (!m_tokens.isEmpty())
            token = m_tokens.at(std::min<qsizetype>(m_tokenIndex++, m_tokens.size() - 1));
    }
    m_tokenAsked.release();
    handler(token, token ? orv::Error() : orv::Error::make(QStringLiteral("TestDomain"), 1, QStringLiteral("no token scripted")));
}

void ScriptedDirectAccessDelegate::scriptMfaAnswers(const QList<std::optional<QString>>& answers)
{
    QMutexLocker locker(&m_mutex);
    m_mfaAnswers = answers;
}

void ScriptedDirectAccessDelegate::directAccessOperationRequestsResponse(ORVSDirectAccessOperation&, const ORVCContentServiceRef&,
                                                                         const ORVCBankServicesSiteDataRef&,
                                                                         const std::shared_ptr<ORVCMfaRefreshInfo>& info,
                                                                         ORVSMfaResponseHandler handler)
{
    ++m_mfaQuestions;
    std::optional<QString> answer;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_mfaAnswers.isEmpty())
            answer = m_mfaAnswers.takeFirst();
    }
    std::shared_ptr<ORVCMfaForm> form;
    if (answer && info && info->mfaForm()) {
        form = info->mfaForm();
        if (ORVCMfaTokenForm* token = form->tokenForm())
            token->setValue(*answer);
    }
    const int delay = mfaDelayMilliseconds;
    // Answered from another thread, as a sheet on the main thread would.
    std::thread([handler, form, delay] {
        if (delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        handler(form);
    }).detach();
}

void ScriptedDirectAccessDelegate::scriptPasswords(const QList<std::optional<QString>>& passwords)
{
    QMutexLocker locker(&m_mutex);
    m_passwords = passwords;
}

int ScriptedDirectAccessDelegate::loginQuestions() const
{
    QMutexLocker locker(&m_mutex);
    return m_loginQuestions;
}

QList<orv::Error> ScriptedDirectAccessDelegate::previousErrors() const
{
    QMutexLocker locker(&m_mutex);
    return m_previousErrors;
}

void ScriptedDirectAccessDelegate::directAccessOperationRequestsLoginCredentials(ORVSDirectAccessOperation&,
                                                                                 const QList<ORVCContentServiceRef>&,
                                                                                 const ORVCBankServicesSiteDataRef&,
                                                                                 const orv::Error& previousError,
                                                                                 ORVSLoginFormHandler handler)
{
    std::optional<QString> password;
    {
        QMutexLocker locker(&m_mutex);
        ++m_loginQuestions;
        m_previousErrors.append(previousError);
        if (!m_passwords.isEmpty())
            password = m_passwords.takeFirst();
    }
    if (!password) {
        handler(nullptr);
        return;
    }
    if (*password == ScriptedDirectAccessDelegate::formWithoutFields()) {
        handler(ORVCLoginForm::loginForm());
        return;
    }
    auto component = std::make_shared<ORVCLoginFieldComponent>();
    component->data().insert(QStringLiteral("fieldType"), QStringLiteral("PASSWORD"));
    component->data().insert(QStringLiteral("valueIdentifier"), QStringLiteral("PASSWORD0"));
    component->setValue(*password);
    auto field = ORVCLoginField::field();
    field->data().insert(QStringLiteral("name"), QStringLiteral("PASSWORD"));
    field->setComponents({component});
    auto form = ORVCLoginForm::loginForm();
    form->setFormComponents({field});
    handler(form);
}

bool ScriptedDirectAccessDelegate::directAccessRefreshOperationWillProcessServiceItem(ORVSDirectAccessRefreshOperation&,
                                                                                      const std::shared_ptr<ORVCContentServiceItem>& item,
                                                                                      const ORVCBankServicesSiteDataRef& site)
{
    QMutexLocker locker(&m_mutex);
    m_willProcess.append(item->identifier());
    m_sitesGiven.append(site != nullptr);
    return !skippedItems.contains(item->identifier());
}

void ScriptedDirectAccessDelegate::directAccessRefreshOperationDidProcessServiceItem(ORVSDirectAccessRefreshOperation&,
                                                                                     const std::shared_ptr<ORVCContentServiceItem>& item,
                                                                                     const ORVCBankServicesSiteDataRef&)
{
    QMutexLocker locker(&m_mutex);
    m_didProcess.append(item->identifier());
}

QList<qint64> ScriptedDirectAccessDelegate::willProcess() const
{
    QMutexLocker locker(&m_mutex);
    return m_willProcess;
}

QList<qint64> ScriptedDirectAccessDelegate::didProcess() const
{
    QMutexLocker locker(&m_mutex);
    return m_didProcess;
}

QList<bool> ScriptedDirectAccessDelegate::sitesGiven() const
{
    QMutexLocker locker(&m_mutex);
    return m_sitesGiven;
}

// ---- Fixture ----

DirectAccessFixture::DirectAccessFixture()
{
    if (!service.start() || !documents.start())
        return;
    service.addContentService({77, 300, false, QStringLiteral("Example Checking")});
    service.addContentService({78, 300, true, QStringLiteral("Example Card")});
    service.addContentService({79, 301, false, QStringLiteral("Other Savings")});
    for (const char* site : {"300", "301"})
        documents.setSiteDocument(QString::fromLatin1(site),
                                  "<site-info><site-id>" + QByteArray(site) + "</site-id><providers></providers></site-info>");

    defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("operation.defaults")));
    defaults->setObject(QStringLiteral("https://catalog.invalid/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
    defaults->setObject(documents.siteBase().toString(), ORVSBankServicesSiteInfoURLEndpointDefault);
    defaults->setObject(documents.connectionBase().toString(), ORVSBankServicesConnectionInfoURLEndpointDefault);
    defaults->setObject(service.serviceURL().toString(), ORVSDirectAccessURLEndpointDefault);
    defaults->setObject(1, ORVSDirectAccessVersionDefault);
    const QString resource = folder.filePath(QStringLiteral("catalog.sqlite"));
    makeDirectAccessCatalogueFile(resource, {{QStringLiteral("300"), {77, 78}}, {QStringLiteral("301"), {79}}});
    ORVSBankServicesController::Environment environment;
    environment.defaults = defaults.get();
    environment.cachesFolder = folder.filePath(QStringLiteral("caches"));
    environment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
    environment.catalogResourcePath = resource;
    catalogue = std::make_shared<ORVSBankServicesController>(environment);
    if (!catalogue->catalog())
        return;
    delegate->scriptTokens({tokenUntil(QStringLiteral("token-1"), 3600)});
    m_ready = true;
}

void DirectAccessFixture::run(const std::shared_ptr<orv::Operation>& operation)
{
    std::thread thread([operation] { operation->start(); });
    thread.join();
}

orv::Date DirectAccessFixture::now() const
{
    QMutexLocker locker(&m_clockMutex);
    return start.addingTimeInterval(m_elapsed);
}

void DirectAccessFixture::step(double seconds)
{
    QMutexLocker locker(&m_clockMutex);
    m_elapsed += seconds;
    m_pauses.append(seconds);
}

QList<double> DirectAccessFixture::pauses() const
{
    QMutexLocker locker(&m_clockMutex);
    return m_pauses;
}

std::shared_ptr<ORVCAuthenticationToken> DirectAccessFixture::tokenUntil(const QString& text, double seconds) const
{
    return std::make_shared<ORVCAuthenticationToken>(text, start.addingTimeInterval(seconds));
}

} // namespace orvtest
