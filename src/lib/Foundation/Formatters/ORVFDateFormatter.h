#pragma once
// The date formatter of the application's date fields and lists. On top of the platform's
// formatter it can widen the year, month and day of what it writes, refuses dates before a
// minimum date, and reads dates typed incompletely (a bare day, a month and day, digits without
// separators) by completing them against today and the locale's short numeric date pattern.
// Empty text is an error unless the field allows no date.
//
// One formatter may be shared between threads: reading, writing, copying and every change of
// settings hold the formatter's own lock.

#include "Foundation/ORVFoundationExport.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/format/DateFormatter.h"

#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>
#include <utility>

class ORV_FOUNDATION_EXPORT ORVFDateFormatter : public orv::DateFormatter {
public:
    // The boolean user default that makes every formatter write numeric, zero-padded,
    // hyphen-separated dates with four-digit years (registered as NO).
    static const QString UseTestingFormatDefaultsKey; // "ORVFDateFormatterUseTestingFormat"

    // The short date style, the class's default minimum date.
    ORVFDateFormatter();
    ORVFDateFormatter(const ORVFDateFormatter& other);
    ORVFDateFormatter& operator=(const ORVFDateFormatter& other);

    // The minimum date every new formatter starts with.
    static std::optional<orv::Date> defaultMinimunDate();
    static void setDefaultMinimunDate(std::optional<orv::Date> date);
    // The testing switch: the user default, read once per process; tests may override it.
    static bool useTestingFormat();
    static void overrideUseTestingFormat(std::optional<bool> value);

    // Recomputes shortDateFormatter, recognized and monthFirst from the locale's short date
    // pattern; a pattern that is not day/month/year or month/day/year is logged and leaves
    // partial dates unsupported.
    void updateFormatInfo();

    // The date written by a plain formatter of the current locale in the given styles (a date
    // style of Short gives the user's short numeric format; None leaves that part out).
    static QString localizedStringFromDate(orv::Date date, Style dateStyle, Style timeStyle);

    // Writing, with the widened fields; a null value gives the empty text.
    QString stringForObjectValue(const QVariant& value) const;
    QString stringFromDate(orv::Date date) const override;
    // Reading. An absent date comes back for empty text when allowNilDates is on. Errors: Cocoa
    // domain 2048, "This field requires a date.", "Invalid date" (before the minimum date), or
    // the platform's parse error.
    [[nodiscard]] bool getObjectValue(std::optional<orv::Date>* date, const QString& text, orv::TextRange* range = nullptr,
                                      orv::Error* error = nullptr) const;

    bool allowNilDates() const;
    void setAllowNilDates(bool allow);
    bool forceWideYear() const;
    void setForceWideYear(bool wide);
    bool forceWideMonth() const;
    void setForceWideMonth(bool wide);
    bool forceWideDay() const;
    void setForceWideDay(bool wide);
    bool recognized() const;
    bool monthFirst() const;
    std::optional<orv::Date> minimunDate() const;
    void setMinimunDate(std::optional<orv::Date> date);
    // The locale's short numeric date formatter (lenient), absent when its pattern was not
    // recognized.
    std::optional<orv::DateFormatter> shortDateFormatter() const;

protected:
    // Every change of the platform settings (style, pattern, locale, calendar, time zone, ...)
    // holds this formatter's lock and ends with updateFormatInfo, whichever class the setter is
    // called through.
    void applySettingsChange(const std::function<void()>& change) override;

private:
    QString widenedPattern(orv::Date date) const;
    bool completePartialDate(orv::Date* date, const QString& text) const;
    [[nodiscard]] bool readFullDate(orv::Date* date, const QString& text, orv::TextRange* range, orv::Error* error,
                                    bool* insertedZeroRead) const;

    mutable std::recursive_mutex m_mutex;
    bool m_allowNilDates = false;
    bool m_forceWideYear = false;
    bool m_forceWideMonth = false;
    bool m_forceWideDay = false;
    bool m_recognized = false;
    bool m_monthFirst = false;
    std::optional<orv::Date> m_minimunDate;
    std::optional<orv::DateFormatter> m_shortDateFormatter;
    // The two-digit-year window last worked out: its start and the date a hundred years later
    // (by the formatter's calendar), kept until the start or a setting changes.
    mutable std::optional<std::pair<orv::Date, orv::Date>> m_twoDigitWindow;
};
