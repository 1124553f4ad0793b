/*
 * Writes and reads dates on top of orv::DateFormatter. Writing widens the year, month or day in a
 * copy of the pattern where the flags, the testing format or the two-digit-year window ask for it.
 * Reading makes several attempts: the text with a zero put in, the text as typed, the locale's
 * short style, and at last a partial date filled up from today's. updateFormatInfo derives the
 * short formatter and field order from the settings, so it has to run after they change; m_mutex
 * guards that derived state.
 */
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_CharacterSet.h"
#include "platform/Calendar.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <atomic>

const QString ORVFDateFormatter::UseTestingFormatDefaultsKey = QStringLiteral("ORVFDateFormatterUseTestingFormat");

namespace {

// Guards defaultMinimum and testingOverride, which hand out references without locking themselves.
std::mutex& dateFormatterClassMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<orv::Date>& defaultMinimum()
{
    static std::optional<orv::Date> date;
    return date;
}

std::optional<bool>& testingOverride()
{
    static std::optional<bool> value;
    return value;
}

// Has to run before the key is read, so that an unset preference has its default of false.
void registerClassDefaults()
{
    static std::once_flag once;
    std::call_once(once, [] { orv::UserDefaults::standard().registerDefaults({{ORVFDateFormatter::UseTestingFormatDefaultsKey, false}}); });
}

QString localized(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

orv::Error formattingError(const QString& description, const QString& reason = {})
{
    orv::Error error(orv::NSCocoaErrorDomain, orv::DateFormatter::FormattingError);
    error.setUserInfoValue(orv::NSLocalizedDescriptionKey, description);
    if (!reason.isEmpty())
        error.setUserInfoValue(orv::NSLocalizedFailureReasonErrorKey, reason);
    return error;
}

// The first run of `letter` in the pattern, widened to `wide` when it is between one and
// `longest` letters long. True when it changed.
bool widenFirstRun(QString& pattern, QChar letter, qsizetype longest, const QString& wide)
{
    const ORVFRange run = orvfFullRangeOfCharactersFromSet(pattern, ORVFCharacterSet::characterSetWithCharactersInString(QString(letter)),
                                                           0, {0, pattern.size()});
    // With y and a limit of 3, d/M/yy becomes d/M/yyyy; a run of four is left alone. With a limit
    // of 1 for M, a month name pattern such as MMM is untouched.
    if (run.isNotFound() || run.length < 1 || run.length > longest)
        return false;
    pattern.replace(run.location, run.length, wide);
    return true;
}

QString withSlashes(QString text)
{
    return text.replace(u'.', u'/').replace(u'-', u'/');
}

} // namespace

ORVFDateFormatter::ORVFDateFormatter()
{
    registerClassDefaults();
    // Copied once: a later setDefaultMinimunDate does not change formatters that already exist.
    m_minimunDate = defaultMinimunDate();
    setDateStyle(Style::Short);
}

ORVFDateFormatter::ORVFDateFormatter(const ORVFDateFormatter& other) : orv::DateFormatter(other)
{
    {
        std::lock_guard lock(other.m_mutex);
        m_forceWideYear = other.m_forceWideYear;
        m_forceWideMonth = other.m_forceWideMonth;
        m_forceWideDay = other.m_forceWideDay;
        m_allowNilDates = other.m_allowNilDates;
        m_minimunDate = other.m_minimunDate;
    }
    // The short formatter and the field order are derived from the copied base settings rather
    // than copied.
    updateFormatInfo();
}

ORVFDateFormatter& ORVFDateFormatter::operator=(const ORVFDateFormatter& other)
{
    if (this != &other) {
        // The copy takes and releases the other object's lock before this one's is taken, so two
        // threads assigning two formatters to each other do not wait on each other's locks.
        const ORVFDateFormatter copy(other);
        std::lock_guard lock(m_mutex);
        orv::DateFormatter::operator=(copy);
        m_forceWideYear = copy.m_forceWideYear;
        m_forceWideMonth = copy.m_forceWideMonth;
        m_forceWideDay = copy.m_forceWideDay;
        m_allowNilDates = copy.m_allowNilDates;
        m_minimunDate = copy.m_minimunDate;
        m_recognized = copy.m_recognized;
        m_monthFirst = copy.m_monthFirst;
        m_shortDateFormatter = copy.m_shortDateFormatter;
        m_twoDigitWindow.reset();
    }
    return *this;
}

std::optional<orv::Date> ORVFDateFormatter::defaultMinimunDate()
{
    std::lock_guard lock(dateFormatterClassMutex());
    return defaultMinimum();
}

void ORVFDateFormatter::setDefaultMinimunDate(std::optional<orv::Date> date)
{
    std::lock_guard lock(dateFormatterClassMutex());
    defaultMinimum() = date;
}

bool ORVFDateFormatter::useTestingFormat()
{
    {
        // The override is looked up on each call and wins over the stored preference, which is
        // read once per process; a later change of the preference has no effect until a restart.
        std::lock_guard lock(dateFormatterClassMutex());
        if (testingOverride())
            return *testingOverride();
    }
    registerClassDefaults();
    static const bool stored = orv::UserDefaults::standard().boolForKey(UseTestingFormatDefaultsKey);
    return stored;
}

void ORVFDateFormatter::overrideUseTestingFormat(std::optional<bool> value)
{
    std::lock_guard lock(dateFormatterClassMutex());
    testingOverride() = value;
}

void ORVFDateFormatter::applySettingsChange(const std::function<void()>& change)
{
    // The change and the update share one lock, so other threads that take it never see new
    // settings with the old field order. updateFormatInfo locks again, hence m_mutex has to be
    // recursive.
    std::lock_guard lock(m_mutex);
    change();
    updateFormatInfo();
}

void ORVFDateFormatter::updateFormatInfo()
{
    std::lock_guard lock(m_mutex);
    m_twoDigitWindow.reset(); // the calendar may be another one now
    if (dateStyle() == Style::None)
        return;
    orv::DateFormatter shortFormatter;
    shortFormatter.setLocaleId(localeId());
    shortFormatter.setCalendar(calendar());
    shortFormatter.setCalendarIdentifier(calendarIdentifier());
    shortFormatter.setDateStyle(Style::Short);
    shortFormatter.setLenient(true);
    const QString pattern = shortFormatter.dateFormat();
    const QString slashed = withSlashes(pattern);
    // dd.MM.yyyy becomes dd/MM/yyyy, 10 characters with d/M and M/y, so the day comes first;
    // M/d/yy gives month first. yyyy-MM-dd starts with the year and is not recognized.
    const bool plausible =
        slashed.size() >= 5 && slashed.size() <= 10 && (slashed.startsWith(u'd') || slashed.startsWith(u'M')) && slashed.endsWith(u'y');
    std::optional<bool> monthFirst;
    if (plausible && slashed.contains(QLatin1String("d/M")) && slashed.contains(QLatin1String("M/y")))
        monthFirst = false;
    else if (plausible && slashed.contains(QLatin1String("M/d")) && slashed.contains(QLatin1String("d/y")))
        monthFirst = true;
    if (!monthFirst) {
        ORVFLog("Unrecognized date format string %1", pattern);
        // Without a short formatter readFullDate stops before completePartialDate, which uses it
        // unchecked.
        m_shortDateFormatter.reset();
        return;
    }
    m_shortDateFormatter = shortFormatter;
    m_recognized = true;
    m_monthFirst = *monthFirst;
}

QString ORVFDateFormatter::widenedPattern(orv::Date date) const
{
    // The caller holds m_mutex, as this const method may renew the cached window.
    bool wideYear = m_forceWideYear;
    if (!wideYear) {
        // The window's end is worked out once per start: a calendar is made for every sum.
        const orv::Date start = twoDigitStartDate();
        if (!m_twoDigitWindow || !(m_twoDigitWindow->first == start)) {
            m_twoDigitWindow.reset();
            if (const auto end = calendar().dateByAddingUnit(orv::CalendarUnitYear, 100, start))
                m_twoDigitWindow.emplace(start, *end);
        }
        // Both ends are excluded: with a window from 1 January 1950, a date in 1999 keeps its two
        // digits, while that first day itself and dates from 2050 on get four. If the calendar
        // gave no end, the year is left as the pattern has it.
        if (m_twoDigitWindow)
            wideYear = !(start < date && date < m_twoDigitWindow->second);
    }
    const bool testing = useTestingFormat();
    QString pattern = dateFormat();
    bool changed = false;
    if (wideYear || testing)
        changed |= widenFirstRun(pattern, u'y', 3, QStringLiteral("yyyy"));
    if (m_forceWideMonth || testing)
        changed |= widenFirstRun(pattern, u'M', 1, QStringLiteral("MM"));
    if (m_forceWideDay || testing)
        changed |= widenFirstRun(pattern, u'd', 1, QStringLiteral("dd"));
    if (testing && pattern.contains(u'/')) {
        pattern.replace(u'/', u'-');
        changed = true;
    }
    return changed ? pattern : QString();
}

QString ORVFDateFormatter::stringForObjectValue(const QVariant& value) const
{
    const bool isDate = value.metaType() == QMetaType::fromType<orv::Date>();
    if (!isDate || dateStyle() == Style::None || doesRelativeDateFormatting())
        return isDate ? orv::DateFormatter::stringFromDate(value.value<orv::Date>()) : QString();
    std::lock_guard lock(m_mutex);
    const orv::Date date = value.value<orv::Date>();
    const QString pattern = widenedPattern(date);
    if (pattern.isEmpty())
        return orv::DateFormatter::stringFromDate(date);
    // Written by a copy, so the pattern of this formatter never changes, not even for a moment.
    orv::DateFormatter widened(*this);
    widened.setDateFormat(pattern);
    return widened.stringFromDate(date);
}

QString ORVFDateFormatter::localizedStringFromDate(orv::Date date, Style dateStyle, Style timeStyle)
{
    orv::DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.stringFromDate(date);
}

QString ORVFDateFormatter::stringFromDate(orv::Date date) const
{
    // stringForObjectValue names the base class when it writes the date; a plain stringFromDate
    // there would come back here without end.
    return stringForObjectValue(QVariant::fromValue(date));
}

bool ORVFDateFormatter::getObjectValue(std::optional<orv::Date>* date, const QString& text, orv::TextRange* range, orv::Error* error) const
{
    std::lock_guard lock(m_mutex);
    // Cleared first, so a failed read, or an allowed empty text, leaves no date behind.
    if (date)
        *date = std::nullopt;
    if (text.isEmpty() || (range && range->length == 0)) {
        if (m_allowNilDates)
            return true;
        if (error)
            *error = formattingError(localized("This field requires a date."));
        return false;
    }
    orv::Date read;
    bool insertedZeroRead = false;
    if (!readFullDate(&read, text, range, error, &insertedZeroRead))
        return false;
    // A date equal to the minimum is still allowed.
    if (m_minimunDate && *m_minimunDate > read) {
        if (error) {
            ORVFDateFormatter medium(*this);
            medium.setDateStyle(Style::Medium);
            const QString reason =
                localized("Dates before %@ are not allowed.").replace(QLatin1String("%@"), medium.stringFromDate(*m_minimunDate));
            *error = formattingError(localized("Invalid date"), reason);
        }
        return false;
    }
    // The range counts the zero that readFullDate put in: "3/15/7" was read as 7 characters, but
    // the caller's text has 6.
    if (insertedZeroRead && range)
        range->length -= 1;
    if (date)
        *date = read;
    return true;
}

bool ORVFDateFormatter::readFullDate(orv::Date* date, const QString& text, orv::TextRange* range, orv::Error* error,
                                     bool* insertedZeroRead) const
{
    const orv::TextRange given = range ? *range : orv::TextRange{0, text.size()};
    // A lone final digit ("3/15/7") is read as two ("3/15/07").
    QString changed = text;
    orv::TextRange changedRange = given;
    // Anchored at the end of the range, so only a digit that closes the text counts: "3/15/2007"
    // ends in a run of four and gets no zero.
    const ORVFRange lastDigits = orvfFullRangeOfCharactersFromSet(text, ORVFCharacterSet::decimalDigitCharacterSet(),
                                                                  ORVFBackwardsSearch | ORVFAnchoredSearch, {given.location, given.length});
    const bool inserted = !lastDigits.isNotFound() && lastDigits.length == 1;
    if (inserted) {
        changed.insert(lastDigits.location, u'0');
        changedRange.length += 1;
    }
    if (orv::DateFormatter::getObjectValue(date, changed, range ? &changedRange : nullptr, error)) {
        if (range)
            *range = changedRange;
        *insertedZeroRead = inserted;
        return true;
    }
    if (inserted) {
        // The zero may be what made the first read fail, so the text as typed gets a try of its
        // own. It starts from a fresh copy of the range, so that nothing the failed attempt did to
        // it carries over.
        orv::TextRange again = given;
        if (orv::DateFormatter::getObjectValue(date, text, range ? &again : nullptr, error)) {
            if (range)
                *range = again;
            return true;
        }
    }
    if (!m_shortDateFormatter)
        return false;
    orv::TextRange shortRange = given;
    if (m_shortDateFormatter->getObjectValue(date, text, range ? &shortRange : nullptr, error)) {
        if (range)
            *range = shortRange;
        return true;
    }
    if (!m_recognized)
        return false;
    return completePartialDate(date, text.mid(given.location, given.length));
}

// Puts slashes between the fields of a short text, adds what is missing from today's date and lets
// the short formatter read the result. Needs m_shortDateFormatter to be set. With month first and
// today in March 2024, "315" becomes "3/15/2024" and "15" becomes " 3/15/2024"; with day first,
// "25/3" becomes "25/3/2024".
bool ORVFDateFormatter::completePartialDate(orv::Date* date, const QString& text) const
{
    if (text.isEmpty())
        return false;
    const orv::Calendar calendar = m_shortDateFormatter->calendar();
    const orv::Date now = calendar.now();
    const QString month = QString::asprintf("%2lld/", static_cast<long long>(calendar.component(orv::CalendarUnitMonth, now)));
    const QString year = QString::number(calendar.component(orv::CalendarUnitYear, now));

    const QString x = withSlashes(text);
    int monthField = m_monthFirst ? 0 : 1;
    // With month first, a text under three characters starts out as a day alone, so both fields
    // are 0 and the limit is 31; "45" exceeds it and is split into month 4 and day 5.
    int dayField = m_monthFirst && x.size() >= 3 ? 1 : 0;
    int limit = x.size() < 3 ? 31 : 12;
    int field = 0;
    int digits = 0;
    int value = 0;
    bool slashLast = false;
    QString out;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const QChar ch = x.at(i);
        if (field == monthField)
            limit = 12;
        if (field == dayField)
            limit = 31;
        // The rest is the year and is taken as typed: with month first, "31524" becomes "3/15/24".
        if (field == 2) {
            out += x.mid(i);
            slashLast = false;
            break;
        }
        ++digits;
        if (ch.isDigit()) {
            const int digit = ch.digitValue();
            // A field ends after two digits or when one more would exceed its limit. With day
            // first, "0112" needs the first test, as 11 would still be a valid day; it is split
            // into "01/12".
            if (digits == 3 || value * 10 + digit > limit) {
                // This digit starts the next field.
                out += u'/';
                if (dayField == field && monthField == field) {
                    if (m_monthFirst)
                        dayField = field + 1;
                    else
                        monthField = field + 1;
                }
                value = digit;
                ++field;
                digits = 1;
            } else {
                value = value * 10 + digit;
            }
            out += ch;
            slashLast = false;
        } else if (ch == u'/') {
            out += u'/';
            ++field;
            digits = 0;
            value = 0;
            slashLast = true;
        } else {
            slashLast = false;
        }
    }
    // After a closing slash the last filled field is the one before it, and the slash is already
    // there: with day first, "25/" and "25" both become "25/ 3/2024" in March 2024.
    const int last = slashLast ? field - 1 : field;
    const QString separator = slashLast ? QString() : QStringLiteral("/");
    if (last == dayField) {
        if (dayField > monthField)
            out += separator + year;
        else if (m_monthFirst)
            out = month + out + separator + year;
        else
            out += separator + month + year;
    } else if (last == monthField) {
        out += separator + year;
    }
    // No error is passed, so the one from the attempt before stays for the caller.
    return m_shortDateFormatter->getObjectValue(date, out);
}

// The setters do not call updateFormatInfo: the flags are read afresh on each write or read of a
// date, and the short formatter does not depend on them.
#define ORVF_FLAG_ACCESSORS(getter, setter, member)                                                                                        \
    bool ORVFDateFormatter::getter() const                                                                                                 \
    {                                                                                                                                      \
        std::lock_guard lock(m_mutex);                                                                                                     \
        return member;                                                                                                                     \
    }                                                                                                                                      \
    void ORVFDateFormatter::setter(bool value)                                                                                             \
    {                                                                                                                                      \
        std::lock_guard lock(m_mutex);                                                                                                     \
        member = value;                                                                                                                    \
    }

ORVF_FLAG_ACCESSORS(allowNilDates, setAllowNilDates, m_allowNilDates)
ORVF_FLAG_ACCESSORS(forceWideYear, setForceWideYear, m_forceWideYear)
ORVF_FLAG_ACCESSORS(forceWideMonth, setForceWideMonth, m_forceWideMonth)
ORVF_FLAG_ACCESSORS(forceWideDay, setForceWideDay, m_forceWideDay)

#undef ORVF_FLAG_ACCESSORS

bool ORVFDateFormatter::recognized() const
{
    std::lock_guard lock(m_mutex);
    return m_recognized;
}

bool ORVFDateFormatter::monthFirst() const
{
    std::lock_guard lock(m_mutex);
    return m_monthFirst;
}

std::optional<orv::Date> ORVFDateFormatter::minimunDate() const
{
    std::lock_guard lock(m_mutex);
    return m_minimunDate;
}

void ORVFDateFormatter::setMinimunDate(std::optional<orv::Date> date)
{
    std::lock_guard lock(m_mutex);
    m_minimunDate = date;
}

std::optional<orv::DateFormatter> ORVFDateFormatter::shortDateFormatter() const
{
    // A copy the caller can use without the lock; absent when the short pattern was not
    // recognized.
    std::lock_guard lock(m_mutex);
    return m_shortDateFormatter;
}
