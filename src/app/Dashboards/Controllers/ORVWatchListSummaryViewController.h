#pragma once
// The watch list: every holding of the document's investment accounts on one day (today unless
// the user steps back or picks a day in the calendar), with price, daily change, shares, cost
// basis, gains, value and rate of return, grouped by account, by security type or by risk type,
// sorted by any column, groups expanded and collapsed (Alt: every group of the list), with the
// portfolio's totals. Its screen is the layout "ORVWatchListSummary" (root "main").
//
// Each refresh (appearing, loading the item, a day chosen, every document change) starts one
// calculation with a run of its own; only a run that finishes replaces the lists, all at once.
// Grouping, sorting and expanding work on the lists shown. A price typed into a row is stored for
// the selected day through the document's write bracket; the document's change notice then
// refreshes the page. Main thread only.
#include "Dashboards/Presenters/ORVWatchListSummaryRefresh.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "platform/NotificationCenter.h"

#include <QPointer>

class ORVApplicationEnvironment;
class ORVMPopover;
class QCalendarWidget;

class ORVWatchListSummaryViewController : public ORVLayoutViewController,
                                          public ORVDisplayableItemContentViewController,
                                          public ORVWatchListSummaryPublisher {
    Q_OBJECT
public:
    using Amount = std::optional<orv::Decimal>;

    explicit ORVWatchListSummaryViewController(QObject* parent = nullptr);
    ~ORVWatchListSummaryViewController() override;

    // The clock and notification centre of every page made from now on (the environment's,
    // registered by the door).
    static void setEnvironment(const ORVApplicationEnvironment& environment);
    void setClock(std::function<orv::Date()> clock) { m_clock = std::move(clock); }
    orv::Date now() const;
    // What a refused step or typed price does (the system beep unless set).
    void setBeep(std::function<void()> beep) { m_beep = std::move(beep); }

    QString primtiveFileName() const override { return QStringLiteral("ORVWatchListSummary"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }
    void refreshDataForView() override;
    // The run of the latest refresh (none before the first).
    const std::shared_ptr<ORVWatchListSummaryRun>& currentRun() const { return m_run.run(); }

    // ---- What the page shows ----
    orv::Date date;
    bool dynamicallyChangeDate = true;
    QString recentChangeTitle;
    qint64 groupByOption = 0;
    bool groupedByAccount = true;
    QString changeDataSetButtonTitle;
    ORVPortfolioSort::Descriptors sortDescriptors;
    std::optional<QSet<QString>> expandedContainerIDs;
    bool showHistoricalPositions = false;
    QList<ORVPortfolioAccountContainerItemRef> accountContainers;
    QList<ORVPortfolioCompositedSecurityContainerRef> securityTypeContainers;
    QList<ORVPortfolioCompositedSecurityContainerRef> securityRiskContainers;
    QList<ORVPortfolioCompositedSecurityContainerRef> displaySecurityContainers;
    Amount totalIRR, totalValue, totalGain, fractionalGain, totalRecentGain, totalRecentFractionalGain;
    QString unavailableRatesDescription;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
    const orv::Calendar& calendar() const { return m_calendar; }

    // ---- Derived values ----
    QString shortDateRangeString() const;
    QString dayOfTheWeek() const;
    bool hasNonZeroGain() const { return totalGain && !totalGain->isZero(); }
    bool gainIsPositive() const { return totalGain && totalGain->sign() > 0; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVWatchListSummaryViewController>& ownerBindings();

    // ---- Results (main thread, from the current run) ----
    void publishCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) override;
    void publishTotalIRR(const std::optional<orv::Decimal>& irr) override;
    void publishResults(const ORVWatchListSummaryResults& results) override;

    // ---- Choices ----
    void showGroupingPicker(QWidget* anchor);
    void chooseGrouping(qint64 option);
    ORVMPopover* groupingPopover() const { return m_groupingPopover; }
    void toggleSortByKey(const QString& key);
    // Expands or collapses the group; with Alt, every group of its list the same way; stores the set.
    void toggleSecurities(const QVariant& group, Qt::KeyboardModifiers modifiers);
    void decrementDate();
    void incrementDate();
    void showDatePicker(QWidget* anchor);
    ORVMPopover* datePickerPopover() const { return m_datePickerPopover; }
    QCalendarWidget* datePicker() const;
    void datePickerChanged(const QDate& day);
    void showSecurityDetails(const QVariant& row);
    void showAccountDetails(const QVariant& group);
    // Stores the row's typed price for the selected day (the row's price notice).
    void storePriceOfRow(const ORVPortfolioSecuritySummary& row);
    void presentError(const orv::Error& error);

    // After the base's: back to today and to sorting by name, then an interrupting refresh.
    void viewWillAppear() override;

signals:
    // A run's lists were taken.
    void resultsPublished();

protected:
    void viewDidLoad() override;

private:
    void changed(const QStringList& keys);
    void addActions();
    void refreshGroupingTitle();
    void storeExpandedContainerIDs();
    void observeShownRows();
    void stopObservingRows();
    QString amountText(const Amount& amount) const;
    void updateSnapshotLines();

    ORVReportCurrentRun<ORVWatchListSummaryRun> m_run;
    std::function<orv::Date()> m_clock;
    std::function<void()> m_beep;
    orv::Calendar m_calendar;
    std::shared_ptr<orv::NumberFormatter> m_amountFormatter;
    QString m_currencyID;
    QPointer<ORVMPopover> m_groupingPopover;
    QPointer<ORVMPopover> m_datePickerPopover;
    QList<orv::NotificationCenter::Token> m_rowObservations;
};
