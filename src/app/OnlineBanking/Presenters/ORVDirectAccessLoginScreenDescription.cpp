#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreenDescription.h"

qint64 ORVDirectAccessLoginScreenDescription::status() const
{
    std::lock_guard guard(m_mutex);
    return m_status;
}

void ORVDirectAccessLoginScreenDescription::setStatus(qint64 value)
{
    std::lock_guard guard(m_mutex);
    m_status = value;
}

QString ORVDirectAccessLoginScreenDescription::title() const
{
    std::lock_guard guard(m_mutex);
    return m_title;
}

void ORVDirectAccessLoginScreenDescription::setTitle(const QString& value)
{
    std::lock_guard guard(m_mutex);
    m_title = value;
}

QString ORVDirectAccessLoginScreenDescription::buttonTitle() const
{
    std::lock_guard guard(m_mutex);
    return m_buttonTitle;
}

void ORVDirectAccessLoginScreenDescription::setButtonTitle(const QString& value)
{
    std::lock_guard guard(m_mutex);
    m_buttonTitle = value;
}

QString ORVDirectAccessLoginScreenDescription::message() const
{
    std::lock_guard guard(m_mutex);
    return m_message;
}

void ORVDirectAccessLoginScreenDescription::setMessage(const QString& value)
{
    std::lock_guard guard(m_mutex);
    m_message = value;
}

QString ORVDirectAccessLoginScreenDescription::errorMessage() const
{
    std::lock_guard guard(m_mutex);
    return m_errorMessage;
}

void ORVDirectAccessLoginScreenDescription::setErrorMessage(const QString& value)
{
    std::lock_guard guard(m_mutex);
    m_errorMessage = value;
}

QString ORVDirectAccessLoginScreenDescription::busyMessage() const
{
    std::lock_guard guard(m_mutex);
    return m_busyMessage;
}

void ORVDirectAccessLoginScreenDescription::setBusyMessage(const QString& value)
{
    std::lock_guard guard(m_mutex);
    m_busyMessage = value;
}

QUrl ORVDirectAccessLoginScreenDescription::siteURL() const
{
    std::lock_guard guard(m_mutex);
    return m_siteURL;
}

void ORVDirectAccessLoginScreenDescription::setSiteURL(const QUrl& value)
{
    std::lock_guard guard(m_mutex);
    m_siteURL = value;
}

quint64 ORVDirectAccessLoginScreenDescription::timeout() const
{
    std::lock_guard guard(m_mutex);
    return m_timeout;
}

void ORVDirectAccessLoginScreenDescription::setTimeout(quint64 value)
{
    std::lock_guard guard(m_mutex);
    m_timeout = value;
}

std::shared_ptr<ORVCLoginForm> ORVDirectAccessLoginScreenDescription::loginForm() const
{
    std::lock_guard guard(m_mutex);
    return m_loginForm;
}

void ORVDirectAccessLoginScreenDescription::setLoginForm(std::shared_ptr<ORVCLoginForm> value)
{
    std::lock_guard guard(m_mutex);
    m_loginForm = std::move(value);
}

std::shared_ptr<ORVCMfaForm> ORVDirectAccessLoginScreenDescription::mfaForm() const
{
    std::lock_guard guard(m_mutex);
    return m_mfaForm;
}

void ORVDirectAccessLoginScreenDescription::setMfaForm(std::shared_ptr<ORVCMfaForm> value)
{
    std::lock_guard guard(m_mutex);
    m_mfaForm = std::move(value);
}

ORVDirectAccessLoginScreenDescription::LoginFormResponse ORVDirectAccessLoginScreenDescription::loginFormResponse() const
{
    std::lock_guard guard(m_mutex);
    return m_loginFormResponse;
}

void ORVDirectAccessLoginScreenDescription::setLoginFormResponse(ORVDirectAccessLoginScreenDescription::LoginFormResponse value)
{
    std::lock_guard guard(m_mutex);
    m_loginFormResponse = std::move(value);
}

ORVDirectAccessLoginScreenDescription::MfaFormResponse ORVDirectAccessLoginScreenDescription::mfaFormResponse() const
{
    std::lock_guard guard(m_mutex);
    return m_mfaFormResponse;
}

void ORVDirectAccessLoginScreenDescription::setMfaFormResponse(ORVDirectAccessLoginScreenDescription::MfaFormResponse value)
{
    std::lock_guard guard(m_mutex);
    m_mfaFormResponse = std::move(value);
}

ORVDirectAccessLoginScreenDescription::SkipResponse ORVDirectAccessLoginScreenDescription::skipResponse() const
{
    std::lock_guard guard(m_mutex);
    return m_skipResponse;
}

void ORVDirectAccessLoginScreenDescription::setSkipResponse(ORVDirectAccessLoginScreenDescription::SkipResponse value)
{
    std::lock_guard guard(m_mutex);
    m_skipResponse = std::move(value);
}
