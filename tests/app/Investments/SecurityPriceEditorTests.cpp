// The day form's price editor (what the chosen day offers, the weekend refusal), the chart's data
// points made from stored prices and the price history read as those points.
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Investments/Presenters/ORVSecurityPriceChartDataPoint.h"
#include "Investments/Presenters/ORVSecurityPriceEditor.h"
#include "Investments/Presenters/ORVSecurityPriceHistoryReader.h"

#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"

#include <gtest/gtest.h>

#include <functional>

using registertest::dec;

namespace {

// Noon is taken in the calendar passed in, so the date falls in the middle of that calendar's day
// and a comparison by day does not sit on a midnight boundary. The result is unwrapped with
// value(), so the components must name a day the calendar can make.
orv::Date noonOn(orv::Calendar calendar, int year, int month, int day)
{
    orv::DateComponents parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = 12;
    return calendar.dateFromComponents(parts).value();
}

// Adds price helpers to the shared entry book. Dates come from the context's own calendar, the one
// the reader's results are compared with further down, so stored and expected days agree.
struct PriceBook : securitytest::Book {
    orv::Date date(int year, int month, int day) { return noonOn(context->contextCalendar(), year, month, day); }
    // Looks the item up by the security's unique id with true as the second argument. The callers
    // here dereference the result at once, so it has to be there for each security they name. The
    // first test keeps away from this helper for the bond, because it needs a security without a
    // history.
    ORVCAccountingSecurityPriceItemRef history(const ORVCAccountingSecurityRef& security)
    {
        const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
        return securities ? securities->findSecurityPriceItemForId(security->uniqueID(), true) : nullptr;
    }
    // Sets the close alone. The other price slots carry ORVCAccountingPriceUnchanged, so a second
    // call for the same day replaces the close and adds no further price: "40" and then "41" on 31
    // December still read as two days in the last test.
    void close(const ORVCAccountingSecurityRef& security, orv::Date date, const char* value)
    {
        const ORVFAmount close = dec(value);
        history(security)->setSecurityPrice(3, ORVCAccountingPriceUnchanged, close, ORVCAccountingPriceUnchanged,
                                            ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                            ORVCAccountingPriceUnchanged, date);
    }
};

// Records what observers of a key hear.
struct Listener : orv::KeyValueObserver {
    // A prior notice is skipped, so what is recorded tells of changes that have happened.
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange& change, void*) override
    {
        if (!change.isPrior)
            heard << keyPath;
    }
    QStringList heard;
};

} // namespace

TEST(SecurityPriceEditor, TheChosenDayOffersItsPriceOrTheAddButton)
{
    PriceBook book;
    // One day is stored. The 31st then has a history but no price of its own, which must read as a
    // day to add and must not borrow the close of the 30th.
    book.close(book.acme, book.date(2026, 12, 30), "38");
    auto editor = std::make_shared<ORVSecurityPriceEditor>();
    editor->setContext(book.context);
    editor->setSecurityID(book.acme->uniqueID());
    ASSERT_TRUE(editor->priceItem());
    // The two flags are not plain opposites: without a day both are false, since there is neither
    // a price to edit nor a day to add one for.
    const struct {
        const char* what;
        std::optional<orv::Date> day;
        bool canEdit;
        bool showsAdd;
    } cases[] = {
        {"no day", std::nullopt, false, false},
        {"a day with a price", book.date(2026, 12, 30), true, false},
        {"the day after it", book.date(2026, 12, 31), false, true},
    };
    for (const auto& c : cases) {
        editor->setTradingDate(c.day);
        EXPECT_EQ(editor->canEditPrice(), c.canEdit) << c.what;
        EXPECT_EQ(editor->showsAddButton(), c.showsAdd) << c.what;
        // Bindings read the flag by key, so the key-value route must give the same answer as the
        // direct call.
        EXPECT_EQ(editor->valueForKey(QStringLiteral("canEditPrice")).toBool(), c.canEdit) << c.what;
    }
    // Without a history nothing is created and a day may be added.
    auto fresh = std::make_shared<ORVSecurityPriceEditor>();
    fresh->setContext(book.context);
    fresh->setSecurityID(book.bond->uniqueID());
    // No price was stored for the bond, so the editor has a day and no item. That is enough to
    // offer Add, and asking for the flag must not make an item, which is why priceItem() is
    // checked on both sides of it.
    fresh->setTradingDate(book.date(2026, 12, 30));
    EXPECT_FALSE(fresh->priceItem());
    EXPECT_TRUE(fresh->showsAddButton());
    EXPECT_FALSE(fresh->priceItem()) << "still none";

    // Observers of the two hear a new day, context and security.
    Listener listener;
    editor->addObserver(&listener, QStringLiteral("canEditPrice"));
    editor->addObserver(&listener, QStringLiteral("showsAddButton"));
    // Each of the three inputs must announce both dependent keys. The last entry sets the context
    // the editor already has, so the notice is expected even when the value is the same.
    const std::function<void()> changes[] = {
        [&] { editor->setTradingDate(book.date(2026, 12, 29)); },
        [&] { editor->setSecurityID(book.bond->uniqueID()); },
        [&] { editor->setContext(book.context); },
    };
    for (const auto& change : changes) {
        // Cleared before each change, so a notice left from the previous setter cannot satisfy the
        // checks.
        listener.heard.clear();
        change();
        EXPECT_TRUE(listener.heard.contains(QStringLiteral("canEditPrice"))) << listener.heard.join(QLatin1Char(',')).toStdString();
        EXPECT_TRUE(listener.heard.contains(QStringLiteral("showsAddButton")));
    }
    // The listener is a local declared after the editor and is destroyed before it. Both
    // registrations are taken back while it is still alive, and a true result shows that each was
    // in place.
    EXPECT_TRUE(editor->removeObserver(&listener, QStringLiteral("canEditPrice")));
    EXPECT_TRUE(editor->removeObserver(&listener, QStringLiteral("showsAddButton")));
}

// No security is set here: the refusal depends on the day and the context, not on prices. A
// missing day is accepted, so the date can be cleared without an error.
TEST(SecurityPriceEditor, AWeekendDayIsRefusedInWords)
{
    PriceBook book;
    auto editor = std::make_shared<ORVSecurityPriceEditor>();
    editor->setContext(book.context);
    const struct {
        std::optional<orv::Date> day;
        bool accepted;
    } cases[] = {
        {book.date(2027, 1, 2), false}, // Saturday
        {book.date(2027, 1, 3), false}, // Sunday
        {book.date(2027, 1, 4), true},
        {std::nullopt, true},
    };
    for (const auto& c : cases) {
        orv::Error error;
        EXPECT_EQ(editor->validateTradingDate(c.day, &error), c.accepted);
        if (c.accepted)
            continue;
        EXPECT_EQ(error.domain(), orv::NSCocoaErrorDomain);
        EXPECT_EQ(error.code(), 1024);
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("Security prices are not available on the weekend."));
    }
    // Through key-value validation, as the date field's binding asks.
    QVariant saturday = QVariant::fromValue(book.date(2027, 1, 2));
    orv::Error error;
    EXPECT_FALSE(editor->validateValueForKeyPath(saturday, QStringLiteral("tradingDate"), &error));
    EXPECT_EQ(error.code(), 1024);
}

TEST(SecurityPriceEditor, DataPointsShowDisplayPrices)
{
    PriceBook book;
    const auto day = book.date(2026, 12, 30);
    // The arguments go by position: the third is the close and the sixth the high. Open and low
    // stay unchanged on a new price, so they must come out absent and not as zero.
    book.history(book.bond)->setSecurityPrice(3, ORVCAccountingPriceUnchanged, ORVFAmount(dec("0.985")), ORVCAccountingPriceUnchanged,
                                              ORVCAccountingPriceUnchanged, ORVFAmount(dec("0.99")), ORVCAccountingPriceUnchanged,
                                              ORVCAccountingPriceUnchanged, day);
    book.close(book.acme, day, "38.5");
    const auto bondPrice = book.history(book.bond)->securityPriceForDate(day, true);
    const auto stockPrice = book.history(book.acme)->securityPriceForDate(day, true);
    ASSERT_TRUE(bondPrice && stockPrice);

    // A bond's stored value is a fraction of par and is shown times one hundred: 0.985 becomes
    // 98.5 and 0.99 becomes 99. The stock's 38.5 passes through as it is. Without a security the
    // kind is unknown, so 0.985 stays 0.985.
    const auto bond = ORVSecurityPriceChartDataPoint::make(*bondPrice, book.bond.get());
    EXPECT_EQ(bond.close(), dec("98.5")) << "a bond's in percent of par";
    EXPECT_EQ(bond.high(), dec("99"));
    EXPECT_FALSE(bond.open()) << "absent stays absent";
    EXPECT_FALSE(bond.low());
    EXPECT_EQ(bond.tradingDate(), *bondPrice->date());
    EXPECT_EQ(ORVSecurityPriceChartDataPoint::make(*stockPrice, book.acme.get()).close(), dec("38.5")) << "a stock's unchanged";
    EXPECT_EQ(ORVSecurityPriceChartDataPoint::make(*bondPrice, nullptr).close(), dec("0.985")) << "no security: the stored value";
}

TEST(SecurityPriceEditor, ThePriceHistoryIsReadAsDataPointsOldestFirst)
{
    PriceBook book;
    // Stored newest first; read by day.
    book.close(book.acme, book.date(2026, 12, 31), "40");
    book.close(book.acme, book.date(2026, 12, 30), "38");
    book.history(book.bond)->setSecurityPrice(3, ORVCAccountingPriceUnchanged, ORVFAmount(dec("0.985")), ORVCAccountingPriceUnchanged,
                                              ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                              ORVCAccountingPriceUnchanged, book.date(2026, 12, 30));
    // One list serves all the reads, so the size checks also show that a read replaces what was
    // there. After Acme's two points the bond's read must leave one, not three, and a security
    // without prices must leave none.
    QList<ORVSecurityPriceChartDataPoint> points;
    orv::Error error;
    ASSERT_TRUE(ORVSecurityPriceHistoryReader::readDataPoints(*book.context, book.acme->uniqueID(), points, &error))
        << error.debugDescription().toStdString();
    ASSERT_EQ(points.size(), 2);
    EXPECT_TRUE(book.context->contextCalendar().isDate(points.at(0).tradingDate(), book.date(2026, 12, 30))) << "the day of the price";
    EXPECT_EQ(points.at(0).close(), dec("38"));
    EXPECT_EQ(points.at(1).close(), dec("40"));
    EXPECT_FALSE(points.at(1).open());

    ASSERT_TRUE(ORVSecurityPriceHistoryReader::readDataPoints(*book.context, book.bond->uniqueID(), points));
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.at(0).close(), dec("98.5")) << "in display prices";

    // A security without a history, and no security, read as no points.
    ASSERT_TRUE(ORVSecurityPriceHistoryReader::readDataPoints(*book.context, book.option->uniqueID(), points));
    EXPECT_TRUE(points.isEmpty());
    ASSERT_TRUE(ORVSecurityPriceHistoryReader::readDataPoints(*book.context, QStringLiteral("no-such-id"), points));
    EXPECT_TRUE(points.isEmpty());

    // Saved, the history is read from the store's rows; the points are the same.
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(ORVSecurityPriceHistoryReader::readDataPoints(*book.context, book.acme->uniqueID(), points));
    ASSERT_EQ(points.size(), 2);
    EXPECT_TRUE(book.context->contextCalendar().isDate(points.at(0).tradingDate(), book.date(2026, 12, 30)));
    EXPECT_TRUE(book.context->contextCalendar().isDate(points.at(1).tradingDate(), book.date(2026, 12, 31)));
    EXPECT_EQ(points.at(0).close(), dec("38"));
    EXPECT_FALSE(points.at(1).open()) << "absent stays absent";
    ASSERT_TRUE(ORVSecurityPriceHistoryReader::readDataPoints(*book.context, book.bond->uniqueID(), points));
    ASSERT_EQ(points.size(), 1);
    EXPECT_EQ(points.at(0).close(), dec("98.5")) << "in display prices";

    // An unsaved change is read as it stands.
    book.close(book.acme, book.date(2026, 12, 31), "41");
    ASSERT_TRUE(ORVSecurityPriceHistoryReader::readDataPoints(*book.context, book.acme->uniqueID(), points));
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(1).close(), dec("41"));
}
