/*
 * Tests ORVFAmortizationPlan as an ordered list of segments, where a segment lasts until the next
 * one starts or the plan ends. Most tests build a small plan with the fixture's helpers, change it
 * through setPlanSegment or setEndDate, and then check the resulting layout, balances,
 * contributions or dates. A segment without its own principal takes over the rounded balance of
 * the one before it, which is why many expected values are computed segment by segment. The last
 * part covers copying, change notifications for derived dates, and the keyed archive, including
 * input that must be refused.
 */
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include "AmortizationTestSupport.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/LogCapture.h"

#include <cmath>

using amortizationtest::amount;
using amortizationtest::text;
using Plan = ORVFAmortizationPlan;
using Segment = ORVFAmortizationPlanSegment;

namespace {

using amortizationtest::Monthly;

// Brings expected values worked out in double to the same two decimals as the plan's own amounts.
// Used between segments as well, because the balance carried over is already rounded.
ORVFAmount roundedToCents(double value)
{
    return orvfDecimalNumberWithDouble(value).rounded(2, orv::RoundingMode::Plain);
}

// Gives a monthly segment without a start date; the plan assigns that when the segment is placed.
// A null principal leaves it absent, which means the balance is carried over, while "0" would
// start again from nothing.
Segment segmentWith(const char* principal, const char* contribution, const char* rate = nullptr)
{
    Segment segment;
    segment.setCurrentPrincipal(amount(principal));
    segment.setContribution(amount(contribution));
    segment.setContributionFrequncy(Monthly);
    segment.setAnualCompoundingRate(amount(rate));
    return segment;
}

// Supplies the two standard plans, one with a change of contribution in July and one with a single
// segment, and turns plans and balances into text that is easy to compare.
class AmortizationPlan : public amortizationtest::CalendarTest {
protected:
    // A from 1 January 2024 (principal 1000, 100 a month), B from 1 July 2024 (200 a month), open end.
    std::shared_ptr<Plan> planP()
    {
        auto plan = Plan::initWithStartDate(day("2024-01-01"), segmentWith("1000", "100"), std::nullopt);
        plan->setPlanSegment(segmentWith(nullptr, "200"), day("2024-07-01"), std::nullopt, false);
        return plan;
    }

    // Without an argument the plan has an open end. With one it is closed at that date, which
    // changes how later segments are placed.
    std::shared_ptr<Plan> planA(const char* endDate = nullptr)
    {
        return Plan::initWithStartDate(day("2024-01-01"), segmentWith("1000", "100"),
                                       endDate ? ORVFOptionalDate(day(endDate)) : std::nullopt);
    }

    // Each segment as "start contribution", in order.
    std::vector<std::string> layout(const Plan& plan) const
    {
        // Only start and contribution are listed, since the end of a segment is not stored in it
        // but follows from its neighbour or the plan. The tests give segments distinct
        // contributions so that they can be told apart.
        std::vector<std::string> list;
        for (const auto& segment : plan.segments())
            list.push_back(iso(segment->startDate()) + " " + text(segment->contribution()));
        return list;
    }

    // A date without a balance gives the text "absent". The inclusive flag decides whether a
    // segment that starts on the date itself already counts.
    std::string balanceOn(const Plan& plan, const char* date, bool inclusive = true)
    {
        return text(plan.plannedBalanceOnDate(day(date), inclusive, calendar, &cents));
    }
};

TEST_F(AmortizationPlan, DerivedDates)
{
    const auto plan = planP();
    ASSERT_EQ(plan->segments().size(), 2);
    EXPECT_EQ(iso(plan->planStartDate()), "2024-01-01");
    EXPECT_FALSE(plan->planEndDate());
    // With an open end the last date of interest is the start of the last segment; once an end is
    // set, as below, it is that end.
    EXPECT_EQ(iso(plan->lastIntrestingDate()), "2024-07-01");
    EXPECT_EQ(plan->firstSegment(), plan->segments().first());
    EXPECT_EQ(plan->lastSegment(), plan->segments().last());
    // The back reference must name this plan for the first segment and for the one added later.
    for (const auto& segment : plan->segments())
        EXPECT_EQ(segment->amortizationPlan(), plan);
    plan->setEndDate(day("2025-01-01"));
    EXPECT_EQ(iso(plan->planEndDate()), "2025-01-01");
    EXPECT_EQ(iso(plan->lastIntrestingDate()), "2025-01-01");
}

TEST_F(AmortizationPlan, PlannedBalanceCarriesIntoTheNextSegment)
{
    const auto plan = planP();
    // 1000 + 6 x 100 in A, carried into B, + 3 x 200.
    EXPECT_EQ(balanceOn(*plan, "2024-10-01"), "2200");
    // Excluding the day itself, nothing of the plan lies before its first day, so there is no
    // balance at all, not a zero one.
    EXPECT_EQ(balanceOn(*plan, "2024-01-01", false), "absent");
    EXPECT_EQ(balanceOn(*plan, "2024-01-01"), "1000");
    EXPECT_EQ(balanceOn(*plan, "2023-12-31"), "absent");
    // The two views of the boundary agree. Seen from A six periods are complete, 1000 + 600; seen
    // from B the same 1600 has been carried over and no period of its own has passed.
    EXPECT_EQ(balanceOn(*plan, "2024-07-01", false), "1600");
    EXPECT_EQ(balanceOn(*plan, "2024-07-01"), "1600");
    // One day earlier only five whole months have passed since 1 January, so the balance is 1500.
    EXPECT_EQ(balanceOn(*plan, "2024-06-30"), "1500");
}

TEST_F(AmortizationPlan, RateChangesCompoundSegmentBySegment)
{
    // 10 000 at 6 % for 2024, then at 3 % for 2025, then 2 % with 100 a month for 2026.
    auto plan = Plan::initWithStartDate(day("2024-01-01"), segmentWith("10000", "0", "0.06"), std::nullopt);
    // The absent principal makes this segment start from the balance reached on 1 January 2025.
    plan->setPlanSegment(segmentWith(nullptr, "0", "0.03"), day("2025-01-01"), std::nullopt, false);
    plan->setPlanSegment(segmentWith(nullptr, "100", "0.02"), day("2026-01-01"), std::nullopt, false);
    ASSERT_EQ(plan->segments().size(), 3);

    // Each step starts from the rounded result of the one before, as the plan does: 10000 x
    // 1.005^12 = 10616.78, and that times 1.0025^12 = 10939.70. Rounding only at the end could
    // differ by a cent.
    const double first = roundedToCents(10000 * std::pow(1.005, 12))->toDouble();
    const double second = roundedToCents(first * std::pow(1.0025, 12))->toDouble();
    const double growth = std::pow(1 + 0.02 / 12, 12);
    // Carried balance and contributions grow separately and are then added. The last factor gives
    // each contribution the interest of the month it is paid in.
    const double third = roundedToCents(second * growth + (growth - 1) / (0.02 / 12) * 100 * (1 + 0.02 / 12))->toDouble();
    EXPECT_EQ(balanceOn(*plan, "2025-01-01"), text(roundedToCents(first)));
    EXPECT_EQ(balanceOn(*plan, "2026-01-01"), text(roundedToCents(second)));
    EXPECT_EQ(balanceOn(*plan, "2027-01-01"), text(roundedToCents(third)));
    // A later segment with its own principal starts from it instead of the carried balance.
    plan->setPlanSegment(segmentWith("500", "0", "0.03"), day("2025-01-01"), day("2026-01-01"), false);
    EXPECT_EQ(balanceOn(*plan, "2026-01-01"), text(roundedToCents(500 * std::pow(1.0025, 12))));
}

TEST_F(AmortizationPlan, PlannedContributions)
{
    const auto plan = planP();
    // A null start is passed on as an absent date, which the plan reads as its own beginning.
    const auto contributions = [&](const char* from, const char* to, bool continuous) {
        return text(plan->plannedContributionsFromStartDate(from ? ORVFOptionalDate(day(from)) : std::nullopt, day(to), calendar,
                                                            continuous, &cents));
    };
    // 6 contributions of A (January to June) and 4 of B (July to October): 1 July is B's.
    EXPECT_EQ(contributions("2024-01-01", "2024-10-01", false), "1400");
    EXPECT_EQ(contributions(nullptr, "2024-10-01", false), "1400");
    // A start before the plan adds nothing, because contributions are counted only from the first
    // segment on.
    EXPECT_EQ(contributions("2023-06-01", "2024-10-01", false), "1400");
    EXPECT_EQ(contributions("2024-01-01", "2024-06-30", false), "600");
    // Only 1 September and 1 October fall into this span, 2 x 200.
    EXPECT_EQ(contributions("2024-08-15", "2024-10-01", false), "400");
    // Continuously: six months of A and three of B.
    EXPECT_EQ(contributions("2024-01-01", "2024-10-01", true), "1200");
    // An empty span gives zero although 1 October is a contribution date and would count as the
    // end of a longer span.
    EXPECT_EQ(contributions("2024-10-01", "2024-10-01", false), "0");
}

TEST_F(AmortizationPlan, SegmentInForce)
{
    auto plan = planP();
    // The bounds of the segment found are returned through these. The calls further down show that
    // they may be left out or passed as null.
    ORVFOptionalDate start, end, lastContribution;
    auto segment = plan->planSegementNoCopyForDate(day("2024-06-30"), calendar, &start, &end, &lastContribution);
    // The variant without copy returns the very object held by the plan, so the comparison is by
    // identity.
    ASSERT_EQ(segment, plan->segments().at(0));
    EXPECT_EQ(iso(start), "2024-01-01");
    EXPECT_EQ(iso(end), "2024-07-01");
    // The last contribution date of A is the day on which B takes over. The end of the span is
    // included here, even though plannedContributionsFromStartDate counts that day for B.
    EXPECT_EQ(iso(lastContribution), "2024-07-01");
    // A segment includes its start and excludes its end, so a boundary day belongs to the later
    // segment and no day belongs to two.
    EXPECT_EQ(plan->planSegementNoCopyForDate(day("2024-07-01"), calendar), plan->segments().at(1));
    // An absent date selects the first segment, whereas a date before the plan selects none.
    EXPECT_EQ(plan->planSegementNoCopyForDate(std::nullopt, calendar), plan->segments().at(0));
    EXPECT_EQ(plan->planSegementNoCopyForDate(day("2023-12-31"), calendar), nullptr);

    // This variant returns a detached copy with the same terms. Changing it leaves the plan alone,
    // while changing the result of the other variant changes the plan.
    const auto copied = plan->planSegementForDate(day("2024-08-01"), calendar);
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, plan->segments().at(1));
    EXPECT_EQ(copied->amortizationPlan(), nullptr);
    EXPECT_EQ(copied->contribution(), amount("200"));

    // A closed plan has no segment in force at or after its end.
    plan->setEndDate(day("2024-12-15"));
    plan->planSegementNoCopyForDate(day("2024-08-01"), calendar, nullptr, &end, &lastContribution);
    EXPECT_EQ(iso(end), "2024-12-15");
    // B pays on the first of the month, so 1 December is its last date before the end on 15
    // December.
    EXPECT_EQ(iso(lastContribution), "2024-12-01");
    EXPECT_EQ(plan->planSegementNoCopyForDate(day("2024-12-15"), calendar), nullptr);
}

TEST_F(AmortizationPlan, NextContributionDate)
{
    const auto plan = planP();
    // Without a date, or with one before the plan, the first contribution is the plan's start.
    EXPECT_EQ(iso(plan->contributionDateAfterDate(std::nullopt, calendar)), "2024-01-01");
    EXPECT_EQ(iso(plan->contributionDateAfterDate(day("2023-05-05"), calendar)), "2024-01-01");
    EXPECT_EQ(iso(plan->contributionDateAfterDate(day("2024-01-01"), calendar)), "2024-02-01");
    // The next date after 15 June is the first day of B, so the search crosses into the following
    // segment.
    EXPECT_EQ(iso(plan->contributionDateAfterDate(day("2024-06-15"), calendar)), "2024-07-01");
    // Strictly after the given date: 1 July is itself a contribution date and is passed over.
    EXPECT_EQ(iso(plan->contributionDateAfterDate(day("2024-07-01"), calendar)), "2024-08-01");
    plan->setEndDate(day("2025-01-01"));
    // Past the end there is no further contribution, and the result is absent rather than the last
    // date.
    EXPECT_EQ(iso(plan->contributionDateAfterDate(day("2025-02-01"), calendar)), "absent");
}

TEST_F(AmortizationPlan, PlacingSegmentsInsideAndAfterThePlan)
{
    // Inside an open plan: the new segment runs to the end, which stays open.
    auto plan = planA();
    // The requested end of 1 September has no effect here. Nothing follows that could take over on
    // that day, so the new segment simply stays the last one.
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2024-06-01"), day("2024-09-01"), false);
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 100", "2024-06-01 7"}));
    EXPECT_FALSE(plan->planEndDate());
    for (const auto& segment : plan->segments())
        EXPECT_EQ(segment->amortizationPlan(), plan);

    // Before a later segment B: A, new, B.
    plan = planA();
    plan->setPlanSegment(segmentWith(nullptr, "9"), day("2024-12-01"), std::nullopt, false);
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2024-06-01"), day("2024-09-01"), false);
    // The new segment runs on to 1 December, where the next one starts. The requested end of 1
    // September adds neither a gap nor a filler.
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 100", "2024-06-01 7", "2024-12-01 9"}));

    // After a closed plan: a filler without contributions closes the gap.
    plan = planA("2024-12-31");
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2025-03-01"), day("2025-06-01"), false);
    // The filler starts at the old end of the plan, 31 December, and lasts until the new segment
    // begins. Without it the days between would belong to no segment.
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 100", "2024-12-31 0", "2025-03-01 7"}));
    EXPECT_EQ(iso(plan->planEndDate()), "2025-06-01");
    // The filler keeps a regular monthly period with a zero contribution, and has no principal of
    // its own, so the balance passes through it unchanged.
    EXPECT_EQ(plan->segments().at(1)->contributionFrequncy(), Monthly);
    EXPECT_FALSE(plan->segments().at(1)->currentPrincipal());
}

TEST_F(AmortizationPlan, PlacingSegmentsBeforeThePlan)
{
    auto plan = planA();
    // Kept to show below that A is moved along in the list as the same object and not rebuilt.
    const auto a = plan->firstSegment();
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2023-06-01"), day("2023-09-01"), false);
    // The gap between the new segment's end and A's start is filled from 1 September, so the
    // segments again follow each other without a break.
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2023-06-01 7", "2023-09-01 0", "2024-01-01 100"}));
    EXPECT_EQ(plan->segments().at(2), a);
    EXPECT_FALSE(plan->planEndDate());
    // The filler keeps the balance flat from the end of the new segment to A's start, where A's
    // own principal takes over.
    EXPECT_EQ(balanceOn(*plan, "2023-12-01"), "21");
    // A has its own principal, so the 21 is dropped at this point: 1000 + 100 = 1100.
    EXPECT_EQ(balanceOn(*plan, "2024-02-01"), "1100");
}

TEST_F(AmortizationPlan, PlacingSegmentsOverOthers)
{
    // B starts inside the span and runs past its end: it stays and resumes at the span's end.
    auto plan = planP();
    // Held to check that the shortened segment remains the same object with only a later start, so
    // references to it stay valid.
    const auto b = plan->segments().at(1);
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2024-06-01"), day("2024-09-01"), false);
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 100", "2024-06-01 7", "2024-09-01 200"}));
    EXPECT_EQ(plan->segments().at(2), b);

    // A segment that ends inside the span goes, and is detached from the plan.
    plan = planP();
    plan->setPlanSegment(segmentWith(nullptr, "9"), day("2024-08-01"), std::nullopt, false);
    // This pointer keeps the segment alive after the plan drops it, so its state can still be
    // looked at. It covers July only and therefore lies wholly inside the new span.
    const auto covered = plan->segments().at(1);
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2024-06-01"), day("2024-09-01"), false);
    // The segment with 9 started on 1 August and now resumes on 1 September, as it is the one in
    // force when the span ends.
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 100", "2024-06-01 7", "2024-09-01 9"}));
    EXPECT_EQ(covered->amortizationPlan(), nullptr);
    // A removed segment also loses its start date, since that was given to it by its place in the
    // plan.
    EXPECT_FALSE(covered->startDate());

    // Replacing the whole plan from its start: the new segment takes the plan's start.
    plan = planP();
    // With neither start nor end the span covers the entire open plan, so A and B both go and one
    // segment is left.
    plan->setPlanSegment(segmentWith("50", "5"), std::nullopt, std::nullopt, false);
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 5"}));
}

TEST_F(AmortizationPlan, PlacingTheLastSegment)
{
    // With a segment before the span: every later segment goes and the end becomes the span's.
    auto plan = planA();
    plan->setPlanSegment(segmentWith(nullptr, "9"), day("2024-12-01"), std::nullopt, false);
    // The last argument makes the new segment the final one. The segment of 1 December is removed,
    // and unlike in the cases above the given end is now applied to the plan.
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2024-06-01"), day("2024-09-01"), true);
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 100", "2024-06-01 7"}));
    EXPECT_EQ(iso(plan->planEndDate()), "2024-09-01");
    // An absent end together with the last flag opens the plan again; it does not leave the old
    // end of 1 September in place. The segment with 7 is cut short at 1 July and stays.
    plan->setPlanSegment(segmentWith(nullptr, "8"), day("2024-07-01"), std::nullopt, true);
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2024-01-01 100", "2024-06-01 7", "2024-07-01 8"}));
    EXPECT_FALSE(plan->planEndDate());

    // Without one: later segments stay and only the end changes.
    plan = planA();
    plan->setPlanSegment(segmentWith(nullptr, "7"), day("2023-06-01"), day("2023-09-01"), true);
    EXPECT_EQ(layout(*plan), (std::vector<std::string>{"2023-06-01 7", "2023-09-01 0", "2024-01-01 100"}));
    EXPECT_EQ(iso(plan->planEndDate()), "2023-09-01");
}

TEST_F(AmortizationPlan, PeakBalance)
{
    // Saving until July, then withdrawing 200 a month.
    auto plan = Plan::initWithStartDate(day("2024-01-01"), segmentWith("1000", "100"), std::nullopt);
    plan->setPlanSegment(segmentWith(nullptr, "-200"), day("2024-07-01"), std::nullopt, false);
    // Receives the day of the peak. It is optional, and one call below leaves it out.
    ORVFOptionalDate peakDate;
    EXPECT_EQ(text(plan->plannedPeakBalanceBetweenStartDate(day("2024-01-01"), day("2024-12-31"), calendar, &cents, &peakDate)), "1600");
    EXPECT_EQ(iso(peakDate), "2024-07-01");
    // The open end, falling: still the balance when B starts.
    peakDate.reset();
    // The last segment has no end but its balance falls, so the peak is at its start and can still
    // be given.
    EXPECT_EQ(text(plan->plannedPeakBalanceBetweenStartDate(std::nullopt, std::nullopt, calendar, &cents, &peakDate)), "1600");
    EXPECT_EQ(iso(peakDate), "2024-07-01");
    // Within B only: its start.
    EXPECT_EQ(text(plan->plannedPeakBalanceBetweenStartDate(day("2024-09-01"), day("2024-12-31"), calendar, &cents)), "1200");

    // A plan that keeps growing in its open-ended segment has no peak.
    peakDate.reset();
    EXPECT_EQ(text(planP()->plannedPeakBalanceBetweenStartDate(std::nullopt, std::nullopt, calendar, &cents, &peakDate)), "absent");
    // An absent peak comes with no date, which the reset above makes it possible to check.
    EXPECT_FALSE(peakDate);
    // Closed at a date, it peaks there (the balance just before that day).
    EXPECT_EQ(text(planP()->plannedPeakBalanceBetweenStartDate(std::nullopt, day("2024-10-01"), calendar, &cents, &peakDate)), "2200");
    EXPECT_EQ(iso(peakDate), "2024-10-01");
    // Ties keep the earlier date.
    auto flat = Plan::initWithStartDate(day("2024-01-01"), segmentWith("1000", "0"), day("2025-01-01"));
    EXPECT_EQ(text(flat->plannedPeakBalanceBetweenStartDate(std::nullopt, std::nullopt, calendar, &cents, &peakDate)), "1000");
    EXPECT_EQ(iso(peakDate), "2024-01-01");
}

TEST_F(AmortizationPlan, CopyHasItsOwnSegments)
{
    const auto plan = planP();
    // An end is set so that the copy has a plan-level value to take over besides its segments.
    plan->setEndDate(day("2030-01-01"));
    const auto copied = plan->copy();
    ASSERT_EQ(copied->segments().size(), 2);
    EXPECT_EQ(copied->endDate(), plan->endDate());
    for (qsizetype index = 0; index < 2; ++index) {
        EXPECT_NE(copied->segments().at(index), plan->segments().at(index));
        // The copied segments must refer to the copied plan. A reference to the original would
        // send later changes to the wrong plan.
        EXPECT_EQ(copied->segments().at(index)->amortizationPlan(), copied);
        EXPECT_EQ(copied->segments().at(index)->startDate(), plan->segments().at(index)->startDate());
    }
    // Changing the copy and then reading the original proves that the two share no segment.
    copied->firstSegment()->setContribution(amount("1"));
    EXPECT_EQ(plan->firstSegment()->contribution(), amount("100"));
}

// Collects the names of changed keys. A change can also be announced before it happens, and those
// prior notices are skipped so that a key is not recorded twice for one change.
class KeyRecorder : public orv::KeyValueObserver {
public:
    QStringList keys;
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange& change, void*) override
    {
        if (!change.isPrior)
            keys.append(keyPath);
    }
};

TEST_F(AmortizationPlan, DerivedDatesAnnounceTheirChanges)
{
    const auto plan = planP();
    KeyRecorder recorder;
    // The three observed dates are derived, not stored under these names, so the plan has to pass
    // on changes made in its segments or its end date.
    plan->addObserver(&recorder, QStringLiteral("planStartDate"));
    plan->addObserver(&recorder, QStringLiteral("lastIntrestingDate"));
    plan->addObserver(&recorder, QStringLiteral("planEndDate"));

    // The change is made on the segment, not on the plan. Only the start is announced, because in
    // this open plan the last date of interest depends on the second segment.
    plan->firstSegment()->setStartDate(day("2023-12-01"));
    EXPECT_EQ(recorder.keys, QStringList{QStringLiteral("planStartDate")});
    recorder.keys.clear();
    // The reverse case: the start of the last segment moves the last date of interest and leaves
    // the plan's start untouched.
    plan->lastSegment()->setStartDate(day("2024-08-01"));
    EXPECT_EQ(recorder.keys, QStringList{QStringLiteral("lastIntrestingDate")});
    recorder.keys.clear();
    plan->setEndDate(day("2030-01-01"));
    // One setter affects two derived dates. The checks ask only whether each key was announced, so
    // neither the order nor the number of notices is fixed.
    EXPECT_TRUE(recorder.keys.contains(QStringLiteral("planEndDate")));
    EXPECT_TRUE(recorder.keys.contains(QStringLiteral("lastIntrestingDate")));
    EXPECT_EQ(plan->valueForKeyPath(QStringLiteral("lastIntrestingDate")).value<orv::Date>(), day("2030-01-01"));
    // The path goes through the derived first segment to one of its own values, so both steps must
    // be readable by name.
    EXPECT_EQ(plan->valueForKeyPath(QStringLiteral("firstSegment.startDate")).value<orv::Date>(), day("2023-12-01"));

    // Placing a segment replaces the list: the first and last segments follow.
    recorder.keys.clear();
    // The new segment comes before the present first one, so the plan's start changes although no
    // existing segment was given a new start.
    plan->setPlanSegment(segmentWith(nullptr, "1"), day("2022-01-01"), day("2022-06-01"), false);
    EXPECT_TRUE(recorder.keys.contains(QStringLiteral("planStartDate")));
    // Reads the value as well, as an announcement alone would not show that the new first segment
    // is used.
    EXPECT_EQ(plan->valueForKeyPath(QStringLiteral("planStartDate")).value<orv::Date>(), day("2022-01-01"));
}

// Adds writing and reading back to the plan fixture, so the archive tests can use the same
// standard plans.
class AmortizationPlanArchive : public AmortizationPlan {
protected:
    // Uses EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that has to return one. A failed read therefore comes back as null,
    // which the caller must check.
    std::shared_ptr<Plan> roundTrip(const std::shared_ptr<Plan>& plan, orv::PropertyListFormat format)
    {
        orv::Error error;
        const QByteArray data = orv::KeyedArchiver::archivedData(orv::variantFromObject(plan), format, &error);
        EXPECT_FALSE(data.isEmpty()) << error.debugDescription().toStdString();
        orv::KeyedUnarchiver unarchiver;
        Plan::registerArchivedClasses(unarchiver);
        const QVariant read = unarchiver.decodeRootObject(data, {QStringLiteral("ORVFAmortizationPlan")}, &error);
        EXPECT_FALSE(unarchiver.hasFailed()) << error.debugDescription().toStdString();
        return std::dynamic_pointer_cast<Plan>(orv::objectFromVariant(read));
    }
};

TEST_F(AmortizationPlanArchive, RoundTripKeepsSegmentsTermsAndBalances)
{
    auto plan = Plan::initWithStartDate(day("2024-01-01"), segmentWith("10000", "150", "0.045"), day("2040-01-01"));
    // The second segment differs from the first in period, compounding and inflation and has no
    // principal, so set and absent terms are both compared after reading.
    Segment second = segmentWith(nullptr, "-80", "0.02");
    second.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitWeekOfYear, 2));
    second.setCompoundingFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitQuarter, 1));
    second.setAnualInflationRate(amount("0.015"));
    plan->setPlanSegment(second, day("2027-03-15"), std::nullopt, false);

    // Both formats must give the same plan, as text and binary forms store numbers and dates in
    // different ways.
    for (const auto format : {orv::PropertyListFormat::Binary, orv::PropertyListFormat::Xml}) {
        const auto read = roundTrip(plan, format);
        ASSERT_TRUE(read);
        ASSERT_EQ(read->segments().size(), 2);
        EXPECT_EQ(read->endDate(), plan->endDate());
        for (qsizetype index = 0; index < 2; ++index) {
            const auto& original = plan->segments().at(index);
            const auto& copy = read->segments().at(index);
            // The reference from segment to plan closes a circle in the archive. It must lead to
            // the plan just read, the same object, not to a second one.
            EXPECT_EQ(copy->amortizationPlan(), read);
            EXPECT_EQ(copy->startDate(), original->startDate());
            EXPECT_EQ(copy->currentPrincipal(), original->currentPrincipal());
            EXPECT_EQ(copy->contribution(), original->contribution());
            EXPECT_EQ(copy->contributionFrequncy(), original->contributionFrequncy());
            EXPECT_EQ(copy->anualCompoundingRate(), original->anualCompoundingRate());
            EXPECT_EQ(copy->compoundingFrequncy(), original->compoundingFrequncy());
            EXPECT_EQ(copy->anualInflationRate(), original->anualInflationRate());
        }
        // The date lies in the second segment, so the balance depends on the carried principal,
        // the two-week period, the quarterly compounding and the inflation together.
        EXPECT_EQ(text(read->plannedBalanceOnDate(day("2031-07-01"), true, calendar, &cents)),
                  text(plan->plannedBalanceOnDate(day("2031-07-01"), true, calendar, &cents)));
    }
}

TEST_F(AmortizationPlanArchive, ArchivedFormNamesClassesAndKeys)
{
    const auto plan = planP();
    orv::KeyedArchiver archiver;
    archiver.encodeObject(orv::variantFromObject(plan), orv::KeyedArchiver::RootKey);
    const QVariantMap archive = archiver.archivePropertyList().toMap();
    const QVariantList objects = archive.value(QStringLiteral("$objects")).toList();
    // Follows a reference into the object table. An entry that is not a record gives an empty map,
    // so a wrong reference shows up as a failed check on a key or class name.
    const auto recordAt = [&](const QVariant& uid) { return objects.at(uid.value<orv::PropertyListUid>().value).toMap(); };
    // The class name takes two steps: the record refers to a class record, and that one holds the
    // name.
    const auto classOf = [&](const QVariantMap& record) {
        return recordAt(record.value(QStringLiteral("$class"))).value(QStringLiteral("$classname")).toString();
    };
    const QVariant planUid = archive.value(QStringLiteral("$top")).toMap().value(orv::KeyedArchiver::RootKey);
    const QVariantMap planRecord = recordAt(planUid);
    EXPECT_EQ(classOf(planRecord), QStringLiteral("ORVFAmortizationPlan"));
    // The plan has an open end, yet the key is there. Absent values are written under their key
    // and not left out.
    EXPECT_TRUE(planRecord.contains(QStringLiteral("endDate")));
    const QVariantMap list = recordAt(planRecord.value(QStringLiteral("segments")));
    const QVariantList elements = list.value(QStringLiteral("NS.objects")).toList();
    // Stops the test before the first element is read if the list does not have the two expected
    // entries.
    ASSERT_EQ(elements.size(), 2);
    const QVariantMap segmentRecord = recordAt(elements.at(0));
    EXPECT_EQ(classOf(segmentRecord), QStringLiteral("ORVFAmortizationPlanSegment"));
    // The list is the stored format: the names keep their exact spelling, since archives are read
    // by these keys. The segment has no rate, inflation or compounding period, and those keys must
    // be present all the same.
    for (const char* key : {"startDate", "amortizationPlan", "currentPrincipal", "contribution", "contributionFrequncy",
                            "anualCompoundingRate", "compoundingFrequncy", "anualInflationRate"})
        EXPECT_TRUE(segmentRecord.contains(QString::fromLatin1(key))) << key;
    // The segment refers back to the plan's own record.
    EXPECT_EQ(segmentRecord.value(QStringLiteral("amortizationPlan")).value<orv::PropertyListUid>().value,
              planUid.value<orv::PropertyListUid>().value);
}

TEST_F(AmortizationPlanArchive, StrictReading)
{
    const QByteArray data = orv::KeyedArchiver::archivedData(orv::variantFromObject(planP()));
    // Without the plan classes registered nothing is read.
    orv::KeyedUnarchiver bare;
    EXPECT_FALSE(bare.decodeRootObject(data).isValid());
    EXPECT_EQ(bare.error().code(), orv::NSCoderReadCorruptError);
    // Asked for a segment, a plan is refused.
    orv::KeyedUnarchiver narrowed;
    // The classes are registered this time, so the refusal can only come from the list of class
    // names allowed for the root.
    Plan::registerArchivedClasses(narrowed);
    EXPECT_FALSE(narrowed.decodeRootObject(data, {QStringLiteral("ORVFAmortizationPlanSegment")}).isValid());
    EXPECT_EQ(narrowed.error().code(), orv::NSCoderReadCorruptError);
    // A plan whose segment list holds something else (here its end date) is refused as a whole.
    orv::KeyedArchiver archiver;
    archiver.encodeObject(orv::variantFromObject(planP()), orv::KeyedArchiver::RootKey);
    QVariantMap archive = archiver.archivePropertyList().toMap();
    QVariantList objects = archive.value(QStringLiteral("$objects")).toList();
    const auto indexOf = [](const QVariant& uid) { return uid.value<orv::PropertyListUid>().value; };
    const QVariantMap planRecord =
        objects.at(indexOf(archive.value(QStringLiteral("$top")).toMap().value(orv::KeyedArchiver::RootKey))).toMap();
    // The list of segments is a record of its own in the table, so its index is needed to replace
    // it.
    const quint64 listIndex = indexOf(planRecord.value(QStringLiteral("segments")));
    QVariantMap listRecord = objects.at(listIndex).toMap();
    // Keeps the list's own record and class and swaps only its contents, so reading gets as far as
    // checking the element.
    listRecord.insert(QStringLiteral("NS.objects"), QVariantList{planRecord.value(QStringLiteral("endDate"))});
    // The record and the table are copies, as Qt containers are values. Both have to be written
    // back, inner one first, for the change to reach the archive.
    objects[listIndex] = listRecord;
    archive.insert(QStringLiteral("$objects"), objects);
    orv::KeyedUnarchiver unarchiver;
    Plan::registerArchivedClasses(unarchiver);
    // The altered archive is still a valid property list, so loading succeeds and the error below
    // comes from decoding the plan.
    ASSERT_TRUE(unarchiver.loadPropertyList(archive));
    EXPECT_FALSE(unarchiver.decodeObject(orv::KeyedArchiver::RootKey).isValid());
    EXPECT_EQ(unarchiver.error().code(), orv::NSCoderReadCorruptError);
}

} // namespace
