#pragma once
// The handlers of the dashboards' items: the overview, the goals, the advisor and the watch list (their
// pages). Types, items, names and icons are the source
// list's classes', which every module uses; the names are shown as they stand.
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

class ORVApplicationEnvironment;

// The named pictures of the upcoming scheduled transactions, one a cash-flow type.
namespace ORVDashboardPictures {
inline const QString scheduledExpense = QStringLiteral("scheduled-expense");
inline const QString scheduledIncome = QStringLiteral("scheduled-income");
inline const QString scheduledTransfer = QStringLiteral("scheduled-transfer");
} // namespace ORVDashboardPictures

// The overview item's handler: the overview page for the overview type.
class ORVDashboardSummaryPresenterFactory : public ORVSummaryPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

// The goals item's handler: the goals page.
class ORVDashboardGoalPresenterFactory : public ORVGoalPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
};

// The advisor item's handler: the advisor page.
class ORVDashboardAdvisorPresenterFactory : public ORVAdvisorPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

// The watch list item's handler: the watch list page.
class ORVDashboardWatchListPresenterFactory : public ORVWatchListPresenterFactory {
public:
    ORVViewController* makeContentViewControllerForDisplayableItemType(const QString& type) override;
    QString displayNameForDisplayableItem(const ORVDisplayableItem& item, const ORVAccountingContextRef& context) override;
};

namespace ORVDashboardPresenterFactories {
// Registers the four handlers for their types (a later registration replaces an earlier one); the
// overview pages read "now" from the environment's clock.
void registerPresenterFactories(ORVApplicationEnvironment& environment);
} // namespace ORVDashboardPresenterFactories
