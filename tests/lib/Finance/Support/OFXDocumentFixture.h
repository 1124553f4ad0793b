#pragma once
// The ground of the OFX operation tests: a document with the import and payment extensions and
// its root accounting context; a catalogue controller whose catalogue maps the OFX source "1001"
// to site "300" and whose site and connection documents come from a local TLS server; the fake
// OFX server answering from the real bank files; a key store over the in-memory keychain; and a
// delegate that answers password questions from a script.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"
#include "lib/Finance/Support/FinanceTestSupport.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "support/FakeCatalogueServer.h"
#include "support/FakeHttpServer.h"
#include "support/FakeOfxServer.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace orvtest {

// A connection document for the catalogue server.
struct FakeConnectionDocument {
    QUrl url;
    QUrl profileURL;
    QString org = QStringLiteral("FAKEBANK");
    QString fid = QStringLiteral("1234");
    QString version = QStringLiteral("102");
    std::optional<bool> supportsPayment;
    QByteArray xml(const QString& connectionId) const;
};

// The catalogue server with the documents of site "300", which offers through OFX: BANK by
// "c-bank", CREDITCARD by "c-card", INVESTMENT by "c-invest"; no LOAN source.
class FakeCatalogueDocumentServer : public FakeCatalogueServer {
public:
    FakeCatalogueDocumentServer();
    void setConnection(const QString& connectionId, const FakeConnectionDocument& document);
};

// Answers each password question with the next scripted answer and records the questions.
class ScriptedChallengeResolver : public ORVSOFXAuthChallengeResolving {
public:
    struct Answer {
        qint64 disposition = ORVSOFXAuthChallengeUseCredential;
        QString user;
        QString password;
    };
    void script(const QList<Answer>& answers);
    // With `hold`, questions are not answered: they are kept until answerHeld (the sheet is up).
    void setHold(bool hold) { m_hold = hold; }
    void answerHeld(const Answer& answer);
    int questions() const;
    // Waits until the n-th question arrived.
    bool waitForQuestion(int count);

    void providerDidReceiveChallenge(ORVSOFXCredentialProvider& provider, const std::shared_ptr<ORVSOFXAuthChallenge>& challenge,
                                     const QString& accountID, Completion completion) override;

private:
    mutable QMutex m_mutex;
    QList<Answer> m_answers;
    QList<Completion> m_held;
    int m_questions = 0;
    bool m_hold = false;
    QSemaphore m_asked;
};

// The operation with the commits of its work refused after the first `allowed` ones: each later
// save of its context carries the deletion of the dollar, which the document's accounts deny, so
// the save fails validation and nothing of it reaches the document.
template <class Operation>
class CommitRefusingOperation : public Operation {
public:
    using Operation::Operation;
    void refuseCommitsAfter(int allowed) { m_allowed = allowed; }

protected:
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override
    {
        ORVCAccountingContext* const work = context.get();
        int saves = 0;
        const int allowed = m_allowed;
        const int token = context->managedObjectContext()->addObserver(
            orv::NSManagedObjectContextWillSaveNotification, [work, &saves, allowed](const orv::ContextNotification&) {
                if (++saves <= allowed)
                    return;
                if (const auto dollar = work->currencyForCurrencyCode(QStringLiteral("USD"), false))
                    work->managedObjectContext()->deleteObject(dollar);
            });
        QVariant result = Operation::performOperationWithAccountingContext(context, error);
        context->managedObjectContext()->removeObserver(token);
        return result;
    }

private:
    int m_allowed = 1;
};

// Whether the error is the refusal of such a commit: the denied deletion, alone or among the
// validation errors of the save.
inline bool isRefusedCommitError(const orv::Error& error)
{
    if (error.is(orv::NSCocoaErrorDomain, orv::NSValidationRelationshipDeniedDeleteError))
        return true;
    if (!error.is(orv::NSCocoaErrorDomain, orv::NSValidationMultipleErrorsError))
        return false;
    const QList<orv::Error> details = error.detailedErrors();
    return std::any_of(details.cbegin(), details.cend(), [](const orv::Error& detail) {
        return detail.is(orv::NSCocoaErrorDomain, orv::NSValidationRelationshipDeniedDeleteError);
    });
}

class OFXDocumentFixture {
public:
    OFXDocumentFixture();
    ~OFXDocumentFixture();
    OFXDocumentFixture(const OFXDocumentFixture&) = delete;
    OFXDocumentFixture& operator=(const OFXDocumentFixture&) = delete;

    // True when the servers, the catalogue and the document are ready.
    bool ready() const { return m_ready; }

    void perform(const std::function<void()>& block) { context->performBlockAndWait(block); }
    // A dollar account of the class; with a kind, connected by OFX at source "1001".
    std::shared_ptr<ORVCAccountingPrimaryAccount> account(quint64 accountClass, const QString& name);
    ORVCAccountingImportBankServiceAccountInfoRef connect(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, qint64 kind,
                                                          const QString& number, const QString& sourceId = QStringLiteral("1001"));
    // A transaction of the amount on the date in the account.
    void addTransaction(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const orv::Date& date);
    ORVCAccountingImportBankServiceAccountInfoRef infoOf(const QString& accountID);
    // Runs the operation on this thread against the document's context.
    void run(const std::shared_ptr<ORVCAccountingOperation>& operation);
    // Number of line items of the account in the root context.
    qsizetype lineItemCount(const QString& accountID);
    // The credentials stored for the account at the fake OFX server.
    ORVCOFXUserCredentialsRef storedCredentials(const QString& accountID);
    void storeCredentials(const QString& accountID, const QString& user, const QString& password);
    // A UTC instant.
    static orv::Date utc(int year, int month, int day, int hour = 12);

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    ORVCAccountingCurrencyRef usd;
    std::unique_ptr<orv::UserDefaults> catalogueDefaults;
    std::shared_ptr<ORVSBankServicesController> catalogue;
    FakeCatalogueDocumentServer documents;
    FakeOfxServer ofx;
    KeyStoreFixture keys;
    std::shared_ptr<ORVFEncryptedStore> store;

private:
    bool m_ready = false;
};

} // namespace orvtest
