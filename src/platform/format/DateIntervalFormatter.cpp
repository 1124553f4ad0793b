/*
 * Writes the span between two dates as one text through an ICU interval format. stringFromDate
 * builds that format on first use: skeletonOf turns the template or the styles into a list of
 * fields, and makeFormat combines it with locale and time zone. Setters edit the settings and drop
 * the format under the shared mutex, so the next call builds a new one.
 */
#include "platform/format/DateIntervalFormatter.h"

#include "platform/format/FormatterState.h"
#include "platform/format/IcuText.h"

#include <unicode/dtintrv.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/timezone.h>

#include <mutex>

namespace orv {

namespace {

struct IntervalSettings {
    DateIntervalFormatter::Style dateStyle = DateIntervalFormatter::Style::None;
    DateIntervalFormatter::Style timeStyle = DateIntervalFormatter::Style::None;
    QString dateTemplate;
    QString localeId;
    Calendar calendar;
};

// The fields the styles show: the skeleton of the locale's pattern for them.
QString skeletonOf(const IntervalSettings& s)
{
    if (!s.dateTemplate.isEmpty())
        return s.dateTemplate;
    if (s.dateStyle == DateIntervalFormatter::Style::None && s.timeStyle == DateIntervalFormatter::Style::None)
        return {};
    // The temporary formatter has its own mutex, so using it while this formatter's mutex is held
    // cannot deadlock. In en_US the Medium date style gives "MMM d, y", which staticGetSkeleton
    // reduces to "yMMMd".
    DateFormatter styled;
    styled.setLocaleId(s.localeId);
    styled.setDateStyle(s.dateStyle);
    styled.setTimeStyle(s.timeStyle);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString skeleton = icu::DateTimePatternGenerator::staticGetSkeleton(icutext::toUnicode(styled.dateFormat()), status);
    return U_SUCCESS(status) ? icutext::fromUnicode(skeleton) : QString();
}

std::unique_ptr<icu::DateIntervalFormat> makeFormat(const IntervalSettings& s)
{
    const QString skeleton = skeletonOf(s);
    if (skeleton.isEmpty())
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateIntervalFormat> format(
        icu::DateIntervalFormat::createInstance(icutext::toUnicode(skeleton), icutext::locale(s.localeId), status));
    if (U_FAILURE(status) || !format)
        return nullptr;
    format->adoptTimeZone(icutext::createTimeZone(s.calendar.timeZoneId()));
    return format;
}

} // namespace

// Adds nothing to the shared state; it gives the header a plain class name to forward-declare.
class DateIntervalFormatter::Impl : public format::FormatterState<IntervalSettings, icu::DateIntervalFormat> {
public:
};

DateIntervalFormatter::DateIntervalFormatter() : d(std::make_unique<Impl>()) {}

DateIntervalFormatter::DateIntervalFormatter(const DateIntervalFormatter& other) : d(std::make_unique<Impl>())
{
    d->settings = other.d->copyOfSettings();
}

DateIntervalFormatter& DateIntervalFormatter::operator=(const DateIntervalFormatter& other)
{
    if (this != &other) {
        // The other's mutex is released before this one's is taken, so opposite assignments on two
        // threads cannot block each other.
        const IntervalSettings copied = other.d->copyOfSettings();
        d->change([&](IntervalSettings& s) { s = copied; });
    }
    return *this;
}

DateIntervalFormatter::~DateIntervalFormatter() = default;

DateIntervalFormatter::Style DateIntervalFormatter::dateStyle() const
{
    return d->read(&IntervalSettings::dateStyle);
}
void DateIntervalFormatter::setDateStyle(Style style)
{
    // Unlike in DateFormatter, setting a style clears nothing: a template keeps precedence until
    // it is set to empty.
    d->change([&](IntervalSettings& s) { s.dateStyle = style; });
}
DateIntervalFormatter::Style DateIntervalFormatter::timeStyle() const
{
    return d->read(&IntervalSettings::timeStyle);
}
void DateIntervalFormatter::setTimeStyle(Style style)
{
    d->change([&](IntervalSettings& s) { s.timeStyle = style; });
}
QString DateIntervalFormatter::dateTemplate() const
{
    return d->read(&IntervalSettings::dateTemplate);
}

void DateIntervalFormatter::setDateTemplate(const QString& dateTemplate)
{
    d->change([&](IntervalSettings& s) { s.dateTemplate = dateTemplate; });
}

QString DateIntervalFormatter::localeId() const
{
    return d->read(&IntervalSettings::localeId);
}

void DateIntervalFormatter::setLocaleId(const QString& localeId)
{
    d->change([&](IntervalSettings& s) {
        s.localeId = localeId;
        // An empty id leaves the calendar's locale as it was.
        if (!localeId.isEmpty())
            s.calendar.setLocaleId(localeId);
    });
}

Calendar DateIntervalFormatter::calendar() const
{
    return d->read(&IntervalSettings::calendar);
}
void DateIntervalFormatter::setCalendar(const Calendar& calendar)
{
    // Changes the time zone as well, since makeFormat takes it from the calendar.
    d->change([&](IntervalSettings& s) { s.calendar = calendar; });
}

QString DateIntervalFormatter::stringFromDate(Date from, Date to) const
{
    // Covers both building and formatting, so no setter can delete the format in between.
    std::lock_guard lock(d->mutex);
    if (!d->format)
        d->format = makeFormat(d->settings);
    if (!d->format)
        return {};
    const icu::DateInterval interval(icutext::toUDate(from), icutext::toUDate(to));
    icu::UnicodeString text;
    icu::FieldPosition position;
    UErrorCode status = U_ZERO_ERROR;
    // When the dates differ in no shown field, ICU writes a single date: with "yMMMd" in en_US,
    // 9:00 and 17:00 on the same day give "Jan 5, 2024".
    d->format->format(&interval, text, position, status);
    return U_SUCCESS(status) ? icutext::fromUnicode(text) : QString();
}

} // namespace orv
