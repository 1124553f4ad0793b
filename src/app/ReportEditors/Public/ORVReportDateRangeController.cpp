/*
 * Steps the period and comparison indexes of a privately held configuration copy. The constructor
 * binds four actions to the four step methods, and each step passes a small lambda to
 * changePeriod(), which runs it on a fresh period object and stores the result. Until
 * setDatePeriodIndexObject() has accepted a configuration, the getters give null and the steps do
 * nothing.
 */
#include "ReportEditors/Public/ORVReportDateRangeController.h"

#include "ReportEditors/ORVReportEditorsActions.h"

ORVReportDateRangeController::ORVReportDateRangeController()
{
    addAction(ORVReportEditorsActions::decrementReportPeriod, [this](QObject* sender) { decrementReportPeriod(sender); });
    addAction(ORVReportEditorsActions::incrementReportPeriod, [this](QObject* sender) { incrementReportPeriod(sender); });
    addAction(ORVReportEditorsActions::decrementComparisonReportPeriod,
              [this](QObject* sender) { decrementComparisonReportPeriod(sender); });
    addAction(ORVReportEditorsActions::incrementComparisonReportPeriod,
              [this](QObject* sender) { incrementComparisonReportPeriod(sender); });
}

bool ORVReportDateRangeController::configurationHasDatePeriod(const ORVCAccountingReportConfigurationRef& configuration)
{
    // A null configuration also answers false, since dynamic_cast of a null pointer gives null.
    return dynamic_cast<const ORVCAccountingReportDatePeriodConfigurationProtocol*>(configuration.get()) != nullptr;
}

bool ORVReportDateRangeController::setDatePeriodIndexObject(const ORVCAccountingReportConfigurationRef& configuration)
{
    if (!configurationHasDatePeriod(configuration))
        return false;
    // The caller's object is copied, so later steps cannot reach it.
    m_datePeriodIndexObject = configuration->copyConfiguration();
    return true;
}

ORVCAccountingReportDatePeriodIndexConfigurationRef ORVReportDateRangeController::datePeriodIndexConfiguration() const
{
    const auto* periods = dynamic_cast<const ORVCAccountingReportDatePeriodConfigurationProtocol*>(m_datePeriodIndexObject.get());
    return periods ? periods->datePeriodIndexConfiguration() : nullptr;
}

ORVCAccountingReportDateRangeConfigurationRef ORVReportDateRangeController::reportDateRange() const
{
    const auto* periods = dynamic_cast<const ORVCAccountingReportDatePeriodConfigurationProtocol*>(m_datePeriodIndexObject.get());
    return periods ? periods->reportDateRange() : nullptr;
}

void ORVReportDateRangeController::changePeriod(const std::function<void(ORVCAccountingReportDatePeriodIndexConfiguration&)>& change)
{
    auto* periods = dynamic_cast<ORVCAccountingReportDatePeriodConfigurationProtocol*>(m_datePeriodIndexObject.get());
    if (!periods)
        return;
    const auto current = periods->datePeriodIndexConfiguration();
    // The change is made on a copy, so the period object in use is not edited in place. If the
    // configuration has none yet, stepping starts from a default-constructed one.
    auto changed = current ? current->copy() : std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    change(*changed);
    periods->setDatePeriodIndexConfiguration(changed);
}

void ORVReportDateRangeController::decrementReportPeriod(QObject*)
{
    changePeriod([](ORVCAccountingReportDatePeriodIndexConfiguration& period) {
        period.setPeriodIndex(period.periodIndex() - 1);
        // A negative comparison stays as it is and so moves along with the period: from period 0
        // and comparison -1, the result is -1 and -1, now comparing with index -2 instead of -1.
        if (period.comparisonPeriodIndex() > 0)
            period.setComparisonPeriodIndex(period.comparisonPeriodIndex() - 1);
    });
}

void ORVReportDateRangeController::incrementReportPeriod(QObject*)
{
    changePeriod([](ORVCAccountingReportDatePeriodIndexConfiguration& period) {
        period.setPeriodIndex(period.periodIndex() + 1);
        if (period.comparisonPeriodIndex() >= 0)
            period.setComparisonPeriodIndex(-1);
    });
}

void ORVReportDateRangeController::decrementComparisonReportPeriod(QObject*)
{
    changePeriod([](ORVCAccountingReportDatePeriodIndexConfiguration& period) {
        const qint64 comparison = period.comparisonPeriodIndex() + 1;
        // Skipping 0 keeps the period from being compared with itself: -3 becomes -2, while -1
        // stays at -1.
        period.setComparisonPeriodIndex(comparison == 0 ? -1 : comparison);
    });
}

void ORVReportDateRangeController::incrementComparisonReportPeriod(QObject*)
{
    changePeriod([](ORVCAccountingReportDatePeriodIndexConfiguration& period) {
        period.setComparisonPeriodIndex(period.comparisonPeriodIndex() - 1);
    });
}
