#pragma once
// The rows of the source accounts pane: an account to tick, an account class and a currency of
// the rule, and an account group (a row the pane does not list: rules by account group are not
// offered).
#include <QString>

#include <memory>

class ORVCAccountingCurrency;

struct ORVReportSourceAccountSelectionSummary {
    QString accountName;
    QString accountID;
    bool selected = false;
    // The account is not in the report's default set.
    bool missingFromDefaultSet = false;
    // The account is left out of the active accounts; listed because the configuration names it.
    bool inactive = false;
};

struct ORVReportSourceAccountTypeSummary {
    quint64 accountClass = 0;
    QString name;
    bool selected = false;

    static ORVReportSourceAccountTypeSummary accountTypeSummaryForName(const QString& name, quint64 accountClass)
    {
        return {accountClass, name, false};
    }
};

struct ORVReportSourceAccountCurrencySummary {
    QString name;
    QString currencyID;
    bool selected = false;

    // Named by the currency's display name; call on the currency's context queue.
    static ORVReportSourceAccountCurrencySummary currencySummaryForCurrency(const ORVCAccountingCurrency& currency);
};

struct ORVReportSourceAccountAccountGroupSummary {
    QString name;
    QString accountGroupID;
    bool selected = false;

    static ORVReportSourceAccountAccountGroupSummary accountGroupSummaryForAccountGroup(const QString& name, const QString& accountGroupID)
    {
        return {name, accountGroupID, false};
    }
};

inline QString orvReportRowTitle(const ORVReportSourceAccountSelectionSummary& row)
{
    return row.accountName;
}
QString orvReportRowNote(const ORVReportSourceAccountSelectionSummary& row);
inline QString orvReportRowTitle(const ORVReportSourceAccountTypeSummary& row)
{
    return row.name;
}
inline QString orvReportRowTitle(const ORVReportSourceAccountCurrencySummary& row)
{
    return row.name;
}
