#include "Dashboards/Controllers/ORVOverviewSummaryViewController.h"

#include "Dashboards/Controllers/ORVDashboardPresenterFactories.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

std::function<orv::Date()>& overviewPageClock()
{
    static std::function<orv::Date()> clock;
    return clock;
}

QVariant overviewPageAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

template <typename Row>
QVariantList overviewPageObjects(const QList<std::shared_ptr<Row>>& rows)
{
    QVariantList objects;
    for (const auto& row : rows)
        objects.append(orv::variantFromObject(row));
    return objects;
}

// Sums that stay none while a part is none.
std::optional<orv::Decimal> overviewPageSum(std::initializer_list<std::optional<orv::Decimal>> parts)
{
    orv::Decimal sum;
    for (const auto& part : parts) {
        if (!part)
            return std::nullopt;
        sum = sum.adding(*part);
    }
    return sum;
}

QVariant overviewPageFormatter(const std::shared_ptr<orv::NumberFormatter>& formatter)
{
    return QVariant::fromValue(ORVCLayoutFormatterPtr(std::make_shared<ORVCLayoutNumberFormatter>(formatter)));
}

QString overviewPageRuleText(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    const qint64 interval = rule ? rule->interval() : 1;
    switch (rule ? rule->frequency() : qint64(orv::CalendarUnitMonth)) {
    case orv::CalendarUnitDay:
        return interval == 1 ? QCoreApplication::translate("ORVOverviewSummary", "Next day")
                             : QCoreApplication::translate("ORVOverviewSummary", "%1 days").arg(interval);
    case orv::CalendarUnitWeek:
        return interval == 1 ? QCoreApplication::translate("ORVOverviewSummary", "Week")
                             : QCoreApplication::translate("ORVOverviewSummary", "%1 weeks").arg(interval);
    case orv::CalendarUnitQuarter:
        return QCoreApplication::translate("ORVOverviewSummary", "Quarter");
    case orv::CalendarUnitYear:
        return QCoreApplication::translate("ORVOverviewSummary", "Year");
    default:
        return interval == 1 ? QCoreApplication::translate("ORVOverviewSummary", "Month")
                             : QCoreApplication::translate("ORVOverviewSummary", "%1 months").arg(interval);
    }
}

} // namespace

ORVOverviewSummaryViewController::ORVOverviewSummaryViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_clock(overviewPageClock())
{
}

ORVOverviewSummaryViewController::~ORVOverviewSummaryViewController()
{
    // Nothing a run still publishes reaches a page that is gone.
    m_run.retire();
}

void ORVOverviewSummaryViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    overviewPageClock() = [source = environment] { return source.now(); };
}

orv::Date ORVOverviewSummaryViewController::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

ORVDisplayableItem ORVOverviewSummaryViewController::displayableItem() const
{
    return ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary();
}

void ORVOverviewSummaryViewController::loadDataForDisplayableItem(const ORVDisplayableItem&)
{
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVOverviewSummaryViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVOverviewSummaryViewController::restoreFromReportSettings(const ORVOverviewSummaryRefreshSnapshot& snapshot)
{
    if (snapshot.investmentsRecurrenceRule)
        investmentRecurrenceRule = snapshot.investmentsRecurrenceRule;
    if (snapshot.remindersRecurrenceRule)
        remindersRecurrenceRule = snapshot.remindersRecurrenceRule;
    if (snapshot.spendingRecurrenceRule)
        spendingRecurrenceRule = snapshot.spendingRecurrenceRule;
    if (snapshot.tagsRecurrenceRule)
        tagsRecurrenceRule = snapshot.tagsRecurrenceRule;
    if (!snapshot.selectedBudgetID.isNull())
        budgetID = snapshot.selectedBudgetID;
    const QStringList excluded = snapshot.excludedSourceAccountIDs.value_or(QStringList());
    excludedSourceAccountIDs = QSet<QString>(excluded.begin(), excluded.end());
    const ORVFDateRecurrenceRule monthly(orv::CalendarUnitMonth, 1);
    for (auto* rule : {&remindersRecurrenceRule, &spendingRecurrenceRule, &investmentRecurrenceRule, &tagsRecurrenceRule})
        if (!*rule)
            *rule = monthly;
    changed({QStringLiteral("remindersPeriod"), QStringLiteral("tagsPeriod"), QStringLiteral("investmentPeriod")});
}

void ORVOverviewSummaryViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    const auto run = m_run.start();
    const ORVOverviewSummaryRefreshSnapshot snapshot = ORVOverviewSummaryRefresh::read(calculationEnvironment());
    restoreFromReportSettings(snapshot);
    if (!snapshot.context || snapshot.displayCurrencyID.isNull())
        return;
    m_amountFormatter = snapshot.amountFormatter;
    const orv::Calendar& calendar = snapshot.calendar;
    const orv::Date moment = now();
    const orv::Date monthStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, moment, orv::CalendarUnitMonth).value_or(moment);
    const orv::Date nextMonth = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, monthStart).value_or(monthStart);
    hasMultipleBudgets = snapshot.budgets.size() > 1;
    budgetStartDate = monthStart;
    budgetEndDate = nextMonth;
    today = orvfDateByRoundingDateDownToCalendarUnit(calendar, moment, orv::CalendarUnitDay).value_or(moment);

    // The stored budget when it still exists, else the first; looked for again at every refresh.
    if (!budgetID.isNull()) {
        const auto found = std::find_if(snapshot.budgets.begin(), snapshot.budgets.end(),
                                        [this](const ORVOverviewSummaryBudgetChoice& budget) { return budget.uniqueID == budgetID; });
        if (found != snapshot.budgets.end())
            selectedBudgetName = found->name;
        else
            budgetID = QString();
    }
    if (budgetID.isNull()) {
        budgetID = snapshot.budgets.isEmpty() ? QString() : snapshot.budgets.first().uniqueID;
        selectedBudgetName = snapshot.budgets.isEmpty() ? QString() : snapshot.budgets.first().name;
    }
    changed({QStringLiteral("selectedBudgetName"), QStringLiteral("hasBudget")});

    ORVOverviewSummaryCalculationInputs inputs;
    inputs.currencyID = snapshot.displayCurrencyID;
    inputs.budgetID = budgetID;
    inputs.budgetStartDate = monthStart;
    inputs.budgetEndDate = nextMonth;
    inputs.remindersCutoffDate = ORVOverviewSummaryRefresh::cutoffDate(*remindersRecurrenceRule, calendar, today, 1, false);
    inputs.investmentCutoffDate = ORVOverviewSummaryRefresh::cutoffDate(*investmentRecurrenceRule, calendar, today, 2, true);
    inputs.tagsCutoffDate = ORVOverviewSummaryRefresh::cutoffDate(*tagsRecurrenceRule, calendar, today, 2, true);
    m_lastInputs = inputs;
    run->setPublisher(this);
    run->setAmountFormatter(m_amountFormatter);
    const std::function<orv::Date()> clock = [moment] { return moment; };
    addCalculationOperation(ORVOverviewSummaryRefresh::makeOperation(snapshot, inputs, run, clock));
}

// ---- Derived values ----

ORVOverviewSummaryViewController::Amount ORVOverviewSummaryViewController::totalAssets() const
{
    return overviewPageSum({netWorthAsset, netWorthCash, netWorthInvestment});
}

ORVOverviewSummaryViewController::Amount ORVOverviewSummaryViewController::totalLiabilities() const
{
    return overviewPageSum({netWorthCreditCard, netWorthLoan, netWorthLiability});
}

std::shared_ptr<orv::NumberFormatter> ORVOverviewSummaryViewController::percentFormatter()
{
    static const auto formatter = [] {
        auto made = std::make_shared<orv::NumberFormatter>();
        made->setNumberStyle(orv::NumberFormatter::Style::Percent);
        made->setMaximumFractionDigits(3);
        return made;
    }();
    return formatter;
}

std::shared_ptr<orv::NumberFormatter> ORVOverviewSummaryViewController::sharesPriceFormatter()
{
    static const auto formatter = [] {
        auto made = std::make_shared<orv::NumberFormatter>();
        made->setNumberStyle(orv::NumberFormatter::Style::Decimal);
        made->setMaximumFractionDigits(4);
        return made;
    }();
    return formatter;
}

QString ORVOverviewSummaryViewController::amountText(const Amount& amount) const
{
    if (!amount)
        return QStringLiteral("—");
    return m_amountFormatter ? m_amountFormatter->stringFromNumber(*amount) : amount->toString();
}

QVariant ORVOverviewSummaryViewController::ownerValueForKey(const QString& key) const
{
    static const QHash<QString, Amount ORVOverviewSummaryViewController::*> amounts{
        {QStringLiteral("thirtyDaySavingsRate"), &ORVOverviewSummaryViewController::thirtyDaySavingsRate},
        {QStringLiteral("thirtyDayIncome"), &ORVOverviewSummaryViewController::thirtyDayIncome},
        {QStringLiteral("thirtyDayExpenses"), &ORVOverviewSummaryViewController::thirtyDayExpenses},
        {QStringLiteral("yearSavingsRate"), &ORVOverviewSummaryViewController::yearSavingsRate},
        {QStringLiteral("yearIncome"), &ORVOverviewSummaryViewController::yearIncome},
        {QStringLiteral("yearExpenses"), &ORVOverviewSummaryViewController::yearExpenses},
        {QStringLiteral("netWorthCash"), &ORVOverviewSummaryViewController::netWorthCash},
        {QStringLiteral("netWorthCreditCard"), &ORVOverviewSummaryViewController::netWorthCreditCard},
        {QStringLiteral("netWorthInvestmentCash"), &ORVOverviewSummaryViewController::netWorthInvestmentCash},
        {QStringLiteral("netWorthInvestmentAtRisk"), &ORVOverviewSummaryViewController::netWorthInvestmentAtRisk},
        {QStringLiteral("netWorthLoan"), &ORVOverviewSummaryViewController::netWorthLoan},
        {QStringLiteral("netWorthAsset"), &ORVOverviewSummaryViewController::netWorthAsset},
        {QStringLiteral("netWorthLiability"), &ORVOverviewSummaryViewController::netWorthLiability},
        {QStringLiteral("netWorth"), &ORVOverviewSummaryViewController::netWorth},
        {QStringLiteral("netWorthInvestment"), &ORVOverviewSummaryViewController::netWorthInvestment},
        {QStringLiteral("todaysInvestmentGain"), &ORVOverviewSummaryViewController::todaysInvestmentGain},
        {QStringLiteral("todaysInvestmentPercentGain"), &ORVOverviewSummaryViewController::todaysInvestmentPercentGain},
        {QStringLiteral("recentInvestmentGain"), &ORVOverviewSummaryViewController::recentInvestmentGain},
        {QStringLiteral("recentInvestmentPercentGain"), &ORVOverviewSummaryViewController::recentInvestmentPercentGain},
        {QStringLiteral("hiddenTagsAmount"), &ORVOverviewSummaryViewController::hiddenTagsAmount},
        {QStringLiteral("totalBudgetedExpenses"), &ORVOverviewSummaryViewController::totalBudgetedExpenses},
        {QStringLiteral("totalActualExpenses"), &ORVOverviewSummaryViewController::totalActualExpenses},
        {QStringLiteral("totalBudgetDifference"), &ORVOverviewSummaryViewController::totalBudgetDifference},
    };
    if (const auto member = amounts.value(key))
        return overviewPageAmount(this->*member);
    // "<amount>Text": the amount in the display currency's format, "—" for none.
    if (key.endsWith(QLatin1String("Text"))) {
        const QString base = key.chopped(4);
        const bool percent = base.endsWith(QLatin1String("SavingsRate")) || base.endsWith(QLatin1String("PercentGain"));
        if (const auto member = amounts.value(base); member && percent)
            return (this->*member) ? percentFormatter()->stringFromNumber(*(this->*member)) : QStringLiteral("—");
        if (const auto member = amounts.value(base))
            return amountText(this->*member);
        if (base == QLatin1String("totalAssets"))
            return amountText(totalAssets());
        if (base == QLatin1String("totalLiabilities"))
            return amountText(totalLiabilities());
    }
    if (key == QLatin1String("totalAssets"))
        return overviewPageAmount(totalAssets());
    if (key == QLatin1String("totalLiabilities"))
        return overviewPageAmount(totalLiabilities());
    if (key == QLatin1String("todaysGainIsNonZero"))
        return todaysGainIsNonZero();
    if (key == QLatin1String("recentGainIsNonZero"))
        return recentGainIsNonZero();
    if (key == QLatin1String("todaysInvestmentChangeGain"))
        return todaysInvestmentChangeGain;
    if (key == QLatin1String("recentInvestmentChangeGain"))
        return recentInvestmentChangeGain;
    if (key == QLatin1String("hasVisibleReminderSummaries"))
        return hasVisibleReminderSummaries();
    if (key == QLatin1String("hasNoVisibleReminderSummaries"))
        return !hasVisibleReminderSummaries();
    if (key == QLatin1String("visibleReminderSummaries"))
        return overviewPageObjects(visibleReminderSummaries);
    if (key == QLatin1String("tagSpendingSummaries"))
        return overviewPageObjects(tagSpendingSummaries);
    if (key == QLatin1String("hasTagSpending"))
        return hasTagSpending;
    if (key == QLatin1String("hasNoTagSpending"))
        return !hasTagSpending;
    if (key == QLatin1String("hiddenTagsDescription"))
        return hiddenTagsDescription;
    if (key == QLatin1String("hasHiddenTags"))
        return !hiddenTagsDescription.isEmpty();
    if (key == QLatin1String("overBudget"))
        return overBudget;
    if (key == QLatin1String("budgetDifferenceTitle"))
        return overBudget ? QCoreApplication::translate("ORVOverviewSummary", "Over budget")
                          : QCoreApplication::translate("ORVOverviewSummary", "Left to spend");
    if (key == QLatin1String("selectedBudgetName"))
        return selectedBudgetName.isEmpty() ? QCoreApplication::translate("ORVOverviewSummary", "No budget") : selectedBudgetName;
    if (key == QLatin1String("hasBudget"))
        return !budgetID.isEmpty();
    if (key == QLatin1String("hasMultipleBudgets"))
        return hasMultipleBudgets;
    if (key == QLatin1String("remindersPeriod"))
        return overviewPageRuleText(remindersRecurrenceRule);
    if (key == QLatin1String("tagsPeriod"))
        return overviewPageRuleText(tagsRecurrenceRule);
    if (key == QLatin1String("investmentPeriod"))
        return overviewPageRuleText(investmentRecurrenceRule);
    if (key == QLatin1String("unavailableRatesDescription"))
        return unavailableRatesDescription;
    if (key == QLatin1String("hasUnavailableRates"))
        return !unavailableRatesDescription.isEmpty();
    if (key == QLatin1String("percentFormatter"))
        return overviewPageFormatter(percentFormatter());
    if (key == QLatin1String("sharesPriceFormatter"))
        return overviewPageFormatter(sharesPriceFormatter());
    // The period choices come with the period and budget pickers.
    if (key == QLatin1String("choicesEnabled"))
        return false;
    return ORVLayoutViewController::ownerValueForKey(key);
}

void ORVOverviewSummaryViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("summary: overview"),
                      QStringLiteral("net worth: %1").arg(amountText(netWorth)),
                      QStringLiteral("total assets: %1").arg(amountText(totalAssets())),
                      QStringLiteral("total liabilities: %1").arg(amountText(totalLiabilities())),
                      QStringLiteral("cash: %1").arg(amountText(netWorthCash)),
                      QStringLiteral("credit cards: %1").arg(amountText(netWorthCreditCard)),
                      QStringLiteral("investments: %1").arg(amountText(netWorthInvestment)),
                      QStringLiteral("loans: %1").arg(amountText(netWorthLoan)),
                      QStringLiteral("other assets: %1").arg(amountText(netWorthAsset)),
                      QStringLiteral("other liabilities: %1").arg(amountText(netWorthLiability))};
    if (!unavailableRatesDescription.isEmpty())
        lines << QStringLiteral("note: %1").arg(unavailableRatesDescription);
    for (const auto& reminder : visibleReminderSummaries)
        lines << QStringLiteral("upcoming: %1 %2 %3 (%4)")
                     .arg(reminder->dateText, reminder->title, reminder->amountText, reminder->cashFlowImageName());
    for (const auto& tag : tagSpendingSummaries)
        lines << QStringLiteral("tag: %1 %2").arg(tag->name, tag->amountText);
    if (!hiddenTagsDescription.isEmpty())
        lines << QStringLiteral("tags: %1 %2").arg(hiddenTagsDescription, amountText(hiddenTagsAmount));
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

void ORVOverviewSummaryViewController::changed(const QStringList& keys)
{
    updateSnapshotLines();
    const orv::ObjectRef owner = primitiveOwnerForPrint();
    if (!owner)
        return;
    for (const QString& key : keys) {
        owner->willChangeValueForKey(key);
        owner->didChangeValueForKey(key);
        owner->willChangeValueForKey(key + QStringLiteral("Text"));
        owner->didChangeValueForKey(key + QStringLiteral("Text"));
    }
}

void ORVOverviewSummaryViewController::noteMissingPairs(const QString& section, const QStringList& pairs)
{
    m_missingPairs.insert(section, pairs);
    QStringList all;
    for (const QStringList& some : std::as_const(m_missingPairs))
        for (const QString& pair : some)
            if (!all.contains(pair))
                all.append(pair);
    all.sort();
    unavailableRatesDescription = ORVOverviewSummaryRefresh::unavailableReason(all);
    changed({QStringLiteral("unavailableRatesDescription"), QStringLiteral("hasUnavailableRates")});
}

// ---- Results ----

void ORVOverviewSummaryViewController::publishSavingsRates(const ORVOverviewSummarySavingsRates& rates)
{
    const auto negated = [](const Amount& amount) { return amount ? Amount(amount->negated()) : std::nullopt; };
    thirtyDaySavingsRate = rates.savingsRates.value(0);
    yearSavingsRate = rates.savingsRates.value(1);
    thirtyDayIncome = negated(rates.incomes.value(0));
    yearIncome = negated(rates.incomes.value(1));
    thirtyDayExpenses = rates.expenses.value(0);
    yearExpenses = rates.expenses.value(1);
    noteMissingPairs(QStringLiteral("rates"), rates.missingCurrencyPairs);
    changed({QStringLiteral("thirtyDaySavingsRate"), QStringLiteral("yearSavingsRate"), QStringLiteral("thirtyDayIncome"),
             QStringLiteral("yearIncome"), QStringLiteral("thirtyDayExpenses"), QStringLiteral("yearExpenses")});
    emit resultsPublished(QStringLiteral("rates"));
}

void ORVOverviewSummaryViewController::publishBalanceSheetTotals(const ORVOverviewSummaryBalanceSheetTotals& totals)
{
    netWorthCash = totals.cash;
    netWorthCreditCard = totals.creditCards;
    netWorthInvestmentCash = totals.investmentCash;
    netWorthInvestmentAtRisk = totals.investmentsAtRisk;
    netWorthLoan = totals.loans;
    netWorthAsset = totals.assets;
    netWorthLiability = totals.liabilities;
    netWorthInvestment = overviewPageSum({totals.investmentsAtRisk, totals.investmentCash});
    netWorth = overviewPageSum({totals.cash, totals.creditCards, totals.investmentCash, totals.investmentsAtRisk, totals.loans,
                                totals.assets, totals.liabilities});
    noteMissingPairs(QStringLiteral("totals"), totals.missingCurrencyPairs);
    changed({QStringLiteral("netWorthCash"), QStringLiteral("netWorthCreditCard"), QStringLiteral("netWorthInvestmentCash"),
             QStringLiteral("netWorthInvestmentAtRisk"), QStringLiteral("netWorthLoan"), QStringLiteral("netWorthAsset"),
             QStringLiteral("netWorthLiability"), QStringLiteral("netWorthInvestment"), QStringLiteral("netWorth"),
             QStringLiteral("totalAssets"), QStringLiteral("totalLiabilities")});
    emit resultsPublished(QStringLiteral("totals"));
}

void ORVOverviewSummaryViewController::publishBarItems(const QList<ORVOverviewSummaryNetWorthReportTimelineItemRef>& items)
{
    barItems = items;
    // The net-worth chart arrives with the charts; until then its placeholder stays empty.
    changed({QStringLiteral("barItems")});
    emit resultsPublished(QStringLiteral("bars"));
}

void ORVOverviewSummaryViewController::publishReminderSummaries(const QList<ORVOverviewSummaryUpcomingReminderSummaryRef>& reminders)
{
    reminderSummaries = reminders;
    visibleReminderSummaries = reminders.size() <= 10 ? reminders : reminders.mid(0, 10);
    changed({QStringLiteral("visibleReminderSummaries"), QStringLiteral("hasVisibleReminderSummaries"),
             QStringLiteral("hasNoVisibleReminderSummaries")});
    emit resultsPublished(QStringLiteral("reminders"));
}

void ORVOverviewSummaryViewController::publishTagSpendingSummaries(const QList<ORVOverviewTagSpendingSummaryRef>& rows)
{
    if (rows.size() <= 10) {
        tagSpendingSummaries = rows;
        hiddenTagsAmount.reset();
        hiddenTagsDescription.clear();
    } else {
        tagSpendingSummaries = rows.mid(0, 10);
        orv::Decimal hidden;
        for (qsizetype index = 10; index < rows.size(); ++index)
            if (rows.at(index)->amount)
                hidden = hidden.adding(*rows.at(index)->amount);
        hiddenTagsAmount = hidden;
        hiddenTagsDescription = QCoreApplication::translate("ORVOverviewSummary", "%1 more").arg(rows.size() - 10);
    }
    hasTagSpending = !tagSpendingSummaries.isEmpty();
    changed({QStringLiteral("tagSpendingSummaries"), QStringLiteral("hiddenTagsAmount"), QStringLiteral("hiddenTagsDescription"),
             QStringLiteral("hasHiddenTags"), QStringLiteral("hasTagSpending"), QStringLiteral("hasNoTagSpending")});
    emit resultsPublished(QStringLiteral("tags"));
}

void ORVOverviewSummaryViewController::publishIncomeExpenseBarChartItems(const QList<ORVOverviewSummaryIncomeExpenseBarChartItemRef>& items)
{
    incomeExpenseBarChartItems = items;
    changed({QStringLiteral("incomeExpenseBarChartItems")});
    emit resultsPublished(QStringLiteral("months"));
}

void ORVOverviewSummaryViewController::publishBudget(const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& actual,
                                                     const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& expected,
                                                     const ORVOverviewSummaryBudgetTotals& totals)
{
    actualLineGraphItems = actual;
    expectedLineGraphItems = expected;
    totalBudgetedExpenses = totals.totalBudgetedExpectedExpensesAmount;
    totalActualExpenses = totals.totalActualExpenses;
    if (!totalBudgetedExpenses && !totalActualExpenses) {
        overBudget = false;
        totalBudgetDifference.reset();
    } else {
        const orv::Decimal difference =
            totalBudgetedExpenses.value_or(orv::Decimal()).subtracting(totalActualExpenses.value_or(orv::Decimal()));
        overBudget = difference.sign() < 0;
        totalBudgetDifference = overBudget ? difference.negated() : difference;
    }
    changed({QStringLiteral("totalBudgetedExpenses"), QStringLiteral("totalActualExpenses"), QStringLiteral("totalBudgetDifference"),
             QStringLiteral("overBudget"), QStringLiteral("budgetDifferenceTitle")});
    emit resultsPublished(QStringLiteral("budget"));
}

void ORVOverviewSummaryViewController::publishInvestmentChange(const ORVOverviewSummaryInvestmentChange& change)
{
    todaysInvestmentGain = change.todayInvestmentAmountChange;
    todaysInvestmentPercentGain = change.todayInvestmentPercentChange;
    todaysInvestmentChangeGain = todaysInvestmentGain && todaysInvestmentGain->sign() > 0;
    recentInvestmentGain = change.recentAmountChange;
    recentInvestmentPercentGain = change.recentPercentChange;
    recentInvestmentChangeGain = recentInvestmentGain && recentInvestmentGain->sign() > 0;
    noteMissingPairs(QStringLiteral("investment"), change.missingCurrencyPairs);
    changed({QStringLiteral("todaysInvestmentGain"), QStringLiteral("todaysInvestmentPercentGain"),
             QStringLiteral("todaysInvestmentChangeGain"), QStringLiteral("todaysGainIsNonZero"), QStringLiteral("recentInvestmentGain"),
             QStringLiteral("recentInvestmentPercentGain"), QStringLiteral("recentInvestmentChangeGain"),
             QStringLiteral("recentGainIsNonZero")});
    emit resultsPublished(QStringLiteral("investment"));
}
