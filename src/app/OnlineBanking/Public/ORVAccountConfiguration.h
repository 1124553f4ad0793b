#pragma once
// The account an assistant is to set up by hand: its name (the institution and the class's
// display name until the user types one), institution and web site, class, currency, and the
// balance it opens with and the date that balance holds on. Kept in a session's data under
// "accountConfiguration"; a plain file import keeps only the institution in it.
//
// The name follows the class and the institution until one is typed: `defaultAccountNameChanged`
// (and with it `accountNameChanged` while no name is typed) is sent when either changes, so a
// name field shows the current proposal. Main thread only.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVMAssistantSession;

class ORVAccountConfiguration : public QObject {
    Q_OBJECT

public:
    // A new account is a checking account until told otherwise.
    static constexpr quint64 initialAccountClass = 1001;

    explicit ORVAccountConfiguration(QObject* parent = nullptr);
    ~ORVAccountConfiguration() override;

    // The typed name, else the default name. An empty text stores no name.
    QString accountName() const;
    void setAccountName(const QString& name);
    // "<institution> <class display name>", or the class display name alone without an institution.
    QString defaultAccountName() const;
    bool hasTypedAccountName() const { return !m_accountName.isEmpty(); }

    const QString& organizationName() const { return m_organizationName; }
    void setOrganizationName(const QString& name);
    const QUrl& siteURL() const { return m_siteURL; }
    void setSiteURL(const QUrl& url) { m_siteURL = url; }

    quint64 accountClass() const { return m_accountClass; }
    void setAccountClass(quint64 accountClass);

    // The stored currency; when none is stored, the common currency of the locale's code, else of
    // the document's currency (see setDocumentCurrencyCode), else the US dollar, which is then kept.
    // The C and POSIX locales name no currency.
    std::shared_ptr<ORVCAccountingCurrencyInfo> accountCurrencyInfo();
    void setAccountCurrencyInfo(std::shared_ptr<ORVCAccountingCurrencyInfo> currency) { m_accountCurrencyInfo = std::move(currency); }
    // The locale whose currency a configuration without one takes (empty: the current locale).
    void setLocaleId(const QString& localeId) { m_localeId = localeId; }
    // The currency of the document the account is made in, taken when the locale names none that
    // is in common use.
    void setDocumentCurrencyCode(const QString& code) { m_documentCurrencyCode = code; }

    const std::optional<orv::Decimal>& accountBalance() const { return m_accountBalance; }
    void setAccountBalance(const std::optional<orv::Decimal>& balance) { m_accountBalance = balance; }
    const std::optional<orv::Date>& accountBalanceDate() const { return m_accountBalanceDate; }
    void setAccountBalanceDate(const std::optional<orv::Date>& date) { m_accountBalanceDate = date; }

    // The one rule of a new account's currency: the common currency of the locale's code (empty id:
    // the current locale), else of the document's code, else the US dollar.
    static std::shared_ptr<ORVCAccountingCurrencyInfo> defaultCurrencyInfo(const QString& localeId = {},
                                                                           const QString& documentCurrencyCode = {});

    // The currencies the currency pop-up offers: the common currencies.
    const QList<std::shared_ptr<ORVCAccountingCurrencyInfo>>& currencies() const;

signals:
    void defaultAccountNameChanged();
    void accountNameChanged();

private:
    void noteDefaultNameInputsChanged();

    QString m_accountName;
    QString m_organizationName;
    QUrl m_siteURL;
    quint64 m_accountClass = initialAccountClass;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_accountCurrencyInfo;
    QString m_localeId;
    QString m_documentCurrencyCode;
    std::optional<orv::Decimal> m_accountBalance;
    std::optional<orv::Date> m_accountBalanceDate;
};

using ORVAccountConfigurationRef = std::shared_ptr<ORVAccountConfiguration>;
Q_DECLARE_METATYPE(ORVAccountConfigurationRef)

inline const QString ORVAccountConfigurationSessionKey = QStringLiteral("accountConfiguration");

// The session's configuration; a new one is made and kept when there is none.
ORVAccountConfigurationRef orvSessionAccountConfiguration(ORVMAssistantSession& session);
void orvSetSessionAccountConfiguration(ORVMAssistantSession& session, const ORVAccountConfigurationRef& configuration);
