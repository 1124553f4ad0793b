/*
 * Stores segment starts only: a segment ends where the next one starts, and the last one ends at
 * m_endDate. setPlanSegment edits the list so that it stays in start order, and
 * planSegementNoCopyForDate relies on that order to find the segment covering a date. The
 * contribution, balance and peak calculations share one kind of walk: look up the segment at a
 * date, work on it, then go on from the end the lookup reported. Segments are shared objects that
 * link back to their plan, so the code that copies, places or decodes one also sets that link.
 */
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

using orv::Date;
using Segment = ORVFAmortizationPlan::Segment;

namespace {

// A segment without a start date sorts before every dated one.
Date startOf(const Segment& segment)
{
    return segment->startDate().value_or(Date::distantPast());
}

// Segments are held by shared pointers, so a caller that obtained one through segments() can still
// hold it after its removal. Clearing the start and the plan link leaves it with no claim to a
// place in this plan.
void detach(const Segment& segment)
{
    segment->setStartDate(std::nullopt);
    segment->setAmortizationPlan(nullptr);
}

// Each walk over the segments visits every segment at most once, and one step more ends it.
qsizetype walkLimit(const ORVFAmortizationPlan::SegmentList& segments)
{
    // A lookup succeeds only when its date lies before the reported end, so moving to that end
    // advances the walk by a segment. Three segments need at most three steps, and the fourth
    // lookup finds nothing.
    return segments.size() + 1;
}

} // namespace

std::shared_ptr<ORVFAmortizationPlan> ORVFAmortizationPlan::initWithStartDate(const ORVFOptionalDate& startDate,
                                                                              const ORVFAmortizationPlanSegment& segment,
                                                                              const ORVFOptionalDate& endDate)
{
    auto plan = std::make_shared<ORVFAmortizationPlan>();
    // The caller's segment stays untouched, because the start date and plan link are set on the
    // copy.
    const Segment first = segment.copy();
    first->setStartDate(startDate.value_or(Date::now()));
    first->setAmortizationPlan(plan);
    plan->m_segments = {first};
    plan->m_endDate = endDate.value_or(Date::distantFuture());
    return plan;
}

std::shared_ptr<ORVFAmortizationPlan> ORVFAmortizationPlan::copy() const
{
    // The members are written directly rather than through the setters: nobody can observe a plan
    // that has only just been created.
    auto plan = std::make_shared<ORVFAmortizationPlan>();
    for (const Segment& segment : m_segments) {
        const Segment copied = segment->copy();
        // A copied segment comes without a plan, so it has to be linked to the new one here.
        copied->setAmortizationPlan(plan);
        plan->m_segments.append(copied);
    }
    plan->m_endDate = m_endDate;
    return plan;
}

std::shared_ptr<ORVFAmortizationPlan> ORVFAmortizationPlan::self() const
{
    // The shared ownership lives in the key-value coding base, hence the cast down, and the const
    // cast lets const methods hand out a link to the plan. For a plan that no shared_ptr owns the
    // result is null, and segments placed in it then get no plan link.
    return std::static_pointer_cast<ORVFAmortizationPlan>(std::const_pointer_cast<orv::KeyValueCoding>(weak_from_this().lock()));
}

// ---- Properties ----

void ORVFAmortizationPlan::setSegments(const SegmentList& segments)
{
    willChangeValueForKey(QStringLiteral("segments"));
    // The list is taken as it is: nothing sorts it, links the new segments to this plan or
    // detaches the old ones. Callers have to pass it in start order, since the lookup stops at the
    // first start after its date.
    m_segments = segments;
    didChangeValueForKey(QStringLiteral("segments"));
}

void ORVFAmortizationPlan::setEndDate(Date endDate)
{
    willChangeValueForKey(QStringLiteral("endDate"));
    m_endDate = endDate;
    didChangeValueForKey(QStringLiteral("endDate"));
}

Segment ORVFAmortizationPlan::firstSegment() const
{
    return m_segments.isEmpty() ? nullptr : m_segments.first();
}

Segment ORVFAmortizationPlan::lastSegment() const
{
    return m_segments.isEmpty() ? nullptr : m_segments.last();
}

ORVFOptionalDate ORVFAmortizationPlan::planStartDate() const
{
    // Also absent when the first segment has no start date, and the lookups and planned amounts
    // then treat the plan as not started.
    return m_segments.isEmpty() ? std::nullopt : m_segments.first()->startDate();
}

ORVFOptionalDate ORVFAmortizationPlan::planEndDate() const
{
    // The far future is the stored mark for an open end, so it is turned into an absent date here.
    if (m_endDate < Date::distantFuture())
        return m_endDate;
    return std::nullopt;
}

ORVFOptionalDate ORVFAmortizationPlan::lastIntrestingDate() const
{
    if (const ORVFOptionalDate end = planEndDate())
        return end;
    return m_segments.isEmpty() ? std::nullopt : m_segments.last()->startDate();
}

// ---- Placing a segment ----

Segment ORVFAmortizationPlan::fillerSegment(Date startDate, const ORVFAmortizationPlanSegment& model) const
{
    auto filler = std::make_shared<ORVFAmortizationPlanSegment>();
    filler->setAmortizationPlan(self());
    filler->setStartDate(startDate);
    filler->setContribution(orv::Decimal());
    // The frequency comes from the neighbouring segment, because lookups use it to work out
    // contribution dates even where the contribution is zero.
    filler->setContributionFrequncy(model.contributionFrequncy());
    return filler;
}

void ORVFAmortizationPlan::setPlanSegment(const ORVFAmortizationPlanSegment& segment, const ORVFOptionalDate& startDate,
                                          const ORVFOptionalDate& endDate, bool lastSegmentOfPlan)
{
    // The list is a working copy that setSegments publishes at the end, but its elements are the
    // plan's own segments. Start dates changed and segments detached below therefore take effect
    // at once.
    SegmentList segments = m_segments;
    // Read before any edit, since moving or removing the first segment would change the answer.
    const ORVFOptionalDate oldPlanStart = planStartDate();
    const Segment added = segment.copy();
    added->setAmortizationPlan(self());
    // Without a start the new segment starts where the plan does, so the plan keeps its start.
    added->setStartDate(startDate ? startDate : oldPlanStart);
    const Date spanStart = startDate.value_or(oldPlanStart.value_or(Date::distantPast()));
    const Date spanEnd = endDate.value_or(Date::distantFuture());

    // Segments before the span set the insertion index; segments starting inside it are covered.
    qsizetype insertionIndex = -1;
    // An insertionIndex of -1 means that no segment starts before the span. A segment starting
    // exactly on the span's start or end counts as covered.
    qsizetype lastCovered = -1;
    for (qsizetype index = 0; index < segments.size(); ++index) {
        const Date start = startOf(segments.at(index));
        if (start < spanStart)
            insertionIndex = index + 1;
        else if (start > spanEnd)
            break;
        else
            lastCovered = index;
    }

    if (lastCovered >= 0) {
        const qsizetype from = std::max<qsizetype>(insertionIndex, 0);
        // With starts in January, March and June and a span from February to April, insertionIndex
        // and lastCovered are both 1 and the covered end is June. That is past April, so `to` is
        // 1: the March segment is kept and moved to April, and nothing is removed. Inserting at 1
        // then gives January, February, April, June.
        const Date coveredEnd = lastCovered + 1 < segments.size() ? startOf(segments.at(lastCovered + 1)) : m_endDate;
        const qsizetype to = coveredEnd > spanEnd ? lastCovered : lastCovered + 1;
        // A covered segment that runs past the span resumes where the new one ends.
        if (to < segments.size() && spanEnd > startOf(segments.at(to)))
            segments.at(to)->setStartDate(spanEnd);
        // Detaching has to come before the removal, which drops the list's own references to these
        // segments.
        for (qsizetype index = from; index < to; ++index)
            detach(segments.at(index));
        segments.remove(from, to - from);
    }

    // An ordinary placement can extend the plan but not shorten it; only a last segment can bring
    // the end forward.
    Date newEndDate = lastSegmentOfPlan ? spanEnd : spanEnd.laterDate(m_endDate);
    if (insertionIndex < 0) {
        // The span ends before the plan began, so the filler covers the time from there to the old
        // start. It goes in at index 0 first, and the new segment then goes in ahead of it.
        if (oldPlanStart && spanEnd < *oldPlanStart)
            segments.insert(0, fillerSegment(spanEnd, *added));
        segments.insert(0, added);
    } else if (insertionIndex == segments.size()) {
        if (lastSegmentOfPlan) {
            segments.append(added);
        } else {
            // The span starts after the old end. Without the filler the previous last segment
            // would stretch up to the new start, because a segment's end is the next one's start.
            if (spanStart > m_endDate)
                segments.append(fillerSegment(m_endDate, *added));
            segments.append(added);
        }
    } else {
        if (lastSegmentOfPlan) {
            // The new segment is to be the last, so those still behind the insertion point lose
            // their place in the plan.
            for (qsizetype index = insertionIndex; index < segments.size(); ++index)
                detach(segments.at(index));
            segments.remove(insertionIndex, segments.size() - insertionIndex);
        }
        ORVFSoftAssert(insertionIndex <= segments.size(), "Should never be insertionIndex > segments.count");
        segments.insert(std::min(insertionIndex, segments.size()), added);
    }
    // The two setters announce separately: an observer of the segments still reads the old end
    // date, and the new one follows with its own announcement.
    setSegments(segments);
    setEndDate(newEndDate);
}

// ---- Looking up segments ----

Segment ORVFAmortizationPlan::planSegementNoCopyForDate(const ORVFOptionalDate& date, const orv::Calendar& calendar,
                                                        ORVFOptionalDate* startDate, ORVFOptionalDate* endDate,
                                                        ORVFOptionalDate* lastContributionDate) const
{
    // The output dates are written only on success, so a null answer leaves the caller's variables
    // as they were.
    const ORVFOptionalDate planStart = planStartDate();
    const ORVFOptionalDate when = date ? date : planStart;
    if (!when || !planStart || *when < *planStart)
        return nullptr;
    qsizetype found = -1;
    // The scan keeps the last segment that does not start after the date, so of two segments with
    // the same start the later one in the list is in force.
    for (qsizetype index = 0; index < m_segments.size() && !(startOf(m_segments.at(index)) > *when); ++index)
        found = index;
    if (found < 0)
        return nullptr;
    const Segment& segment = m_segments.at(found);
    const Date end = found + 1 < m_segments.size() ? startOf(m_segments.at(found + 1)) : m_endDate;
    // The end is exclusive: on the day one segment hands over, the next is in force, and on the
    // plan's end none is.
    if (!(*when < end))
        return nullptr;

    if (startDate)
        *startDate = segment->startDate();
    if (endDate)
        *endDate = end;
    if (lastContributionDate) {
        const ORVFOptionalRecurrencePeriod& frequency = segment->contributionFrequncy();
        // A segment without a frequency is measured in single months.
        const auto unit = frequency ? orv::CalendarUnit(frequency->frequency()) : orv::CalendarUnitMonth;
        const qint64 interval = frequency ? frequency->interval() : 1;
        *lastContributionDate = std::nullopt;
        // An interval below 1 would divide by zero or count backwards, so the last contribution
        // date stays absent for it.
        if (interval >= 1 && segment->startDate()) {
            // The division drops an unfinished period: a segment of 5 months with a contribution
            // every 2 months gives 5 / 2 = 2, the boundary two periods after its start.
            const qint64 units = orvfIntervalInCalendarUnit(calendar, unit, *segment->startDate(), end);
            *lastContributionDate =
                ORVFAmortizationPlanSegment::contributionDateAfterCount(units / interval, segment->startDate(), frequency, calendar);
        }
    }
    return segment;
}

Segment ORVFAmortizationPlan::planSegementForDate(const ORVFOptionalDate& date, const orv::Calendar& calendar, ORVFOptionalDate* startDate,
                                                  ORVFOptionalDate* endDate, ORVFOptionalDate* lastContributionDate) const
{
    const Segment segment = planSegementNoCopyForDate(date, calendar, startDate, endDate, lastContributionDate);
    // The copy lets a caller change the result without changing the plan.
    return segment ? segment->copy() : nullptr;
}

// ---- Planned amounts ----

ORVFAmount ORVFAmortizationPlan::plannedContributionsFromStartDate(const ORVFOptionalDate& startDate, const ORVFOptionalDate& endDate,
                                                                   const orv::Calendar& calendar, bool continuous,
                                                                   const orv::DecimalBehavior* roundingBehavior) const
{
    // Starting from zero makes the answer zero, not absent, for a plan without a start or a
    // missing end date.
    ORVFAmount total = orv::Decimal();
    const ORVFOptionalDate planStart = planStartDate();
    if (!planStart || !endDate)
        return total;
    // Time before the plan has no segment, and a lookup there would end the walk at once, so an
    // earlier start is moved up to the plan's.
    Date current = startDate ? startDate->laterDate(*planStart) : *planStart;
    for (qsizetype step = 0; step < walkLimit(m_segments) && current < *endDate; ++step) {
        ORVFOptionalDate segmentEnd;
        ORVFOptionalDate lastContribution;
        const Segment segment = planSegementNoCopyForDate(current, calendar, nullptr, &segmentEnd, &lastContribution);
        if (!segment)
            break;
        ORVFOptionalDate until = lastContribution ? lastContribution->earlierDate(*endDate) : *endDate;
        // The next segment starts on this segment's end: a contribution due that day is the next one's.
        if (!continuous && until == segmentEnd && *segmentEnd < m_endDate) {
            const ORVFOptionalRecurrencePeriod& frequency = segment->contributionFrequncy();
            until = ORVFAmortizationPlanSegment::contributionDateAfterCount(-1, until, frequency, calendar);
        }
        // `until` can lie before `current`, for example when the requested start comes after the
        // segment's last contribution date. Such a segment adds nothing, but the walk still goes
        // on to the next one.
        if (until && !(current > *until)) {
            const ORVFAmount segmentContributions =
                segment->plannedContributionsFromStartDate(current, until, calendar, continuous, roundingBehavior);
            total = orvfDecimalNumberByAddingTo(total, segmentContributions, roundingBehavior);
        }
        current = *segmentEnd;
    }
    return total;
}

ORVFAmount ORVFAmortizationPlan::plannedBalanceOnDate(const ORVFOptionalDate& date, bool inclusive, const orv::Calendar& calendar,
                                                      const orv::DecimalBehavior* roundingBehavior) const
{
    // The lambda dereferences the date, so the check below has to test for an absent date before
    // calling it.
    const auto covers = [&](Date boundary) { return inclusive ? !(*date < boundary) : *date > boundary; };
    const ORVFOptionalDate planStart = planStartDate();
    if (!date || !planStart || !covers(*planStart))
        return std::nullopt;

    ORVFAmount balance;
    Date current = *planStart;
    for (qsizetype step = 0; step < walkLimit(m_segments); ++step) {
        ORVFOptionalDate segmentEnd;
        const Segment segment = planSegementNoCopyForDate(current, calendar, nullptr, &segmentEnd);
        if (!segment)
            break;
        const Date until = date->earlierDate(*segmentEnd);
        // A segment's own principal replaces the balance carried over from the previous segment.
        // Without either, the segment starts from zero.
        const ORVFAmount principal = segment->currentPrincipal() ? segment->currentPrincipal() : (balance ? balance : orv::Decimal());
        balance = segment->plannedPrincipalOnDate(until, principal, current, calendar, roundingBehavior);
        current = *segmentEnd;
        // If a segment ends on 1 April and the next has its own principal of 1000, an inclusive
        // request for 1 April goes on into the next segment and starts from 1000, while an
        // exclusive one stops with the balance carried up to that day. For a date past the plan's
        // end the next lookup finds nothing, and the balance at the end is the answer.
        if (!covers(current))
            break;
    }
    return balance;
}

ORVFAmount ORVFAmortizationPlan::plannedPeakBalanceBetweenStartDate(const ORVFOptionalDate& startDate, const ORVFOptionalDate& endDate,
                                                                    const orv::Calendar& calendar,
                                                                    const orv::DecimalBehavior* roundingBehavior,
                                                                    ORVFOptionalDate* peakDate) const
{
    const ORVFOptionalDate planStart = planStartDate();
    if (!planStart)
        return std::nullopt;
    const Date spanEnd = endDate.value_or(m_endDate);
    const Date spanStart = startDate.value_or(*planStart);

    ORVFAmount peak;
    ORVFOptionalDate peakAt;
    const auto consider = [&](const ORVFAmount& balance, Date when) {
        // An absent or NaN balance is skipped, as it cannot be ranked. The strict comparison is
        // what keeps the earlier date on a tie.
        if (balance && !balance->isNaN() && (!peak || *peak < *balance)) {
            peak = balance;
            peakAt = when;
        }
    };
    Date current = spanStart.laterDate(*planStart);
    for (qsizetype step = 0; step < walkLimit(m_segments); ++step) {
        ORVFOptionalDate segmentEnd;
        if (!planSegementNoCopyForDate(current, calendar, nullptr, &segmentEnd))
            break;
        const Date from = spanStart.laterDate(current);
        const Date until = spanEnd.earlierDate(*segmentEnd);
        // Only the two ends of the part of a segment inside the span are compared. The start is
        // taken inclusively, so a principal set by this segment counts, and the end exclusively,
        // so the next segment's does not yet.
        const ORVFAmount balanceAtStart = plannedBalanceOnDate(from, true, calendar, roundingBehavior);
        consider(balanceAtStart, from);
        // The far future remains here only if both the requested span and the segment are open; a
        // finite span end is evaluated like a segment end.
        if (until < Date::distantFuture()) {
            consider(plannedBalanceOnDate(until, false, calendar, roundingBehavior), until);
        } else {
            // An open-ended segment has no peak while its balance keeps growing.
            const ORVFOptionalDate later = orvfDateByAddingInterval(calendar, PeakGrowthTestYears, orv::CalendarUnitYear, from);
            const ORVFAmount laterBalance = plannedBalanceOnDate(later, false, calendar, roundingBehavior);
            if (laterBalance && balanceAtStart && *laterBalance > *balanceAtStart) {
                // This also discards a peak found in earlier segments, since a balance that keeps
                // growing would pass it.
                peak.reset();
                peakAt.reset();
            }
            break;
        }
        // A segment ending exactly on the span's end does not stop the walk, so a principal with
        // which the next segment opens that day is still considered.
        if (*segmentEnd > spanEnd)
            break;
        current = *segmentEnd;
    }
    // Without a peak the caller's date is left unchanged.
    if (peakDate && peak)
        *peakDate = peakAt;
    return peak;
}

ORVFOptionalDate ORVFAmortizationPlan::contributionDateAfterDate(const ORVFOptionalDate& date, const orv::Calendar& calendar) const
{
    const ORVFOptionalDate planStart = planStartDate();
    if (!date || (planStart && *date < *planStart))
        return planStart;
    const Segment segment = planSegementNoCopyForDate(date, calendar);
    return segment ? segment->contributionDateAfterDate(date, calendar) : std::nullopt;
}

// ---- Key-value coding ----

QVariant ORVFAmortizationPlan::valueForKey(const QString& key) const
{
    // An absent date becomes an invalid QVariant, which keeps it apart from a real date.
    const auto dateVariant = [](const ORVFOptionalDate& date) { return date ? QVariant::fromValue(*date) : QVariant(); };
    if (key == u"segments")
        return orv::variantListFromObjects(m_segments);
    if (key == u"endDate")
        return QVariant::fromValue(m_endDate);
    if (key == u"firstSegment")
        return orv::variantFromObject(firstSegment());
    if (key == u"lastSegment")
        return orv::variantFromObject(lastSegment());
    if (key == u"planStartDate")
        return dateVariant(planStartDate());
    if (key == u"planEndDate")
        return dateVariant(planEndDate());
    if (key == u"lastIntrestingDate")
        return dateVariant(lastIntrestingDate());
    return KeyValueCoding::valueForKey(key);
}

QStringList ORVFAmortizationPlan::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // The dependencies form a chain: replacing the segments affects firstSegment, and through it
    // planStartDate. The paths through a segment's startDate also cover a start changed on the
    // segment itself, without a new list.
    if (key == u"firstSegment" || key == u"lastSegment")
        return {QStringLiteral("segments")};
    if (key == u"planStartDate")
        return {QStringLiteral("firstSegment.startDate")};
    if (key == u"planEndDate")
        return {QStringLiteral("endDate")};
    if (key == u"lastIntrestingDate")
        return {QStringLiteral("planEndDate"), QStringLiteral("lastSegment.startDate")};
    return KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

// ---- Archiving ----

void ORVFAmortizationPlan::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    QVariantList segments;
    for (const Segment& segment : m_segments)
        segments.append(orv::variantFromObject(segment));
    coder.encodeObject(segments, QStringLiteral("segments"));
    // The end date is written for an open plan too, as the far future.
    coder.encodeObject(QVariant::fromValue(m_endDate), QStringLiteral("endDate"));
}

QVariant ORVFAmortizationPlan::decode(orv::KeyedUnarchiver& coder)
{
    const QVariant segments = coder.decodeObjectOfClasses(
        QStringLiteral("segments"),
        {QStringLiteral("NSArray"), QStringLiteral("NSMutableArray"), QStringLiteral("ORVFAmortizationPlanSegment")});
    const QVariant end = coder.decodeObjectOfClasses(QStringLiteral("endDate"), {QStringLiteral("NSDate")});
    // Checked before either value is used, so a failed read gives an invalid QVariant and not a
    // partly filled plan.
    if (coder.hasFailed())
        return {};
    auto plan = std::make_shared<ORVFAmortizationPlan>();
    for (const QVariant& element : segments.toList()) {
        // The cast gives null for an element of another type; one such element fails the whole
        // plan, as leaving it out would stretch the segment before it.
        const auto segment = std::dynamic_pointer_cast<ORVFAmortizationPlanSegment>(orv::objectFromVariant(element));
        if (!segment) {
            coder.failWithError(QStringLiteral("The segments of a plan hold something other than plan segments"));
            return {};
        }
        segment->setAmortizationPlan(plan);
        plan->m_segments.append(segment);
    }
    // Without a stored end date the plan keeps its default, the open end.
    if (end.isValid())
        plan->m_endDate = Date::fromQDateTime(end.toDateTime());
    return orv::variantFromObject(plan);
}

void ORVFAmortizationPlan::registerArchivedClasses(orv::KeyedUnarchiver& unarchiver)
{
    // The first name has to match archivedClassName, and the second the segment class that decode
    // accepts, so they must be changed together.
    unarchiver.registerClass(QStringLiteral("ORVFAmortizationPlan"), &ORVFAmortizationPlan::decode);
    unarchiver.registerClass(QStringLiteral("ORVFAmortizationPlanSegment"), &ORVFAmortizationPlanSegment::decode);
    unarchiver.registerClass(QStringLiteral("ORVFDateRecurrencePeriod"), &ORVFDateRecurrencePeriod::decode);
}
