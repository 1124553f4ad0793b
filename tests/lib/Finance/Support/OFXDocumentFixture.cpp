/*
 * Wires local servers, a catalogue controller, an accounting document and a key store into one
 * environment for OFX operations. A source id leads through the catalogue file to site 300,
 * through the site document to a connection id, and through the connection document to the fake
 * OFX server's URL. The constructor stops at the first part that fails and leaves ready() false,
 * so tests must check it before using the context. Password questions go to
 * ScriptedChallengeResolver, which answers from a script or holds them for the test. Work on
 * document objects goes through perform, which runs it on the context's queue.
 */
#include "lib/Finance/Support/OFXDocumentFixture.h"
#include "lib/Finance/Support/FinanceDocumentOpening.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "BankServices/OFX/ORVCOFXServiceRequestConnection.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "lib/Finance/Support/CatalogueFiles.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "support/EventWait.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvtest {

// ---- Catalogue documents ----

QByteArray FakeConnectionDocument::xml(const QString& connectionId) const
{
    // The text values go in without XML escaping, so a test must not pass ones containing markup
    // characters.
    QByteArray document = "<connection-info><connection-id>" + connectionId.toUtf8() + "</connection-id><url>" + url.toEncoded() + "</url>";
    if (!profileURL.isEmpty())
        document += "<profile-url>" + profileURL.toEncoded() + "</profile-url>";
    document += "<org>" + org.toUtf8() + "</org><fid>" + fid.toUtf8() + "</fid><version>" + version.toUtf8() + "</version>";
    // Three states: unset leaves the element out, while true and false are written explicitly, so
    // a test can tell a missing answer from a refusal.
    if (supportsPayment)
        document += QByteArray("<supports-payment>") + (*supportsPayment ? "true" : "false") + "</supports-payment>";
    // The preferred client is deliberately second in the list: matching by name gives QWIN and
    // 2500, while simply taking the first entry would give OTHER and 0100.
    document += "<preferred-client>Quick Client</preferred-client><supported-clients>"
                "<client><name>Other Client</name><app-id>OTHER</app-id><app-version>0100</app-version></client>"
                "<client><name>Quick Client</name><app-id>QWIN</app-id><app-version>2500</app-version></client>"
                "</supported-clients></connection-info>";
    return document;
}

FakeCatalogueDocumentServer::FakeCatalogueDocumentServer()
{
    // The DIRECTACCESS provider comes first and also has a BANK source, so a lookup by account
    // type alone would land on c-direct instead of c-bank.
    setSiteDocument(QStringLiteral("300"),
                    "<site-info><site-id>300</site-id><providers>"
                    "<provider><type>DIRECTACCESS</type><sources><source><source-id>9</source-id><type>BANK</type>"
                    "<connection-id>c-direct</connection-id></source></sources></provider>"
                    "<provider><type>OFX</type><sources>"
                    "<source><source-id>1001</source-id><type>BANK</type><connection-id>c-bank</connection-id></source>"
                    "<source><source-id>1002</source-id><type>CREDITCARD</type><connection-id>c-card</connection-id></source>"
                    "<source><source-id>1003</source-id><type>INVESTMENT</type><connection-id>c-invest</connection-id></source>"
                    "</sources></provider></providers></site-info>");
}

void FakeCatalogueDocumentServer::setConnection(const QString& connectionId, const FakeConnectionDocument& document)
{
    setConnectionDocument(connectionId, document.xml(connectionId));
}

// ---- Delegate ----

void ScriptedChallengeResolver::script(const QList<Answer>& answers)
{
    // Replaces whatever is left of an earlier script; the count of questions goes on.
    QMutexLocker locker(&m_mutex);
    m_answers = answers;
}

void ScriptedChallengeResolver::answerHeld(const Answer& answer)
{
    // The held completions are moved out under the lock and called after it is released, because a
    // completion may lead to another question, which locks the same non-recursive mutex. All of
    // them get the same answer, and the emptied list keeps any from being answered twice.
    QList<Completion> held;
    {
        QMutexLocker locker(&m_mutex);
        held.swap(m_held);
    }
    for (const Completion& completion : held)
        completion(answer.disposition, std::make_shared<ORVCOFXUserCredentials>(answer.user, answer.password));
}

int ScriptedChallengeResolver::questions() const
{
    QMutexLocker locker(&m_mutex);
    return m_questions;
}

bool ScriptedChallengeResolver::waitForQuestion(int count)
{
    // Takes permits, one of which is released per question, so waits add up: after
    // waitForQuestion(1), a second waitForQuestion(1) needs a second question. False means that
    // too few arrived within the time limit.
    return m_asked.tryAcquire(count, kEventWaitMs);
}

void ScriptedChallengeResolver::providerDidReceiveChallenge(ORVSOFXCredentialProvider&, const std::shared_ptr<ORVSOFXAuthChallenge>&,
                                                            const QString&, Completion completion)
{
    // Cancelling is the fallback once the script is used up: with one scripted answer, the second
    // question is cancelled, so a retry loop comes to an end.
    Answer answer{ORVSOFXAuthChallengeCancelled, {}, {}};
    {
        QMutexLocker locker(&m_mutex);
        ++m_questions;
        if (m_hold) {
            m_held.append(completion);
            // Released only after the completion is stored, so a test woken by waitForQuestion
            // finds it when it calls answerHeld.
            m_asked.release();
            return;
        }
        if (!m_answers.isEmpty())
            answer = m_answers.takeFirst();
    }
    m_asked.release();
    // Answered from another thread, as a sheet on the main thread would.
    std::thread([completion, answer] {
        // The thread is detached and may outlive this call, so it works on copies and touches no
        // member of the resolver.
        completion(answer.disposition, std::make_shared<ORVCOFXUserCredentials>(answer.user, answer.password));
    }).detach();
}

// ---- The document ----

OFXDocumentFixture::OFXDocumentFixture() : ofx(QDir(sharedTestDataDir()).filePath(QStringLiteral("ofx")))
{
    // This default and the profile cache directory are process-wide, so the destructor has to undo
    // both or they would reach later tests.
    orv::UserDefaults::standard().setInteger(0, ORVCOFXRequestPauseDefault);
    ORVCOFXServiceRequestConnection::setProfileCacheDirectory(folder.filePath(QStringLiteral("profiles")));
    QDir().mkpath(folder.filePath(QStringLiteral("profiles")));
    if (!documents.start() || !ofx.start())
        return;

    // The catalogue: its file installed from a resource, its documents from the local server.
    catalogueDefaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("catalogue.defaults")));
    // The .invalid domain never resolves, so the catalogue can only come from the resource file
    // set below.
    catalogueDefaults->setObject(QStringLiteral("https://catalog.invalid/catalog.sqlite"), ORVSBankServicesCatalogURLEndpointDefault);
    catalogueDefaults->setObject(documents.siteBase().toString(), ORVSBankServicesSiteInfoURLEndpointDefault);
    catalogueDefaults->setObject(documents.connectionBase().toString(), ORVSBankServicesConnectionInfoURLEndpointDefault);
    const QString resource = folder.filePath(QStringLiteral("catalog.sqlite"));
    makeCatalogueFile(resource, QStringLiteral("Example Online"));
    ORVSBankServicesController::Environment environment;
    // The controller gets a raw pointer; catalogueDefaults is declared before catalogue and is
    // therefore destroyed after it.
    environment.defaults = catalogueDefaults.get();
    environment.cachesFolder = folder.filePath(QStringLiteral("caches"));
    environment.applicationDataFolder = folder.filePath(QStringLiteral("data"));
    environment.catalogResourcePath = resource;
    catalogue = std::make_shared<ORVSBankServicesController>(environment);
    if (!catalogue->catalog())
        return;

    // One document serves all three connections, so bank, card and investment accounts reach the
    // same server, and credentials looked up by its URL fit each of them.
    FakeConnectionDocument bank;
    bank.url = ofx.url();
    bank.profileURL = ofx.url();
    documents.setConnection(QStringLiteral("c-bank"), bank);
    documents.setConnection(QStringLiteral("c-card"), bank);
    documents.setConnection(QStringLiteral("c-invest"), bank);

    // The document.
    const QList<ORVCAccountingDataStoreExtensionRef> extensions{
        std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingExchangeRateExtension>(),
        std::make_shared<ORVCAccountingImportExtension>(), std::make_shared<ORVCAccountingPaymentExtension>()};
    // On failure dataStore may already be set while context is still null, a state the destructor
    // allows for.
    if (!openFinanceTestDocument(folder.path(), extensions, dataStore, coordinator, context))
        return;
    bool made = false;
    perform([&] {
        // A fixed UTC calendar keeps date results independent of the machine's time zone.
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
        usd = context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString());
        // The transaction types are added only when the currency exists, and both must succeed for
        // the fixture to become ready.
        made = usd && ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context->managedObjectContext());
    });
    store = keys.open();
    m_ready = made && store;
}

OFXDocumentFixture::~OFXDocumentFixture()
{
    // The currency is a managed object, so it is let go on its context's queue while the context
    // still exists. The context goes next, and only then does the data store drop its
    // configuration.
    if (context)
        perform([&] { usd.reset(); });
    context.reset();
    if (dataStore)
        dataStore->discardConfiguration();
    ORVCOFXServiceRequestConnection::setProfileCacheDirectory(QString());
    orv::UserDefaults::standard().removeObjectForKey(ORVCOFXRequestPauseDefault);
}

std::shared_ptr<ORVCAccountingPrimaryAccount> OFXDocumentFixture::account(quint64 accountClass, const QString& name)
{
    std::shared_ptr<ORVCAccountingPrimaryAccount> made;
    perform([&] {
        orv::Error error;
        // On failure the test is marked failed and a null account is returned, so callers should
        // check it before passing it on.
        made = context->insertNewPrimaryAccountOfClass(accountClass, name, usd, false, QString(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
    });
    return made;
}

ORVCAccountingImportBankServiceAccountInfoRef OFXDocumentFixture::connect(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                                          qint64 kind, const QString& number, const QString& sourceId)
{
    ORVCAccountingImportBankServiceAccountInfoRef info;
    perform([&] {
        orv::Error error;
        // The kind decides which identifiers are filled in: kind 1 gets the bank number and the
        // value 1 after it, kind 3 gets the broker name, and another kind, such as 2, gets
        // neither.
        info = ORVCAccountingImportBankServiceAccountInfo::insertNewOFXImportBankServiceInfo(
            account->uniqueId(), kind, number, kind == 1 ? QStringLiteral("021000021") : QString(),
            kind == 1 ? std::optional<qint64>(1) : std::nullopt, QString(), QString(),
            kind == 3 ? QStringLiteral("broker.example") : QString(), sourceId, QString(), context->managedObjectContext(), &error);
        EXPECT_TRUE(info) << error.debugDescription().toStdString();
    });
    return info;
}

void OFXDocumentFixture::addTransaction(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const orv::Date& date)
{
    perform([&] {
        orv::Error error;
        // The amount is fixed at -10, so callers vary only the account and the date.
        EXPECT_TRUE(insertNewTransactionOfType(*account, nullptr, date, orv::Decimal(-10), &error))
            << error.debugDescription().toStdString();
    });
}

ORVCAccountingImportBankServiceAccountInfoRef OFXDocumentFixture::infoOf(const QString& accountID)
{
    ORVCAccountingImportBankServiceAccountInfoRef info;
    perform([&] { info = importContextExtension(*context)->importBankServiceInfoForPrimaryAccountID(accountID); });
    return info;
}

void OFXDocumentFixture::run(const std::shared_ptr<ORVCAccountingOperation>& operation)
{
    // The operation takes its document from the parent context, so this has to be set before the
    // start.
    operation->setParentContext(context);
    operation->start();
}

qsizetype OFXDocumentFixture::lineItemCount(const QString& accountID)
{
    // Stays -1 when the account is not found, which keeps that case apart from an account with 0
    // line items.
    qsizetype count = -1;
    perform([&] {
        if (const auto account = context->primaryAccountForId(accountID))
            count = account->lineItems().size();
    });
    return count;
}

ORVCOFXUserCredentialsRef OFXDocumentFixture::storedCredentials(const QString& accountID)
{
    // Looks up by account and server URL; storeCredentials writes under the same pair, so what one
    // stores the other finds.
    return credentialsForAccount(*store, accountID, ofx.url());
}

void OFXDocumentFixture::storeCredentials(const QString& accountID, const QString& user, const QString& password)
{
    orv::Error error;
    EXPECT_TRUE(setCredentials(*store, ORVCOFXUserCredentials(user, password), accountID, ofx.url(), &error))
        << error.debugDescription().toStdString();
}

orv::Date OFXDocumentFixture::utc(int year, int month, int day, int hour)
{
    // With the default hour, utc(2024, 5, 10) is noon on 10 May, which falls on the same date in
    // zones from UTC-12 to UTC+11.
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()));
}

} // namespace orvtest
