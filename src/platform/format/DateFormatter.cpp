/*
 * Turns dates into text and text into dates through an ICU date format built from a plain settings
 * struct. Setters and assignment go through Impl::change, which calls the virtual
 * applySettingsChange hook, edits the settings under the mutex and drops the ICU object; the next
 * stringFromDate or getObjectValue rebuilds it. dateFormat and the symbol lists bypass that cached
 * object and build short-lived ICU objects from the same settings. The mutex is not recursive, so
 * code that holds it must use the settings directly and not call the public getters or setters.
 */
#include "platform/format/DateFormatter.h"

#include "platform/format/FormatterState.h"
#include "platform/format/IcuText.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace orv {

namespace {

// A non-empty fixedPattern wins over both styles. The defaults name neither a pattern nor a style,
// so a new formatter has no ICU format and writes empty text. The time zone lives inside the
// calendar.
struct DateSettings {
    DateFormatter::Style dateStyle = DateFormatter::Style::None;
    DateFormatter::Style timeStyle = DateFormatter::Style::None;
    QString fixedPattern;
    QString localeId;
    Calendar calendar;
    QString calendarIdentifier = QStringLiteral("gregorian");
    std::optional<Date> twoDigitStart;
    bool lenient = false;
    bool relative = false;
};

// A cast would not do, as the enums run in opposite directions: Short is 1 here, while ICU counts
// from kFull = 0 to kShort = 3 and has -1 for kNone.
icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::Short:
        return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium:
        return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long:
        return icu::DateFormat::kLong;
    case DateFormatter::Style::Full:
        return icu::DateFormat::kFull;
    default:
        return icu::DateFormat::kNone;
    }
}

// Adds the calendar system as a locale keyword: "en_US" with "buddhist" becomes
// en_US@calendar=buddhist. The default "gregorian" is added too and overrides a locale with
// another calendar, such as th_TH; an empty identifier leaves the choice to the locale.
icu::Locale localeOf(const DateSettings& s)
{
    icu::Locale locale = icutext::locale(s.localeId);
    if (!s.calendarIdentifier.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        locale.setKeywordValue("calendar", s.calendarIdentifier.toUtf8().constData(), status);
    }
    return locale;
}

// The plain (never relative) formatter of the settings' pattern; null when there is no pattern.
std::unique_ptr<icu::SimpleDateFormat> makePatternFormat(const DateSettings& s)
{
    const icu::Locale locale = localeOf(s);
    std::unique_ptr<icu::DateFormat> format;
    UErrorCode status = U_ZERO_ERROR;
    if (!s.fixedPattern.isEmpty()) {
        format = std::make_unique<icu::SimpleDateFormat>(icutext::toUnicode(s.fixedPattern), locale, status);
    } else if (s.dateStyle != DateFormatter::Style::None || s.timeStyle != DateFormatter::Style::None) {
        format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(s.dateStyle), icuStyle(s.timeStyle), locale));
    }
    if (U_FAILURE(status) || !format)
        return nullptr;
    // The cast gives a second pointer to the same object, so format must release it before the new
    // owner takes over, or both would delete it. After a failed cast format still frees it.
    auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
    if (!simple)
        return nullptr;
    format.release();
    return std::unique_ptr<icu::SimpleDateFormat>(simple);
}

// Tries a relative format where the settings ask for one and falls back to the pattern format,
// then applies zone and leniency to either kind. Null means nothing to show or an ICU failure.
std::unique_ptr<icu::DateFormat> makeFormat(const DateSettings& s)
{
    std::unique_ptr<icu::DateFormat> format;
    // A date style of None is kept out because the flag is added by OR: kNone is -1, all bits set,
    // and would swallow it, while kFull (0) becomes just kRelative.
    if (s.relative && s.fixedPattern.isEmpty() && s.dateStyle != DateFormatter::Style::None) {
        const auto dateStyle = static_cast<icu::DateFormat::EStyle>(icuStyle(s.dateStyle) | icu::DateFormat::kRelative);
        format.reset(icu::DateFormat::createDateTimeInstance(dateStyle, icuStyle(s.timeStyle), localeOf(s)));
        // "Today" as a field's whole text, not "today" as inside a sentence.
        UErrorCode status = U_ZERO_ERROR;
        if (format)
            format->setContext(UDISPCTX_CAPITALIZATION_FOR_STANDALONE, status);
    }
    if (!format)
        format = makePatternFormat(s);
    if (!format)
        return nullptr;
    format->adoptTimeZone(icutext::createTimeZone(s.calendar.timeZoneId()));
    format->setLenient(s.lenient);
    // A relative format is not a SimpleDateFormat, so the cast gives null and the two-digit start
    // is left out.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get()); simple && s.twoDigitStart) {
        UErrorCode status = U_ZERO_ERROR;
        simple->set2DigitYearStart(icutext::toUDate(*s.twoDigitStart), status);
    }
    return format;
}

// Copies the names, because ICU's arrays belong to the DateFormatSymbols object; callers must keep
// that object alive until this returns.
QStringList toList(const icu::UnicodeString* symbols, int32_t count)
{
    QStringList list;
    for (int32_t i = 0; i < count; ++i)
        list.append(icutext::fromUnicode(symbols[i]));
    return list;
}

} // namespace

class DateFormatter::Impl : public format::FormatterState<DateSettings, icu::DateFormat> {
public:
    // The caller must hold the mutex for this call and for as long as it uses the pointer, since a
    // setter on another thread deletes the object. A null result is not remembered; the next call
    // tries again.
    icu::DateFormat* icuFormat() const
    {
        if (!format)
            format = makeFormat(settings);
        return format.get();
    }

    // Applies one change of settings through the owner's hook, which subclasses may wrap.
    template <typename F>
    void change(DateFormatter& owner, F&& apply)
    {
        // The mutex is taken inside the callback, not around the hook. An override can therefore
        // call the getters once the callback has returned, without deadlock. Edit and reset share
        // one lock, so no reader can pair new settings with the old ICU object.
        owner.applySettingsChange([&] {
            std::lock_guard lock(mutex);
            apply(settings);
            format.reset();
        });
    }

    // Built afresh on each call from locale and calendar system; styles and patterns have no
    // influence. It locks the mutex itself, so callers must not hold it.
    std::unique_ptr<icu::DateFormatSymbols> symbols() const
    {
        std::lock_guard lock(mutex);
        UErrorCode status = U_ZERO_ERROR;
        auto result = std::make_unique<icu::DateFormatSymbols>(localeOf(settings), status);
        return U_SUCCESS(status) ? std::move(result) : nullptr;
    }

    QStringList months(icu::DateFormatSymbols::DtContextType context, icu::DateFormatSymbols::DtWidthType width) const
    {
        const auto all = symbols();
        if (!all)
            return {};
        int32_t count = 0;
        const icu::UnicodeString* names = all->getMonths(count, context, width);
        return toList(names, count);
    }

    // ICU lists weekdays from index 1 (Sunday); index 0 is empty.
    QStringList weekdays(icu::DateFormatSymbols::DtWidthType width) const
    {
        const auto all = symbols();
        int32_t count = 0;
        if (!all)
            return {};
        const icu::UnicodeString* names = all->getWeekdays(count, icu::DateFormatSymbols::FORMAT, width);
        QStringList list = toList(names, count);
        // Without the empty entry, index 0 is Sunday. removeFirst needs a non-empty list, hence
        // the check.
        if (!list.isEmpty())
            list.removeFirst();
        return list;
    }

    QStringList dayPeriods() const
    {
        const auto all = symbols();
        if (!all)
            return {};
        int32_t count = 0;
        const icu::UnicodeString* names = all->getAmPmStrings(count);
        return toList(names, count);
    }
};

DateFormatter::DateFormatter() : d(std::make_unique<Impl>()) {}

// Locks the other's mutex but not its own, as no other thread can reach the new object yet. The
// hook is not called, so a subclass that derives state must set it up in its own copy constructor.
DateFormatter::DateFormatter(const DateFormatter& other) : d(std::make_unique<Impl>())
{
    d->settings = other.d->copyOfSettings();
}

DateFormatter& DateFormatter::operator=(const DateFormatter& other)
{
    if (this != &other) {
        // The other's mutex is released before this object's is taken. Holding both would let a =
        // b and b = a on two threads block each other.
        const DateSettings copied = other.d->copyOfSettings();
        d->change(*this, [&](DateSettings& s) { s = copied; });
    }
    return *this;
}

DateFormatter::~DateFormatter() = default;

void DateFormatter::applySettingsChange(const std::function<void()>& change)
{
    change();
}

DateFormatter::Style DateFormatter::dateStyle() const
{
    return d->read(&DateSettings::dateStyle);
}

void DateFormatter::setDateStyle(Style style)
{
    d->change(*this, [&](DateSettings& s) {
        s.dateStyle = style;
        s.fixedPattern.clear();
    });
}

DateFormatter::Style DateFormatter::timeStyle() const
{
    return d->read(&DateSettings::timeStyle);
}

void DateFormatter::setTimeStyle(Style style)
{
    d->change(*this, [&](DateSettings& s) {
        s.timeStyle = style;
        s.fixedPattern.clear();
    });
}

QString DateFormatter::dateFormat() const
{
    std::lock_guard lock(d->mutex);
    if (!d->settings.fixedPattern.isEmpty())
        return d->settings.fixedPattern;
    // Made anew because the cached format may be a relative one, which is no SimpleDateFormat to
    // take a pattern from.
    const auto plain = makePatternFormat(d->settings);
    if (!plain)
        return {};
    icu::UnicodeString pattern;
    plain->toPattern(pattern);
    return icutext::fromUnicode(pattern);
}

void DateFormatter::setDateFormat(const QString& pattern)
{
    d->change(*this, [&](DateSettings& s) { s.fixedPattern = pattern; });
}

QString DateFormatter::dateFormatFromTemplate(const QString& dateTemplate, const QString& localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icutext::locale(localeId), status));
    if (U_FAILURE(status) || !generator)
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(icutext::toUnicode(dateTemplate), status);
    return U_SUCCESS(status) ? icutext::fromUnicode(pattern) : QString();
}

void DateFormatter::setLocalizedDateFormatFromTemplate(const QString& dateTemplate)
{
    // Stored as a fixed pattern, so a later setLocaleId does not reorder its fields. An empty
    // result, as after an ICU failure, puts the formatter back on its styles.
    setDateFormat(dateFormatFromTemplate(dateTemplate, localeId()));
}

QString DateFormatter::localeId() const
{
    return d->read(&DateSettings::localeId);
}

void DateFormatter::setLocaleId(const QString& localeId)
{
    d->change(*this, [&](DateSettings& s) {
        s.localeId = localeId;
        if (!localeId.isEmpty())
            s.calendar.setLocaleId(localeId);
    });
}

Calendar DateFormatter::calendar() const
{
    return d->read(&DateSettings::calendar);
}

void DateFormatter::setCalendar(const Calendar& calendar)
{
    // Replaces the time zone too; localeId and calendarIdentifier stay as they are.
    d->change(*this, [&](DateSettings& s) { s.calendar = calendar; });
}

QString DateFormatter::timeZoneId() const
{
    std::lock_guard lock(d->mutex);
    return d->settings.calendar.timeZoneId();
}

bool DateFormatter::setTimeZoneId(const QString& timeZoneId)
{
    bool known = false;
    // The callback has run by the time change returns, so known holds the answer. The cached
    // format is dropped even for an unknown zone.
    d->change(*this, [&](DateSettings& s) { known = s.calendar.setTimeZoneId(timeZoneId); });
    return known;
}

QString DateFormatter::calendarIdentifier() const
{
    return d->read(&DateSettings::calendarIdentifier);
}

void DateFormatter::setCalendarIdentifier(const QString& identifier)
{
    d->change(*this, [&](DateSettings& s) { s.calendarIdentifier = identifier; });
}

Date DateFormatter::twoDigitStartDate() const
{
    std::lock_guard lock(d->mutex);
    if (d->settings.twoDigitStart)
        return *d->settings.twoDigitStart;
    // A throwaway format is asked for ICU's default start. The copy gets "yy" if it has no fixed
    // pattern, so a format can be built even with both styles None.
    DateSettings plain = d->settings;
    if (plain.fixedPattern.isEmpty())
        plain.fixedPattern = QStringLiteral("yy");
    const auto format = makePatternFormat(plain);
    UErrorCode status = U_ZERO_ERROR;
    return format ? icutext::fromUDate(format->get2DigitYearStart(status)) : Date();
}

void DateFormatter::setTwoDigitStartDate(std::optional<Date> start)
{
    d->change(*this, [&](DateSettings& s) { s.twoDigitStart = start; });
}

bool DateFormatter::isLenient() const
{
    return d->read(&DateSettings::lenient);
}

void DateFormatter::setLenient(bool lenient)
{
    d->change(*this, [&](DateSettings& s) { s.lenient = lenient; });
}

bool DateFormatter::doesRelativeDateFormatting() const
{
    return d->read(&DateSettings::relative);
}

void DateFormatter::setDoesRelativeDateFormatting(bool relative)
{
    d->change(*this, [&](DateSettings& s) { s.relative = relative; });
}

QString DateFormatter::stringFromDate(Date date) const
{
    // Held through the format call as well, because ICU formats change internal state while
    // working and a setter could delete the object.
    std::lock_guard lock(d->mutex);
    auto* format = d->icuFormat();
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(icutext::toUDate(date), text);
    return icutext::fromUnicode(text);
}

// Limits the span, skips leading white space, parses under the mutex, then applies the whole-text
// or range rule. With the pattern yyyy-MM-dd, the text "on 2024-01-05 ok" and the range {2, 14},
// first is 3 and end 16; ICU stops at 13 and the range becomes {2, 11}, leading space included.
// Both outputs are written after the last check, so a failure changes neither.
bool DateFormatter::getObjectValue(Date* date, const QString& text, TextRange* range, Error* error) const
{
    const qsizetype start = range ? std::clamp<qsizetype>(range->location, 0, text.size()) : 0;
    const qsizetype end = range ? std::clamp<qsizetype>(range->end(), start, text.size()) : text.size();
    qsizetype first = start;
    while (first < end && text.at(first).isSpace())
        ++first;
    std::optional<Date> parsed;
    qsizetype parsedEnd = first;
    {
        std::lock_guard lock(d->mutex);
        if (auto* format = d->icuFormat(); format && first < end) {
            icu::ParsePosition position{int32_t(first)};
            // Cut at end but not at first: the parser stays inside the range, and its positions
            // still count from the start of text.
            const UDate instant = format->parse(icutext::toUnicode(text.left(end)), position);
            if (position.getErrorIndex() < 0 && position.getIndex() > first) {
                parsed = icutext::fromUDate(instant);
                parsedEnd = position.getIndex();
            }
        }
    }
    // Without a range only white space may follow: "2024-01-05 x" parses up to 10 and is then
    // rejected.
    if (parsed && !range) {
        qsizetype rest = parsedEnd;
        while (rest < end && text.at(rest).isSpace())
            ++rest;
        if (rest != end)
            parsed.reset();
    }
    if (!parsed) {
        if (error) {
            *error = Error(NSCocoaErrorDomain, FormattingError);
            error->setUserInfoValue(NSLocalizedDescriptionKey, QCoreApplication::translate("Localizable", "Invalid date"));
        }
        return false;
    }
    if (range)
        *range = TextRange{start, parsedEnd - start};
    if (date)
        *date = *parsed;
    return true;
}

std::optional<Date> DateFormatter::dateFromString(const QString& text) const
{
    Date date;
    return getObjectValue(&date, text) ? std::optional<Date>(date) : std::nullopt;
}

QStringList DateFormatter::monthSymbols() const
{
    return d->months(icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
}

QStringList DateFormatter::shortMonthSymbols() const
{
    return d->months(icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
}

QStringList DateFormatter::veryShortMonthSymbols() const
{
    return d->months(icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::NARROW);
}

QStringList DateFormatter::standaloneMonthSymbols() const
{
    return d->months(icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
}

QStringList DateFormatter::weekdaySymbols() const
{
    return d->weekdays(icu::DateFormatSymbols::WIDE);
}

QStringList DateFormatter::shortWeekdaySymbols() const
{
    return d->weekdays(icu::DateFormatSymbols::ABBREVIATED);
}

QStringList DateFormatter::veryShortWeekdaySymbols() const
{
    return d->weekdays(icu::DateFormatSymbols::NARROW);
}

QStringList DateFormatter::eraSymbols() const
{
    const auto all = d->symbols();
    if (!all)
        return {};
    int32_t count = 0;
    const icu::UnicodeString* names = all->getEras(count);
    return toList(names, count);
}

QStringList DateFormatter::longEraSymbols() const
{
    const auto all = d->symbols();
    if (!all)
        return {};
    int32_t count = 0;
    const icu::UnicodeString* names = all->getEraNames(count);
    return toList(names, count);
}

QString DateFormatter::amSymbol() const
{
    // value() answers an empty string when the list is empty, as after an ICU failure.
    return d->dayPeriods().value(0);
}

QString DateFormatter::pmSymbol() const
{
    return d->dayPeriods().value(1);
}

} // namespace orv
