#pragma once
// The category spending calculation: for one report configuration, how much income and spending
// each income and expense category saw in the report period and in the comparison period, how
// the totals split over the bars of a bar chart and, on request, the tag totals inside each
// category and the line items behind each category. It builds a budget report engine for the
// configured accounts and tags, loads it once for both periods and walks its tree of category
// nodes; every figure goes to the consumer, call by call, on the operation's thread. The
// operation keeps no result of its own.
//
// Order of the calls: the report period's start, its rows bottom-up (every category after all of
// its descendants; with tag summaries, a category's tag rows right after it; with line items, after
// each top-level category the line items of it and its descendants), then the same for the
// comparison period, then the comparison period's bars and the report period's bars, then the
// finish. Amounts carry the engine's signs (spending positive, income negative). Cancelled while
// loading: no call at all; cancelled later: the finish says so.
#include "Reports/Public/ORVCategorySpendingReportConsumer.h"

#include "Reports/Public/ORVCategorySpendingCalculation.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectID.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingBudgetReport;
class ORVCAccountingBudgetReportDestinationAccount;
class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingTagSummary;
class ORVCategorySpendingReportOperation;

class ORVCategorySpendingReportOperation : public ORVCategorySpendingCalculation {
public:
    // Copies every configuration (a later edit of the report's configuration never reaches a
    // running calculation); takes the report date range and the period index configuration of the
    // date configuration. The consumer is held weakly.
    ORVCategorySpendingReportOperation(const AccountConfiguration& sourceAccountConfiguration,
                                       const AccountConfiguration& destinationAccountConfiguration,
                                       const TagConfiguration& tagConfiguration,
                                       const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
                                       const ORVCAccountingReportDateRangeConfigurationRef& barDateConfiguration, QString currencyID,
                                       std::weak_ptr<ORVCategorySpendingReportOperationConsumer> consumer);

    // Also deliver the tag totals inside each category (off unless set; set before the start).
    bool summarizeTagData() const { return m_summarizeTagData; }
    void setSummarizeTagData(bool summarize) { m_summarizeTagData = summarize; }

    // The names of the summary's tags in its order, joined by single spaces; null without tags.
    static QString nameForTagSummary(const ORVCAccountingTagSummary& summary);

protected:
    // Delivers everything through the consumer; answers true when the operation ended cancelled,
    // nothing otherwise. Never sets an error.
    QVariant performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error) override;

private:
    using Node = std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>;
    using Currency = std::shared_ptr<ORVCAccountingCurrency>;
    struct Period {
        orv::Date start;
        orv::Date end;
        bool comparison = false;
    };

    std::shared_ptr<ORVCategorySpendingReportOperationConsumer> consumer() const { return m_consumer.lock(); }
    void processSpendingReport(const ORVCAccountingBudgetReport& report, const Period& period, const Currency& currency);
    std::optional<ORVReportAmount> reportChildrenOfDestinationAccount(const Node& node, const Period& period, const Currency& currency);
    void reportNode(const Node& node, const ORVReportAmount& childrenTotal, const Period& period, const Currency& currency);
    // The node's own total from `start` to `end` in the currency; when the engine cannot convert
    // it, the total of the node's line items by the reports' currency rule (unavailable, with the
    // pairs that had no rate). Zero without line items.
    static ORVReportAmount nodeAmount(const Node& node, const orv::Date& start, const orv::Date& end, const Currency& currency);
    void reportOnLineItemsOfDestinationAccount(const Node& node, const Period& period,
                                               const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sources,
                                               const std::shared_ptr<ORVCategorySpendingReportOperationConsumer>& heard);
    void processIncomeExpenseAmountsForDates(const QList<orv::Date>& dates, const ORVCAccountingBudgetReport& report,
                                             const Currency& currency, bool comparison);

    std::weak_ptr<ORVCategorySpendingReportOperationConsumer> m_consumer;
    bool m_summarizeTagData = false;
};
