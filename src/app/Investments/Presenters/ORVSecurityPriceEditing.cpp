/*
 * Moves one day's prices between the price form's editor and the stored price history. Loading
 * reads through the editor's own context and turns stored values into display prices; writing goes
 * the other way inside a block given to ORVDocumentAccess::write, where security, history and
 * price are looked up afresh in the context the block receives. Only the ID, the day and the typed
 * value are carried into that block. A day's price has to exist before one of its fields can be
 * written, so addPrice comes first for a day without one.
 */
#include "Investments/Presenters/ORVSecurityPriceEditing.h"

#include "Investments/Presenters/ORVSecurityPriceEditor.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/Calendar.h"

#include <QDate>
#include <QRegularExpression>

namespace ORVSecurityPriceEditing {

namespace {

using Price = std::optional<orv::Decimal>;

// Without a context a default calendar stands in, so dates can be read and shown before a context
// is set.
orv::Calendar editorCalendar(const ORVSecurityPriceEditor& editor)
{
    return editor.context() ? editor.context()->contextCalendar() : orv::Calendar();
}

// With `create` false a security that has no history yields null; only addPrice passes true. An
// empty ID never reaches the lookup, so it cannot make a history.
ORVCAccountingSecurityPriceItemRef priceItemIn(ORVCAccountingContext& context, const QString& securityID, bool create)
{
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    return securities && !securityID.isEmpty() ? securities->findSecurityPriceItemForId(securityID, create) : nullptr;
}

// Takes the same tags as editorValueOfField; the two have to stay in step, since writePriceField
// compares their results.
ORVFAmount storedValueOfField(const ORVCAccountingSecurityPrice& price, int tag)
{
    switch (tag) {
    case OpenPriceField:
        return price.openPrice();
    case ClosePriceField:
        return price.closePrice();
    case HighPriceField:
        return price.highPrice();
    case LowPriceField:
        return price.lowPrice();
    default:
        return std::nullopt;
    }
}

Price editorValueOfField(const ORVSecurityPriceEditor& editor, int tag)
{
    switch (tag) {
    case OpenPriceField:
        return editor.openPrice();
    case ClosePriceField:
        return editor.closePrice();
    case HighPriceField:
        return editor.highPrice();
    case LowPriceField:
        return editor.lowPrice();
    default:
        return std::nullopt;
    }
}

// Compares by number, so 10.5 and 10.50 are the same. Two missing prices are equal, and a missing
// price differs from zero.
bool sameValue(const Price& a, const Price& b)
{
    if (!a || !b)
        return !a && !b;
    return a->compare(*b) == 0;
}

// The day's price is the one in effect today when there is none in effect today, or when the one in
// effect today falls on its day; one in effect without a date is not.
bool isPriceInEffectToday(ORVCAccountingSecurityPriceItem& item, const ORVCAccountingSecurityPrice& dayPrice, orv::Date now,
                          const orv::Calendar& calendar)
{
    // False lets an earlier day's price answer for now. With prices on 3 and 6 June and now on 8
    // June, the one of 6 June is in effect: for it the result is true, for that of 3 June false.
    const auto inEffect = item.orderedSecurityPricesForDates({now}, false);
    const auto current = inEffect.isEmpty() ? nullptr : inEffect.constLast();
    if (!current)
        return true;
    if (!current->date())
        return false;
    // The helper gives 0 for the same day, in the manner of a comparison, not a truth value.
    return orvfDateOnSameDayAsDate(calendar, current->date(), dayPrice.date()) == 0;
}

// The new value of the edited field in its place, every other value left as it is.
void storeFieldValue(ORVCAccountingSecurityPriceItem& item, int tag, const ORVCAccountingPriceValue& value, orv::Date date)
{
    // Position matters in the call below: open and close are the first two values, high and low
    // the fifth and sixth; the third, fourth and seventh are never edited by the form. For tag 4
    // only the fifth value carries the new price.
    const auto at = [&](int field) { return field == tag ? value : ORVCAccountingPriceUnchanged; };
    item.setSecurityPrice(ORVCAccountingSecurityPriceSourceUser, at(OpenPriceField), at(ClosePriceField), ORVCAccountingPriceUnchanged,
                          ORVCAccountingPriceUnchanged, at(HighPriceField), at(LowPriceField), ORVCAccountingPriceUnchanged, date);
}

} // namespace

bool loadDay(ORVSecurityPriceEditor& editor, const std::optional<orv::Date>& date)
{
    const auto item = date ? editor.priceItem() : nullptr;
    const auto price = item ? item->securityPriceForDate(*date, true) : nullptr;
    const auto security = price && editor.context() ? securityForId(*editor.context(), editor.securityID()) : nullptr;
    // A price without a date counts as no price. The four fields are cleared too, or the form
    // would show the previous day's prices under the new date.
    if (!price || !price->date()) {
        editor.setTradingDate(date);
        for (const char* key : {"openPrice", "closePrice", "highPrice", "lowPrice"})
            (void)editor.setValueForKey(QVariant(), QString::fromLatin1(key));
        return false;
    }
    // Without a security the stored values are shown unconverted.
    const auto display = [&](const ORVFAmount& stored) { return security ? security->displayPriceForSecurityPrice(stored) : stored; };
    // The stored price's own date takes the place of the one passed in, which may be another time
    // of the same day.
    editor.setTradingDate(price->date());
    const auto set = [&](const char* key, const ORVFAmount& value) {
        (void)editor.setValueForKey(value ? QVariant::fromValue(*value) : QVariant(), QString::fromLatin1(key));
    };
    set("openPrice", display(price->openPrice()));
    set("closePrice", display(price->closePrice()));
    set("highPrice", display(price->highPrice()));
    set("lowPrice", display(price->lowPrice()));
    return true;
}

std::optional<orv::Date> dateOfText(const ORVSecurityPriceEditor& editor, const QString& text)
{
    // Month comes first, and the year has two or four digits; a three-digit year does not match.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int year = match.captured(3).toInt();
    // The text 3/5/24 gives 2024, while a year typed as 1998 stays as it is.
    if (match.captured(3).size() == 2)
        year += 2000;
    // The pattern lets 13/45/24 and 2/30/24 through; QDate turns them down here, before the
    // calendar is asked to make a date of them.
    const QDate day(year, match.captured(1).toInt(), match.captured(2).toInt());
    if (!day.isValid())
        return std::nullopt;
    orv::DateComponents parts;
    parts.year = day.year();
    parts.month = day.month();
    parts.day = day.day();
    // Noon keeps the moment well inside its day, away from midnight, where a small shift of time
    // would land on a neighbouring day.
    parts.hour = 12;
    return editorCalendar(editor).dateFromComponents(parts);
}

QString textOfDate(const ORVSecurityPriceEditor& editor, const std::optional<orv::Date>& date)
{
    if (!date)
        return {};
    const auto parts = editorCalendar(editor).components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, *date);
    // The year keeps its leading zero: 5 March 2007 reads 3/5/07.
    return QStringLiteral("%1/%2/%3").arg(parts.month).arg(parts.day).arg(parts.year % 100, 2, 10, QLatin1Char('0'));
}

FieldWrite writePriceField(const ORVDocumentAccess& access, const ORVSecurityPriceEditor& editor, int tag, orv::Date now)
{
    FieldWrite outcome;
    // The price tags 2 to 5 are consecutive, so the range test admits exactly the four price
    // fields and leaves out the date's tag 1. Each early return hands back `wrote` false with an
    // empty error, meaning there was nothing to do.
    if (tag < OpenPriceField || tag > LowPriceField || !editor.tradingDate() || !editor.context())
        return outcome;
    const auto item = editor.priceItem();
    const auto dayPrice = item ? item->securityPriceForDate(*editor.tradingDate(), true) : nullptr;
    if (!dayPrice || !dayPrice->date())
        return outcome;
    const Price typed = editorValueOfField(editor, tag);
    // The form shows display prices (a bond's in percent of par): the stored value is compared as
    // the form showed it.
    const auto shownSecurity = securityForId(*editor.context(), editor.securityID());
    const ORVFAmount stored = storedValueOfField(*dayPrice, tag);
    if (sameValue(shownSecurity ? shownSecurity->displayPriceForSecurityPrice(stored) : stored, typed))
        return outcome;
    // Taken out before the write, as the block works with its own context's objects and not with
    // those of the editor.
    const QString securityID = editor.securityID();
    const orv::Date day = *dayPrice->date();
    outcome.error = ORVDocumentAccess::worded(access.write([&](ORVCAccountingContext& context, orv::Error*) {
        // The security or the price may not be found in this context; returning false then gives
        // up before anything is changed.
        const auto security = securityForId(context, securityID);
        const auto writtenItem = priceItemIn(context, securityID, false);
        const auto price = writtenItem ? writtenItem->securityPriceForDate(day, true) : nullptr;
        if (!security || !price)
            return false;
        // An emptied field is passed as cleared; unchanged would leave the old value standing.
        const ORVCAccountingPriceValue value =
            typed ? ORVCAccountingPriceValue(security->securityPriceForDisplayPrice(typed)) : ORVCAccountingPriceCleared;
        // Decided before the new value is stored. A past price that a newer one has replaced does
        // not mark the security.
        if (isPriceInEffectToday(*writtenItem, *price, now, context.contextCalendar()))
            security->markSecurityDirtyBecauseOfPriceChange();
        storeFieldValue(*writtenItem, tag, value, day);
        return true;
    }));
    // A refused write thus reports its error together with `wrote` false.
    outcome.wrote = outcome.error.isNull();
    return outcome;
}

orv::Error addPrice(const ORVDocumentAccess& access, const ORVSecurityPriceEditor& editor, bool* added)
{
    if (added)
        *added = false;
    // No day or no security is not an error: nothing is stored and `added` stays false.
    if (!editor.tradingDate() || editor.securityID().isEmpty())
        return {};
    const orv::Date day = *editor.tradingDate();
    const QString securityID = editor.securityID();
    bool stored = false;
    const orv::Error error = access.write([&](ORVCAccountingContext& context, orv::Error*) {
        const auto item = priceItemIn(context, securityID, true);
        if (!item)
            return false;
        // An existing price is left alone and the block still succeeds, so adding the same day
        // twice gives no error and `added` false the second time.
        if (!item->securityPriceForDate(day, true)) {
            // All values are passed as unchanged for a day that has no price yet, so the new one
            // has its source and its day but no numbers.
            item->setSecurityPrice(ORVCAccountingSecurityPriceSourceUser, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                   ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                   ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, day);
            stored = true;
        }
        return true;
    });
    // `stored` is set inside the block and could be true although the write then failed, so both
    // are asked.
    if (added)
        *added = stored && error.isNull();
    return ORVDocumentAccess::worded(error);
}

} // namespace ORVSecurityPriceEditing
