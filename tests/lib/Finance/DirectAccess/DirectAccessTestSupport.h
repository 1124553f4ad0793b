#pragma once
// The ground of the direct-access operation tests: the fake content service, a catalogue whose
// file maps content services to sites and whose site documents come from a local TLS server, the
// operation's own user defaults, a test clock stepped by the operations' pauses, and a delegate
// that answers from a script and records what it was asked.

#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"
#include "platform/UserDefaults.h"
#include "support/FakeCatalogueServer.h"
#include "support/FakeContentService.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace orvtest {

// Writes a catalogue file with one organisation and the sites, each mapped to its content services.
void makeDirectAccessCatalogueFile(const QString& path, const QList<QPair<QString, QList<qint64>>>& sites);

// A question the service asks (an unfinished token question) and the answer once it was answered.
QByteArray mfaTokenQuestion();
QByteArray mfaFinishedAnswer();

// Answers from a script; records the questions. Thread-safe.
class ScriptedDirectAccessDelegate : public ORVSDirectAccessRefreshOperationDelegate {
public:
    // ---- Tokens: handed out in turn (the last repeats); the first `held` questions wait for releaseTokens.
    void scriptTokens(const QList<std::shared_ptr<ORVCAuthenticationToken>>& tokens);
    void holdTokens(int held) { m_held = held; }
    // Answers the held token questions.
    void releaseTokens();
    bool waitForTokenQuestion(int count);
    int tokenQuestions() const { return m_tokenQuestions.load(); }

    // ---- Multi-factor answers: a text answers, none declines; delivered after the delay.
    bool answersMfa = false;
    int mfaDelayMilliseconds = 0;
    void scriptMfaAnswers(const QList<std::optional<QString>>& answers);
    int mfaQuestions() const { return m_mfaQuestions.load(); }

    // ---- Login values: a password answers (as the form's one field), none declines, and
    // formWithoutFields() answers a form without fields.
    static QString formWithoutFields() { return QStringLiteral("<a form without fields>"); }
    bool answersLogin = false;
    void scriptPasswords(const QList<std::optional<QString>>& passwords);
    int loginQuestions() const;
    QList<orv::Error> previousErrors() const;

    // ---- Item notices.
    bool answersWillProcess = false;
    bool answersDidProcess = false;
    QSet<qint64> skippedItems;
    QList<qint64> willProcess() const;
    QList<qint64> didProcess() const;
    // Whether each will-process notice came with site data.
    QList<bool> sitesGiven() const;

    // ---- Start and finish notices.
    bool answersStartAndFinish = false;
    int starts() const { return m_starts.load(); }
    int finishes() const { return m_finishes.load(); }

    void directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation& operation,
                                                          ORVSAuthenticationTokenHandler handler) override;
    bool answersDirectAccessOperationWillStart() const override { return answersStartAndFinish; }
    void directAccessOperationWillStart(ORVSDirectAccessOperation&) override { ++m_starts; }
    bool answersDirectAccessOperationDidFinish() const override { return answersStartAndFinish; }
    void directAccessOperationDidFinish(ORVSDirectAccessOperation&) override { ++m_finishes; }
    bool answersLoginCredentialsRequests() const override { return answersLogin; }
    void directAccessOperationRequestsLoginCredentials(ORVSDirectAccessOperation& operation, const QList<ORVCContentServiceRef>& services,
                                                       const ORVCBankServicesSiteDataRef& site, const orv::Error& previousError,
                                                       ORVSLoginFormHandler handler) override;
    bool answersMfaResponseRequests() const override { return answersMfa; }
    void directAccessOperationRequestsResponse(ORVSDirectAccessOperation& operation, const ORVCContentServiceRef& service,
                                               const ORVCBankServicesSiteDataRef& site, const std::shared_ptr<ORVCMfaRefreshInfo>& info,
                                               ORVSMfaResponseHandler handler) override;
    bool answersWillProcessServiceItem() const override { return answersWillProcess; }
    bool directAccessRefreshOperationWillProcessServiceItem(ORVSDirectAccessRefreshOperation& operation,
                                                            const std::shared_ptr<ORVCContentServiceItem>& item,
                                                            const ORVCBankServicesSiteDataRef& site) override;
    bool answersDidProcessServiceItem() const override { return answersDidProcess; }
    void directAccessRefreshOperationDidProcessServiceItem(ORVSDirectAccessRefreshOperation& operation,
                                                           const std::shared_ptr<ORVCContentServiceItem>& item,
                                                           const ORVCBankServicesSiteDataRef& site) override;

private:
    mutable QMutex m_mutex;
    QList<std::shared_ptr<ORVCAuthenticationToken>> m_tokens;
    int m_tokenIndex = 0;
    int m_held = 0;
    QList<ORVSAuthenticationTokenHandler> m_heldHandlers;
    QSemaphore m_tokenAsked;
    std::atomic<int> m_tokenQuestions{0};
    QList<std::optional<QString>> m_mfaAnswers;
    std::atomic<int> m_mfaQuestions{0};
    QList<std::optional<QString>> m_passwords;
    int m_loginQuestions = 0;
    QList<orv::Error> m_previousErrors;
    QList<qint64> m_willProcess;
    QList<qint64> m_didProcess;
    QList<bool> m_sitesGiven;
    std::atomic<int> m_starts{0};
    std::atomic<int> m_finishes{0};
};

// The fake content service with content services 77 and 78 at site "300" (77 without, 78 with
// multi-factor questions) and 79 at site "301"; the catalogue maps them so.
class DirectAccessFixture {
public:
    DirectAccessFixture();
    bool ready() const { return m_ready; }

    // The operation with the fixture's defaults, catalogue, delegate, clock and pause.
    template <typename Operation>
    std::shared_ptr<Operation> prepare(std::shared_ptr<Operation> operation)
    {
        operation->setUserDefaults(defaults.get());
        operation->setBankServicesController(catalogue);
        operation->setDelegate(delegate);
        operation->setClock([this] { return now(); });
        operation->setPause([this](double seconds) { step(seconds); });
        return operation;
    }
    // Runs the operation on a thread of its own and waits for it to end.
    static void run(const std::shared_ptr<orv::Operation>& operation);

    orv::Date now() const;
    void step(double seconds);
    QList<double> pauses() const;
    // A token valid until that many seconds after the start of the test clock.
    std::shared_ptr<ORVCAuthenticationToken> tokenUntil(const QString& text, double seconds) const;

    QTemporaryDir folder;
    FakeContentService service;
    FakeCatalogueServer documents;
    std::unique_ptr<orv::UserDefaults> defaults;
    std::shared_ptr<ORVSBankServicesController> catalogue;
    std::shared_ptr<ScriptedDirectAccessDelegate> delegate = std::make_shared<ScriptedDirectAccessDelegate>();
    const orv::Date start = orv::Date::fromSecondsSince1970(1700000000);

private:
    mutable QMutex m_clockMutex;
    double m_elapsed = 0;
    QList<double> m_pauses;
    bool m_ready = false;
};

} // namespace orvtest
