/*
 * Offers reports about the selected line items and builds the one that is picked. reportEntries
 * collects categories, payees, tags and securities into menu entries that carry an action and an
 * id. reportDefinition takes such an action and id with the line items and passes them to the
 * builder for that kind. The builders use the line items' accounts as sources and the chosen
 * members as filter; all but the security report also need a period rounded from the transaction
 * dates. Nothing is kept between the two calls, so action and id must identify the choice.
 */
#include "TransactionEntry/Presenters/ORVLineItemTableQuickReports.h"

#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QCollator>
#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

namespace A = ORVTransactionEntryActions;
using LineItems = ORVLineItemTableQuickReports::LineItems;

QString quickReportsTr(const char* text)
{
    return QCoreApplication::translate("ORVLineItemTableQuickReports", text);
}

// The security a line item's security data names, none created.
std::shared_ptr<ORVCAccountingSecurity> quickReportsSecurity(const ORVCAccountingLineItem& lineItem)
{
    const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem.securityLineItem());
    return item ? item->security() : nullptr;
}

// The tags arrive as general managed objects; one of another class gives null, which callers skip.
std::shared_ptr<ORVCAccountingTag> quickReportsTag(const orv::ManagedObjectRef& object)
{
    return std::dynamic_pointer_cast<ORVCAccountingTag>(object);
}

// Null siblings are passed over and never reach the test, so a test may use its argument directly.
bool quickReportsHasSiblingWith(const ORVCAccountingLineItem& lineItem, const std::function<bool(const ORVCAccountingLineItem&)>& test)
{
    const auto siblings = lineItem.orderedSiblingLineItems();
    return std::any_of(siblings.begin(), siblings.end(), [&test](const auto& sibling) { return sibling && test(*sibling); });
}

// One member of a group: its item's title and id.
struct QuickReportsMember {
    QString title;
    QString id;
};

// Members each once (by key, the id unless given; the first seen kept), ordered by title.
class QuickReportsGroup {
public:
    void add(const QString& title, const QString& id, const QString& key = QString())
    {
        // The test is for a null key, not an empty one: an omitted key falls back to the id, while
        // an empty string that was passed on purpose stays a key of its own.
        const QString memberKey = key.isNull() ? id : key;
        // A null id could not be handed back when the entry is chosen, so such a member is
        // dropped.
        if (id.isNull() || m_keys.contains(memberKey))
            return;
        m_keys.insert(memberKey);
        m_members.append({title, id});
    }
    // The group's entries: nothing, the one member, or the heading with its submenu.
    ORVLineItemTableMenuEntries entries(const QString& heading, const QString& allTitle, const QString& allAction,
                                        const QString& memberAction) const
    {
        // Sorts a copy, because this method is const and the members stay in the order they were
        // added.
        QList<QuickReportsMember> members = m_members;
        QCollator collator;
        // Numeric mode compares digit runs as numbers, so "Trip 2" comes before "Trip 10".
        collator.setNumericMode(true);
        // A stable sort keeps members whose titles compare equal in the order they were added, so
        // the menu does not change between openings.
        std::stable_sort(members.begin(), members.end(),
                         [&collator](const auto& a, const auto& b) { return collator.compare(a.title, b.title) < 0; });
        ORVLineItemTableMenuEntries items;
        for (const auto& member : members) {
            ORVLineItemTableMenuEntry item;
            item.title = member.title;
            item.action = memberAction;
            item.representedID = member.id;
            items << item;
        }
        // Zero or one member needs no submenu. An "all" entry would only repeat the single member.
        if (items.size() < 2)
            return items;
        ORVLineItemTableMenuEntry all;
        all.title = allTitle;
        all.action = allAction;
        ORVLineItemTableMenuEntry separator;
        separator.separator = true;
        ORVLineItemTableMenuEntry group;
        // The heading gets no action of its own; it opens the submenu, where the "all" entry comes
        // first, set off by a separator.
        group.title = heading;
        group.submenu << all << separator << items;
        return {group};
    }

private:
    QSet<QString> m_keys;
    QList<QuickReportsMember> m_members;
};

// Expects line items that are not null, as do the builders below; reportDefinition filters them
// before calling. The set drops repeats, so ten rows of one account give one id.
QSet<QString> quickReportsSourceAccountIDs(const LineItems& lineItems)
{
    QSet<QString> ids;
    for (const auto& lineItem : lineItems)
        if (const auto account = lineItem->account())
            ids.insert(account->uniqueId());
    return ids;
}

// The earliest and latest transaction dates of the line items; none without a dated one.
std::optional<std::pair<orv::Date, orv::Date>> quickReportsDateSpan(const LineItems& lineItems)
{
    std::optional<std::pair<orv::Date, orv::Date>> span;
    for (const auto& lineItem : lineItems) {
        const auto transaction = lineItem->transaction();
        const std::optional<orv::Date> date = transaction ? transaction->date() : std::nullopt;
        if (!date)
            continue;
        // The first dated line item sets both ends, and later ones widen the span. Dates of 5 May,
        // 2 March and 9 April give 2 March to 5 May, whatever their order.
        if (!span)
            span = std::make_pair(*date, *date);
        else
            span = std::make_pair(std::min(span->first, *date), std::max(span->second, *date));
    }
    return span;
}

// Sets the rounded period of the dated line items on a spending report; false when none is dated.
bool quickReportsApplyPeriod(ORVCAccountingReportTypeConfiguration& configuration, const LineItems& dated,
                             const ORVCAccountingFiscalBoundary& fiscalBoundary, const orv::Calendar& calendar)
{
    // Returns before changing the configuration when no date is found; the callers then give up
    // the report.
    const auto span = quickReportsDateSpan(dated);
    if (!span)
        return false;
    qint64 periodIndex = -1;
    // This call also fills periodIndex, so it must come before the index configuration below reads
    // it.
    configuration.setReportDateRange(
        ORVLineItemTableQuickReports::roundedDateRange(span->first, span->second, fiscalBoundary, calendar, &periodIndex));
    auto index = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    index->setPeriodIndex(periodIndex);
    index->setComparisonPeriodIndex(-1);
    index->setHasComparisonPeriod(true);
    configuration.setDatePeriodIndexConfiguration(index);
    return true;
}

// Reuses the configuration's own account settings when it has some, so that options not touched
// here are kept.
ORVCAccountingReportAccountConfigurationRef quickReportsAccounts(const ORVCAccountingReportAccountConfigurationRef& existing)
{
    return existing ? existing : std::make_shared<ORVCAccountingReportAccountConfiguration>();
}

void quickReportsSetSources(ORVCAccountingReportTypeConfiguration& configuration, const LineItems& lineItems)
{
    const auto sources = quickReportsAccounts(configuration.sourceAccounts());
    sources->setIncludedAccountIDs(quickReportsSourceAccountIDs(lineItems));
    // Set back explicitly, because the object may have been created just above and would otherwise
    // not belong to the configuration.
    configuration.setSourceAccounts(sources);
}

// Without ids the included accounts are left as the configuration has them, and only the two
// uncategorized flags change. They are set together, so income and expense are treated alike.
template <typename Configuration>
void quickReportsSetDestinations(Configuration& configuration, const std::optional<QSet<QString>>& ids, bool uncategorized)
{
    const auto destinations = quickReportsAccounts(configuration.destinationAccounts());
    if (ids)
        destinations->setIncludedAccountIDs(*ids);
    destinations->setIncludeUncategorizedIncome(uncategorized);
    destinations->setIncludeUncategorizedExpense(uncategorized);
    configuration.setDestinationAccounts(destinations);
}

// Builds the report for all categories of the line items or for the one chosen. The two cases
// differ in which line items set the period, whether uncategorized amounts count, and which kind
// of report results.
ORVCAccountingReportDefinitionRef quickReportsCategoryReport(bool all, const QString& chosenID, const LineItems& lineItems,
                                                             const ORVCAccountingFiscalBoundary& fiscalBoundary,
                                                             const orv::Calendar& calendar)
{
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    quickReportsSetSources(*configuration, lineItems);
    LineItems dated = lineItems;
    if (all) {
        QSet<QString> categories;
        bool uncategorized = false;
        // The categories are on the siblings, not on the line item itself. A sibling without an
        // account stands for an uncategorized amount and switches that flag on in place of adding
        // an id.
        for (const auto& lineItem : lineItems)
            for (const auto& sibling : lineItem->orderedSiblingLineItems()) {
                if (const auto account = sibling ? sibling->account() : nullptr)
                    categories.insert(account->uniqueId());
                else if (sibling)
                    uncategorized = true;
            }
        quickReportsSetDestinations(*configuration, categories, uncategorized);
    } else {
        // For one category the period comes only from transactions that contain it. With groceries
        // in March and rent in June, a groceries report covers March and is not stretched to June.
        dated.clear();
        for (const auto& lineItem : lineItems)
            if (quickReportsHasSiblingWith(*lineItem, [&chosenID](const ORVCAccountingLineItem& sibling) {
                    const auto account = sibling.account();
                    return account && account->uniqueId() == chosenID;
                }))
                dated << lineItem;
        quickReportsSetDestinations(*configuration, QSet<QString>{chosenID}, false);
    }
    // No dated line item means no period, and so no report. For a single category this also
    // happens when no line item has a sibling in it.
    if (!quickReportsApplyPeriod(*configuration, dated, fiscalBoundary, calendar))
        return nullptr;
    // Reads back the range that the period step has just set, so it must come after that step.
    const auto& rule = configuration->reportDateRange()->recurrenceRule();
    if (const auto bars = rule ? ORVLineItemTableQuickReports::barDateRecurrenceRule(*rule) : std::nullopt) {
        // An existing bar range is copied before its rule is replaced, so other holders of the
        // object do not see the change.
        auto barRange = configuration->barDateRange() ? configuration->barDateRange()->copy()
                                                      : std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        barRange->setRecurrenceRule(bars);
        configuration->setBarDateRange(barRange);
    }
    // One category gets the details report. All categories get the overview report, which is
    // renamed because it was made from a quick selection.
    if (!all)
        return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(configuration);
    auto definition = ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration);
    definition->setReportName(quickReportsTr("Quick Report"));
    return definition;
}

ORVCAccountingReportDefinitionRef quickReportsPayeeReport(bool all, const QString& chosenTitle, const LineItems& lineItems,
                                                          const ORVCAccountingFiscalBoundary& fiscalBoundary, const orv::Calendar& calendar)
{
    auto configuration = std::make_shared<ORVCAccountingReportPayeeSpendingConfiguration>();
    quickReportsSetSources(*configuration, lineItems);
    // The period spans all the line items for a single payee too, unlike the category and tag
    // reports, which narrow it to the matching ones.
    if (!quickReportsApplyPeriod(*configuration, lineItems, fiscalBoundary, calendar))
        return nullptr;
    QSet<ORVCAccountingPayeeMatch> specifiers;
    if (all) {
        for (const auto& lineItem : lineItems) {
            const auto transaction = lineItem->transaction();
            // Titles that yield equal specifiers collapse in the set. A line item without a
            // transaction contributes the specifier of an empty title.
            specifiers.insert(
                ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(transaction ? transaction->title() : QString(), 1));
        }
    } else {
        specifiers.insert(ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(chosenTitle, 1));
    }
    configuration->setPayeeSpecifiers(specifiers);
    // Payees are the filter here, so the category ids are left alone and uncategorized amounts are
    // let in; otherwise a payee's uncategorized spending would be missing.
    quickReportsSetDestinations(*configuration, std::nullopt, true);
    if (!all)
        return ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingDetailsReportForConfiguration(configuration);
    auto definition = ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(configuration);
    definition->setReportName(quickReportsTr("Quick Report"));
    return definition;
}

// Builds the report for all tags of the line items or for the one chosen. One pass over the
// siblings gathers both the tag ids and the line items that count for the period.
ORVCAccountingReportDefinitionRef quickReportsTagReport(bool all, const QString& chosenID, const LineItems& lineItems,
                                                        const ORVCAccountingFiscalBoundary& fiscalBoundary, const orv::Calendar& calendar)
{
    auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    quickReportsSetSources(*configuration, lineItems);
    LineItems dated;
    QSet<QString> tagIDs;
    for (const auto& lineItem : lineItems) {
        // Starts anew for each line item, so a tag found on one transaction does not carry over to
        // the next.
        bool carriesChosen = false;
        for (const auto& sibling : lineItem->orderedSiblingLineItems())
            for (const auto& object : sibling ? sibling->tags() : QList<orv::ManagedObjectRef>())
                if (const auto tag = quickReportsTag(object)) {
                    tagIDs.insert(tag->uniqueID());
                    carriesChosen = carriesChosen || tag->uniqueID() == chosenID;
                }
        // For all tags each line item counts towards the period, even one without a tag. For one
        // tag only its carriers do.
        if (all || carriesChosen)
            dated << lineItem;
    }
    if (!quickReportsApplyPeriod(*configuration, dated, fiscalBoundary, calendar))
        return nullptr;
    auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    // The gathered ids matter only for the "all" case; a single choice uses the given id, whether
    // or not it was found on a sibling.
    tags->setIncludedTagIDs(all ? tagIDs : QSet<QString>{chosenID});
    configuration->setTagConfiguration(tags);
    quickReportsSetDestinations(*configuration, std::nullopt, true);
    return all ? ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(configuration)
               : ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(configuration);
}

// Needs no fiscal boundary or calendar, because it covers the entire date range. Undated line
// items therefore do not prevent this report, unlike the other three.
ORVCAccountingReportDefinitionRef quickReportsSecurityReport(bool all, const QString& chosenID, const LineItems& lineItems)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    quickReportsSetSources(*configuration, lineItems);
    configuration->setReportAcrossEntireDateRange(true);
    QSet<QString> securityIDs;
    if (all) {
        // Line items without a security are skipped, so mixed selections of cash and security rows
        // work.
        for (const auto& lineItem : lineItems)
            if (const auto security = quickReportsSecurity(*lineItem))
                securityIDs.insert(security->uniqueID());
    } else {
        securityIDs.insert(chosenID);
    }
    auto securities = std::make_shared<ORVCAccountingReportSecurityConfiguration>();
    securities->setIncludedSecurityIDs(securityIDs);
    configuration->setSecurityConfiguration(securities);
    return ORVCAccountingReportPortfolioConfiguration::securityDetailsReportForConfiguration(configuration);
}

} // namespace

// Widens two dates to whole months and expresses their distance as a recurrence rule that ends at
// the rounded end date. From 10 March to 20 May the range runs from 1 March to 1 June, which is a
// monthly rule with interval 3.
ORVCAccountingReportDateRangeConfigurationRef
ORVLineItemTableQuickReports::roundedDateRange(orv::Date startDate, orv::Date endDate, const ORVCAccountingFiscalBoundary& fiscalBoundary,
                                               const orv::Calendar& calendar, qint64* periodIndex)
{
    // If the calendar cannot round a date, the date itself is used, so the function still returns
    // a range.
    const orv::Date start = orvfDateByRoundingDateDownToCalendarUnit(calendar, startDate, orv::CalendarUnitMonth).value_or(startDate);
    orv::Date end = orvfDateByRoundingDateUpToCalendarUnit(calendar, endDate, orv::CalendarUnitMonth).value_or(endDate);
    // Equal ends would make an empty range. If both dates round to 1 March, the end moves on to 1
    // April and the range covers one month.
    if (start == end)
        end = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, end).value_or(end);
    // Asking for years and months together splits the distance: fifteen months come back as 1 year
    // and 3 months, not as 15 months.
    const orv::DateComponents span = calendar.components(orv::CalendarUnitYear | orv::CalendarUnitMonth, start, end);
    const qint64 years = span.isDefined(orv::CalendarUnitYear) ? span.year : 0;
    const qint64 months = span.isDefined(orv::CalendarUnitMonth) ? span.month : 0;
    // The day in the rule is the fiscal boundary's, so periods begin on that day and not
    // necessarily on the first of the month.
    const ORVFDateRecurrenceRule::NumberList day{qint64(fiscalBoundary.day())};
    std::optional<ORVFDateRecurrenceRule> rule;
    if (years < 1) {
        // The interval is at least 1, which also covers a distance of less than a month after a
        // failed rounding.
        const qint64 interval = months < 2 ? 1 : months;
        rule.emplace(orv::CalendarUnitMonth, interval, interval, false, ORVFDateRecurrenceRule::DayList(), day,
                     ORVFDateRecurrenceRule::NumberList(), ORVFDateRecurrenceRule::NumberList(), ORVFDateRecurrenceRule::NumberList(),
                     ORVFDateRecurrenceRule::NumberList());
    } else {
        // Left-over months round up to another full year, so that the range is not shorter than
        // the data: 1 year and 3 months become interval 2, while exactly 12 months stay at 1.
        const qint64 interval = months > 0 ? years + 1 : years;
        rule.emplace(orv::CalendarUnitYear, interval, interval, false, ORVFDateRecurrenceRule::DayList(), day,
                     ORVFDateRecurrenceRule::NumberList{qint64(fiscalBoundary.month())}, ORVFDateRecurrenceRule::NumberList(),
                     ORVFDateRecurrenceRule::NumberList(), ORVFDateRecurrenceRule::NumberList());
    }
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(rule);
    // The rounded end, not the last transaction date, anchors the rule.
    range->setReferenceDate(end);
    // The index is optional; a caller that needs only the range may pass null.
    if (periodIndex)
        *periodIndex = -1;
    return range;
}

// Picks a bar width finer than the report period where it can, so that the chart has a useful
// number of bars.
std::optional<ORVFDateRecurrenceRule> ORVLineItemTableQuickReports::barDateRecurrenceRule(const ORVFDateRecurrenceRule& rule)
{
    const qint64 interval = rule.interval();
    if (rule.frequency() == orv::CalendarUnitYear) {
        // One year is shown by month, which makes 12 bars. Intervals of 2 to 12 years use
        // quarters, so 3 years make 12 bars as well, and longer ones use whole years.
        if (interval <= 1)
            return ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1);
        return ORVFDateRecurrenceRule(interval <= 12 ? orv::CalendarUnitQuarter : orv::CalendarUnitYear, 1);
    }
    if (rule.frequency() == orv::CalendarUnitMonth) {
        // One month is shown by day, 2 or 3 months by week and longer intervals by month: 3 months
        // make about 13 bars, and 6 months make 6.
        if (interval <= 1)
            return ORVFDateRecurrenceRule(orv::CalendarUnitDay, 1);
        return ORVFDateRecurrenceRule(interval <= 3 ? orv::CalendarUnitWeekOfYear : orv::CalendarUnitMonth, 1);
    }
    // roundedDateRange builds only month and year rules, so its ranges do not get here. For
    // another frequency the caller receives none and leaves the bar range unchanged.
    qCWarning(orvApplicationLog, "We only handle month and year now");
    return std::nullopt;
}

// Collects the members of all four groups in one pass, then writes the groups in a fixed order.
// Each group removes its own repeats, so a category shared by many rows appears once.
ORVLineItemTableMenuEntries ORVLineItemTableQuickReports::reportEntries(const LineItems& lineItems)
{
    QuickReportsGroup categories;
    QuickReportsGroup payees;
    QuickReportsGroup tags;
    QuickReportsGroup securities;
    for (const auto& lineItem : lineItems) {
        if (!lineItem)
            continue;
        for (const auto& sibling : lineItem->orderedSiblingLineItems()) {
            if (!sibling)
                continue;
            // An uncategorized sibling has no account and gives no entry, though the report on all
            // categories still includes it.
            if (const auto account = sibling->account())
                categories.add(quickReportsTr("Category \"%1\"").arg(account->fullName()), account->uniqueId());
            for (const auto& object : sibling->tags())
                if (const auto tag = quickReportsTag(object))
                    tags.add(quickReportsTr("Tag \"%1\"").arg(tag->name()), tag->uniqueID());
        }
        const auto transaction = lineItem->transaction();
        // An empty title would give a payee entry without a name, so it is left out.
        if (transaction && !transaction->title().isEmpty()) {
            // Payees that match alike are one member: the first title seen stands for them.
            const auto specifier = ORVCAccountingPayeeMatch::payeeSpecifierForTransactionTitle(transaction->title(), 1);
            // Three different strings are passed: the label shows the specifier's title, the id is
            // the full transaction title from which the report rebuilds the specifier, and the
            // match title is the key that detects repeats.
            payees.add(quickReportsTr("Payee \"%1\"").arg(specifier.transactionTitle()), transaction->title(), specifier.matchTitle());
        }
        if (const auto security = quickReportsSecurity(*lineItem))
            securities.add(quickReportsTr("Security \"%1\"").arg(security->displayNameShort()), security->uniqueID());
    }
    ORVLineItemTableMenuEntries entries;
    // A group without members adds nothing, so the whole list is empty when the line items offer
    // nothing to report on.
    entries << categories.entries(quickReportsTr("Categories"), quickReportsTr("All Selected Categories"), A::reportOnAllCategories,
                                  A::reportOnCategory);
    entries << payees.entries(quickReportsTr("Payees"), quickReportsTr("All Selected Payees"), A::reportOnAllPayees, A::reportOnPayee);
    entries << tags.entries(quickReportsTr("Tags"), quickReportsTr("All Selected Tags"), A::reportOnAllTags, A::reportOnTag);
    entries << securities.entries(quickReportsTr("Securities"), quickReportsTr("All Selected Securities"), A::reportOnAllSecurities,
                                  A::reportOnSecurity);
    return entries;
}

// Maps an action and the id from its menu entry to a report. The result is null for an unknown
// action, a single choice without an id, no usable line items, or a builder that finds no dates.
ORVCAccountingReportDefinitionRef ORVLineItemTableQuickReports::reportDefinition(const QString& action, const QString& chosenID,
                                                                                 const LineItems& lineItems,
                                                                                 const ORVCAccountingFiscalBoundary& fiscalBoundary,
                                                                                 const orv::Calendar& calendar)
{
    // Nulls are removed once here, because the builders dereference each line item without
    // checking.
    LineItems present;
    for (const auto& lineItem : lineItems)
        if (lineItem)
            present << lineItem;
    if (present.isEmpty())
        return nullptr;
    // Guards the single-member actions: without an id they match no branch and fall through to the
    // null at the end. The "all" actions ignore the id and pass an empty one.
    const bool chosen = !chosenID.isEmpty();
    if (action == A::reportOnAllCategories)
        return quickReportsCategoryReport(true, QString(), present, fiscalBoundary, calendar);
    if (action == A::reportOnCategory && chosen)
        return quickReportsCategoryReport(false, chosenID, present, fiscalBoundary, calendar);
    if (action == A::reportOnAllPayees)
        return quickReportsPayeeReport(true, QString(), present, fiscalBoundary, calendar);
    // For payees the id is the transaction title that reportEntries stored, not the unique id of
    // an object.
    if (action == A::reportOnPayee && chosen)
        return quickReportsPayeeReport(false, chosenID, present, fiscalBoundary, calendar);
    if (action == A::reportOnAllTags)
        return quickReportsTagReport(true, QString(), present, fiscalBoundary, calendar);
    if (action == A::reportOnTag && chosen)
        return quickReportsTagReport(false, chosenID, present, fiscalBoundary, calendar);
    if (action == A::reportOnAllSecurities)
        return quickReportsSecurityReport(true, QString(), present);
    if (action == A::reportOnSecurity && chosen)
        return quickReportsSecurityReport(false, chosenID, present);
    return nullptr;
}
