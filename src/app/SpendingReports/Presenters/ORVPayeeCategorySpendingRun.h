#pragma once
// One run of the payee-by-category report: the consumer of one payee-by-category calculation, kept
// apart from every other run (ORVReportRunCollector). On the calculation thread it files one row
// per category (keyed by the category's id, the uncategorised sides by "uncategorized expense" and
// "uncategorized income", named "Uncategorized Expenses" and "Uncategorized Income"), keeps the
// category between its begin and its end as the current one and files the payees of the current
// category by the payee's identity.
//
// At the finish a category is listed when one of its payees has transactions in the report period
// (or, while the report compares, in the comparison period); a listed category's counts are its
// payees' counts. The totals cover every category, listed or not. The results reach the page on the
// main thread only while the run is current, and only when the calculation finished. The page sorts
// the categories and their payees when it takes them.
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingRows.h"
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingSummaryConsumer.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <functional>

struct ORVPayeeCategorySpendingCollected {
    QHash<QString, ORVPayeeCategorySpendingSummary::Ref> byKey;
    QList<ORVPayeeCategorySpendingSummary::Ref> inOrder;
    ORVPayeeCategorySpendingSummary::Ref active;
};

struct ORVPayeeCategorySpendingResults {
    // The listed categories, in the order first met, their payees in the order first met.
    QList<ORVPayeeCategorySpendingSummary::Ref> categories;
    ORVReportAmount totalAmount{orv::Decimal(), {}};
    ORVReportAmount comparisonTotalAmount{orv::Decimal(), {}};
    qint64 totalCount = 0;
    qint64 comparisonTotalCount = 0;
};

class ORVPayeeCategorySpendingRun : public ORVReportRunCollector<ORVPayeeCategorySpendingCollected>,
                                    public ORVPayeeCategorySpendingSummaryOperationConsumer {
public:
    using CategoryRef = ORVPayeeCategorySpendingSummary::Ref;
    using BeginSink = std::function<void(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)>;
    using FinishSink = std::function<void(const ORVPayeeCategorySpendingResults& results)>;

    // Set on the main thread before the calculation starts; the sinks are called there only.
    bool calculateComparisonAmounts = false;
    BeginSink didBegin;
    FinishSink didFinish;

    // The listing rule, the listed categories' counts and the totals (see the class comment).
    static ORVPayeeCategorySpendingResults formResults(const QList<CategoryRef>& categories, bool calculateComparisonAmounts);

    void payeeCategorySpendingOperationDidStart(ORVPayeeCategorySpendingSummaryOperation* operation, const orv::Date& startDate,
                                                const orv::Date& endDate, bool comparison,
                                                const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void payeeCategorySpendingOperationBeginProcessingAccount(ORVPayeeCategorySpendingSummaryOperation* operation, const QString& accountID,
                                                              const QString& name, const ORVReportAmount& amount, bool expense,
                                                              bool comparison) override;
    void payeeCategorySpendingSummaryOperationProcessPayee(ORVPayeeCategorySpendingSummaryOperation* operation,
                                                           const ORVCAccountingPayeeMatch& payee, const QString& title,
                                                           const ORVReportAmount& amount, qint64 count, bool comparison) override;
    void payeeCategorySpendingOperationEndProcessingAccount(ORVPayeeCategorySpendingSummaryOperation* operation, const QString& accountID,
                                                            const QString& name, bool comparison) override;
    void payeeCategorySpendingOperationDidFinishProcessing(ORVPayeeCategorySpendingSummaryOperation* operation, bool finished) override;
};
