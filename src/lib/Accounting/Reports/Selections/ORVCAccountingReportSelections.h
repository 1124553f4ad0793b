#pragma once
// What a report draws on: source and destination accounts (fixed ids or an account rule), a
// line-item rule with its amount range, tags and securities. Each is a configuration of the
// report-configuration property-list form; none defines value equality.
//
// The working-set operations turn a selection into model objects for a report calculation; call
// them on the accounting context's queue. The accounts type names the kind of report: 0 spending
// reports, 1 and 2 value reports, anything else none.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"
#include "platform/Decimal.h"
#include "platform/predicate/Predicate.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingSecurity;
class ORVCAccountingTag;

using ORVCAccountingReportAccountList = QList<std::shared_ptr<ORVCAccountingAccountBase>>;
using ORVCAccountingReportIDSet = std::optional<QSet<QString>>;

// An account rule ("PrimaryAccountRulePredicateConfiguration").
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportAccountRulePredicateConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("PrimaryAccountRulePredicateConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    // No conditions: both options at 2 (a rule read from a frame without them has 0 and 0).
    ORVCAccountingReportAccountRulePredicateConfiguration() = default;
    static std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override { return copy(); }
    std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> copy() const
    {
        return std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>(*this);
    }

    bool matchAny() const { return m_matchAny; }
    void setMatchAny(bool matchAny) { m_matchAny = matchAny; }
    const ORVCAccountingReportIDSet& currencyIDs() const { return m_currencyIDs; }
    void setCurrencyIDs(const ORVCAccountingReportIDSet& ids) { m_currencyIDs = ids; }
    const std::optional<QSet<qint64>>& accountTypes() const { return m_accountTypes; }
    void setAccountTypes(const std::optional<QSet<qint64>>& types) { m_accountTypes = types; }
    // 0 liabilities only, 1 non-liabilities only, other: no condition.
    qint64 assetTypeOption() const { return m_assetTypeOption; }
    void setAssetTypeOption(qint64 option) { m_assetTypeOption = option; }
    // 0 taxable only, 1 non-taxable only, other: no condition.
    qint64 taxOption() const { return m_taxOption; }
    void setTaxOption(qint64 option) { m_taxOption = option; }

    // All conditions (or any, with matchAny); an empty AND holds for every account, an empty OR for none.
    orv::Predicate accountPredicate() const;
    ORVCAccountingReportAccountList workingSourceAccountsForAccountingContext(ORVCAccountingContext& context, qint64 accountsType) const;
    ORVCAccountingReportAccountList workingDestinationAccountsForSourceAccounts(const ORVCAccountingReportAccountList& sourceAccounts,
                                                                                qint64 accountsType, ORVCAccountingContext& context) const;

private:
    ORVCAccountingReportAccountList filtered(const ORVCAccountingReportAccountList& accounts) const;

    bool m_matchAny = false;
    ORVCAccountingReportIDSet m_currencyIDs;
    std::optional<QSet<qint64>> m_accountTypes;
    qint64 m_assetTypeOption = 2;
    qint64 m_taxOption = 2;
};

// Fixed account ids or an account rule ("AccountConfiguration").
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportAccountConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("AccountConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    // Uncategorized income and expense included; no ids, no rule.
    ORVCAccountingReportAccountConfiguration() = default;
    static std::shared_ptr<ORVCAccountingReportAccountConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override { return copy(); }
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> copy() const;

    bool includeUncategorizedIncome() const { return m_includeUncategorizedIncome; }
    void setIncludeUncategorizedIncome(bool include) { m_includeUncategorizedIncome = include; }
    bool includeUncategorizedExpense() const { return m_includeUncategorizedExpense; }
    void setIncludeUncategorizedExpense(bool include) { m_includeUncategorizedExpense = include; }
    // Absent: the defaults of the accounts type; present but empty: no accounts.
    const ORVCAccountingReportIDSet& includedAccountIDs() const { return m_includedAccountIDs; }
    void setIncludedAccountIDs(const ORVCAccountingReportIDSet& ids) { m_includedAccountIDs = ids; }
    const ORVCAccountingReportIDSet& exculdedAccountIDs() const { return m_exculdedAccountIDs; }
    void setExculdedAccountIDs(const ORVCAccountingReportIDSet& ids) { m_exculdedAccountIDs = ids; }
    // A rule replaces the ids when set. The getter hands out the stored rule; the setter copies.
    const std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration>& accountPredicateConfiguration() const
    {
        return m_accountPredicateConfiguration;
    }
    void setAccountPredicateConfiguration(const std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration>& rule)
    {
        m_accountPredicateConfiguration = orvcCopyReportConfiguration(rule);
    }

    ORVCAccountingReportAccountList workingSourceAccountsForAccountingContext(ORVCAccountingContext& context, qint64 accountsType) const;
    // Never holds one of the source accounts when ids are fixed. Without chosen ids, expense
    // reporting (type 0) takes the categories only: a transfer to another of the user's accounts
    // is never spending.
    ORVCAccountingReportAccountList workingDestinationAccountsForSourceAccounts(const ORVCAccountingReportAccountList& sourceAccounts,
                                                                                qint64 accountsType, ORVCAccountingContext& context) const;

private:
    ORVCAccountingReportAccountList withoutExcludedAccounts(const ORVCAccountingReportAccountList& accounts,
                                                            ORVCAccountingContext& context) const;

    bool m_includeUncategorizedIncome = true;
    bool m_includeUncategorizedExpense = true;
    ORVCAccountingReportIDSet m_includedAccountIDs;
    ORVCAccountingReportIDSet m_exculdedAccountIDs;
    std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> m_accountPredicateConfiguration;
};

// An amount range ("AmountRuleConfiguration").
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportAmountRuleConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("AmountRuleConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    static std::shared_ptr<ORVCAccountingReportAmountRuleConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override
    {
        return std::make_shared<ORVCAccountingReportAmountRuleConfiguration>(*this);
    }

    bool minimumValueCanBeEqual() const { return m_minimumValueCanBeEqual; }
    void setMinimumValueCanBeEqual(bool equal) { m_minimumValueCanBeEqual = equal; }
    bool maximumValueCanBeEqual() const { return m_maximumValueCanBeEqual; }
    void setMaximumValueCanBeEqual(bool equal) { m_maximumValueCanBeEqual = equal; }
    const std::optional<orv::Decimal>& minimumValue() const { return m_minimumValue; }
    void setMinimumValue(const std::optional<orv::Decimal>& value) { m_minimumValue = value; }
    const std::optional<orv::Decimal>& maximumValue() const { return m_maximumValue; }
    void setMaximumValue(const std::optional<orv::Decimal>& value) { m_maximumValue = value; }

    // The condition on "accountAmount", compared by its size (a withdrawal of 120 is "> 90", as a
    // deposit of 120 is); none without bounds.
    std::optional<orv::Predicate> amountPredicate() const;

private:
    bool m_minimumValueCanBeEqual = false;
    bool m_maximumValueCanBeEqual = false;
    std::optional<orv::Decimal> m_minimumValue;
    std::optional<orv::Decimal> m_maximumValue;
};

// A line-item rule ("TransactionRulePredicateConfiguration").
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportTransactionRulePredicateConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("TransactionRulePredicateConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    // An amount rule without bounds, no other condition.
    ORVCAccountingReportTransactionRulePredicateConfiguration();
    static std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override { return copy(); }
    std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration> copy() const;

    bool matchAny() const { return m_matchAny; }
    void setMatchAny(bool matchAny) { m_matchAny = matchAny; }
    const std::shared_ptr<ORVCAccountingReportAmountRuleConfiguration>& amountConfiguration() const { return m_amountConfiguration; }
    void setAmountConfiguration(const std::shared_ptr<ORVCAccountingReportAmountRuleConfiguration>& amount)
    {
        m_amountConfiguration = orvcCopyReportConfiguration(amount);
    }
    const ORVCAccountingReportIDSet& transactionTypeIDs() const { return m_transactionTypeIDs; }
    void setTransactionTypeIDs(const ORVCAccountingReportIDSet& ids) { m_transactionTypeIDs = ids; }
    const QString& transactionNote() const { return m_transactionNote; }
    void setTransactionNote(const QString& note) { m_transactionNote = note; }
    const QString& lineItemMemo() const { return m_lineItemMemo; }
    void setLineItemMemo(const QString& memo) { m_lineItemMemo = memo; }
    // 0 any, 1 cleared and not reconciled, 2 not cleared, 3 reconciled, 4 not reconciled.
    quint64 reconcileStatus() const { return m_reconcileStatus; }
    void setReconcileStatus(quint64 status) { m_reconcileStatus = status; }

    // None when the rule has no condition.
    std::optional<orv::Predicate> lineItemPredicate() const;

private:
    bool m_matchAny = false;
    std::shared_ptr<ORVCAccountingReportAmountRuleConfiguration> m_amountConfiguration;
    ORVCAccountingReportIDSet m_transactionTypeIDs;
    QString m_transactionNote; // null: none
    QString m_lineItemMemo; // null: none
    quint64 m_reconcileStatus = 0;
};

// Tags a report is limited to ("TagConfiguration").
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportTagConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("TagConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    static std::shared_ptr<ORVCAccountingReportTagConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override
    {
        return std::make_shared<ORVCAccountingReportTagConfiguration>(*this);
    }

    const ORVCAccountingReportIDSet& includedTagIDs() const { return m_includedTagIDs; }
    void setIncludedTagIDs(const ORVCAccountingReportIDSet& ids) { m_includedTagIDs = ids; }
    // The tags of the ids (missing ones logged); none without ids.
    QList<std::shared_ptr<ORVCAccountingTag>> workingTagsForAccountingContext(ORVCAccountingContext& context) const;

private:
    ORVCAccountingReportIDSet m_includedTagIDs;
};

// Securities a report covers ("SecurityConfiguration").
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportSecurityConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("SecurityConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    static std::shared_ptr<ORVCAccountingReportSecurityConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override
    {
        return std::make_shared<ORVCAccountingReportSecurityConfiguration>(*this);
    }

    const ORVCAccountingReportIDSet& includedSecurityIDs() const { return m_includedSecurityIDs; }
    void setIncludedSecurityIDs(const ORVCAccountingReportIDSet& ids) { m_includedSecurityIDs = ids; }
    // The securities of the ids (missing ones logged); every security of the document without ids.
    QList<std::shared_ptr<ORVCAccountingSecurity>> workingSecuritiesForAccountingContext(ORVCAccountingContext& context) const;

private:
    ORVCAccountingReportIDSet m_includedSecurityIDs;
};

using ORVCAccountingReportAccountConfigurationRef = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;
using ORVCAccountingReportTagConfigurationRef = std::shared_ptr<ORVCAccountingReportTagConfiguration>;
using ORVCAccountingReportSecurityConfigurationRef = std::shared_ptr<ORVCAccountingReportSecurityConfiguration>;
using ORVCAccountingReportTransactionRulePredicateConfigurationRef =
    std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>;

// Id sets in frames: arrays of their strings (sorted, so frames come out alike), read back as sets.
QVariant orvcReportIDSetValue(const ORVCAccountingReportIDSet& ids);
ORVCAccountingReportIDSet orvcReportIDSetFromValue(const QVariant& value);
