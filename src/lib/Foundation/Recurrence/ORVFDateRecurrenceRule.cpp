/*
 * Builds recurrence rules from plain values, from iCalendar text or from a keyed archive, and
 * works out where a date falls in a repeating grid of intervals. Parsing collects number and
 * weekday lists through the helpers below and hands them to the full constructor, which drops
 * empty lists and folds the anchor index. Decoding bypasses that constructor and fills the fields
 * directly. An absent list means no restriction of that kind, and equality, hashing, archiving and
 * the test for a simple rule all rely on the difference between absent and present.
 */
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include "Foundation/Recurrence/ORVFDateRecurrencePeriod.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QHash>
#include <QStringList>

#include <cstdlib>
#include <limits>

namespace {

// Turns an empty list into an absent one, so that a rule built with empty lists equals one built
// without them and counts as simple.
template <typename T>
std::optional<QList<T>> presentUnlessEmpty(const QList<T>& list)
{
    if (list.isEmpty())
        return std::nullopt;
    return list;
}

// Folds an anchor into the 1-based positions of one interval. With interval 3, anchor 4 becomes
// ((4 - 1) % 3) + 1 = 1 and anchor 3 stays 3, while 0 gives 3. Negative anchors count back from
// the end: -1 gives 3 and -3 gives 1.
qint64 normalisedAnchorIndex(qint64 anchor, qint64 interval)
{
    if (interval <= 0)
        return anchor; // no grid to fold into
    // Subtracting 1 before the modulo and adding it afterwards keeps a multiple of the interval at
    // the interval itself rather than at 0.
    if (anchor > 0)
        return ((anchor - 1) % interval) + 1;
    if (anchor == 0)
        return interval;
    return interval + anchor + 1;
}

size_t listHash(const std::optional<ORVFDateRecurrenceRule::NumberList>& list)
{
    return list ? qHashRange(list->begin(), list->end()) : 0;
}

// Multiplying by 31 at each step makes the order of the entries count, as it does when the lists
// are compared.
size_t listHash(const std::optional<ORVFDateRecurrenceRule::DayList>& list)
{
    size_t sum = 0;
    if (list) {
        for (const ORVFDateRecurrenceDayOfWeek& day : *list)
            sum = sum * 31 + day.hash();
    }
    return sum;
}

// An integer the way C's atol reads it: leading white space, a sign, digits up to the first
// other character; 0 when there are none.
qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
        // Checked before multiplying, because signed overflow is undefined. The limit leaves room
        // for any next digit up to 9, so a few of the very largest representable values are
        // refused as well.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return 0; // out of range reads as nothing
        value = value * 10 + (text.at(i).unicode() - u'0');
    }
    return negative ? -value : value;
}

// Zero doubles as the failure result of leadingInteger, so an empty item, text without digits and
// a literal 0 all reject the whole value. Numbers before the bad item have already been appended,
// so the caller must discard the list on false.
bool appendNumbers(const QString& value, ORVFDateRecurrenceRule::NumberList& list)
{
    for (const QString& item : value.split(u',')) {
        const qint64 number = leadingInteger(item);
        if (number == 0)
            return false;
        list.append(number);
    }
    return true;
}

// Reads items such as "MO" or "-1FR": the last two characters name the weekday and whatever
// precedes them is the ordinal. "-1FR" gives weekday 6 with week number -1, and "MO" gives weekday
// 2 with week number 0. The names are matched case-sensitively.
bool appendDays(const QString& value, ORVFDateRecurrenceRule::DayList& list)
{
    // Must stay in Sunday-first order, since the position plus 1 becomes the stored weekday
    // number.
    static const QStringList names{QStringLiteral("SU"), QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"),
                                   QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA")};
    for (const QString& item : value.split(u',')) {
        if (item.size() < 2)
            return false;
        const qsizetype weekday = names.indexOf(item.right(2));
        if (weekday < 0)
            return false;
        qint64 weekNumber = 0;
        if (item.size() > 2) {
            weekNumber = leadingInteger(item.left(item.size() - 2));
            // An explicit ordinal of 0 is rejected; week number 0 arises only from leaving the
            // ordinal out.
            if (weekNumber == 0)
                return false;
        }
        list.append(ORVFDateRecurrenceDayOfWeek(weekday + 1, weekNumber));
    }
    return true;
}

// Leaves the frequency untouched when the name is unknown. Only these four upper-case names are
// accepted, so quarterly rules cannot come from text.
bool frequencyFromName(const QString& value, qint64& frequency)
{
    static const QHash<QString, qint64> frequencies{{QStringLiteral("DAILY"), orv::CalendarUnitDay},
                                                    {QStringLiteral("WEEKLY"), orv::CalendarUnitWeekOfYear},
                                                    {QStringLiteral("MONTHLY"), orv::CalendarUnitMonth},
                                                    {QStringLiteral("YEARLY"), orv::CalendarUnitYear}};
    const auto found = frequencies.constFind(value);
    if (found == frequencies.constEnd())
        return false;
    frequency = *found;
    return true;
}

// Each number is stored as a qint64 variant, one of the two integer types decodeNumbers accepts.
QVariantList numbersForArchive(const ORVFDateRecurrenceRule::NumberList& list)
{
    QVariantList values;
    for (qint64 number : list)
        values.append(number);
    return values;
}

// Writes no key for an absent list, but does write a present empty one, so the two stay distinct
// in the archive.
void encodeList(orv::KeyedArchiver& coder, const std::optional<ORVFDateRecurrenceRule::NumberList>& list, const QString& key)
{
    if (list)
        coder.encodeObject(numbersForArchive(*list), key);
}

// An invalid value reads as an absent list. A wrong element also returns nullopt, but marks the
// coder as failed first, which is how the rule's decode() tells the two apart.
std::optional<ORVFDateRecurrenceRule::NumberList> decodeNumbers(orv::KeyedUnarchiver& coder, const QString& key)
{
    const QVariant value = coder.decodeObjectOfClasses(key, {QStringLiteral("NSArray"), QStringLiteral("NSNumber")});
    if (!value.isValid())
        return std::nullopt;
    ORVFDateRecurrenceRule::NumberList list;
    for (const QVariant& element : value.toList()) {
        // The type is checked before the conversion because toLongLong() would also accept strings
        // and doubles by converting them.
        if (element.typeId() != QMetaType::LongLong && element.typeId() != QMetaType::Int) {
            coder.failWithError(QStringLiteral("A recurrence list under \"%1\" holds a value that is not an integer").arg(key));
            return std::nullopt;
        }
        list.append(element.toLongLong());
    }
    return list;
}

std::optional<ORVFDateRecurrenceRule::DayList> decodeDays(orv::KeyedUnarchiver& coder, const QString& key)
{
    const QVariant value = coder.decodeObjectOfClasses(key, {QStringLiteral("NSArray"), QStringLiteral("ORVFDateRecurrenceDayOfWeek")});
    if (!value.isValid())
        return std::nullopt;
    ORVFDateRecurrenceRule::DayList list;
    for (const QVariant& element : value.toList()) {
        // The cast yields null for an empty reference as well as for an object of another class,
        // so both are reported as errors.
        const auto day = std::dynamic_pointer_cast<ORVFDateRecurrenceDayOfWeek>(element.value<orv::CodingRef>());
        if (!day) {
            coder.failWithError(QStringLiteral("A weekday list holds something other than weekday entries"));
            return std::nullopt;
        }
        list.append(*day);
    }
    return list;
}

} // namespace

// The anchor index starts at the interval, the same position the full constructor gives an anchor
// of 0 when the interval is positive.
ORVFDateRecurrenceRule::ORVFDateRecurrenceRule(qint64 frequency, qint64 interval)
    : m_frequency(frequency), m_interval(interval), m_anchorIndex(interval)
{
}

// The raw anchor index is folded using the interval argument, so callers may pass positions beyond
// one interval.
ORVFDateRecurrenceRule::ORVFDateRecurrenceRule(qint64 frequency, qint64 interval, qint64 anchorIndex, bool absolute,
                                               const DayList& daysOfTheWeek, const NumberList& daysOfTheMonth,
                                               const NumberList& monthsOfTheYear, const NumberList& weeksOfTheYear,
                                               const NumberList& daysOfTheYear, const NumberList& setPositions)
    : m_absolute(absolute), m_frequency(frequency), m_interval(interval), m_anchorIndex(normalisedAnchorIndex(anchorIndex, interval)),
      m_daysOfTheWeek(presentUnlessEmpty(daysOfTheWeek)), m_daysOfTheMonth(presentUnlessEmpty(daysOfTheMonth)),
      m_daysOfTheYear(presentUnlessEmpty(daysOfTheYear)), m_weeksOfTheYear(presentUnlessEmpty(weeksOfTheYear)),
      m_monthsOfTheYear(presentUnlessEmpty(monthsOfTheYear)), m_setPositions(presentUnlessEmpty(setPositions))
{
}

// Tests whether lists are present, not whether they hold anything: a decoded rule with an empty
// list is not simple.
bool ORVFDateRecurrenceRule::isSimpleRecurrence() const
{
    return !m_daysOfTheWeek && !m_daysOfTheMonth && !m_daysOfTheYear && !m_weeksOfTheYear && !m_monthsOfTheYear && !m_setPositions;
}

// A simple rule is copied whole, including its anchor index. Otherwise only frequency and interval
// carry over, and the anchor index starts again at the interval.
ORVFDateRecurrenceRule ORVFDateRecurrenceRule::copySimpleRecurrence() const
{
    if (isSimpleRecurrence())
        return *this;
    return ORVFDateRecurrenceRule(m_frequency, m_interval);
}

// Lists must match in order as well as content. The absolute flag is not compared, so rules that
// differ only in it are equal.
bool operator==(const ORVFDateRecurrenceRule& a, const ORVFDateRecurrenceRule& b)
{
    return a.m_interval == b.m_interval && a.m_anchorIndex == b.m_anchorIndex && a.m_frequency == b.m_frequency
        && a.m_daysOfTheWeek == b.m_daysOfTheWeek && a.m_daysOfTheMonth == b.m_daysOfTheMonth && a.m_daysOfTheYear == b.m_daysOfTheYear
        && a.m_monthsOfTheYear == b.m_monthsOfTheYear && a.m_weeksOfTheYear == b.m_weeksOfTheYear && a.m_setPositions == b.m_setPositions;
}

// Covers the same fields as operator==, so equal rules hash alike; a field added to the hash must
// also be added to the comparison.
size_t ORVFDateRecurrenceRule::hash() const
{
    return size_t(m_interval + m_anchorIndex + m_frequency) + listHash(m_daysOfTheWeek) + listHash(m_daysOfTheMonth)
        + listHash(m_daysOfTheYear) + listHash(m_monthsOfTheYear) + listHash(m_weeksOfTheYear) + listHash(m_setPositions);
}

// Text before the marker is ignored, and a malformed part or value rejects the whole rule.
// "RRULE:FREQ=MONTHLY;INTERVAL=2;BYDAY=-1FR" gives a monthly frequency, interval 2 and one weekday
// entry (6, -1). Missing parts leave a yearly frequency and an interval of 1.
std::optional<ORVFDateRecurrenceRule> ORVFDateRecurrenceRule::dateRecurrenceRuleFromICalendarString(const QString& text)
{
    static const QString marker = QStringLiteral("RRULE:");
    const qsizetype start = text.indexOf(marker);
    if (start < 0)
        return std::nullopt;
    qint64 frequency = orv::CalendarUnitYear;
    qint64 interval = 1;
    DayList days;
    NumberList months, daysOfMonth, weeks, daysOfYear;
    for (const QString& part : text.mid(start + marker.size()).split(u';')) {
        const QStringList nameAndValue = part.split(u'=');
        // A trailing semicolon also ends here, since it produces an empty part that splits into a
        // single piece.
        if (nameAndValue.size() != 2)
            return std::nullopt;
        const QString& name = nameAndValue.at(0);
        const QString& value = nameAndValue.at(1);
        bool ok = true;
        // A name not listed here leaves ok true, so its part is skipped without failing the rule.
        // A repeated list part adds to the earlier entries, whereas a repeated FREQ or INTERVAL
        // replaces the earlier value.
        if (name == u"FREQ")
            ok = frequencyFromName(value, frequency);
        else if (name == u"INTERVAL")
            ok = (interval = leadingInteger(value)) != 0;
        else if (name == u"BYDAY")
            ok = appendDays(value, days);
        else if (name == u"BYMONTH")
            ok = appendNumbers(value, months);
        else if (name == u"BYMONTHDAY")
            ok = appendNumbers(value, daysOfMonth);
        else if (name == u"BYWEEKNO")
            ok = appendNumbers(value, weeks);
        else if (name == u"BYYEARDAY")
            ok = appendNumbers(value, daysOfYear);
        if (!ok)
            return std::nullopt;
    }
    return ORVFDateRecurrenceRule(frequency, interval, 1, false, days, daysOfMonth, months, weeks, daysOfYear, {});
}

// A fixed start, a Sunday in the Gregorian calendar, gives absolute recurrences one common grid
// that does not depend on any rule's own first date. If the calendar cannot form the date, a
// default Date is used.
orv::Date ORVFDateRecurrenceRule::universalAnchorDateInCalendar(const orv::Calendar& calendar)
{
    orv::DateComponents components;
    components.year = 2012;
    components.month = 1;
    components.day = 1;
    return calendar.dateFromComponents(components).value_or(orv::Date());
}

// Returns the 1-based grid position of an occurrence, counted from the universal anchor date. For
// a Gregorian monthly rule with interval 3, 15 November 2011 lies -1 month and -16 days away,
// which rounds to -2 units, position 1 and index 2.
qint64 ORVFDateRecurrenceRule::anchorIndexForAbsoluteRecurrenceWithFrequency(qint64 frequency, qint64 interval, orv::Date occurrenceDate,
                                                                             const orv::Calendar& calendar)
{
    // Quarters are measured in months, and the grid length below is tripled to match.
    const bool quarterly = frequency == orv::CalendarUnitQuarter;
    const auto unit = quarterly ? orv::CalendarUnitMonth : orv::CalendarUnit(frequency);
    // Days are requested along with the unit so that the leftover shows whether the date lies part
    // of a unit before the anchor.
    const orv::DateComponents difference =
        calendar.components(unit | orv::CalendarUnitDay, universalAnchorDateInCalendar(calendar), occurrenceDate);
    qint64 count = 0;
    switch (unit) {
    case orv::CalendarUnitYear:
        count = difference.year;
        break;
    case orv::CalendarUnitMonth:
        count = difference.month;
        break;
    case orv::CalendarUnitWeekOfYear:
        count = difference.weekOfYear;
        break;
    case orv::CalendarUnitDay:
        count = difference.day;
        break;
    default:
        break;
    }
    // The undefined marker must not enter the arithmetic as though it were a real distance.
    if (count == orv::DateComponents::Undefined)
        count = 0;
    // For a daily frequency the day field is already the count itself, so using it as a remainder
    // too would move dates before the anchor back by one more day.
    const qint64 remainder = unit == orv::CalendarUnitDay || difference.day == orv::DateComponents::Undefined ? 0 : difference.day;
    const qint64 modulus = quarterly ? 3 * interval : interval;
    // Keeps a zero or negative grid length away from the modulo in gridPosition.
    if (modulus <= 0)
        return 1;
    return gridPosition(count, remainder, modulus) + 1;
}

// Needs a positive grid length and returns a position from 0 to gridLength - 1. Only the sign of
// the remaining days matters, not their number.
qint64 ORVFDateRecurrenceRule::gridPosition(qint64 count, qint64 remainderDays, qint64 gridLength)
{
    // A distance short of a whole unit rounds towards the past, and the position stays
    // non-negative, so the grid keeps one rhythm on both sides of its start instead of
    // mirroring there (which breaks intervals of three and more).
    const qint64 units = remainderDays < 0 ? count - 1 : count;
    // In C++ the remainder takes the sign of the dividend: -2 % 3 is -2, and adding the grid
    // length gives 1.
    const qint64 position = units % gridLength;
    return position < 0 ? position + gridLength : position;
}

QString ORVFDateRecurrenceRule::archivedClassName() const
{
    return QStringLiteral("ORVFDateRecurrenceRule");
}

void ORVFDateRecurrenceRule::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeInteger(m_frequency, QStringLiteral("frequency"));
    coder.encodeInteger(m_interval, QStringLiteral("interval"));
    coder.encodeInteger(m_anchorIndex, QStringLiteral("anchorIndex"));
    coder.encodeBool(m_absolute, QStringLiteral("absolute"));
    if (m_daysOfTheWeek) {
        QVariantList days;
        // Each entry is copied into its own shared object because the archive takes weekday
        // entries as CodingRef values, which decodeDays expects back.
        for (const ORVFDateRecurrenceDayOfWeek& day : *m_daysOfTheWeek)
            days.append(QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrenceDayOfWeek>(day))));
        coder.encodeObject(days, QStringLiteral("daysOfTheWeek"));
    }
    encodeList(coder, m_daysOfTheMonth, QStringLiteral("daysOfTheMonth"));
    encodeList(coder, m_monthsOfTheYear, QStringLiteral("monthsOfTheYear"));
    encodeList(coder, m_weeksOfTheYear, QStringLiteral("weeksOfTheYear"));
    encodeList(coder, m_daysOfTheYear, QStringLiteral("daysOfTheYear"));
    encodeList(coder, m_setPositions, QStringLiteral("setPositions"));
}

QVariant ORVFDateRecurrenceRule::decode(orv::KeyedUnarchiver& coder)
{
    // Read exactly as written: empty lists stay empty and the anchor index is not normalised.
    auto rule = std::shared_ptr<ORVFDateRecurrenceRule>(new ORVFDateRecurrenceRule());
    rule->m_frequency = coder.decodeInteger(QStringLiteral("frequency"));
    rule->m_interval = coder.decodeInteger(QStringLiteral("interval"));
    rule->m_anchorIndex = coder.decodeInteger(QStringLiteral("anchorIndex"));
    rule->m_absolute = coder.decodeBool(QStringLiteral("absolute"));
    rule->m_daysOfTheWeek = decodeDays(coder, QStringLiteral("daysOfTheWeek"));
    rule->m_daysOfTheMonth = decodeNumbers(coder, QStringLiteral("daysOfTheMonth"));
    rule->m_monthsOfTheYear = decodeNumbers(coder, QStringLiteral("monthsOfTheYear"));
    rule->m_weeksOfTheYear = decodeNumbers(coder, QStringLiteral("weeksOfTheYear"));
    rule->m_daysOfTheYear = decodeNumbers(coder, QStringLiteral("daysOfTheYear"));
    rule->m_setPositions = decodeNumbers(coder, QStringLiteral("setPositions"));
    // Checked once after all reads, since a list that failed to decode looks the same as an absent
    // one in the rule. The invalid variant keeps such a rule from being handed out.
    if (coder.hasFailed())
        return {};
    return QVariant::fromValue(orv::CodingRef(rule));
}

// Each name must match what that class's archivedClassName() returns. The weekday class is needed
// for rules too, because their weekday lists hold archived objects of it.
void ORVFDateRecurrenceRule::registerArchivedClasses(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(QStringLiteral("ORVFDateRecurrenceRule"), &ORVFDateRecurrenceRule::decode);
    unarchiver.registerClass(QStringLiteral("ORVFDateRecurrenceDayOfWeek"), &ORVFDateRecurrenceDayOfWeek::decode);
    unarchiver.registerClass(QStringLiteral("ORVFDateRecurrenceEnd"), &ORVFDateRecurrenceEnd::decode);
    unarchiver.registerClass(QStringLiteral("ORVFDateRecurrencePeriod"), &ORVFDateRecurrencePeriod::decode);
}
