#pragma once
// One screen of a direct-access operation's questions, as the login step draws it: the bank's
// sign-in form (status 1), its multi-factor form (2) or a busy message (3); 0 is nothing yet.
// The coordinator makes it on the operation's thread and the step reads it on the main thread,
// so every property is read and written under the description's one mutex. The forms are the
// service's own objects, which the step fills in place and hands back through the response.
// The response and skip functions answer the operation's waiting question; the coordinator
// makes them so that only the first of them answers.
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <mutex>

class ORVCLoginForm;
class ORVCMfaForm;

class ORVDirectAccessLoginScreenDescription {
public:
    enum Status : qint64 {
        StatusNothing = 0,
        StatusSignIn = 1,
        StatusMultiFactor = 2,
        StatusBusy = 3,
    };
    using LoginFormResponse = std::function<void(std::shared_ptr<ORVCLoginForm> form)>;
    using MfaFormResponse = std::function<void(std::shared_ptr<ORVCMfaForm> form)>;
    using SkipResponse = std::function<void()>;

    qint64 status() const;
    void setStatus(qint64 status);
    QString title() const;
    void setTitle(const QString& title);
    // Empty: the screen offers nothing to submit.
    QString buttonTitle() const;
    void setButtonTitle(const QString& title);
    QString message() const;
    void setMessage(const QString& message);
    // Empty: no error line.
    QString errorMessage() const;
    void setErrorMessage(const QString& message);
    QString busyMessage() const;
    void setBusyMessage(const QString& message);
    QUrl siteURL() const;
    void setSiteURL(const QUrl& url);
    // Seconds the service allows for a multi-factor answer (0: no limit stated).
    quint64 timeout() const;
    void setTimeout(quint64 seconds);
    std::shared_ptr<ORVCLoginForm> loginForm() const;
    void setLoginForm(std::shared_ptr<ORVCLoginForm> form);
    std::shared_ptr<ORVCMfaForm> mfaForm() const;
    void setMfaForm(std::shared_ptr<ORVCMfaForm> form);
    LoginFormResponse loginFormResponse() const;
    void setLoginFormResponse(LoginFormResponse response);
    MfaFormResponse mfaFormResponse() const;
    void setMfaFormResponse(MfaFormResponse response);
    // Empty: the screen offers no skip.
    SkipResponse skipResponse() const;
    void setSkipResponse(SkipResponse response);

private:
    mutable std::mutex m_mutex;
    qint64 m_status = StatusNothing;
    QString m_title;
    QString m_buttonTitle;
    QString m_message;
    QString m_errorMessage;
    QString m_busyMessage;
    QUrl m_siteURL;
    quint64 m_timeout = 0;
    std::shared_ptr<ORVCLoginForm> m_loginForm;
    std::shared_ptr<ORVCMfaForm> m_mfaForm;
    LoginFormResponse m_loginFormResponse;
    MfaFormResponse m_mfaFormResponse;
    SkipResponse m_skipResponse;
};

using ORVDirectAccessLoginScreenDescriptionRef = std::shared_ptr<ORVDirectAccessLoginScreenDescription>;
