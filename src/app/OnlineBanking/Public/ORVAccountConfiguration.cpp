/*
 * Works out a new account's name and currency from whatever has been supplied so far, and keeps
 * one shared configuration object per assistant session. The name is computed on each read until
 * one is typed, so a change of institution or class reaches listeners through signals. The
 * currency is instead settled on first read and then kept. The two session functions at the end
 * store a shared pointer, so callers that fetch the configuration edit the same object.
 */
#include "OnlineBanking/Public/ORVAccountConfiguration.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/format/Locale.h"

ORVAccountConfiguration::ORVAccountConfiguration(QObject* parent) : QObject(parent) {}

ORVAccountConfiguration::~ORVAccountConfiguration() = default;

QString ORVAccountConfiguration::accountName() const
{
    return m_accountName.isEmpty() ? defaultAccountName() : m_accountName;
}

void ORVAccountConfiguration::setAccountName(const QString& name)
{
    // The comparison is with the stored name, not the shown one. Setting the text of the default
    // name therefore stores it, and the name then stops following the class and institution;
    // setting an empty text later brings the default back.
    if (name == m_accountName)
        return;
    m_accountName = name;
    emit accountNameChanged();
}

QString ORVAccountConfiguration::defaultAccountName() const
{
    const QString className =
        ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(static_cast<ORVCAccountClass>(m_accountClass))
            .value_or(QString());
    if (m_organizationName.isEmpty())
        return className;
    // Both values are filled in one pass, so a "%2" inside an institution's name stays as it is.
    return QStringLiteral("%1 %2").arg(m_organizationName, className);
}

void ORVAccountConfiguration::setOrganizationName(const QString& name)
{
    if (name == m_organizationName)
        return;
    // Stored before the signals go out, so a listener that reads the name at once gets the new
    // one.
    m_organizationName = name;
    noteDefaultNameInputsChanged();
}

void ORVAccountConfiguration::setAccountClass(quint64 accountClass)
{
    if (accountClass == m_accountClass)
        return;
    m_accountClass = accountClass;
    noteDefaultNameInputsChanged();
}

void ORVAccountConfiguration::noteDefaultNameInputsChanged()
{
    emit defaultAccountNameChanged();
    // The shown name is the default one until a name is typed.
    if (m_accountName.isEmpty())
        emit accountNameChanged();
}

std::shared_ptr<ORVCAccountingCurrencyInfo> ORVAccountConfiguration::accountCurrencyInfo()
{
    // Locale and document code count only until a currency is kept, so set them before the first
    // read. Storing a null currency makes the next read derive it again.
    if (!m_accountCurrencyInfo)
        m_accountCurrencyInfo = defaultCurrencyInfo(m_localeId, m_documentCurrencyCode);
    return m_accountCurrencyInfo;
}

std::shared_ptr<ORVCAccountingCurrencyInfo> ORVAccountConfiguration::defaultCurrencyInfo(const QString& localeId,
                                                                                         const QString& documentCurrencyCode)
{
    // A locale without a country (C, POSIX) names no currency; an account is never made without one.
    for (const QString& code : {orv::Locale::currencyCode(localeId), documentCurrencyCode, QStringLiteral("USD")}) {
        // With no locale code and the document code EUR, the list is "", "EUR", "USD": the first
        // is skipped and the euro is looked up. A code that finds no currency also passes on to
        // the next.
        if (code.isEmpty())
            continue;
        if (auto currency = ORVCAccountingCurrencyInfo::currencyForCode(code))
            return currency;
    }
    return nullptr;
}

const QList<std::shared_ptr<ORVCAccountingCurrencyInfo>>& ORVAccountConfiguration::currencies() const
{
    return ORVCAccountingCurrencyInfo::commonCurrencies();
}

ORVAccountConfigurationRef orvSessionAccountConfiguration(ORVMAssistantSession& session)
{
    // An absent entry, or one of another type, reads as a null pointer and is replaced by a new
    // configuration.
    ORVAccountConfigurationRef configuration = session.data().value(ORVAccountConfigurationSessionKey).value<ORVAccountConfigurationRef>();
    if (!configuration) {
        configuration = std::make_shared<ORVAccountConfiguration>();
        session.data().insert(ORVAccountConfigurationSessionKey, QVariant::fromValue(configuration));
    }
    return configuration;
}

void orvSetSessionAccountConfiguration(ORVMAssistantSession& session, const ORVAccountConfigurationRef& configuration)
{
    if (configuration)
        session.data().insert(ORVAccountConfigurationSessionKey, QVariant::fromValue(configuration));
    else
        session.data().remove(ORVAccountConfigurationSessionKey);
}
