// Pictures of the register for review: rows of every kind, the statement style with section
// headers and an empty section, the asset style's column titles, rows with a tag line in every
// style, and the postdated fill.
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVCategoryImageStore.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Views/ORVLineItemRowPrimitive.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"

#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>

using registertest::day;

namespace {

// Fixes the table's clock for the length of a scope. The clock is static, so the object has to be
// declared before the views whose rows ask for the time; locals are destroyed in reverse order,
// which keeps the fixed date in force until those views are gone.
struct PictureTestsClock {
    explicit PictureTestsClock(const orv::Date& now)
    {
        // The date is captured by value, so the installed function does not depend on the
        // constructor's argument, which may be a temporary.
        ORVLineItemTableClock::setClock([now] { return now; });
    }
    // An empty function replaces the fixed one, so that a later test in the same process does not
    // inherit this date.
    ~PictureTestsClock() { ORVLineItemTableClock::setClock({}); }
};

// Gives a line item an import source with the wanted match type, which the row object later
// reports as its status kind. The function returns void because the ASSERT macros need that; a
// failed one leaves this helper alone, and the calling test goes on with the failure recorded.
void PictureTestsImport(const ORVCAccountingLineItemRef& lineItem, quint64 matchType, const orv::Date& recorded)
{
    const QString importType = QStringLiteral("RegisterTestImport");
    // The registered types are read first and extended, so types registered elsewhere stay in the
    // list, and a second call finds the name present and registers nothing. When no list is
    // available, it starts from an empty one.
    QStringList types = ORVCAccountingLineItemSource::registeredImportSourceTypes().value_or(QStringList());
    if (!types.contains(importType))
        ORVCAccountingLineItemSource::registerImportSourceTypes(types << importType);
    // The identifier is derived from the match type: type 2 gives "FITID-2". Line items imported
    // with different match types in one test therefore never share an identifier.
    const auto source = lineItem->insertNewSourceForType(importType, QStringLiteral("FITID-%1").arg(matchType), recorded,
                                                         lineItem->transactionAmount(), QString(), matchType, true);
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->setSourceTime(recorded));
}

} // namespace

// Books one line item for each state a register row can show here, checks the flags and pictures
// of the row objects, and then draws the same source at a wide and a narrow size. The drawn
// pictures are for a person to look at; the test itself checks no pixels.
TEST(RegisterPictures, RowsOfEveryKind)
{
    registertest::Book book;
    const orv::Date now = day(20);
    // With now fixed at day 20, the booking of day 25 is the one that counts as postdated,
    // whatever the date on which the test runs.
    PictureTestsClock clock(now);
    orv::Error error;
    ORVLineItemTableLineItems rows;
    rows.append(book.book(book.checking, book.salary, "2500", day(1), QStringLiteral("Employer payroll")));
    rows.append(book.book(book.checking, book.groceries, "-84.20", day(3), QStringLiteral("Corner Market")));
    // Three categories against one line in checking, -77.50 in all. The register shows it as a
    // single row that can be expanded.
    const auto split = book.book(book.checking, {book.groceries, book.dining, book.rent}, {"-40", "-25.50", "-12"}, day(5),
                                 QStringLiteral("Warehouse Club"));
    rows.append(split);
    // The braces choose the form of the call that takes a list of other accounts, here with one
    // entry, and the last argument marks the transaction as a transfer.
    rows.append(book.book(book.checking, {book.savings}, {"-300"}, day(6), QStringLiteral("Move to savings"), book.transfer));
    const auto imported = book.book(book.checking, book.dining, "-18.75", day(8), QStringLiteral("Noodle Bar"));
    PictureTestsImport(imported, 1, now.addingTimeInterval(-3600));
    rows.append(imported);
    const auto matched = book.book(book.checking, book.groceries, "-52.10", day(9), QStringLiteral("Farmers Market"));
    PictureTestsImport(matched, 2, now.addingTimeInterval(-7200));
    rows.append(matched);
    const auto joined = book.book(book.checking, book.rent, "-1200", day(10), QStringLiteral("Landlord"));
    PictureTestsImport(joined, 3, now.addingTimeInterval(-7200));
    rows.append(joined);
    const auto adjustment = book.book(book.checking, book.groceries, "4.15", day(11), QStringLiteral("Balance adjustment"));
    // The adjustment flag belongs to the transaction, while the cleared state further down is set
    // on the single line item.
    ASSERT_TRUE(adjustment->transaction()->setAdjustment(true, &error));
    rows.append(adjustment);
    const auto cleared = book.book(book.checking, book.dining, "-9.40", day(12), QStringLiteral("Coffee House"));
    ASSERT_TRUE(cleared->setCleared(true, &error));
    rows.append(cleared);
    const auto reconciled = book.book(book.checking, book.groceries, "-61.00", day(2), QStringLiteral("Butcher"));
    // The period from day 1 to day 4 takes in the reconciled item's date, day 2. The cast is
    // needed because the book hands out checking as the base account type, and a statement is made
    // for a primary account.
    const auto statement = ORVCAccountingStatement::insertNewStatementForAccount(
        std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.checking), day(1), day(4), QString(), book.moc(), &error);
    ASSERT_TRUE(statement);
    // Cleared first and then placed on the statement; the row's reconciled flag is checked below
    // after both steps.
    ASSERT_TRUE(reconciled->setCleared(true, &error));
    ASSERT_TRUE(reconciled->setStatement(statement, &error));
    rows.append(reconciled);
    const auto postdated = book.book(book.checking, book.rent, "-1200", day(25), QStringLiteral("Next month's rent (postdated)"));
    rows.append(postdated);
    // A null account reference books the line without a category, which is what the uncategorised
    // picture is checked against.
    const auto uncategorized = book.book(book.checking, ORVCAccountingAccountBaseRef(), "-7.25", day(4), QStringLiteral("Parking meter"));
    rows.append(uncategorized);

    auto source = std::make_shared<registertest::Source>();
    // One section with the rows in the order they were appended, which is not date order: the
    // items of days 2, 25 and 4 come after that of day 12.
    source->sections = {rows};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(1100, 860));
    // Expanding changes the height of the split's row, so it comes before the layout pass that the
    // picture relies on.
    view.table->expandSplitLineItems(true, {split});
    view.table->selectLineItems({cleared}, false);
    view.layOut();
    // Twelve items give twelve rows: the expanded split still counts as one, because its lines are
    // drawn inside its own row.
    EXPECT_EQ(view.table->numberOfLineItems(), quint64(rows.size()));
    const auto row = [&](const ORVCAccountingLineItemRef& lineItem) { return view.controller().rowObjectForLineItem(lineItem); };
    // The three import match types come back unchanged as status kinds 1 to 3; kind 4 belongs to
    // the adjustment, which has no import source here.
    EXPECT_EQ(row(imported)->statusKind(), 1u);
    EXPECT_EQ(row(matched)->statusKind(), 2u);
    EXPECT_EQ(row(joined)->statusKind(), 3u);
    EXPECT_EQ(row(adjustment)->statusKind(), 4u);
    EXPECT_TRUE(row(postdated)->postdated());
    EXPECT_TRUE(row(reconciled)->reconciledFlag());
    EXPECT_FALSE(row(uncategorized)->image().isNull()) << "an uncategorised row shows its picture by default";
    EXPECT_FALSE(row(split)->image().isNull()) << "a split shows its categories' pictures together";
    // QImage compares contents, so a picture fetched separately from the category is equal to the
    // row's own if their pixels match.
    EXPECT_EQ(row(cleared)->image(), image(*book.dining)) << "a category row shows its category's picture";
    const auto files = apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-rows"));
    EXPECT_FALSE(files.picture.isEmpty());

    // As wide as the register pane beside the sidebar in a new main window: the columns still fit.
    registertest::View narrowView(ORVLineItemStyleRegister, source, QSize(480, 600));
    // The two views share the source but not the expansion, which is asked for again on the new
    // table.
    narrowView.table->expandSplitLineItems(true, {split});
    narrowView.layOut();
    // The window is 480 wide, so a limit of 470 leaves 10 to spare. The lower bound of 300 below
    // catches a minimum that comes out small because columns were left out of the sum.
    EXPECT_LE(narrowView.table->minimumRowWidth(), 470.0) << "the rows fit beside the sidebar";
    EXPECT_GT(narrowView.table->minimumRowWidth(), 300.0) << "every fixed column counts";
    const auto narrow = apptest::renderWidget(&narrowView.window, QStringLiteral("TransactionEntry/register-rows-narrow"));
    EXPECT_FALSE(narrow.picture.isEmpty());
}

// Each row shows its other side's picture: a category's own (here one the user gave it), the
// generic one for a category without, a transfer's account icon, the uncategorised picture for a
// line without a category, and none for an adjustment without one.
TEST(RegisterPictures, RowsShowCategoryPicturesAndAccountIcons)
{
    // The picture has to be in the store before the category can refer to it by the same ID, and
    // both steps come before the rows are built.
    registertest::Book book;
    orv::Error error;
    QImage painted(60, 60, QImage::Format_ARGB32);
    painted.fill(QColor(230, 120, 30));
    ASSERT_FALSE(ORVCategoryImageStore::addCategoryImage(*book.dataStore, painted, QStringLiteral("orange")).isNull());
    // The image ID is set through the category type, so the base reference is cast first; the null
    // check in the next statement stops the test if the cast fails.
    const auto groceries = std::dynamic_pointer_cast<ORVCAccountingCategory>(book.groceries);
    ASSERT_TRUE(groceries && groceries->setImageID(QStringLiteral("orange"), &error));

    const auto shopping = book.book(book.checking, book.groceries, "-84.20", day(3), QStringLiteral("Corner Market"));
    const auto dinner = book.book(book.checking, book.dining, "-31.00", day(4), QStringLiteral("Bistro"));
    const auto transfer = book.book(book.checking, {book.savings}, {"-300"}, day(6), QStringLiteral("Move to savings"), book.transfer);
    const auto parking = book.book(book.checking, ORVCAccountingAccountBaseRef(), "-7.25", day(7), QStringLiteral("Parking meter"));
    const auto adjustment = book.book(book.checking, ORVCAccountingAccountBaseRef(), "4.15", day(8), QStringLiteral("Balance adjustment"));
    ASSERT_TRUE(adjustment->transaction()->setAdjustment(true, &error));

    auto source = std::make_shared<registertest::Source>();
    source->sections = {{shopping, dinner, transfer, parking, adjustment}};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(1000, 320));
    view.layOut();
    const auto row = [&](const ORVCAccountingLineItemRef& lineItem) { return view.controller().rowObjectForLineItem(lineItem); };
    const QImage savingsIcon = image(*book.savings);
    ASSERT_FALSE(savingsIcon.isNull());
    // Built from the account's class alone, without the account, so that the comparison shows that
    // this account's picture is nothing other than its class icon.
    const QImage classIcon = ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(40, quint64(book.savings->accountClass()))
                                 .pixmap(QSize(80, 80))
                                 .toImage();
    EXPECT_EQ(savingsIcon, classIcon) << "a real account shows its class icon";
    // One entry for each kind of other side. The expected pictures are asked from the functions
    // that supply them, so a change of the artwork does not break the test, but a row picking the
    // wrong kind does.
    const struct {
        const char* what;
        ORVCAccountingLineItemRef lineItem;
        QImage expected;
    } cases[] = {
        {"the user's picture", shopping, ORVCategoryImageStore::categoryImageForID(*book.dataStore, QStringLiteral("orange"))},
        {"the generic picture", dinner, builtInCategoryImageNamed(ORVGenericCategoryImageName)},
        {"the account's icon", transfer, savingsIcon},
        {"the uncategorised picture", parking, uncategorizedCategoryImage()},
        {"no picture", adjustment, QImage()},
    };
    // Each case is checked along two paths, the row object and the controller's own function,
    // which must agree.
    for (const auto& c : cases) {
        EXPECT_EQ(row(c.lineItem)->image(), c.expected) << c.what;
        // The controller's function is given the other side's line item, not the row's own. When a
        // line has no siblings, value() falls back to the line itself, so the call never
        // dereferences a null reference taken from an empty list.
        EXPECT_EQ(ORVLineItemTablePrimitiveController::imageForLineItem(*c.lineItem->orderedSiblingLineItems().value(0, c.lineItem)),
                  c.expected)
            << c.what;
    }
    // The comparison in the loop would also hold if the store had changed the picture, since both
    // sides come from the store. This pixel ties the row's picture to the colour painted above.
    EXPECT_EQ(QColor(row(shopping)->image().pixel(40, 40)), QColor(230, 120, 30));
    const auto files = apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-category-pictures"));
    EXPECT_FALSE(files.picture.isEmpty());
}

// Three sections, the middle one without items, check that an empty section still takes up a row
// of its own and that each section can carry a header.
TEST(RegisterPictures, StatementStyleWithSectionHeadersAndAnEmptySection)
{
    registertest::Book book;
    auto source = std::make_shared<registertest::Source>();
    source->sections = {
        {book.book(book.checking, book.groceries, "-20", day(2), QStringLiteral("Market")),
         book.book(book.checking, book.salary, "900", day(4), QStringLiteral("Payroll"))},
        {},
        {book.book(book.checking, book.dining, "-14", day(21), QStringLiteral("Diner"))},
    };
    // Headers go with sections by position, so this list needs as many entries as there are
    // sections, including one for the empty section.
    source->headerObjects = {QStringLiteral("Statement 1 – 10 March 2026"), QStringLiteral("Statement 11 – 20 March 2026"),
                             QStringLiteral("Statement 21 – 31 March 2026")};
    // Asks for a row in place of an empty section. That row is included in numberOfLineItems, so
    // three booked items give a count of 2 + 1 + 1 = 4.
    source->showEmptySections = true;
    registertest::View view(ORVLineItemStyleStatement, source, QSize(1000, 420), [](ORVLineItemTablePrimitive& table) {
        auto header = std::make_shared<ORVMLayoutLabelPrimitive>();
        // The label has no text of its own: its value is bound to the represented object, which
        // for a section header is that section's entry in headerObjects.
        header->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
        ORVCLayoutInsetMetrics insets;
        insets.topOffset = 8;
        insets.bottomOffset = 4;
        insets.leftOffset = 8;
        header->setInsetMetrics(insets);
        table.setSectionHeaderPrimitive(header);
        table.setEmptySectionDescription(QStringLiteral("No transactions on this statement"));
    });
    EXPECT_EQ(view.table->numberOfLineItems(), 4u) << "two rows, the empty section's row, one row";
    const auto files = apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/statement-sections"));
    EXPECT_FALSE(files.picture.isEmpty());
}

// The item is booked in checking as in the other tests, so the titles checked here come from the
// style given to the view and not from an asset account.
TEST(RegisterPictures, AssetStyleColumnTitles)
{
    registertest::Book book;
    auto source = std::make_shared<registertest::Source>();
    source->sections = {{book.book(book.checking, book.salary, "15000", day(3), QStringLiteral("Appraisal"))}};
    registertest::View view(ORVLineItemStyleAsset, source, QSize(1000, 200));
    EXPECT_EQ(view.table->withdrawalFieldHeaderTitle(), QStringLiteral("Decrease"));
    EXPECT_EQ(view.table->depositFieldHeaderTitle(), QStringLiteral("Increase"));
    const auto files = apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/asset-headers"));
    EXPECT_FALSE(files.picture.isEmpty());
}

// Follows one expanded split through three widths: wide, as narrow as the register allows, and
// wide again. At each step its height has to be right for the current width, not for the previous
// one.
TEST(RegisterPictures, AnExpandedSplitKeepsEachLineWholeAndIsMeasuredAgainAfterAResize)
{
    registertest::Book book;
    ORVLineItemTableLineItems rows;
    rows.append(book.book(book.checking, book.groceries, "-84.20", day(3), QStringLiteral("Corner Market")));
    const auto split = book.book(book.checking, {book.groceries, book.dining, book.rent}, {"-40", "-25.50", "-12"}, day(5),
                                 QStringLiteral("Warehouse Club"));
    rows.append(split);
    rows.append(book.book(book.checking, book.dining, "-18.75", day(8), QStringLiteral("Noodle Bar")));
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(1000, 400));
    view.table->expandSplitLineItems(true, {split});
    view.layOut();
    const auto table = view.layoutTable();
    // The path and the row index are taken once and used through all the resizes. That holds
    // because the set of rows and their order do not change in this test.
    const ORVCLayoutRowIndexPath path = *view.table->indexPathForRowOfLineItem(split);
    const quint64 row = table->rowIndexForIndexPath(path);

    // One line per split; a line may break only between its category and its amount.
    const QString summary = view.controller().rowObjectForLineItem(split)->valueForKey(QStringLiteral("splitSummaryText")).toString();
    // The summary is one string in which a Unicode line separator divides the splits, so three
    // splits must give three parts.
    const QStringList lines = summary.split(QChar(QChar::LineSeparator));
    ASSERT_EQ(lines.size(), 3);
    // Does to a name what the summary is expected to do: ordinary spaces become no-break spaces,
    // so that text cannot wrap within a name. The string is taken by value because replace()
    // changes it in place.
    const auto whole = [](QString text) { return text.replace(QLatin1Char(' '), QChar(QChar::Nbsp)); };
    // In the order the splits were booked, with the amounts as displayed: the booked "-40" shows
    // as "-$40.00".
    const QList<QPair<ORVCAccountingAccountBaseRef, QString>> expected{
        {book.groceries, QStringLiteral("-$40.00")}, {book.dining, QStringLiteral("-$25.50")}, {book.rent, QStringLiteral("-$12.00")}};
    for (qsizetype index = 0; index < lines.size(); ++index) {
        // With the names' own spaces made unbreakable, the one ordinary space left is that between
        // category and amount. A third part would mean a further place where the line could break.
        const QStringList parts = lines.at(index).split(QLatin1Char(' '));
        ASSERT_EQ(parts.size(), 2) << lines.at(index).toStdString();
        EXPECT_TRUE(parts.at(0).startsWith(whole(expected.at(index).first->fullName()))) << lines.at(index).toStdString();
        EXPECT_EQ(parts.at(1), expected.at(index).second);
    }

    // The row's height is what a fresh measurement gives, at the wide width and after narrowing
    // the register to its least width (no reload in between).
    const auto measured = [&] { return view.controller().tablePrimitiveHeightForRowAtIndexPath(table.get(), path, 0); };
    const double wide = table->frameForRowIndex(row).toQRectF().height();
    EXPECT_DOUBLE_EQ(wide, measured());
    apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-split-wide"));
    // The least row width is rounded up, since cutting off a fraction would make the rows too
    // narrow: 431.4 has to count as 432. The vertical scroll bar's width is added because it takes
    // its space from the rows, and 2 more pixels are slack.
    const int narrowest = int(std::ceil(view.table->minimumRowWidth())) + view.area->verticalScrollBar()->sizeHint().width() + 2;
    view.window.resize(narrowest, 400);
    // The new height can be read after this pass; the resize on its own does not promise that the
    // rows have been placed again.
    view.layOut();
    const double narrow = table->frameForRowIndex(row).toQRectF().height();
    EXPECT_DOUBLE_EQ(narrow, measured()) << "measured again at the new width";
    // Equal is allowed, because the lines may still fit without wrapping at the least width.
    EXPECT_GE(narrow, wide);
    EXPECT_GE(table->frameForRowIndex(row + 1).toQRectF().top(), table->frameForRowIndex(row).toQRectF().bottom())
        << "the next row starts below it";
    // At a width that stays, passes measure nothing again.
    const quint64 requests = view.controller().heightRequests();
    // A second pass at an unchanged width. The counter covers height requests, so even a request
    // that led to the same height would show up here.
    view.layOut();
    EXPECT_EQ(view.controller().heightRequests(), requests) << "no measuring while the width stays";
    apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-split-narrowest"));
    // And back: the row shrinks again.
    view.window.resize(1000, 400);
    view.layOut();
    // The exact earlier height must return, which would fail if a row could grow on narrowing but
    // kept that height afterwards.
    EXPECT_DOUBLE_EQ(table->frameForRowIndex(row).toQRectF().height(), wide);
}

namespace {

// The label inside a built row that draws the text; none when the row draws no such label.
ORVMLayoutLabelPrimitive* PictureTestsLabelShowing(ORVCLayoutPrimitive* primitive, const QString& text)
{
    // A label ends the search on its branch, whether its text matches or not. The comparison is
    // with the whole displayed text, so part of a text is not found. The returned pointer is not
    // owned by the caller and is good while the row that holds the label exists.
    if (auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(primitive))
        return label->displayedText() == text ? label : nullptr;
    // Anything that is neither a label nor a container has nothing to search. A null primitive
    // ends here too, since dynamic_cast passes null through.
    auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive);
    if (!container)
        return nullptr;
    // Goes depth first in the container's order, so if two labels show the same text the first one
    // is returned. Children the container does not report as included are not looked at.
    for (const ORVCLayoutPrimitivePtr& child : container->includedPrimitives())
        if (auto* found = PictureTestsLabelShowing(child.get(), text))
            return found;
    return nullptr;
}

} // namespace

// A row whose transaction has tags shows them on a third line below its category: the row is as
// tall as its lines need in every style that shows tags, while the rows without tags keep the
// template's height, and scrolling measures nothing again.
TEST(RegisterPictures, ARowWithTagsIsTallEnoughForItsTagLineInEveryStyle)
{
    registertest::Book book;
    orv::Error error;
    const auto travel = ORVCAccountingTag::insertNewTagWithName(QStringLiteral("Travel"), QString(), book.moc(), &error);
    const auto work = ORVCAccountingTag::insertNewTagWithName(QStringLiteral("Work"), QString(), book.moc(), &error);
    ASSERT_TRUE(travel && work) << error.debugDescription().toStdString();
    ORVLineItemTableLineItems rows;
    // Enough rows to need scrolling in a view 320 high. The remainder keeps the day between 1 and
    // 28: n = 27 gives day 28, n = 28 starts again at day 1, and n = 30 gives day 3.
    for (int n = 1; n <= 30; ++n)
        rows.append(book.book(book.checking, book.groceries, "-10", day(1 + n % 28), QStringLiteral("Plain purchase %1").arg(n)));
    // Tagged on the category's line, as tagging a row does: the row shows them.
    // Newest first: the first tagged row shows at the top, the second is the last row.
    const auto tagged = book.book(book.checking, book.dining, "-42.50", day(28, 20), QStringLiteral("Airport lunch"));
    for (const auto& line : tagged->transaction()->lineItems()) {
        if (line != tagged) {
            ASSERT_TRUE(line->setTags({travel, work}, &error)) << error.debugDescription().toStdString();
        }
    }
    // Position 3 puts the tagged row in view before any scrolling, and leaves the untagged row at
    // position 0 to serve as the plain one.
    rows.insert(3, tagged);
    const auto taggedLast = book.book(book.checking, book.rent, "-900", day(1, 1), QStringLiteral("Hotel"));
    // The first sibling is the other side of the booking, the rent line, and that is the side
    // whose tags the row shows.
    ASSERT_TRUE(taggedLast->orderedSiblingLineItems().value(0)->setTags({travel}, &error));
    // A tag on the row's own line item is not shown on its row (it is the other side's text).
    const auto ownTag = book.book(book.checking, book.rent, "-5", day(1, 2), QStringLiteral("Own tag"));
    ASSERT_TRUE(ownTag->setTags({work}, &error));
    rows.append(ownTag);
    // Added last so that it ends up as the bottom row, out of view at first. The list now has 30 +
    // 1 + 2 = 33 items.
    rows.append(taggedLast);
    const auto plain = rows.first();
    // A tagged line item of another account is not in these rows and changes nothing.
    ASSERT_TRUE(book.book(book.savings, book.salary, "5", day(2), QStringLiteral("Elsewhere"))->setTags({work}, &error));
    auto source = std::make_shared<registertest::Source>();
    source->sections = {rows};

    // The name paired with each style goes into both the failure trace and the picture's file
    // name, so it has to differ between styles or one picture would overwrite another.
    const QList<std::pair<qint64, const char*>> styles{{ORVLineItemStyleRegister, "register"}, {ORVLineItemStyleStatement, "statement"},
                                                       {ORVLineItemStyleReminder, "reminder"}, {ORVLineItemStyleReconcile, "reconcile"},
                                                       {ORVLineItemStyleReport, "report"},     {ORVLineItemStyleAsset, "asset"}};
    for (const auto& [style, name] : styles) {
        SCOPED_TRACE(name);
        // Every style gets a new view on the same source, so heights measured for one style cannot
        // carry over to the next.
        registertest::View view(style, source, QSize(1000, 320));
        const auto table = view.layoutTable();
        // Looks the row up again at each call, so the frame is the one after the latest layout and
        // not a kept copy.
        const auto frameOf = [&](const ORVCAccountingLineItemRef& lineItem) {
            return table->frameForRowIndex(table->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(lineItem))).toQRectF();
        };
        // The height the section gives to rows that were not measured individually; it is the
        // baseline for both the compact and the taller rows.
        const double templateHeight = table->rowTracker()->sections().value(0)->defaultRowHeight();
        EXPECT_DOUBLE_EQ(frameOf(plain).height(), templateHeight) << "a row without tags stays compact";
        const QRectF taggedFrame = frameOf(tagged);
        EXPECT_GT(taggedFrame.height(), templateHeight);

        // The built row's tag line lies inside the row's frame, and the row is as tall as its lines.
        const auto built = table->primitiveForRowIndex(table->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(tagged)));
        ASSERT_TRUE(built);
        // Compares two separate results: the height the table reserved for the row and the height
        // the built row asks for.
        EXPECT_DOUBLE_EQ(taggedFrame.height(), built->frameSizeMetrics().height());
        // The expected text has a # before each tag and a space between them, in the order in
        // which they were set on the line.
        ORVMLayoutLabelPrimitive* tagLine = PictureTestsLabelShowing(built.get(), QStringLiteral("#Travel #Work"));
        ASSERT_TRUE(tagLine) << "the row draws its tags";
        const QRectF tagFrame = tagLine->frame().toQRectF();
        EXPECT_GT(tagFrame.height(), 0);
        // Half a unit of tolerance here and at the row's bottom allows for rounded positions
        // without letting a real overlap through.
        EXPECT_GE(tagFrame.top(), PictureTestsLabelShowing(built.get(), QStringLiteral("Dining"))->frame().toQRectF().bottom() - 0.5)
            << "below the category";
        EXPECT_LE(tagFrame.bottom(), built->frame().toQRectF().bottom() + 0.5) << "the tag line is not cut at the row's bottom";
        apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-tags-%1").arg(QString::fromUtf8(name)));

        // Scrolled to the end: the last row (tagged too) is measured already; nothing is measured again.
        const quint64 measured = view.controller().measuredHeights();
        // Brings the last rows into view, which would make the counter rise if heights were worked
        // out when a row first appears.
        view.area->verticalScrollBar()->setValue(view.area->verticalScrollBar()->maximum());
        view.layOut();
        EXPECT_EQ(view.controller().measuredHeights(), measured) << "scrolling measures no row";
        EXPECT_GT(frameOf(taggedLast).height(), templateHeight);
        // Index 33 - 4 = 29 is a plain purchase near the end: the last two places hold the item
        // with its own tag and the hotel, and the airport lunch sits at 3.
        EXPECT_DOUBLE_EQ(frameOf(rows.at(rows.size() - 4)).height(), templateHeight);
        EXPECT_DOUBLE_EQ(frameOf(ownTag).height(), templateHeight);
    }
}

// The check number column is as wide as the widest number of the rows in view: "1000" and a
// ten-digit number show whole, every row's payee starts after the column, and the column grows
// only as far as the widest number needs.
TEST(RegisterPictures, CheckNumbersShowWholeInAColumnAsWideAsTheWidestInView)
{
    // Compares two registers, one with a four-digit number and one that also has a ten-digit
    // number. The first is the baseline for the width of the digits and for where the payee column
    // starts.
    registertest::Book book;
    orv::Error error;
    const auto shortNumber = book.book(book.checking, book.rent, "-1200", day(3), QStringLiteral("Landlord"));
    ASSERT_TRUE(shortNumber->transaction()->setCheckNumber(1000, &error));
    const auto longNumber = book.book(book.checking, book.groceries, "-20", day(4), QStringLiteral("Corner Market"));
    ASSERT_TRUE(longNumber->transaction()->setCheckNumber(qint64(1234567890), &error));
    auto both = std::make_shared<registertest::Source>();
    both->sections = {{longNumber, shortNumber}};
    auto shortOnly = std::make_shared<registertest::Source>();
    shortOnly->sections = {{shortNumber}};

    // Finds any label of a row by its text, so it serves for payees as well as numbers. It gives
    // null if the row was not built or does not show that text.
    const auto numberLabel = [](registertest::View& view, const ORVCAccountingLineItemRef& lineItem, const QString& text) {
        const auto table = view.layoutTable();
        const auto built = table->primitiveForRowIndex(table->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(lineItem)));
        return built ? PictureTestsLabelShowing(built.get(), text) : nullptr;
    };
    registertest::View shortView(ORVLineItemStyleRegister, shortOnly, QSize(1000, 200));
    ORVMLayoutLabelPrimitive* thousand = numberLabel(shortView, shortNumber, QStringLiteral("1000"));
    ASSERT_TRUE(thousand);
    // The width of four digits. Ten digits should take 10 / 4 = 2.5 times as much; if four are 28
    // wide, ten come to 70, and the check below accepts 69 or more to allow for rounding.
    const double layoutWidth = thousand->frame().toQRectF().width();

    registertest::View view(ORVLineItemStyleRegister, both, QSize(1000, 200));
    ORVMLayoutLabelPrimitive* tenDigits = numberLabel(view, longNumber, QStringLiteral("1234567890"));
    ASSERT_TRUE(tenDigits);
    // A label is as wide as its text, up to its cell: digits being of one width, ten of them take
    // two and a half times the width of four when they are not cut.
    EXPECT_GE(tenDigits->frame().toQRectF().width(), 2.5 * layoutWidth - 1) << "the number is not cut";
    // The payee column starts after the wider number column, in every row of the register, and
    // further right than in the register of short numbers.
    ORVMLayoutLabelPrimitive* payee = numberLabel(view, longNumber, QStringLiteral("Corner Market"));
    ORVMLayoutLabelPrimitive* otherPayee = numberLabel(view, shortNumber, QStringLiteral("Landlord"));
    // The same item in the baseline register: its payee must start further left there, which shows
    // that the column's width follows the rows on view and is not fixed at the larger size.
    ORVMLayoutLabelPrimitive* shortPayee = numberLabel(shortView, shortNumber, QStringLiteral("Landlord"));
    ASSERT_TRUE(payee && otherPayee && shortPayee);
    EXPECT_GE(payee->frame().toQRectF().left(), tenDigits->frame().toQRectF().right());
    EXPECT_DOUBLE_EQ(otherPayee->frame().toQRectF().left(), payee->frame().toQRectF().left()) << "one column for every row";
    EXPECT_GT(payee->frame().toQRectF().left(), shortPayee->frame().toQRectF().left());
    // Bounds the growth from above: the payee may move right by at most the full width of the
    // ten-digit number.
    EXPECT_LE(payee->frame().toQRectF().left() - shortPayee->frame().toQRectF().left(), tenDigits->frame().toQRectF().width())
        << "no wider than the number needs";
    apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-ten-digit-check-number"));
}

namespace {

// The colour drawn at a point of a row: the window's picture at the row's vertical middle, `across`
// of the way along it (where the row shows no text).
QColor PictureTestsRowColour(registertest::View& view, const ORVCAccountingLineItemRef& lineItem, double across = 0.55)
{
    // The row's frame is in the table view's coordinates while the picture is of the whole window,
    // so the point has to be mapped before it is read.
    const auto table = view.layoutTable();
    const auto path = view.table->indexPathForRowOfLineItem(lineItem);
    // An item without a row gives an invalid colour, which compares unequal to white and to the
    // other valid colours.
    if (!path)
        return {};
    const QRectF frame = table->frameForRowIndex(table->rowIndexForIndexPath(path)).toQRectF();
    QWidget* tableView = table->tableView();
    const QPoint inWindow = tableView->mapTo(&view.window, QPointF(frame.left() + frame.width() * across, frame.center().y()).toPoint());
    // The window is drawn anew at each call, so the pixel reflects the state after the latest
    // layout.
    return view.window.grab().toImage().pixelColor(inWindow);
}

} // namespace

// Checks the postdated fill twice, as the colour set on the row primitive and as the pixel that
// reaches the window, since a selection may cover a fill that is set.
TEST(RegisterPictures, RowsDatedAfterNowTakeThePostdatedFill)
{
    registertest::Book book;
    const orv::Date now = day(20);
    PictureTestsClock clock(now);
    const auto past = book.book(book.checking, book.groceries, "-30", day(18), QStringLiteral("Corner Market"));
    const auto atNow = book.book(book.checking, book.dining, "-12", now, QStringLiteral("Lunch today"));
    // One second past now, beside an item at exactly now, pins down the limit: a date has to be
    // later than now, not equal to it.
    const auto postdated = book.book(book.checking, book.rent, "-1200", now.addingTimeInterval(1), QStringLiteral("Rent (postdated)"));
    const auto later = book.book(book.checking, book.salary, "2500", day(28), QStringLiteral("Payroll (postdated)"));
    auto source = std::make_shared<registertest::Source>();
    source->sections = {{later, postdated, atNow, past}};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(1000, 300));
    // The selected row is itself postdated, so it has both claims on its background and shows
    // which one wins.
    view.table->selectLineItems({later}, false);
    view.layOut();

    // Gives no value if the row is not a line-item row. The primitive is fetched at each call, so
    // a row rebuilt after a change of date is seen as well.
    const auto fillOf = [&](const ORVCAccountingLineItemRef& lineItem) {
        const auto table = view.layoutTable();
        const auto row = std::dynamic_pointer_cast<ORVLineItemRowPrimitive>(
            table->primitiveForRowIndex(table->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(lineItem))));
        return row ? row->fillColor() : std::nullopt;
    };
    // The colour is translucent, so what is drawn depends on the page beneath. Over white, blue
    // falls to about 1 - 0.2392 = 0.76, or 194 of 255, while red stays near 254 and green near
    // 249; the limits on the drawn pixel below leave room around these.
    const QColor yellow = QColor::fromRgbF(0.9872f, 0.9016f, 0.0f, 0.2392f);
    // An ASSERT, because the following lines dereference the optional and must not run when it is
    // empty.
    ASSERT_TRUE(fillOf(postdated).has_value()) << "register rows are line-item rows";
    EXPECT_EQ(*fillOf(postdated), yellow) << "one second after now";
    EXPECT_EQ(*fillOf(atNow), QColor(Qt::white)) << "exactly now is not postdated";
    EXPECT_EQ(*fillOf(past), QColor(Qt::white));

    const auto files = apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-postdated"));
    EXPECT_FALSE(files.picture.isEmpty());
    // Drawn: a yellow tint over the page, white rows, and the selection colour on a selected one.
    const QColor tinted = PictureTestsRowColour(view, postdated);
    EXPECT_GT(tinted.red(), 240);
    EXPECT_GT(tinted.green(), 235);
    EXPECT_LT(tinted.blue(), 215) << "the postdated row is tinted yellow";
    EXPECT_EQ(PictureTestsRowColour(view, atNow), QColor(Qt::white));
    const QColor selected = PictureTestsRowColour(view, later);
    const QColor highlight = view.layoutTable()->tableView()->palette().color(QPalette::Highlight);
    // The hue is compared with some tolerance, since the drawn selection need not match the
    // palette's colour exactly. The saturation check below it rules out a grey or white pixel, for
    // which a hue says nothing.
    EXPECT_LT(std::abs(selected.hue() - highlight.hue()), 12) << "a selected postdated row shows the selection colour, not the fill";
    EXPECT_GT(selected.saturation(), 100);

    // The fill follows the transaction's date.
    orv::Error error;
    // One day before the fixed now. The row is already built with the yellow fill, so this checks
    // that an existing row changes and not just that a new one starts out right.
    ASSERT_TRUE(postdated->transaction()->setDate(day(19), &error));
    view.layOut();
    EXPECT_EQ(*fillOf(postdated), QColor(Qt::white)) << "moved to before now";
    EXPECT_EQ(PictureTestsRowColour(view, postdated), QColor(Qt::white));
}
