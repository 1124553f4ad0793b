#pragma once
// orv::DateIntervalFormatter: a span between two dates as one text ("Jan 5 – 9, 2024"), with the
// shared parts written once, over ICU's interval formats.
//
// The fields shown follow the date and time styles (the fields of the locale's patterns for
// those styles) or an explicit template of fields. Locale and calendar (which gives the time
// zone) are explicit settings; empty ones mean the current locale and zone. A formatter is a
// value; one object may be used from several threads.

#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/ORVPlatformExport.h"
#include "platform/format/DateFormatter.h"

#include <QString>

#include <memory>

namespace orv {

class ORV_PLATFORM_EXPORT DateIntervalFormatter {
public:
    using Style = DateFormatter::Style;

    DateIntervalFormatter();
    DateIntervalFormatter(const DateIntervalFormatter& other);
    DateIntervalFormatter& operator=(const DateIntervalFormatter& other);
    ~DateIntervalFormatter();

    Style dateStyle() const;
    void setDateStyle(Style style);
    Style timeStyle() const;
    void setTimeStyle(Style style);
    // A template of fields ("yMMMd"); when set it replaces the styles. Empty goes back to them.
    QString dateTemplate() const;
    void setDateTemplate(const QString& dateTemplate);
    QString localeId() const;
    void setLocaleId(const QString& localeId);
    Calendar calendar() const;
    void setCalendar(const Calendar& calendar);

    // The interval's text; empty when neither style nor a template names any field.
    QString stringFromDate(Date from, Date to) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv
