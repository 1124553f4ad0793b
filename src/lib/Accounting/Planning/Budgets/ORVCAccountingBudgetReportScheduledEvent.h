#pragma once
// One expected scheduled event of a budget-report node: a version of a recurring transaction's
// schedule, the day it posts, the amount expected (signed as the node's actual line items, in the
// currency of the version's account) and, once matched, the actual line items that paid it. The
// template's title and amount are kept beside it, as matching compares against them.

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObject.h"

#include <optional>

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetReportScheduledEvent {
public:
    orv::ManagedObjectRef schedule() const { return m_schedule; }
    void setSchedule(orv::ManagedObjectRef schedule) { m_schedule = std::move(schedule); }
    orv::Date date() const { return m_date; }
    void setDate(orv::Date date) { m_date = date; }
    std::optional<orv::Decimal> expectedAmount() const { return m_expectedAmount; }
    void setExpectedAmount(const std::optional<orv::Decimal>& amount) { m_expectedAmount = amount; }
    // The title and amount of the schedule version's transaction template.
    QString templateTitle() const { return m_templateTitle; }
    void setTemplateTitle(const QString& title) { m_templateTitle = title; }
    std::optional<orv::Decimal> templateAmount() const { return m_templateAmount; }
    void setTemplateAmount(const std::optional<orv::Decimal>& amount) { m_templateAmount = amount; }
    // The currency of the expected amount: the version's account's, else the budget's.
    const std::shared_ptr<ORVCAccountingCurrency>& currency() const { return m_currency; }
    void setCurrency(std::shared_ptr<ORVCAccountingCurrency> currency) { m_currency = std::move(currency); }
    // The expected amount in the currency (none: as it is), converted only at a stored rate; none
    // without an amount or a rate.
    std::optional<orv::Decimal> expectedAmountWithCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // The total of the matched line items in the currency (zero when none matched), converting at
    // each line item's own rate or a stored one; none when an amount cannot be converted.
    std::optional<orv::Decimal> actualAmountWithCurrency(const std::shared_ptr<ORVCAccountingCurrency>& currency) const;
    // None until matching gives the event its line items.
    const std::optional<ORVCAccountingLineItemList>& matchedLineItems() const { return m_matchedLineItems; }
    void setMatchedLineItems(const std::optional<ORVCAccountingLineItemList>& lineItems) { m_matchedLineItems = lineItems; }

private:
    orv::ManagedObjectRef m_schedule;
    orv::Date m_date;
    std::optional<orv::Decimal> m_expectedAmount;
    QString m_templateTitle;
    std::optional<orv::Decimal> m_templateAmount;
    std::shared_ptr<ORVCAccountingCurrency> m_currency;
    std::optional<ORVCAccountingLineItemList> m_matchedLineItems;
};

using ORVCAccountingBudgetReportScheduledEventRef = std::shared_ptr<ORVCAccountingBudgetReportScheduledEvent>;
