#pragma once
// orv::DateFormatter: dates to text and back, over ICU's date formats.
//
// Patterns are Unicode date patterns and work as written ("yyyy-MM-dd", "M/d/yy"). A formatter
// shows either the pattern of its date and time styles in its locale or a fixed pattern. Locale
// and time zone are explicit settings; empty ones mean the current locale and the calendar's
// zone. For text exchanged with machines use the locale "en_US_POSIX" and a fixed pattern.
//
// A formatter is a value; one object may be used from several threads and serialises its calls.

#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/format/TextRange.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace orv {

class ORV_PLATFORM_EXPORT DateFormatter {
public:
    // The stored style numbers of date formatters.
    enum class Style {
        None = 0,
        Short = 1,
        Medium = 2,
        Long = 3,
        Full = 4
    };

    // Code of the Cocoa domain for text that is no date.
    static constexpr qint64 FormattingError = 2048;

    DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    virtual ~DateFormatter();

    // Setting a style drops a fixed pattern: the formatter follows its styles again.
    Style dateStyle() const;
    void setDateStyle(Style style);
    Style timeStyle() const;
    void setTimeStyle(Style style);
    // The pattern in use: the fixed one, or the one of the styles in the locale (empty when both
    // styles are none and nothing is fixed).
    QString dateFormat() const;
    // A fixed pattern; empty goes back to the styles.
    void setDateFormat(const QString& pattern);
    // The locale's best pattern for a template of fields ("yMMMd", "MMMMy"): the fields are the
    // template's, their order and punctuation the locale's.
    static QString dateFormatFromTemplate(const QString& dateTemplate, const QString& localeId = {});
    void setLocalizedDateFormatFromTemplate(const QString& dateTemplate);

    QString localeId() const;
    void setLocaleId(const QString& localeId);
    // The calendar gives the time zone and "now" (for callers completing partial dates).
    Calendar calendar() const;
    void setCalendar(const Calendar& calendar);
    QString timeZoneId() const;
    // False (nothing changed) for an unknown zone.
    bool setTimeZoneId(const QString& timeZoneId);
    // The calendar system of the text: "gregorian" unless set ("buddhist", "japanese", ...).
    QString calendarIdentifier() const;
    void setCalendarIdentifier(const QString& identifier);

    // Two-digit years are read as the years of the hundred years that start here. Unset, the
    // window starts 80 years before the formatter was set up; the getter answers the start in use.
    Date twoDigitStartDate() const;
    void setTwoDigitStartDate(std::optional<Date> start);
    bool isLenient() const;
    void setLenient(bool lenient);
    // Names such as "Today" for the date part of a style; a fixed pattern ignores it.
    bool doesRelativeDateFormatting() const;
    void setDoesRelativeDateFormatting(bool relative);

    // Virtual so that formatters adding to the written text (wider fields) do so whichever class
    // they are called through.
    virtual QString stringFromDate(Date date) const;
    // Without a range the whole text must be a date (white space around it allowed); with one
    // the date may end early and the range becomes the part read. Failure answers false, leaves
    // the range as it was and fills the error (Cocoa domain, 2048).
    [[nodiscard]] bool getObjectValue(Date* date, const QString& text, TextRange* range = nullptr, Error* error = nullptr) const;
    std::optional<Date> dateFromString(const QString& text) const;

    // Symbols of the locale and calendar system.
    QStringList monthSymbols() const;
    QStringList shortMonthSymbols() const;
    QStringList veryShortMonthSymbols() const;
    QStringList standaloneMonthSymbols() const;
    QStringList weekdaySymbols() const;
    QStringList shortWeekdaySymbols() const;
    QStringList veryShortWeekdaySymbols() const;
    QStringList eraSymbols() const;
    QStringList longEraSymbols() const;
    QString amSymbol() const;
    QString pmSymbol() const;

protected:
    // Every setter and assignment runs its change through here. The default just applies it.
    // Subclasses that derive state from the settings override it to run `change` (exactly once)
    // under their own lock and to recompute that state afterwards, so the state follows however
    // the formatter is reached, also through a reference to this class.
    virtual void applySettingsChange(const std::function<void()>& change);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv
