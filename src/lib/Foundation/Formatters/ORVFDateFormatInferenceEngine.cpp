/*
 * Splits date texts into three numbers and keeps nine bits, three per number, for the roles day,
 * month and year that number may still play. Samples go through parseDate and
 * processDateComponent1, which intersects the state with what the new numbers allow and then
 * eliminates roles; possibleDateFormats compares the remaining bits with the six layouts. Building
 * a date picks a layout, places short years near the current year and checks the day against the
 * calendar. The state carries over from sample to sample, so files with different orders need a
 * reset() between them.
 */
#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

enum Role {
    Day = 0,
    Month = 1,
    Year = 2
};

// For one format number, the position (0 to 2) of the day, month and year among the three numbers.
struct FormatLayout {
    int format;
    int dayIndex;
    int monthIndex;
    int yearIndex;
};

// The orders in the sequence the state is tested in.
constexpr FormatLayout Layouts[] = {
    {1, 0, 1, 2}, {6, 0, 2, 1}, {2, 1, 0, 2}, {5, 2, 0, 1}, {3, 2, 1, 0}, {4, 1, 2, 0},
};

const FormatLayout* layoutOf(int format)
{
    for (const FormatLayout& layout : Layouts) {
        if (layout.format == format)
            return &layout;
    }
    return nullptr;
}

qint64 bitOf(int number, int role)
{
    return qint64(1) << (3 * number + role);
}

// The three bits that must all be set for the layout to fit: format 1 needs bits 0, 4 and 8, which
// is 273.
qint64 formatBits(const FormatLayout& layout)
{
    return bitOf(layout.dayIndex, Day) | bitOf(layout.monthIndex, Month) | bitOf(layout.yearIndex, Year);
}

// The roles a number allows, as the three low bits.
qint64 rolesOf(qint64 value)
{
    // A zero can be a year written 00, but no day or month.
    if (value == 0)
        return 1 << Year;
    if (value < 13)
        return (1 << Day) | (1 << Month) | (1 << Year);
    if (value <= 31)
        return (1 << Day) | (1 << Year);
    return 1 << Year;
}

qint64 rolesOfNumber(qint64 bits, int number)
{
    return (bits >> (3 * number)) & 7;
}

bool hasOneRole(qint64 roles)
{
    return roles == 1 || roles == 2 || roles == 4;
}

int roleOf(qint64 singleRole)
{
    return singleRole == 1 ? Day : (singleRole == 2 ? Month : Year);
}

// Rules 1 to 3: a number with a single role takes it away from the other two.
std::optional<bool> settleSingleRole(qint64& bits, int number)
{
    const qint64 roles = rolesOfNumber(bits, number);
    // Absent means the rule did not apply, false that it applied and found nothing to remove;
    // processDateComponent1 treats the two differently.
    if (!hasOneRole(roles))
        return std::nullopt;
    const qint64 before = bits;
    for (int other = 0; other < 3; ++other) {
        if (other != number)
            bits &= ~bitOf(other, roleOf(roles));
    }
    return bits != before;
}

// Rules 4 to 6: a role only one number can play is that number's only role.
std::optional<bool> settleOnlyCandidate(qint64& bits, int role)
{
    int candidate = -1;
    int count = 0;
    for (int number = 0; number < 3; ++number) {
        if (bits & bitOf(number, role)) {
            candidate = number;
            ++count;
        }
    }
    // With 20/13/5 the month fits just the third number, which then loses day and year.
    if (count != 1)
        return std::nullopt;
    const qint64 before = bits;
    for (int other = 0; other < 3; ++other) {
        if (other != role)
            bits &= ~bitOf(candidate, other);
    }
    return bits != before;
}

// NSString's intValue: leading white space, an optional sign, digits up to the first other
// character; no digits give 0; the value is clamped to 32 bits.
qint64 intValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i).isDigit(); ++i) {
        value = value * 10 + text.at(i).digitValue();
        // Capping at each digit keeps a long run of digits from overflowing; one above INT_MAX is
        // kept so that INT_MIN can still be reached with a minus sign.
        if (value > qint64(INT_MAX) + 1)
            value = qint64(INT_MAX) + 1;
    }
    value = negative ? -value : value;
    return std::clamp<qint64>(value, INT_MIN, INT_MAX);
}

bool hasDigit(const QString& text)
{
    for (QChar ch : text) {
        if (ch.isDigit())
            return true;
    }
    return false;
}

qsizetype indexOfMember(const QString& text, const ORVFCharacterSet& set)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (set.characterIsMember(text.at(i).unicode()))
            return i;
    }
    return -1;
}

QString trimmedOf(const QString& text, const ORVFCharacterSet& set)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && set.characterIsMember(text.at(first).unicode()))
        ++first;
    while (last > first && set.characterIsMember(text.at(last - 1).unicode()))
        --last;
    return text.mid(first, last - first);
}

std::mutex& inferenceEngineClassMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers hold inferenceEngineClassMutex while they use the reference. An absent set means no
// preference, so possibleDateFormats returns all formats that fit.
std::optional<QSet<int>>& classPreferences()
{
    static std::optional<QSet<int>> formats = QSet<int>{1, 2, 3};
    return formats;
}

} // namespace

ORVFDateFormatInferenceEngine::ORVFDateFormatInferenceEngine()
    : m_dateSeperatorCharacterSet(ORVFCharacterSet::characterSetWithCharactersInString(QStringLiteral("/: -."))),
      m_dateY2KSeperatorCharacterSet(ORVFCharacterSet::characterSetWithCharactersInString(QStringLiteral("'")))
{
    updateAllDateSeperatorCharacterSet();
}

void ORVFDateFormatInferenceEngine::setDateSeperatorCharacterSet(const ORVFCharacterSet& set)
{
    m_dateSeperatorCharacterSet = set;
    updateAllDateSeperatorCharacterSet();
}

void ORVFDateFormatInferenceEngine::setDateY2KSeperatorCharacterSet(const ORVFCharacterSet& set)
{
    m_dateY2KSeperatorCharacterSet = set;
    updateAllDateSeperatorCharacterSet();
}

void ORVFDateFormatInferenceEngine::updateAllDateSeperatorCharacterSet()
{
    m_allDateSeperatorCharacterSet = m_dateSeperatorCharacterSet.unionWith(m_dateY2KSeperatorCharacterSet);
}

std::optional<QSet<int>> ORVFDateFormatInferenceEngine::defaultPerferedDateFormats()
{
    std::lock_guard lock(inferenceEngineClassMutex());
    return classPreferences();
}

void ORVFDateFormatInferenceEngine::setDefaultPerferedDateFormats(const std::optional<QSet<int>>& formats)
{
    std::lock_guard lock(inferenceEngineClassMutex());
    classPreferences() = formats;
}

bool ORVFDateFormatInferenceEngine::parseDate(const QString& text, qint64* number1, qint64* number2, qint64* number3) const
{
    const ORVFCharacterSet& separators = m_allDateSeperatorCharacterSet;
    const QString whole = text.trimmed();
    const qsizetype first = indexOfMember(whole, separators);
    if (first < 0)
        return false;
    const QString firstPart = whole.left(first);
    // The trims drop the rest of the first separator run and separators at the end: "12 / 5 / 07"
    // leaves "5 / 07" here, and "12/5/" leaves no second separator.
    const QString rest = trimmedOf(whole.mid(first + 1).trimmed(), separators);
    const qsizetype second = indexOfMember(rest, separators);
    if (second < 0)
        return false;
    const QString middlePart = rest.left(second);
    // A run of separators (" / ") counts as one; the one next to the last number decides
    // whether it is a two-digit year of the 2000s ("5 '07").
    qsizetype afterRun = second + 1;
    while (afterRun < rest.size() && separators.characterIsMember(rest.at(afterRun).unicode()))
        ++afterRun;
    const QChar secondSeparator = rest.at(afterRun - 1);
    const QString lastPart = rest.mid(afterRun);

    qint64 values[3] = {intValue(firstPart), intValue(middlePart), intValue(lastPart)};
    // In "1/5'07" the apostrophe makes 7 into 2007. The unsigned cast turns a negative number into
    // a huge one, so it is left alone.
    if (m_dateY2KSeperatorCharacterSet.characterIsMember(secondSeparator.unicode()) && quint64(values[2]) < 100)
        values[2] += 2000;
    if (number1)
        *number1 = values[0];
    if (number2)
        *number2 = values[1];
    if (number3)
        *number3 = values[2];
    return hasDigit(firstPart) && hasDigit(middlePart) && hasDigit(lastPart);
}

void ORVFDateFormatInferenceEngine::processDateComponent1(qint64 number1, qint64 number2, qint64 number3)
{
    // Numbers 25, 12 and 2007 allow roles 5, 7 and 4, which from state 511 gives 317. Number 2 is
    // a year, so the others lose that role; number 0 is then a day, so number 1 is left with the
    // month. The result is 273, format 1. The intersection comes first, so a sample that
    // contradicts earlier ones can leave a number without a role, and then no format fits until
    // the bits are set anew.
    qint64 bits = m_bits & (rolesOf(number1) | (rolesOf(number2) << 3) | (rolesOf(number3) << 6));
    // Each pass runs the six elimination rules; the last rule that applies tells whether a bit
    // went, and only then does another pass follow. Nine bits bound the passes.
    for (;;) {
        bool removed = false;
        removed = settleSingleRole(bits, 2).value_or(false);
        if (const auto r = settleSingleRole(bits, 1))
            removed = *r;
        if (const auto r = settleSingleRole(bits, 0))
            removed = *r;
        if (const auto r = settleOnlyCandidate(bits, Year))
            removed = *r;
        if (const auto r = settleOnlyCandidate(bits, Month))
            removed = *r;
        if (const auto r = settleOnlyCandidate(bits, Day))
            removed = *r;
        if (!removed)
            break;
    }
    m_bits = bits;
}

bool ORVFDateFormatInferenceEngine::processDateString(const QString& text)
{
    qint64 numbers[3] = {};
    if (!parseDate(text, &numbers[0], &numbers[1], &numbers[2]))
        return false;
    processDateComponent1(numbers[0], numbers[1], numbers[2]);
    return true;
}

QList<int> ORVFDateFormatInferenceEngine::possibleDateFormats() const
{
    QList<int> possible;
    for (const FormatLayout& layout : Layouts) {
        const qint64 needed = formatBits(layout);
        if ((m_bits & needed) == needed)
            possible.append(layout.format);
    }
    // A preference set for this engine replaces the class's set instead of adding to it. From
    // state 511 with {1, 2, 3} the result is 1, 2, 3; if 4 alone is still possible, the
    // preferences match nothing and 4 is returned.
    const std::optional<QSet<int>> preferred = m_perferedDateFormats ? m_perferedDateFormats : defaultPerferedDateFormats();
    QList<int> result = possible;
    if (preferred) {
        QList<int> favoured;
        for (int format : possible) {
            if (preferred->contains(format))
                favoured.append(format);
        }
        if (!favoured.isEmpty())
            result = favoured;
    }
    // Ascending order matters to dateInferredFromString, which takes the first: from state 511,
    // 3/4/2007 fits formats 1 and 2 and is read as 3 April.
    std::sort(result.begin(), result.end());
    return result;
}

std::optional<orv::Date> ORVFDateFormatInferenceEngine::dateInferredFromString(const QString& text)
{
    qint64 numbers[3] = {};
    if (!parseDate(text, &numbers[0], &numbers[1], &numbers[2]))
        return std::nullopt;
    // The text counts for this answer alone, so the bits are put back afterwards. The cached
    // current year may still change.
    const qint64 noted = m_bits;
    processDateComponent1(numbers[0], numbers[1], numbers[2]);
    const QList<int> formats = possibleDateFormats();
    // Format 0 has no layout, so the build below returns nothing.
    const int format = formats.isEmpty() ? 0 : formats.first();
    const auto date = buildDateWithComponentsNumber1(numbers[0], numbers[1], numbers[2], format);
    m_bits = noted;
    return date;
}

std::optional<orv::Date> ORVFDateFormatInferenceEngine::dateFromString(const QString& text, int inferenceFormat)
{
    qint64 numbers[3] = {};
    if (!parseDate(text, &numbers[0], &numbers[1], &numbers[2]))
        return std::nullopt;
    return buildDateWithComponentsNumber1(numbers[0], numbers[1], numbers[2], inferenceFormat);
}

std::optional<orv::Date> ORVFDateFormatInferenceEngine::buildDateWithComponentsNumber1(qint64 number1, qint64 number2, qint64 number3,
                                                                                       int format)
{
    const FormatLayout* layout = layoutOf(format);
    if (!layout)
        return std::nullopt;
    const qint64 numbers[3] = {number1, number2, number3};
    const qint64 day = numbers[layout->dayIndex];
    const qint64 month = numbers[layout->monthIndex];
    qint64 year = numbers[layout->yearIndex];
    // Short years: with a current year of 2024, 25 becomes 2025, since up to one year ahead is
    // allowed, and 26 becomes 1926. The current year is looked up once and survives reset();
    // setting it to 0 makes the next short year look it up again.
    if (year <= 999) {
        if (m_currentYear == 0)
            m_currentYear = quint64(m_dateParsingCalendar.component(orv::CalendarUnitYear, m_dateParsingCalendar.now()));
        if (year > 100)
            return std::nullopt;
        const qint64 century = qint64(m_currentYear / 100) * 100;
        const qint64 twoDigits = year;
        year = century + twoDigits;
        if (twoDigits > qint64(m_currentYear % 100) + 1)
            year -= 100;
    }
    if (day == 0 || month == 0 || year == 0)
        return std::nullopt;
    // A day the calendar does not have is refused rather than rolled into the next month.
    if (month < 1 || month > 12 || day < 1 || year < 1)
        return std::nullopt;
    // The first of the month exists whatever day was asked for, so it serves to find the month's
    // length. February 2007 has 28 days starting at 1, so the last day is 28 and 31 is refused.
    orv::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = 1;
    const auto firstOfMonth = m_dateParsingCalendar.dateFromComponents(components);
    if (!firstOfMonth)
        return std::nullopt;
    const auto days = m_dateParsingCalendar.rangeOfUnit(orv::CalendarUnitDay, orv::CalendarUnitMonth, *firstOfMonth);
    if (!days || day > days->location + days->length - 1)
        return std::nullopt;
    components.day = day;
    return m_dateParsingCalendar.dateFromComponents(components);
}
