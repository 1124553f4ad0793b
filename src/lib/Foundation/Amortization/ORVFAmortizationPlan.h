#pragma once
// A savings or repayment plan over time: segments ordered by start date, each in force from its
// start until the next one starts (the last one until the plan's end date), and an end date (the
// far future for an open end). Goals build a plan from their terms, place segments over spans of
// dates, and ask for planned balances, contributions, the peak balance and contribution dates.
// The segments do the arithmetic; the plan finds the segment in force and carries the balance from
// one segment into the next.
//
// Plans are confined to one thread, like the model objects that own them.

#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "Foundation/ORVFoundationExport.h"

#include <QList>

namespace orv {
class KeyedUnarchiver;
}

class ORV_FOUNDATION_EXPORT ORVFAmortizationPlan : public orv::KeyValueCoding, public orv::KeyedCoding {
public:
    using Segment = std::shared_ptr<ORVFAmortizationPlanSegment>;
    using SegmentList = QList<Segment>;

    // An open-ended last segment counts as still growing when its balance this many years after
    // the start of the peak search is higher than at the start.
    static constexpr int PeakGrowthTestYears = 10;

    // An empty plan with an open end.
    ORVFAmortizationPlan() = default;
    // A plan of one segment: a copy of `segment` starting at `startDate` (now when absent), with
    // the end date (the far future when absent).
    static std::shared_ptr<ORVFAmortizationPlan>
    initWithStartDate(const ORVFOptionalDate& startDate, const ORVFAmortizationPlanSegment& segment, const ORVFOptionalDate& endDate);
    // A new plan with copies of the segments and the same end date.
    std::shared_ptr<ORVFAmortizationPlan> copy() const;

    // ---- Properties (setters announce their change to key-value observers) ----
    const SegmentList& segments() const { return m_segments; }
    void setSegments(const SegmentList& segments);
    orv::Date endDate() const { return m_endDate; }
    void setEndDate(orv::Date endDate);

    Segment firstSegment() const;
    Segment lastSegment() const;
    ORVFOptionalDate planStartDate() const;
    // The end date when it is earlier than the far future.
    ORVFOptionalDate planEndDate() const;
    // The plan's end, or for an open plan the last segment's start.
    ORVFOptionalDate lastIntrestingDate() const;

    // Places a copy of the segment over the span from `startDate` (the plan's start when absent)
    // to `endDate` (the far future when absent). Segments starting inside the span are replaced;
    // one running past the span's end resumes there. A gap between the new segment and the rest
    // of the plan is filled by a segment without contributions. `lastSegmentOfPlan` makes the
    // span's end the plan's end and drops the segments after the new one.
    void setPlanSegment(const ORVFAmortizationPlanSegment& segment, const ORVFOptionalDate& startDate, const ORVFOptionalDate& endDate,
                        bool lastSegmentOfPlan);

    // The segment in force on the date (the plan's start when absent) with its start, end and last
    // contribution date (the last period boundary on or before its end); null before the plan's
    // start and at or after the end of the last segment.
    Segment planSegementNoCopyForDate(const ORVFOptionalDate& date, const orv::Calendar& calendar, ORVFOptionalDate* startDate = nullptr,
                                      ORVFOptionalDate* endDate = nullptr, ORVFOptionalDate* lastContributionDate = nullptr) const;
    // The same, answering a copy of the segment (a copy has no plan).
    Segment planSegementForDate(const ORVFOptionalDate& date, const orv::Calendar& calendar, ORVFOptionalDate* startDate = nullptr,
                                ORVFOptionalDate* endDate = nullptr, ORVFOptionalDate* lastContributionDate = nullptr) const;

    // The planned contributions of all segments from one date to the other. Counting contribution
    // dates, a date on which the next segment starts counts for that segment only.
    ORVFAmount plannedContributionsFromStartDate(const ORVFOptionalDate& startDate, const ORVFOptionalDate& endDate,
                                                 const orv::Calendar& calendar, bool continuous,
                                                 const orv::DecimalBehavior* roundingBehavior) const;
    // The planned balance on the date; absent before the plan starts (on its start too unless
    // `inclusive`).
    ORVFAmount plannedBalanceOnDate(const ORVFOptionalDate& date, bool inclusive, const orv::Calendar& calendar,
                                    const orv::DecimalBehavior* roundingBehavior) const;
    // The highest planned balance between the dates and the date it occurs (ties keep the earlier
    // date); absent when there is none, also when an open-ended segment keeps growing.
    ORVFAmount plannedPeakBalanceBetweenStartDate(const ORVFOptionalDate& startDate, const ORVFOptionalDate& endDate,
                                                  const orv::Calendar& calendar, const orv::DecimalBehavior* roundingBehavior,
                                                  ORVFOptionalDate* peakDate = nullptr) const;
    // The plan's start for an absent date or one before the start; otherwise the next contribution
    // date of the segment in force; absent when none is.
    ORVFOptionalDate contributionDateAfterDate(const ORVFOptionalDate& date, const orv::Calendar& calendar) const;

    // ---- Key-value coding ----
    QString className() const override { return QStringLiteral("ORVFAmortizationPlan"); }
    QVariant valueForKey(const QString& key) const override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    // ---- Archiving ----
    QString archivedClassName() const override { return className(); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
    // Registers the plan, its segment and the recurrence period for reading.
    static void registerArchivedClasses(orv::KeyedUnarchiver& unarchiver);

private:
    std::shared_ptr<ORVFAmortizationPlan> self() const;
    Segment fillerSegment(orv::Date startDate, const ORVFAmortizationPlanSegment& model) const;

    SegmentList m_segments;
    orv::Date m_endDate = orv::Date::distantFuture();
};
