#pragma once
// Works out in which order the dates of an import file write day, month and year.
//
// Dates in QIF, CSV and similar files are three numbers with separators and no word on their
// order. The engine reads the file's date column sample by sample and keeps, for each of the
// three numbers, the roles (day, month, year) every sample so far allows; it narrows them by
// elimination and answers which of the six orders are still consistent, preferred orders
// first. Processing only ever removes possibilities, until reset().
//
// Orders (format numbers, stable, stored in preferences): 1 day-month-year, 2 month-day-year,
// 3 year-month-day, 4 year-day-month, 5 month-year-day, 6 day-year-month.
//
// An engine belongs to one thread at a time; only the class-wide preferences are locked.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFCharacterSet.h"
#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class ORV_FOUNDATION_EXPORT ORVFDateFormatInferenceEngine {
public:
    // Every role of every number possible.
    static constexpr qint64 AllBits = 511;

    // State 511, a Gregorian calendar in the system's zone, the separators "/: -." and the
    // two-digit-year separator "'".
    ORVFDateFormatInferenceEngine();

    void reset() { m_bits = AllBits; }

    ORVFCharacterSet dateSeperatorCharacterSet() const { return m_dateSeperatorCharacterSet; }
    void setDateSeperatorCharacterSet(const ORVFCharacterSet& set);
    // Separators before a third number that is a two-digit year of the 2000s ("1/5'07").
    ORVFCharacterSet dateY2KSeperatorCharacterSet() const { return m_dateY2KSeperatorCharacterSet; }
    void setDateY2KSeperatorCharacterSet(const ORVFCharacterSet& set);
    ORVFCharacterSet allDateSeperatorCharacterSet() const { return m_allDateSeperatorCharacterSet; }

    // This engine's preferred formats; absent means the class's.
    std::optional<QSet<int>> perferedDateFormats() const { return m_perferedDateFormats; }
    void setPerferedDateFormats(const std::optional<QSet<int>>& formats) { m_perferedDateFormats = formats; }
    // The class's preferred formats, {1, 2, 3} until set.
    static std::optional<QSet<int>> defaultPerferedDateFormats();
    static void setDefaultPerferedDateFormats(const std::optional<QSet<int>>& formats);

    // Bit 3 * i + r is set while number i (0 first) may still play role r (0 day, 1 month, 2 year).
    qint64 bits() const { return m_bits; }
    void setBits(qint64 bits) { m_bits = bits; }
    // The year that places two-digit years; 0 until first needed, then this year.
    quint64 currentYear() const { return m_currentYear; }
    void setCurrentYear(quint64 year) { m_currentYear = year; }
    orv::Calendar dateParsingCalendar() const { return m_dateParsingCalendar; }
    void setDateParsingCalendar(const orv::Calendar& calendar) { m_dateParsingCalendar = calendar; }

    // Splits a date text into three numbers at the first two separators (a run of separators
    // counts as one). False when there are fewer than two separators or a part has no digit (the
    // numbers are still handed out then).
    bool parseDate(const QString& text, qint64* number1, qint64* number2, qint64* number3) const;
    // Narrows the state by the roles the three numbers allow.
    void processDateComponent1(qint64 number1, qint64 number2, qint64 number3);
    // False (state unchanged) when the text does not split.
    bool processDateString(const QString& text);
    // The formats still possible, ascending; the preferred ones only, when any is possible.
    QList<int> possibleDateFormats() const;

    // The date the text gives in the first possible format once this text is counted; the state
    // is left as it was. Absent when the text does not split or fits no format.
    std::optional<orv::Date> dateInferredFromString(const QString& text);
    std::optional<orv::Date> dateFromString(const QString& text, int inferenceFormat);
    // Midnight of that day in the parsing calendar. Absent for an unknown format, a year between
    // 101 and 999, a zero field, and a day or month the calendar does not have (31 February).
    std::optional<orv::Date> buildDateWithComponentsNumber1(qint64 number1, qint64 number2, qint64 number3, int format);

private:
    void updateAllDateSeperatorCharacterSet();

    ORVFCharacterSet m_dateSeperatorCharacterSet;
    ORVFCharacterSet m_dateY2KSeperatorCharacterSet;
    std::optional<QSet<int>> m_perferedDateFormats;
    qint64 m_bits = AllBits;
    quint64 m_currentYear = 0;
    orv::Calendar m_dateParsingCalendar;
    ORVFCharacterSet m_allDateSeperatorCharacterSet;
};
