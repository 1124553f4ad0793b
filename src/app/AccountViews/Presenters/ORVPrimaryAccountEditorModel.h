#pragma once
// The values the account editor popover edits, over a writable context of its own: the class
// within the account's subtype, the organisation's name and web site, the threshold balance, the
// interest rate (a loan's from its loan information, read-only), the bank account and routing
// numbers (a direct-download connection's, read-only) and the connection line; and Save: the
// class change, the organisation reused or made, an organisation left without accounts deleted,
// then one commit. Main thread only.
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
class ORVFNumberFormatter;

// What the editor knows of an account's online connection: its type (1 direct access, 2 direct
// download) and the numbers the bank gave a direct-download connection.
struct ORVPrimaryAccountConnectionInfo {
    qint64 connectionType = 0;
    QString OFXAccountNumber;
    QString OFXRoutingNumber;
};

// The general error of a web site that is not one (code 111 of the general domain).
inline constexpr qint64 ORVPrimaryAccountEditorInvalidWebSiteCode = 111;

class ORVPrimaryAccountEditorModel {
public:
    // Reads an account's connection; none for an account without one.
    using ConnectionInfoReader =
        std::function<std::optional<ORVPrimaryAccountConnectionInfo>(ORVCAccountingContext& context, const QString& accountID)>;
    // The reader of every editor (none: every account counts as unconnected).
    static void setConnectionInfoReader(ConnectionInfoReader reader);
    // The program's reader: the bank-service information the import extension keeps for the
    // account in `context` (the account page's header reads the same); none without one.
    static std::optional<ORVPrimaryAccountConnectionInfo> readStoredConnectionInfo(ORVCAccountingContext& context,
                                                                                   const QString& accountID);

    struct ClassChoice {
        quint64 accountClass = 0;
        QString name;
    };

    ORVPrimaryAccountEditorModel(std::shared_ptr<ORVCAccountingContext> context, QString accountID);

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }
    const QString& accountID() const { return m_accountID; }
    // Looked up once, on first use.
    std::shared_ptr<ORVCAccountingPrimaryAccount> primaryAccount();
    std::shared_ptr<ORVFNumberFormatter> amountFormatter();

    // The classes of the account's subtype, in code order.
    QList<ClassChoice> accountClasses();
    quint64 accountClass() const { return m_accountClass; }
    // The pop-up's choice: taken (true) when it is a class of the subtype, else refused.
    bool chooseAccountClass(quint64 accountClass);
    // Sets the class as it stands; Save asks the model whether the account may change to it.
    void setAccountClass(quint64 accountClass) { m_accountClass = accountClass; }

    QString organizationName() const { return m_organizationName; }
    void setOrganizationName(const QString& name) { m_organizationName = name; }
    QString organizationURLString() const { return m_organizationURLString; }
    // Validates first; a refused text changes nothing and answers false with the error.
    [[nodiscard]] bool setOrganizationURLString(const QString& text, orv::Error* error = nullptr);
    // The web site as it is stored: "http://" in front of text without a scheme, ".com" after text
    // without a dot; only http and https addresses with a host are taken. Empty text (also white
    // space) is no web site.
    [[nodiscard]] static bool validateOrganizationURLString(QString* text, orv::Error* error = nullptr);

    bool isBankAccount();
    bool isLoanAccount();
    bool isOFXAccount();
    QString thresholdBalanceLabel();
    QString connectionTypeString();
    QString connectionButtonTitle();
    // Every text the three above can answer, for any account: the editor is sized for the widest.
    static QStringList thresholdBalanceLabels();
    static QStringList connectionTypeStrings();
    static QStringList connectionButtonTitles();

    std::optional<orv::Decimal> thresholdBalance();
    [[nodiscard]] bool setThresholdBalance(const std::optional<orv::Decimal>& balance, orv::Error* error = nullptr);
    std::optional<orv::Decimal> interestRate();
    bool interestRateEditable();
    // A loan's rate is not changed here (true, nothing written).
    [[nodiscard]] bool setInterestRate(const std::optional<orv::Decimal>& rate, orv::Error* error = nullptr);
    QString accountNumber();
    QString routingNumber();
    bool bankNumbersEditable();
    // A direct-download connection's numbers are not changed here (true, nothing written).
    [[nodiscard]] bool setAccountNumber(const QString& number, orv::Error* error = nullptr);
    [[nodiscard]] bool setRoutingNumber(const QString& number, orv::Error* error = nullptr);

    // The class change, the organisation, the commit. False with the error of the step that failed,
    // in words (a read-only document's context: the write path's refusal, before anything is
    // staged); the edits stay for another try.
    [[nodiscard]] bool save(orv::Error* error = nullptr);

private:
    // The steps of `save`, with the error as the step gave it.
    bool stageAndCommit(orv::Error* error);
    std::optional<ORVPrimaryAccountConnectionInfo> connectionInfo();

    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_accountID;
    std::shared_ptr<ORVCAccountingPrimaryAccount> m_account;
    bool m_looked = false;
    quint64 m_accountClass = 0;
    QString m_organizationName;
    QString m_organizationURLString;
};
