#pragma once
// The period series of a report (configuration type "DateRangeConfiguration"): a recurrence rule
// whose occurrences are the period boundaries, anchored at a reference date (now when none is set).
// Period 0 begins at the boundary at or before the anchor (the start of the reference day), earlier
// periods have negative indexes. Rule and end are stored as keyed archives inside the frame.
//
// Walks through the series are bounded: an index, or a run of dates, further than
// MaximumBoundaryWalk boundaries from its start gives an empty series rather than stepping
// through billions of boundaries (a crafted synced report could ask for that).

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfiguration.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"

#include <QList>

#include <optional>

class ORV_ACCOUNTING_EXPORT ORVCAccountingReportDateRangeConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("DateRangeConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }
    static constexpr qint64 MaximumBoundaryWalk = 100000;

    // A yearly rule of interval 1, no end, no reference date, no flags.
    ORVCAccountingReportDateRangeConfiguration();
    // Read from the frame alone: an absent rule stays absent (the series are then empty).
    static std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override { return copy(); }
    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> copy() const;

    bool roundReferenceDateToNextDay() const { return m_roundReferenceDateToNextDay; }
    void setRoundReferenceDateToNextDay(bool round) { m_roundReferenceDateToNextDay = round; }
    bool useFixedStartEndDates() const { return m_useFixedStartEndDates; }
    void setUseFixedStartEndDates(bool fixed) { m_useFixedStartEndDates = fixed; }
    const std::optional<orv::Date>& referenceDate() const { return m_referenceDate; }
    void setReferenceDate(const std::optional<orv::Date>& date) { m_referenceDate = date; }
    const std::optional<ORVFDateRecurrenceRule>& recurrenceRule() const { return m_recurrenceRule; }
    void setRecurrenceRule(const std::optional<ORVFDateRecurrenceRule>& rule) { m_recurrenceRule = rule; }
    const std::optional<ORVFDateRecurrenceEnd>& recurrenceEnd() const { return m_recurrenceEnd; }
    void setRecurrenceEnd(const std::optional<ORVFDateRecurrenceEnd>& end) { m_recurrenceEnd = end; }

    // The count + 1 boundaries of the periods startIndex ... startIndex + count - 1, oldest first.
    QList<orv::Date> reportDatesForStartIndex(qint64 startIndex, quint64 count, const orv::Calendar& calendar) const;
    // The rule's dates after the start and before the end, with both added when asked.
    QList<orv::Date> reportDatesForStartDate(orv::Date startDate, orv::Date endDate, const orv::Calendar& calendar,
                                             bool includeBounderyDates) const;
    // The rule's first count dates after the start, with the start in front when asked.
    QList<orv::Date> reportDatesForStartDate(orv::Date startDate, quint64 count, const orv::Calendar& calendar,
                                             bool includeStartDate) const;

    bool operator==(const ORVCAccountingReportDateRangeConfiguration& other) const;
    size_t hash() const;

    // The rule and end as stored: keyed archives whose root is of their class; anything else
    // (another class, a broken archive, a synced archive of unexpected content) reads as absent.
    static QByteArray archivedRule(const ORVFDateRecurrenceRule& rule);
    static std::optional<ORVFDateRecurrenceRule> unarchivedRule(const QByteArray& data);
    static QByteArray archivedEnd(const ORVFDateRecurrenceEnd& end);
    static std::optional<ORVFDateRecurrenceEnd> unarchivedEnd(const QByteArray& data);

private:
    struct Empty {};
    explicit ORVCAccountingReportDateRangeConfiguration(Empty) {}

    bool m_roundReferenceDateToNextDay = false;
    bool m_useFixedStartEndDates = false;
    std::optional<orv::Date> m_referenceDate;
    std::optional<ORVFDateRecurrenceRule> m_recurrenceRule;
    std::optional<ORVFDateRecurrenceEnd> m_recurrenceEnd;
};

using ORVCAccountingReportDateRangeConfigurationRef = std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>;

// Which period of the series a report shows (configuration type "DatePeriodIndexConfiguration"),
// and the offset of the period it is compared with. The setters keep period 0 from being compared
// with itself (offset 0 becomes -1); reading takes the stored values as they are.
class ORV_ACCOUNTING_EXPORT ORVCAccountingReportDatePeriodIndexConfiguration : public ORVCAccountingReportConfiguration {
public:
    static QString classConfigurationType() { return QStringLiteral("DatePeriodIndexConfiguration"); }
    QString configurationType() const override { return classConfigurationType(); }

    static std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    ORVCAccountingReportConfigurationRef copyConfiguration() const override { return copy(); }
    std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> copy() const
    {
        return std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>(*this);
    }

    bool hasComparisonPeriod() const { return m_hasComparisonPeriod; }
    void setHasComparisonPeriod(bool has) { m_hasComparisonPeriod = has; }
    qint64 periodIndex() const { return m_periodIndex; }
    void setPeriodIndex(qint64 index);
    qint64 comparisonPeriodIndex() const { return m_comparisonPeriodIndex; }
    void setComparisonPeriodIndex(qint64 index);

    bool isEqualToDatePeriodIndexConfiguration(const ORVCAccountingReportDatePeriodIndexConfiguration& other) const;
    bool operator==(const ORVCAccountingReportDatePeriodIndexConfiguration& other) const
    {
        return isEqualToDatePeriodIndexConfiguration(other);
    }
    size_t hash() const { return size_t(m_periodIndex + m_comparisonPeriodIndex + (m_hasComparisonPeriod ? 1 : 0)); }

private:
    bool m_hasComparisonPeriod = false;
    qint64 m_periodIndex = 0;
    qint64 m_comparisonPeriodIndex = 0;
};

using ORVCAccountingReportDatePeriodIndexConfigurationRef = std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration>;

// What the date controls read and change on any report configuration.
class ORVCAccountingReportDatePeriodConfigurationProtocol {
public:
    virtual ~ORVCAccountingReportDatePeriodConfigurationProtocol() = default;
    virtual void setDatePeriodIndexConfiguration(const ORVCAccountingReportDatePeriodIndexConfigurationRef& configuration) = 0;
    virtual ORVCAccountingReportDatePeriodIndexConfigurationRef datePeriodIndexConfiguration() const = 0;
    virtual ORVCAccountingReportDateRangeConfigurationRef reportDateRange() const = 0;
};
