#pragma once
// What the dates editor of a report shows and does, without its widgets: it edits a report's date
// range and period index in place (the report editor's copy of the configuration, so Cancel drops
// everything) as the user picks a named period or changes the custom interval, keeps the fixed
// start and end dates and the bar interval, and answers the resulting period as text. Its commit
// finishes the custom interval and the bar interval and refuses a period that cannot be.
//
// The sections of the editor are a function of its state (`visibleSections`): the named period
// always; for "Custom" the choice between an interval and fixed dates, then the dates or the
// interval with its anchor (an offset, or a fixed end day); the resulting period; the bar interval
// for reports with a bar chart; and, where a report can be shown over all its data, the switch
// that hides every other section. Main thread.
#include "ReportEditors/Presenters/ORVReportDateRangeCustomIntervalSummary.h"

#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportConfiguration;
class ORVCAccountingReportDateRangeConfiguration;
class ORVCAccountingReportDatePeriodIndexConfiguration;

class ORVReportDateRangeConfigurationEditorPresenter {
public:
    using DateRangeRef = std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>;
    using PeriodIndexRef = std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration>;
    using Summary = ORVReportDateRangeCustomIntervalSummary;

    enum Section : unsigned {
        ReportOnAllDataSection = 1 << 0,
        SemanticDateSection = 1 << 1,
        CustomRangeOptionsSection = 1 << 2,
        StartEndDatesSection = 1 << 3,
        CustomDateIntervalSection = 1 << 4,
        AnchorIndexSection = 1 << 5,
        FixedEndDateSection = 1 << 6,
        ActualReportDateRangeSection = 1 << 7,
        BarChartIntervalSection = 1 << 8,
    };

    // The bar configuration is null for a report without a bar chart.
    ORVReportDateRangeConfigurationEditorPresenter(DateRangeRef dateRange, PeriodIndexRef periodIndex, DateRangeRef barDateRange,
                                                   const orv::Calendar& calendar, const ORVCAccountingFiscalBoundary& fiscalBoundary);
    ~ORVReportDateRangeConfigurationEditorPresenter();

    // The date range and period index of a report configuration; null for one without dates.
    static DateRangeRef reportDateRangeOf(const std::shared_ptr<ORVCAccountingReportConfiguration>& configuration);
    static PeriodIndexRef periodIndexOf(const std::shared_ptr<ORVCAccountingReportConfiguration>& configuration);

    const DateRangeRef& dateRangeConfiguration() const { return m_dateRange; }
    const PeriodIndexRef& datePeriodIndexConfiguration() const { return m_periodIndex; }
    const DateRangeRef& barDateRangeConfiguration() const { return m_barDateRange; }
    const orv::Calendar& calendar() const { return m_calendar; }
    const ORVCAccountingFiscalBoundary& fiscalBoundary() const { return *m_fiscalBoundary; }

    // Whether the switch for reporting over all data is offered (read by `load`).
    bool allowHidingDateConfiguration() const { return m_allowHidingDateConfiguration; }
    void setAllowHidingDateConfiguration(bool allow) { m_allowHidingDateConfiguration = allow; }
    bool reportAcrossEntireDateRange() const { return m_reportAcrossEntireDateRange; }
    // Before `load` only sets the flag; afterwards it is the switch being flipped.
    void setReportAcrossEntireDateRange(bool across);

    // What showing the editor does: recognises the named period (fixed dates open as "Custom" with
    // the dates), makes the row model, the dates and the offset, sets up the bar interval and the
    // resulting period, and marks the editor edited.
    void load();
    bool isLoaded() const { return m_loaded; }
    unsigned visibleSections() const;

    // ---- Named period ----
    // 0 to 17 (fixed dates show as 17).
    qint64 semanticDateType() const { return m_semanticDateType; }
    // Types 0 to 16 write their range at once; 17 opens the custom interval.
    void chooseSemanticDateType(qint64 type);

    // ---- Custom interval ----
    const std::optional<Summary>& customIntervalSummary() const { return m_summary; }
    void setCustomOption(qint64 option);
    void setFrequency(qint64 frequency);
    // Refused values leave the interval as it was; the error says why.
    [[nodiscard]] bool setIntervalValue(const QVariant& value, orv::Error* error);
    void setAnchorOption(qint64 option);
    // How many units the interval's start is moved from today (negative: back); nil is 0.
    qint64 offsetIndex() const { return m_offsetIndex; }
    void setOffsetIndex(std::optional<qint64> offset);
    void setDisplayReferenceDate(const std::optional<orv::Date>& date);
    // The offset's suffix ("weeks ago") and the title of the anchor item aligned on the unit.
    QString offsetSuffix() const;
    QString anchorItemTitle() const;

    // ---- Fixed dates (the end is inclusive) ----
    const std::optional<orv::Date>& customStartDate() const { return m_customStartDate; }
    const std::optional<orv::Date>& customEndDate() const { return m_customEndDate; }
    [[nodiscard]] bool setCustomStartDate(const std::optional<orv::Date>& date, orv::Error* error);
    [[nodiscard]] bool setCustomEndDate(const std::optional<orv::Date>& date, orv::Error* error);

    // ---- Result and bar interval ----
    const QString& currentRange() const { return m_currentRange; }
    // The resulting period's start and exclusive end.
    const QList<orv::Date>& reportDates() const { return m_reportDates; }
    // The bar intervals the menu offers (unit indexes), the chosen one and the user's last choice.
    const QList<qint64>& barChartFrequencies() const { return m_barChartFrequencies; }
    qint64 barChartFrequency() const { return m_barChartFrequency; }
    qint64 originalBarChartFrequency() const { return m_originalBarChartFrequency; }
    void chooseBarChartFrequency(qint64 frequency);
    // "15 April" for a fiscal year starting then.
    QString fiscalYearStartMonthName() const;

    // ---- Edits ----
    bool edited() const { return m_edited; }
    // Told at every change the user makes (edited turns or stays true).
    void setEditedObserver(std::function<void()> observer) { m_editedObserver = std::move(observer); }
    // Told whenever the date range's rule or the period index may have changed.
    void setDateRangeChangedObserver(std::function<void()> observer) { m_dateRangeChangedObserver = std::move(observer); }

    // Finishes the custom interval (once the user changed it) and the bar interval; refuses (domain
    // "ORVDateRangeEditorErrorDomain", code 400) fixed dates without both dates and a period
    // whose start lies after its end, leaving the configuration as it was.
    [[nodiscard]] bool applyEdits(orv::Error* error);

    // Writes the custom interval (or the fixed dates) into the configuration; false, writing
    // nothing, for fixed dates that miss a date or end before they start.
    [[nodiscard]] bool updateDateRangeConfigurationFromCustomIntervalSummary(orv::Error* error);
    void refreshDateRange();
    void rebuildBarChartInterval();

private:
    Summary newCustomIntervalSummary() const;
    QList<orv::Date> currentPeriodBoundaries() const;
    qint64 offsetFromConfiguration() const;
    void writeCustomInterval(qint64 unit);
    void markEdited();
    void dateRangeDidChange();

    DateRangeRef m_dateRange;
    PeriodIndexRef m_periodIndex;
    DateRangeRef m_barDateRange;
    orv::Calendar m_calendar;
    std::unique_ptr<ORVCAccountingFiscalBoundary> m_fiscalBoundary;

    bool m_allowHidingDateConfiguration = false;
    bool m_reportAcrossEntireDateRange = false;
    bool m_loaded = false;
    bool m_edited = false;
    // Until the user changes the custom interval the stored range stays exactly as it was: a
    // range opened and saved unchanged is not rewritten from the row model.
    bool m_customIntervalEdited = false;
    qint64 m_semanticDateType = 17;
    std::optional<Summary> m_summary;
    qint64 m_offsetIndex = 0;
    std::optional<orv::Date> m_customStartDate;
    std::optional<orv::Date> m_customEndDate;
    QList<orv::Date> m_reportDates;
    QString m_currentRange;
    QList<qint64> m_barChartFrequencies;
    qint64 m_barChartFrequency = 0;
    qint64 m_originalBarChartFrequency = 0;
    std::function<void()> m_editedObserver;
    std::function<void()> m_dateRangeChangedObserver;
};
