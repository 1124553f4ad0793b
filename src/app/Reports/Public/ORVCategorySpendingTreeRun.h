#pragma once
// A run of the category spending calculation that builds the category tree
// (ORVCategorySpendingReportTree) from the calculation's calls, with the tag rows of the report
// period only, and hands each period's start to the main thread while it is its page's current
// run. The report pages' runs (the Income & Expense report's, the US tax summary's spending runs)
// add what they do with the bars and the finished tree.
#include "Reports/Public/ORVCategorySpendingReportConsumer.h"
#include "Reports/Public/ORVCategorySpendingReportTree.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <functional>
#include <memory>

class ORVCategorySpendingTreeRun : public ORVReportRunCollector<ORVCategorySpendingReportTree>,
                                   public ORVCategorySpendingReportOperationConsumer {
public:
    using BeginSink = std::function<void(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)>;

    // Set on the main thread before the calculation starts; called there only.
    BeginSink didBegin;

    void categorySpendingReportOperationDidBegin(ORVCategorySpendingReportOperation*, const orv::Date& startDate, const orv::Date& endDate,
                                                 bool comparison, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        publish([this, startDate, endDate, comparison, currencyInfo] {
            if (didBegin)
                didBegin(startDate, endDate, comparison, currencyInfo);
        });
    }
    void categorySpendingReportOperationProcessDestinationAccount(ORVCategorySpendingReportOperation*, const QString& accountID,
                                                                  const QString& name, const ORVReportAmount& amount,
                                                                  const ORVReportAmount& childrenTotal, bool expense,
                                                                  const QString& parentAccountID, bool comparison) override
    {
        collect([&](ORVCategorySpendingReportTree& tree) {
            tree.addDestinationAccount(accountID, name, amount, childrenTotal, expense, parentAccountID, comparison);
        });
    }
    void categorySpendingReportOperationProcessTag(ORVCategorySpendingReportOperation*, const QString& tagName,
                                                   const std::optional<orv::Decimal>& amount, const QSet<QString>& tagIDs,
                                                   const QSet<QString>& lineItemIDs, const QString& destinationAccountID, bool expense,
                                                   bool comparison) override
    {
        // The tag rows are of the report period only.
        if (comparison)
            return;
        collect([&](ORVCategorySpendingReportTree& tree) {
            const bool reported = tree.addTag(tagName, amount, tagIDs, lineItemIDs, destinationAccountID, expense);
            ORVFSoftAssert(reported, "We should always have an account summary at this point");
        });
    }
};
