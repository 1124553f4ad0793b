#pragma once
// Where a document's fiscal year starts, for the fiscal-year sheet: a month (1...12) and a day (1
// to the length of that month as the document counts it, February with 28 days), read and written
// through the document's door. The rules of the values are the model's boundary's; this header
// names no model type, so that the sheet's controller reaches no model header. Main thread.
#include "platform/Calendar.h"
#include "platform/Error.h"

#include <optional>

class ORVDocument;

struct ORVFiscalYearStart {
    unsigned month = 1;
    unsigned day = 1;

    // Made as the boundary is: a month outside 1...12 becomes January; day 0 becomes 1, a day past
    // the month's end its last day.
    static ORVFiscalYearStart make(unsigned month, unsigned day);
    // The same day in another month (clamped to that month's length).
    ORVFiscalYearStart withMonth(unsigned month) const;
    // Another day of the same month; a day past the month's end moves to the 1st of the next month
    // (December wraps to January); day 0 is the 1st.
    ORVFiscalYearStart withDay(unsigned day) const;
    // The days of each month (January first) the start may take; February has 28.
    static unsigned daysInMonth(unsigned month);

    friend bool operator==(const ORVFiscalYearStart&, const ORVFiscalYearStart&) = default;
};

namespace ORVDocumentFiscalYear {

struct Shown {
    ORVFiscalYearStart start;
    // The document's calendar, whose month names and lengths the sheet shows.
    orv::Calendar calendar;
};

// The document's start (1 January when none is stored) and calendar; none when it is not open.
std::optional<Shown> read(ORVDocument* document);
// Writes the start through the document's write bracket. Null on success, else the reason in
// words.
[[nodiscard]] orv::Error write(ORVDocument* document, const ORVFiscalYearStart& start);

} // namespace ORVDocumentFiscalYear
