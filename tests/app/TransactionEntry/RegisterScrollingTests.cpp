// A register scrolled through: the rows that leave the visible band show the ones coming in, and
// each shows its own line item (texts, buttons, fill), and its buttons act on that line item.
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Views/ORVLineItemImagePrimitive.h"
#include "TransactionEntry/Views/ORVLineItemRowPrimitive.h"
#include "app/Support/AppTestEvents.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "MacOSSupport/Controls/ORVMLayoutToggleButtonPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

using registertest::day;

namespace {

// The texts the labels of a row show.
QStringList ScrollingTestsTexts(ORVCLayoutPrimitive& row)
{
    QStringList texts;
    row.enumeratePrimitives(0, [&texts](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (const auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(primitive))
            texts.append(label->value().toString());
    });
    return texts;
}

// Whether the row shows the control (a control inside a condition shows only while it holds).
bool ScrollingTestsShows(ORVCLayoutPrimitive& row, const QString& identifier)
{
    ORVCLayoutPrimitive* control = row.primitiveWithIdentifier(identifier);
    if (!control)
        return false;
    const auto holder = std::dynamic_pointer_cast<ORVCLayoutSwitchPrimitive>(control->container());
    return !holder || holder->currentPrimitive().get() == control;
}

struct ScrollingTestsClock {
    ScrollingTestsClock()
    {
        ORVLineItemTableClock::setClock([] { return day(20); });
    }
    ~ScrollingTestsClock() { ORVLineItemTableClock::setClock({}); }
};

// Whether the control's widget is on screen in the table.
bool ScrollingTestsWidgetShown(ORVCLayoutPrimitive& row, const QString& identifier)
{
    ORVCLayoutPrimitive* control = row.primitiveWithIdentifier(identifier);
    const auto* info = control ? control->viewInfo() : nullptr;
    const auto* view = info ? dynamic_cast<ORVMLayoutWidgetView*>(info->nativeView().get()) : nullptr;
    return view && view->widget() && view->widget()->isVisible() && view->superview();
}

// Everything a register row shows: its labels' texts, the cleared button's text, the picture,
// the fill and which buttons show.
struct ScrollingTestsRowShown {
    QStringList texts;
    QString cleared;
    qint64 image = 0;
    QColor fill;
    bool transfer = false;
    bool split = false;
    bool operator==(const ScrollingTestsRowShown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ScrollingTestsRowShown& shown)
{
    return out << shown.texts.join(QStringLiteral(" | ")).toStdString() << " cleared " << shown.cleared.toStdString() << " image "
               << shown.image << " fill " << shown.fill.name(QColor::HexArgb).toStdString() << " transfer " << shown.transfer << " split "
               << shown.split;
}

ScrollingTestsRowShown ScrollingTestsShownBy(ORVCLayoutPrimitive& row)
{
    ScrollingTestsRowShown shown;
    shown.texts = ScrollingTestsTexts(row);
    if (const auto* button =
            dynamic_cast<ORVMLayoutToggleButtonPrimitive*>(row.primitiveWithIdentifier(QStringLiteral("reconciled-state-button"))))
        shown.cleared = button->text().value_or(QString());
    row.enumeratePrimitives(0, [&shown](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (const auto* image = dynamic_cast<ORVLineItemImagePrimitive*>(primitive))
            shown.image = image->image().isNull() ? 0 : image->image().cacheKey();
    });
    if (const auto* lineRow = dynamic_cast<ORVLineItemRowPrimitive*>(&row))
        shown.fill = lineRow->fillColor().value_or(QColor());
    shown.transfer = ScrollingTestsShows(row, QStringLiteral("go-to-transfer-button"));
    shown.split = ScrollingTestsShows(row, QStringLiteral("split"));
    return shown;
}

// The row objects' text keys, announced after a change of the model behind them (the page
// reloads for that; an announcement reaches the bindings at once).
void ScrollingTestsAnnounceTexts(ORVLineItemTableRepresentedObject& rowObject)
{
    for (const char* key : {"dateText", "payee", "categoryText", "checkNumberText", "withdrawalText", "depositText", "balanceText"}) {
        rowObject.willChangeValueForKey(QString::fromLatin1(key));
        rowObject.didChangeValueForKey(QString::fromLatin1(key));
    }
}

QImage ScrollingTestsPicture(QRgb colour)
{
    QImage picture(20, 20, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// A register of every kind of row: every third a transfer, every fifth a split, every seventh postdated.
ORVLineItemTableLineItems ScrollingTestsRows(registertest::Book& book, int count)
{
    ORVLineItemTableLineItems rows;
    for (int n = 0; n < count; ++n) {
        const orv::Date date = n % 7 == 0 ? day(25).addingTimeInterval(n) : day(1).addingTimeInterval(n * 3600.0);
        const QString title = QStringLiteral("Payee %1").arg(n);
        if (n % 3 == 0)
            rows.append(book.book(book.checking, {book.savings}, {"-10"}, date, title, book.transfer));
        else if (n % 5 == 0)
            rows.append(book.book(book.checking, {book.groceries, book.dining}, {"-4", "-6"}, date, title));
        else
            rows.append(book.book(book.checking, book.groceries, "-10", date, title));
    }
    return rows;
}

} // namespace

TEST(RegisterScrolling, AReusedRowFollowsItsNewLineItemAndNoLongerTheOldOne)
{
    registertest::Book book;
    ScrollingTestsClock clock;
    const ORVLineItemTableLineItems rows = ScrollingTestsRows(book, 60);
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    // A height at which the band three pages down takes rows of other kinds than the first screen's
    // rows showed, so that some rows are reused across kinds.
    registertest::View view(ORVLineItemStyleRegister, source, QSize(900, 440));
    const auto table = view.layoutTable();
    // The first screen's rows with the line items they showed (held, so that they stay) and their
    // row objects: every other one held as well (such a row object stays with its line item), the
    // others only watched (the row may point them at its new line item). Every other line item
    // further down has a row object held too: a row reused for it takes that one.
    struct Shown {
        ORVLineItemRef lineItem;
        std::weak_ptr<ORVLineItemTableRepresentedObject> rowObject;
    };
    std::map<const ORVCLayoutPrimitive*, Shown> before;
    QList<ORVLineItemTableRepresentedObjectRef> heldBefore;
    for (const auto& row : table->primitives())
        if (auto object = std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(row->representedObject()))) {
            if (before.size() % 2 == 0)
                heldBefore.append(object);
            before.emplace(row.get(), Shown{object->lineItem(), object});
        }
    ASSERT_GT(before.size(), 6u);
    QList<ORVLineItemTableRepresentedObjectRef> heldAhead;
    for (qsizetype n = 0; n < rows.size(); n += 2)
        if (!ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*rows[n]))
            heldAhead.append(ORVLineItemTableRepresentedObject::representedObjectForLineItem(rows[n]));

    QScrollBar* bar = view.area->verticalScrollBar();
    bar->setValue(bar->pageStep() * 3);
    view.layOut();

    int checked = 0;
    int acrossKinds = 0;
    int pointedAgain = 0;
    orv::Error error;
    const auto kindOf = [](const ORVLineItemRef& lineItem) {
        return lineItem->transaction()->isSplit() ? 1 : lineItem->orderedSiblingLineItems().value(0)->account()->accountKind() == 1 ? 2 : 0;
    };
    struct Reused {
        ORVCLayoutPrimitive* row;
        ORVLineItemRef oldItem;
        ORVLineItemTableRepresentedObjectRef old; // none when the row object was pointed at the new line item
        ORVLineItemTableRepresentedObjectRef now;
        ORVCLayoutPrimitivePtr fresh; // a row made for the new row object: what the reused one must show
    };
    QList<Reused> reused;
    for (const auto& row : table->primitives()) {
        const auto found = before.find(row.get());
        if (found == before.end())
            continue;
        const auto now = std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(row->representedObject()));
        ASSERT_TRUE(now);
        ASSERT_NE(now->lineItem(), found->second.lineItem) << "a reused row shows another line item";
        EXPECT_EQ(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*now->lineItem()), now);
        const auto oldObject = found->second.rowObject.lock();
        const bool sameObject = now == oldObject;
        pointedAgain += sameObject;
        if (sameObject) {
            EXPECT_FALSE(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*found->second.lineItem))
                << "the old line item has no row object left";
        }
        acrossKinds += kindOf(found->second.lineItem) != kindOf(now->lineItem());
        if (heldBefore.contains(oldObject)) {
            EXPECT_FALSE(sameObject) << "a row object held elsewhere stays with its line item";
        }
        Reused entry{row.get(), found->second.lineItem, sameObject ? nullptr : oldObject, now, table->templatePrimitive()->copy()};
        entry.fresh->setRepresentedObject(orv::variantFromObject(now));
        EXPECT_EQ(ScrollingTestsShownBy(*row), ScrollingTestsShownBy(*entry.fresh))
            << now->lineItem()->transaction()->title().toStdString();
        EXPECT_TRUE(ScrollingTestsTexts(*row).contains(now->lineItem()->transaction()->title()));
        reused.append(entry);
    }
    for (const Reused& entry : reused) {
        ORVCLayoutPrimitive* row = entry.row;
        const auto& old = entry.old;
        const auto& now = entry.now;
        const auto& fresh = entry.fresh;
        const ORVLineItemRef& oldItem = entry.oldItem;
        const ORVLineItemRef newItem = now->lineItem();
        const QString where = QStringLiteral("row of %1 (before %2)").arg(newItem->transaction()->title(), oldItem->transaction()->title());

        // Changes of the old line item, its transaction and the row object it had reach the row no longer.
        const ScrollingTestsRowShown shown = ScrollingTestsShownBy(*row);
        ASSERT_TRUE(oldItem->transaction()->setTitle(QStringLiteral("Old changed"), &error));
        ASSERT_TRUE(oldItem->transaction()->setCheckNumber(777, &error));
        ASSERT_TRUE(oldItem->transaction()->setDate(day(oldItem->transaction()->date() > day(20) ? 2 : 28), &error));
        ASSERT_TRUE(oldItem->setCleared(!oldItem->cleared(), &error));
        ASSERT_TRUE(oldItem->transaction()->setAdjustment(true, &error));
        if (old) {
            old->setTagString(QStringLiteral("old tag"));
            old->setStatusKind(ORVLineItemStatusMatch);
            old->setImage(ScrollingTestsPicture(qRgb(200, 0, 0)));
            ScrollingTestsAnnounceTexts(*old);
        }
        EXPECT_EQ(ScrollingTestsShownBy(*row), shown) << where.toStdString() << ": the old line item no longer shows";

        // Changes of the new one do, each column: the texts (announced), the fill through the
        // transaction's date, the cleared text through the line item's state and the transaction's
        // adjustment, and what the row object holds itself.
        ASSERT_TRUE(newItem->transaction()->setTitle(QStringLiteral("New changed %1").arg(checked), &error));
        ASSERT_TRUE(newItem->transaction()->setCheckNumber(4100 + checked, &error));
        ScrollingTestsAnnounceTexts(*now);
        EXPECT_TRUE(ScrollingTestsTexts(*row).contains(QStringLiteral("New changed %1").arg(checked))) << where.toStdString();
        EXPECT_TRUE(ScrollingTestsTexts(*row).contains(QString::number(4100 + checked))) << where.toStdString();
        const bool wasPostdated = now->postdated();
        ASSERT_TRUE(newItem->transaction()->setDate(day(wasPostdated ? 3 : 27), &error));
        EXPECT_EQ(ScrollingTestsShownBy(*row).fill == QColor(Qt::white), wasPostdated) << where.toStdString();
        ASSERT_TRUE(newItem->setCleared(true, &error));
        EXPECT_EQ(ScrollingTestsShownBy(*row).cleared, QStringLiteral("C")) << where.toStdString();
        ASSERT_TRUE(newItem->setCleared(false, &error));
        EXPECT_EQ(ScrollingTestsShownBy(*row).cleared, QString()) << where.toStdString();
        ASSERT_TRUE(newItem->transaction()->setAdjustment(true, &error));
        EXPECT_EQ(ScrollingTestsShownBy(*row).cleared, QStringLiteral("C")) << where.toStdString();
        now->setTagString(QStringLiteral("new tag %1").arg(checked));
        EXPECT_TRUE(ScrollingTestsTexts(*row).contains(QStringLiteral("new tag %1").arg(checked))) << where.toStdString();
        now->setStatusKind(ORVLineItemStatusNew);
        const QImage picture = ScrollingTestsPicture(qRgb(0, 0, 200 - checked));
        now->setImage(picture);
        EXPECT_EQ(ScrollingTestsShownBy(*row).image, picture.cacheKey()) << where.toStdString();
        ScrollingTestsAnnounceTexts(*now); // the moved dates changed running balances
        EXPECT_EQ(ScrollingTestsShownBy(*row), ScrollingTestsShownBy(*fresh)) << where.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 6) << "the rows built for the first screen show others";
    EXPECT_GT(acrossKinds, 0) << "some rows were reused for a line item of another kind";
    EXPECT_GT(pointedAgain, 0) << "some rows kept their row object, pointed at the new line item";
    EXPECT_LT(pointedAgain, checked) << "some rows took the row object their new line item had";
}

TEST(RegisterScrolling, TwoRegistersOfTheSameRowsKeepShowingTheirOwnWhenOneScrolls)
{
    // Row objects are one a line item: both registers' rows show the same ones.
    registertest::Book book;
    ScrollingTestsClock clock;
    const ORVLineItemTableLineItems rows = ScrollingTestsRows(book, 60);
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    registertest::View scrolled(ORVLineItemStyleRegister, source, QSize(900, 400));
    auto otherSource = std::make_shared<registertest::Source>();
    otherSource->sections = {rows};
    registertest::View still(ORVLineItemStyleRegister, otherSource, QSize(900, 400));
    const auto stillTable = still.layoutTable();
    const auto shownStill = [&] {
        QList<ScrollingTestsRowShown> shown;
        for (qsizetype i = 0; i < stillTable->laidoutIndexPaths().size(); ++i) {
            ORVCLayoutPrimitive& row = *stillTable->primitives()[i];
            const auto object =
                std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(row.representedObject()));
            EXPECT_TRUE(object && object->lineItem() == still.controller().lineItemForIndexPath(stillTable->laidoutIndexPaths()[i]));
            shown.append(ScrollingTestsShownBy(row));
        }
        return shown;
    };
    const QList<ScrollingTestsRowShown> before = shownStill();
    ASSERT_GT(before.size(), 6);
    const auto scrolledTable = scrolled.layoutTable();
    ASSERT_GE(scrolledTable->primitives().size(), 1) << "the rows laid out";
    ASSERT_GE(stillTable->primitives().size(), 1) << "the rows laid out";
    ASSERT_EQ(orv::objectFromVariant(scrolledTable->primitives().first()->representedObject()),
              orv::objectFromVariant(stillTable->primitives().first()->representedObject()))
        << "the registers' first rows show one row object";
    QScrollBar* bar = scrolled.area->verticalScrollBar();
    for (const int value : {bar->pageStep() * 3, bar->pageStep(), bar->maximum()}) {
        // Laid out at once, before the other register has a layout pass of its own.
        bar->setValue(value);
        scrolled.rootView->setNeedsPrimitiveLayout();
        scrolled.rootView->updatePrimitiveLayoutIfNeeded();
        EXPECT_EQ(shownStill(), before) << "after scrolling the other register to " << value;
    }
}

TEST(RegisterScrolling, RowsTakenOutOfTheTableFollowNoRowObject)
{
    registertest::Book book;
    ScrollingTestsClock clock;
    const ORVLineItemTableLineItems rows = ScrollingTestsRows(book, 12);
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(900, 400));
    const auto table = view.layoutTable();
    ASSERT_FALSE(table->primitives().isEmpty());
    const ORVCLayoutPrimitivePtr row = table->primitives().first(); // held past its removal
    const auto object = std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(row->representedObject()));
    ASSERT_TRUE(object);
    const std::weak_ptr<ORVLineItemTableRepresentedObject> weakObject = object;

    source->sections = {ORVLineItemTableLineItems()};
    view.table->reloadAllSections();
    view.layOut();
    ASSERT_FALSE(table->primitives().contains(row));
    const ScrollingTestsRowShown shown = ScrollingTestsShownBy(*row);
    object->setTagString(QStringLiteral("after removal"));
    object->setImage(ScrollingTestsPicture(qRgb(0, 200, 0)));
    ScrollingTestsAnnounceTexts(*object);
    orv::Error error;
    ASSERT_TRUE(object->lineItem()->transaction()->setDate(day(29), &error));
    EXPECT_EQ(ScrollingTestsShownBy(*row), shown) << "a removed row shows nothing new";
    EXPECT_FALSE(ScrollingTestsTexts(*row).contains(QStringLiteral("after removal")));
    EXPECT_EQ(object->observationCount(), 0);
}

TEST(RegisterScrolling, ReusedRowsShowTheirOwnLineItemsAndTheirButtonsActOnThem)
{
    registertest::Book book;
    ScrollingTestsClock clock;
    ORVLineItemTableLineItems rows;
    // Every third a transfer, every fifth a split, every seventh postdated.
    for (int n = 0; n < 60; ++n) {
        const orv::Date date = n % 7 == 0 ? day(25).addingTimeInterval(n) : day(1).addingTimeInterval(n * 3600.0);
        const QString title = QStringLiteral("Payee %1").arg(n);
        if (n % 3 == 0)
            rows.append(book.book(book.checking, {book.savings}, {"-10"}, date, title, book.transfer));
        else if (n % 5 == 0)
            rows.append(book.book(book.checking, {book.groceries, book.dining}, {"-4", "-6"}, date, title));
        else
            rows.append(book.book(book.checking, book.groceries, "-10", date, title));
    }
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    source->editingContext = book.context;
    registertest::View view(ORVLineItemStyleRegister, source, QSize(900, 400));
    const auto table = view.layoutTable();
    ASSERT_TRUE(table->reusesRowPrimitives());
    std::set<const ORVCLayoutPrimitive*> built;
    for (const auto& row : table->primitives())
        built.insert(row.get());

    int checkedWidgets = 0;
    const auto checkBand = [&](const char* where) {
        ASSERT_GT(table->laidoutIndexPaths().size(), 4) << where;
        for (qsizetype i = 0; i < table->laidoutIndexPaths().size(); ++i) {
            const ORVCLayoutRowIndexPath path = table->laidoutIndexPaths()[i];
            const auto lineItem = view.controller().lineItemForIndexPath(path);
            ASSERT_TRUE(lineItem);
            const qsizetype n = rows.indexOf(lineItem);
            ORVCLayoutPrimitive& row = *table->primitives()[i];
            const auto object = orv::objectFromVariant(row.representedObject());
            EXPECT_EQ(object, ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*lineItem)) << where;
            EXPECT_TRUE(ScrollingTestsTexts(row).contains(QStringLiteral("Payee %1").arg(n))) << where << " row " << n;
            EXPECT_EQ(ScrollingTestsShows(row, QStringLiteral("go-to-transfer-button")), n % 3 == 0) << where << " row " << n;
            EXPECT_EQ(ScrollingTestsShows(row, QStringLiteral("split")), n % 3 != 0 && n % 5 == 0) << where << " row " << n;
            // Controls have widgets while they are in view (rows at the band's edges may be cut).
            if (table->tableView()->visibleRegion().boundingRect().contains(row.frame().toQRectF().toAlignedRect())) {
                EXPECT_EQ(ScrollingTestsWidgetShown(row, QStringLiteral("go-to-transfer-button")), n % 3 == 0) << where << " row " << n;
                EXPECT_TRUE(ScrollingTestsWidgetShown(row, QStringLiteral("reconciled-state-button"))) << where << " row " << n;
                ++checkedWidgets;
            }
            const auto* lineRow = dynamic_cast<ORVLineItemRowPrimitive*>(&row);
            ASSERT_TRUE(lineRow);
            EXPECT_EQ(lineRow->fillColor().value_or(QColor()) != QColor(Qt::white), n % 7 == 0) << where << " row " << n;
        }
    };
    checkBand("first screen");

    // A page down, further down, and back up: the rows leaving show the rows coming in.
    QScrollBar* bar = view.area->verticalScrollBar();
    qsizetype reused = 0;
    for (const int value : {bar->pageStep(), bar->pageStep() * 3, bar->pageStep() * 2}) {
        bar->setValue(value);
        view.layOut();
        checkBand("scrolled");
        for (const auto& row : table->primitives())
            reused += built.count(row.get());
    }
    EXPECT_GT(reused, 12) << "the rows built for the first screen show the others";
    EXPECT_GT(checkedWidgets, 20) << "rows wholly in view had their controls checked";

    // The cleared button of a reused row clears that row's line item.
    ASSERT_GE(table->laidoutIndexPaths().size(), 3) << "the third row laid out";
    ASSERT_GE(table->primitives().size(), 3) << "the third row laid out";
    const ORVCLayoutRowIndexPath path = table->laidoutIndexPaths()[2];
    const auto lineItem = view.controller().lineItemForIndexPath(path);
    ASSERT_TRUE(built.count(table->primitives()[2].get())) << "a reused row";
    ASSERT_FALSE(lineItem->cleared());
    view.controller().toggleClearedFlag(table->primitives()[2]->primitiveWithIdentifier(QStringLiteral("reconciled-state-button")));
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !source->finishedCommits.isEmpty(); }));
    EXPECT_TRUE(lineItem->cleared());
    for (const auto& other : rows) {
        if (other != lineItem) {
            EXPECT_FALSE(other->cleared());
        }
    }
}

// What a reused row's kind read of its line item serves that row's refresh in the same rebuild
// only: line items edited while out of view (a plain one made a split, a split's lines and payee
// changed) show as they are now when rows are reused for them again, as a row made for them shows.
TEST(RegisterScrolling, LineItemsEditedOutOfViewShowTheirEditsInTheRowsReusedForThem)
{
    registertest::Book book;
    ScrollingTestsClock clock;
    const ORVLineItemTableLineItems rows = ScrollingTestsRows(book, 60);
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(900, 400));
    const auto table = view.layoutTable();
    const auto lineItemOf = [](const ORVCLayoutPrimitivePtr& row) {
        const auto object = std::dynamic_pointer_cast<ORVLineItemTableRepresentedObject>(orv::objectFromVariant(row->representedObject()));
        return object ? object->lineItem() : nullptr;
    };
    QList<ORVLineItemRef> firstScreen;
    for (const auto& row : table->primitives())
        if (const auto lineItem = lineItemOf(row))
            firstScreen.append(lineItem);
    ASSERT_GT(firstScreen.size(), 6);
    QScrollBar* bar = view.area->verticalScrollBar();
    orv::Error error;
    int edited = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bar->setValue(bar->pageStep() * 3);
        view.layOut();
        for (const auto& row : table->primitives())
            ASSERT_FALSE(firstScreen.contains(lineItemOf(row))) << "the first screen's line items are out of view";
        // Out of view: every plain line item of the first screen takes a third line (a split), and
        // every split a new payee and one line's amount changed.
        for (const auto& lineItem : std::as_const(firstScreen)) {
            const auto transaction = lineItem->transaction();
            if (transaction->isSplit()) {
                ASSERT_TRUE(transaction->setTitle(QStringLiteral("Edited split %1").arg(edited++), &error));
                const auto line = lineItem->orderedSiblingLineItems().value(0);
                ASSERT_TRUE(line->setTransactionAmount(registertest::dec("1.25"), &error));
            } else if (round == 0) {
                const auto line = transaction->insertNewLineItem();
                ASSERT_TRUE(line);
                line->setAccount(book.dining);
                ASSERT_TRUE(line->setTransactionAmount(registertest::dec("2"), &error));
            }
        }
        bar->setValue(0);
        view.layOut();
        int compared = 0;
        for (const auto& row : table->primitives()) {
            const auto lineItem = lineItemOf(row);
            if (!lineItem)
                continue;
            ASSERT_TRUE(lineItem->transaction()->isSplit()) << "every first-screen line item is a split now";
            const ORVCLayoutPrimitivePtr fresh = table->templatePrimitive()->copy();
            fresh->setRepresentedObject(row->representedObject());
            EXPECT_EQ(ScrollingTestsShownBy(*row), ScrollingTestsShownBy(*fresh)) << lineItem->transaction()->title().toStdString();
            EXPECT_TRUE(ScrollingTestsShownBy(*row).split);
            ++compared;
        }
        EXPECT_GT(compared, 6);
    }
    EXPECT_GT(edited, 2);
}
