#pragma once
// The figures of the goal assistant's debt payoff screen: which accounts it offers, the chosen
// card and holding account, the defaults the card gives (what is owed, the first payment date,
// a payment that clears the debt in about two years and how many payments that takes), what the
// user typed instead, and on continue the monthly payment plan, the two account lists and the
// debt payoff configuration written into the assistant's shared configuration. Every read and
// write is on the assistant's writable main-queue context, on its queue.
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVFDateFormatter;
class ORVFNumberFormatter;
class ORVGoalAssistantConfiguration;

class ORVGoalAssistantDebtPayoff {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using Count = std::optional<qint64>;
    using Clock = std::function<orv::Date()>;

    // Without a clock the current date is the system's.
    explicit ORVGoalAssistantDebtPayoff(std::shared_ptr<ORVGoalAssistantConfiguration> configuration, Clock clock = {});
    ~ORVGoalAssistantDebtPayoff();

    const std::shared_ptr<ORVGoalAssistantConfiguration>& configuration() const { return m_configuration; }

    // Accounts as the screen's keys carry them: an object value, null for none (the separator).
    static QVariant accountValue(const AccountRef& account);
    static QVariantList accountValues(const QList<AccountRef>& accounts);
    // None for a value that is neither an account nor null.
    static std::optional<AccountRef> accountFromValue(const QVariant& value);
    // For a screen's pop-up: the accounts' names ("-" for the separator).
    static QStringList accountTitles(const QList<AccountRef>& accounts);

    // ---- Offered accounts, computed on first read and kept ----
    // Banking accounts, a null separator when both kinds exist, investment accounts.
    const QList<AccountRef>& possibleHoldingAccounts();
    // The revolving-debt accounts.
    const QList<AccountRef>& possiblePayoffAccounts();

    // ---- Chosen accounts ----
    const AccountRef& holdingAccount() const { return m_holdingAccount; }
    void setHoldingAccount(const AccountRef& account) { m_holdingAccount = account; }
    const AccountRef& payoffAccount() const { return m_payoffAccount; }
    // A different account sets the defaults: what it owes with the sign turned, the bank's next
    // payment date (now without one) and its currency's formatter.
    void setPayoffAccount(const AccountRef& account);

    // ---- Defaults ----
    const ORVFAmount& defaultPayoffBalance() const { return m_defaultPayoffBalance; }
    const std::optional<orv::Date>& defaultPaymentDate() const { return m_defaultPaymentDate; }
    // 100, or for a debt above 2,400 the payment that clears it in about 24 months, to the
    // nearest 100.
    ORVFAmount defaultPaymentAmount() const;
    // Payments of the payment amount that clear the payoff balance; none unless both are positive.
    Count defaultNumberOfPayments() const;

    // ---- What the user typed (none while the field is empty) ----
    const ORVFAmount& userEnteredPayoffBalance() const { return m_userPayoffBalance; }
    void setUserEnteredPayoffBalance(const ORVFAmount& balance);
    const std::optional<orv::Date>& userEnteredPaymentDate() const { return m_userPaymentDate; }
    void setUserEnteredPaymentDate(const std::optional<orv::Date>& date) { m_userPaymentDate = date; }
    const ORVFAmount& userEnteredPaymentAmount() const { return m_userPaymentAmount; }
    void setUserEnteredPaymentAmount(const ORVFAmount& amount);
    const Count& userEnteredNumberOfPayments() const { return m_userNumberOfPayments; }
    // A negative count is no count.
    void setUserEnteredNumberOfPayments(const Count& count);
    // With a typed payment, the payments that clear the balance (none unless both are positive);
    // without one, none, so the default count shows.
    void updateNumberOfPayments();

    // ---- The figures in force: typed, else default ----
    ORVFAmount payoffBalance() const { return m_userPayoffBalance ? m_userPayoffBalance : m_defaultPayoffBalance; }
    void setPayoffBalance(const ORVFAmount& balance) { setUserEnteredPayoffBalance(balance); }
    std::optional<orv::Date> paymentDate() const { return m_userPaymentDate ? m_userPaymentDate : m_defaultPaymentDate; }
    ORVFAmount paymentAmount() const { return m_userPaymentAmount ? m_userPaymentAmount : defaultPaymentAmount(); }
    void setPaymentAmount(const ORVFAmount& amount) { setUserEnteredPaymentAmount(amount); }
    Count numberOfPayments() const { return m_userNumberOfPayments ? m_userNumberOfPayments : defaultNumberOfPayments(); }

    // ---- Formatters and placeholders ----
    const std::shared_ptr<ORVFNumberFormatter>& debtCurrencyFormatter() const { return m_debtCurrencyFormatter; }
    const std::shared_ptr<ORVFDateFormatter>& dateFormatter() const { return m_dateFormatter; }
    const std::shared_ptr<ORVFNumberFormatter>& countFormatter() const { return m_countFormatter; }
    QString placeholderPayoffString() const;
    QString placeholderPaymentDateString() const;
    QString placeholderPaymentAmountString() const;
    QString placeholderNumberOfPaymentsString() const;

    // Loads the screen's values from the shared configuration: its last payoff and holding
    // accounts (else the first offered), and when it has a plan (an edited goal) the plan's
    // remaining debt and current payment as typed values; the formatters not yet made.
    void load();

    // Why Continue cannot write yet, in words; empty when it can.
    QString continueRefusal() const;
    // Writes the accounts, the plan and the debt payoff configuration into the shared
    // configuration. False, writing nothing, with the refusal as the error.
    [[nodiscard]] bool writeConfiguration(orv::Error* error);

private:
    void computeOfferedAccounts();
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

    std::shared_ptr<ORVGoalAssistantConfiguration> m_configuration;
    Clock m_clock;
    bool m_offeredComputed = false;
    QList<AccountRef> m_possibleHoldingAccounts;
    QList<AccountRef> m_possiblePayoffAccounts;
    AccountRef m_holdingAccount;
    AccountRef m_payoffAccount;
    ORVFAmount m_defaultPayoffBalance;
    std::optional<orv::Date> m_defaultPaymentDate;
    ORVFAmount m_userPayoffBalance;
    std::optional<orv::Date> m_userPaymentDate;
    ORVFAmount m_userPaymentAmount;
    Count m_userNumberOfPayments;
    std::shared_ptr<ORVFNumberFormatter> m_debtCurrencyFormatter;
    std::shared_ptr<ORVFDateFormatter> m_dateFormatter;
    std::shared_ptr<ORVFNumberFormatter> m_countFormatter;
};
