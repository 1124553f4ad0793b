#pragma once
// The day form of the securities page: loading a day into the price editor (the stored price of
// that day in display prices, or the day alone), reading a typed date, writing an edited price
// field and adding an empty price for the day. Writes go through the document's write bracket with
// source 3 (a price typed by hand, which a download never overwrites); the price in effect today
// (the newest one not after today, by the clock given) marks its security changed when edited.
// Main thread; the editor's context is the document's main-queue context.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>

#include <optional>

class ORVDocumentAccess;
class ORVSecurityPriceEditor;

namespace ORVSecurityPriceEditing {

// The form's fields by tag.
enum FieldTag : int {
    TradingDateField = 1,
    OpenPriceField = 2,
    ClosePriceField = 3,
    HighPriceField = 4,
    LowPriceField = 5
};

// Loads the editor with the day's stored price (its date and four display prices); without one,
// the date alone and no prices. True when the day has a stored price.
bool loadDay(ORVSecurityPriceEditor& editor, const std::optional<orv::Date>& date);

// The day of "M/d/yy" or "M/d/yyyy" (a two-digit year is of this century) at noon in the editor
// context's calendar; none for a text that is no date.
std::optional<orv::Date> dateOfText(const ORVSecurityPriceEditor& editor, const QString& text);
// "M/d/yy" in the editor context's calendar; empty for none.
QString textOfDate(const ORVSecurityPriceEditor& editor, const std::optional<orv::Date>& date);

struct FieldWrite {
    // A value was written (nothing is for a day without a price or an unchanged value).
    bool wrote = false;
    // The write's refusal in words.
    orv::Error error;
};
// Writes the editor's value of a price field (tags 2 to 5) to the day's stored price: converted
// back from a display price, an empty value clearing the stored one.
FieldWrite writePriceField(const ORVDocumentAccess& access, const ORVSecurityPriceEditor& editor, int tag, orv::Date now);

// Stores an empty price on the editor's day when it has none (making the security's price history
// when it has none). `added` tells whether a price was stored; the error in words.
[[nodiscard]] orv::Error addPrice(const ORVDocumentAccess& access, const ORVSecurityPriceEditor& editor, bool* added = nullptr);

} // namespace ORVSecurityPriceEditing
