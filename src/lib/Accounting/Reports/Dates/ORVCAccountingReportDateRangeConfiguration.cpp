/*
 * Stores a report's recurrence rule and turns it into lists of boundary dates, and keeps the index
 * of the period shown. Rule and end travel as keyed archives nested in the report's own data, and
 * anything that cannot be read back becomes an absent value. The date lists are computed afresh on
 * each call, either by index around an anchor day or forward from a given start date. All three
 * walks are capped by MaximumBoundaryWalk, and without a rule they add no recurrence dates.
 */
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

namespace reportdaterange {

const QString RuleKey = QStringLiteral("recurrenceRuleData");
const QString EndKey = QStringLiteral("recurrenceEndData");
const QString ReferenceDateKey = QStringLiteral("referenceDate");
const QString RoundKey = QStringLiteral("roundReferenceDateToNextDay");
const QString FixedKey = QStringLiteral("useFixedStartEndDates");

// Empty data is the sign of failure, which the writer answers by leaving out the key. The object
// must not be null, since the log line dereferences it; both callers pass a freshly made one.
QByteArray archived(const orv::CodingRef& object)
{
    orv::Error failure;
    const QByteArray data = orv::KeyedArchiver::archivedData(QVariant::fromValue(object), orv::PropertyListFormat::Binary, &failure);
    if (data.isEmpty())
        ORVFLog("Report date range: could not archive %1: %2", object->archivedClassName(), failure.debugDescription());
    return data;
}

// The root object of a keyed archive limited to the recurrence classes; null for anything else.
template <typename T>
std::shared_ptr<T> unarchived(const QByteArray& data, const QString& className)
{
    // No data means that nothing was stored, so this returns without a log entry; only data that
    // fails to decode is logged.
    if (data.isEmpty())
        return nullptr;
    orv::KeyedUnarchiver unarchiver;
    // The classes must be registered before decoding, so that the unarchiver can map the archived
    // names to C++ types.
    ORVFDateRecurrenceRule::registerArchivedClasses(unarchiver);
    orv::Error failure;
    const QVariant root = unarchiver.decodeRootObject(data, {className}, &failure);
    // The cast also rejects a root that decoded well but is of another type, so callers need only
    // test for null.
    auto object = std::dynamic_pointer_cast<T>(root.value<orv::CodingRef>());
    if (!object)
        ORVFLog("Report date range: the archived %1 cannot be read: %2", className, failure.debugDescription());
    return object;
}

// A value of another type counts as no data, so the rule or end then reads as absent.
QByteArray dataValue(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QByteArray>() ? value.toByteArray() : QByteArray();
}

} // namespace reportdaterange

ORVCAccountingReportDateRangeConfiguration::ORVCAccountingReportDateRangeConfiguration()
    : m_recurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1))
{
}

std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>
ORVCAccountingReportDateRangeConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    // Starts from the private constructor that sets no rule, so the yearly default plays no part
    // in reading. make_shared cannot reach a private constructor, hence the plain new.
    auto configuration =
        std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>(new ORVCAccountingReportDateRangeConfiguration(Empty()));
    configuration->m_recurrenceRule = unarchivedRule(reportdaterange::dataValue(reader.decodeObjectForKey(reportdaterange::RuleKey)));
    configuration->m_recurrenceEnd = unarchivedEnd(reportdaterange::dataValue(reader.decodeObjectForKey(reportdaterange::EndKey)));
    const QVariant reference = reader.decodeObjectForKey(reportdaterange::ReferenceDateKey);
    // A value of another type leaves the reference date unset, and the series is then anchored at
    // the current time.
    if (reference.metaType() == QMetaType::fromType<orv::Date>())
        configuration->m_referenceDate = reference.value<orv::Date>();
    configuration->m_roundReferenceDateToNextDay = reader.decodeBoolForKey(reportdaterange::RoundKey);
    configuration->m_useFixedStartEndDates = reader.decodeBoolForKey(reportdaterange::FixedKey);
    return configuration;
}

void ORVCAccountingReportDateRangeConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    // Absent values write no key at all, which reads back as absent. The two flags below are
    // written in every case.
    if (m_recurrenceRule) {
        const QByteArray rule = archivedRule(*m_recurrenceRule);
        if (!rule.isEmpty())
            writer.encodeObjectForKey(rule, reportdaterange::RuleKey);
    }
    if (m_recurrenceEnd) {
        const QByteArray end = archivedEnd(*m_recurrenceEnd);
        if (!end.isEmpty())
            writer.encodeObjectForKey(end, reportdaterange::EndKey);
    }
    if (m_referenceDate)
        writer.encodeObjectForKey(QVariant::fromValue(*m_referenceDate), reportdaterange::ReferenceDateKey);
    writer.encodeBoolForKey(m_roundReferenceDateToNextDay, reportdaterange::RoundKey);
    writer.encodeBoolForKey(m_useFixedStartEndDates, reportdaterange::FixedKey);
}

// Rule, end and date are held by value in optionals, so plain assignment gives an object that can
// be changed independently.
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> ORVCAccountingReportDateRangeConfiguration::copy() const
{
    auto configuration =
        std::shared_ptr<ORVCAccountingReportDateRangeConfiguration>(new ORVCAccountingReportDateRangeConfiguration(Empty()));
    *configuration = *this;
    return configuration;
}

QByteArray ORVCAccountingReportDateRangeConfiguration::archivedRule(const ORVFDateRecurrenceRule& rule)
{
    return reportdaterange::archived(std::make_shared<ORVFDateRecurrenceRule>(rule));
}

std::optional<ORVFDateRecurrenceRule> ORVCAccountingReportDateRangeConfiguration::unarchivedRule(const QByteArray& data)
{
    const auto rule = reportdaterange::unarchived<ORVFDateRecurrenceRule>(data, QStringLiteral("ORVFDateRecurrenceRule"));
    return rule ? std::optional<ORVFDateRecurrenceRule>(*rule) : std::nullopt;
}

QByteArray ORVCAccountingReportDateRangeConfiguration::archivedEnd(const ORVFDateRecurrenceEnd& end)
{
    return reportdaterange::archived(std::make_shared<ORVFDateRecurrenceEnd>(end));
}

std::optional<ORVFDateRecurrenceEnd> ORVCAccountingReportDateRangeConfiguration::unarchivedEnd(const QByteArray& data)
{
    const auto end = reportdaterange::unarchived<ORVFDateRecurrenceEnd>(data, QStringLiteral("ORVFDateRecurrenceEnd"));
    return end ? std::optional<ORVFDateRecurrenceEnd>(*end) : std::nullopt;
}

QList<orv::Date> ORVCAccountingReportDateRangeConfiguration::reportDatesForStartIndex(qint64 startIndex, quint64 count,
                                                                                      const orv::Calendar& calendar) const
{
    QList<orv::Date> dates;
    // Indexes further than the walk allows give nothing (checked before adding, so nothing overflows).
    if (!m_recurrenceRule || count > quint64(MaximumBoundaryWalk) || startIndex < -MaximumBoundaryWalk || startIndex > MaximumBoundaryWalk)
        return dates;
    // Index of the last boundary, inclusive: count periods have count + 1 edges. With the limits
    // above, it stays between -100000 and 200000.
    const qint64 last = startIndex + qint64(count);
    orv::Date reference = m_referenceDate.value_or(orvfNow(calendar));
    // The day is added before the time is cut off: 15 March 14:30 becomes 16 March 14:30, and the
    // anchor is 16 March 00:00. If the calendar cannot add the day, the reference stays as it is.
    if (m_roundReferenceDateToNextDay)
        reference = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, reference).value_or(reference);
    const orv::Date anchor = calendar.startOfDay(reference);

    // Backward walk for indexes 0 and below; it is skipped when the range starts at 1 or later. No
    // end is passed, so the callback's stop flag is what limits the walk.
    if (startIndex <= 0) {
        QList<orv::Date> earlier;
        m_recurrenceRule->enumerateDatesForCalendar(calendar, anchor, nullptr, true, [&](orv::Date date, quint64 k, bool& stop) {
            // The first date found backward is boundary 0, the next -1 and so on. For startIndex
            // -2 and count 1, last is -1: index 0 is skipped, -1 and -2 are kept, and the walk
            // stops at -2.
            const qint64 index = -qint64(k);
            if (index <= last)
                earlier.append(date);
            stop = index <= startIndex;
        });
        // The walk delivers the newest date first; reversing puts the oldest first, so the forward
        // dates can simply be appended.
        std::reverse(earlier.begin(), earlier.end());
        dates = earlier;
    }
    if (last > 0) {
        m_recurrenceRule->enumerateDatesForCalendar(calendar, anchor, nullptr, false, [&](orv::Date date, quint64 k, bool& stop) {
            // Forward dates begin at index 1, since 0 belongs to the backward walk; the + 1 keeps
            // the anchor's boundary from being counted twice. For startIndex -1 and count 3, the
            // first walk gives -1 and 0 and this one 1 and 2, four boundaries for three periods.
            const qint64 index = qint64(k) + 1;
            if (index >= startIndex)
                dates.append(date);
            stop = index >= last;
        });
    }
    return dates;
}

QList<orv::Date> ORVCAccountingReportDateRangeConfiguration::reportDatesForStartDate(orv::Date startDate, orv::Date endDate,
                                                                                     const orv::Calendar& calendar,
                                                                                     bool includeBounderyDates) const
{
    QList<orv::Date> dates;
    if (m_recurrenceRule) {
        // The end is built from the argument; the stored recurrence end is not consulted. It is a
        // local object passed by pointer and outlives the walk.
        const ORVFDateRecurrenceEnd end = ORVFDateRecurrenceEnd::withEndDate(endDate);
        m_recurrenceRule->enumerateDatesForCalendar(calendar, startDate, &end, false, [&](orv::Date date, quint64 k, bool& stop) {
            dates.append(date);
            // Cuts the list off after 100000 dates and keeps those already found.
            stop = qint64(k) + 1 >= MaximumBoundaryWalk;
        });
    }
    // Runs without a rule too, in which case the result is just the start and end dates.
    if (includeBounderyDates) {
        dates.prepend(startDate);
        dates.append(endDate);
    }
    return dates;
}

QList<orv::Date> ORVCAccountingReportDateRangeConfiguration::reportDatesForStartDate(orv::Date startDate, quint64 count,
                                                                                     const orv::Calendar& calendar,
                                                                                     bool includeStartDate) const
{
    QList<orv::Date> dates;
    if (m_recurrenceRule && count > 0) {
        // A larger count is lowered to the maximum here, whereas the lookup by index answers such
        // a count with an empty list. The occurrence count ends the walk, so the callback leaves
        // the stop flag alone.
        const ORVFDateRecurrenceEnd end = ORVFDateRecurrenceEnd::withOccurrenceCount(std::min(count, quint64(MaximumBoundaryWalk)));
        m_recurrenceRule->enumerateDatesForCalendar(calendar, startDate, &end, false,
                                                    [&](orv::Date date, quint64, bool&) { dates.append(date); });
    }
    // The start comes on top of the count: a count of 3 can give four dates, and a count of 0
    // gives the start alone.
    if (includeStartDate)
        dates.prepend(startDate);
    return dates;
}

bool ORVCAccountingReportDateRangeConfiguration::operator==(const ORVCAccountingReportDateRangeConfiguration& other) const
{
    return m_useFixedStartEndDates == other.m_useFixedStartEndDates && m_roundReferenceDateToNextDay == other.m_roundReferenceDateToNextDay
        && m_referenceDate == other.m_referenceDate && m_recurrenceEnd == other.m_recurrenceEnd
        && m_recurrenceRule == other.m_recurrenceRule;
}

// Draws on the same five members as operator==, so a member added to one belongs in the other.
// Absent values add 0, and the flags add 1 and 2 so that their four combinations give different
// sums.
size_t ORVCAccountingReportDateRangeConfiguration::hash() const
{
    return (m_recurrenceRule ? m_recurrenceRule->hash() : 0) + (m_useFixedStartEndDates ? 1 : 0)
        + (m_referenceDate ? qHash(*m_referenceDate) : 0) + (m_recurrenceEnd ? m_recurrenceEnd->hash() : 0)
        + (m_roundReferenceDateToNextDay ? 2 : 0);
}

// ---- Period index ----

namespace reportperiodindex {

const QString PeriodKey = QStringLiteral("periodIndex");
const QString ComparisonKey = QStringLiteral("comparisonPeriodIndex");
const QString HasComparisonKey = QStringLiteral("hasComparisonPeriod");

} // namespace reportperiodindex

// Bypasses the setters on purpose of exactness: going through them would turn a stored pair of 0
// and 0 into 0 and -1.
std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration>
ORVCAccountingReportDatePeriodIndexConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    configuration->m_hasComparisonPeriod = reader.decodeBoolForKey(reportperiodindex::HasComparisonKey);
    configuration->m_periodIndex = reader.decodeIntegerForKey(reportperiodindex::PeriodKey);
    configuration->m_comparisonPeriodIndex = reader.decodeIntegerForKey(reportperiodindex::ComparisonKey);
    return configuration;
}

// The comparison index is written even when the comparison is switched off, so it is still there
// when it is switched on again.
void ORVCAccountingReportDatePeriodIndexConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeIntegerForKey(m_periodIndex, reportperiodindex::PeriodKey);
    writer.encodeIntegerForKey(m_comparisonPeriodIndex, reportperiodindex::ComparisonKey);
    writer.encodeBoolForKey(m_hasComparisonPeriod, reportperiodindex::HasComparisonKey);
}

// The new index must be stored first, because the other setter reads it. With period 3 and
// comparison 0, moving to period 0 changes the comparison to -1; moving back to 3 leaves it at -1.
void ORVCAccountingReportDatePeriodIndexConfiguration::setPeriodIndex(qint64 index)
{
    m_periodIndex = index;
    if (index == 0 && m_comparisonPeriodIndex == 0)
        setComparisonPeriodIndex(-1);
}

// Only the pair 0 and 0 is replaced; at period 3 an offset of 0 is kept.
void ORVCAccountingReportDatePeriodIndexConfiguration::setComparisonPeriodIndex(qint64 index)
{
    m_comparisonPeriodIndex = m_periodIndex == 0 && index == 0 ? -1 : index;
}

// The comparison index counts even when neither side has a comparison period, so two such objects
// can still differ.
bool ORVCAccountingReportDatePeriodIndexConfiguration::isEqualToDatePeriodIndexConfiguration(
    const ORVCAccountingReportDatePeriodIndexConfiguration& other) const
{
    return m_comparisonPeriodIndex == other.m_comparisonPeriodIndex && m_periodIndex == other.m_periodIndex
        && m_hasComparisonPeriod == other.m_hasComparisonPeriod;
}
