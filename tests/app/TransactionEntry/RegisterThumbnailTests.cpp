// Attachment thumbnails in register rows: made off the main thread, shown when they are ready
// (the row drawn again then), made once per file, answered at once afterwards, and dropped when
// the transaction no longer has that file by the time they arrive.
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "TransactionEntry/Controllers/ORVLineItemTableThumbnails.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Views/ORVLineItemImagePrimitive.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/TransactionEntry/RegisterTestBook.h"
#include "app/TransactionEntry/RegisterTestSource.h"
#include "app/TransactionEntry/RegisterTestView.h"

#include "Accounting/Core/Attachments/ORVCAccountingTransaction_ORVCAccountingTransactionFileAttachment.h"
#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"

#include <QDir>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <atomic>

using registertest::day;

namespace {

// A maker that waits for the test's go before it makes a thumbnail, and counts what it was asked.
struct ThumbnailTestsGate {
    QSemaphore go;
    std::atomic<int> made{0};
    bool nothing = false; // answers no thumbnail
    ThumbnailTestsGate()
    {
        ORVLineItemTableThumbnails::setMaker([this](const QUrl& file, QSize size) {
            go.acquire();
            ++made;
            return nothing ? QImage() : ORVMLayoutImageThumbnails::thumbnailForFile(file, size);
        });
    }
    ~ThumbnailTestsGate()
    {
        go.release(64); // nothing waits on the test any more
        QThreadPool::globalInstance()->waitForDone();
        ORVLineItemTableThumbnails::setMaker({});
    }
    // Lets one thumbnail be made and waits for it to reach the main thread.
    bool release()
    {
        go.release();
        return apptest::processEventsUntil([] { return ORVLineItemTableThumbnails::pendingCount() == 0; });
    }
};

// An 80 × 60 receipt: orange with a dark band, so that its thumbnail is 40 × 30.
QUrl ThumbnailTestsPicture(const QString& folder, const QString& name)
{
    QImage picture(80, 60, QImage::Format_RGB32);
    picture.fill(QColor(240, 140, 30));
    QPainter painter(&picture);
    painter.fillRect(QRect(0, 24, 80, 12), QColor(60, 60, 60));
    painter.end();
    const QString path = QDir(folder).filePath(name);
    EXPECT_TRUE(picture.save(path));
    return QUrl::fromLocalFile(path);
}

void ThumbnailTestsAttach(const ORVCAccountingLineItemRef& lineItem, const QUrl& file)
{
    bool attached = false;
    attachFile(*lineItem->transaction(), file, [&attached](bool success, const orv::Error&) { attached = success; });
    ASSERT_TRUE(attached);
}

// The picture the row of the line item draws, read from its image primitive.
QImage ThumbnailTestsDrawn(registertest::View& view, const ORVCAccountingLineItemRef& lineItem)
{
    const auto table = view.layoutTable();
    const auto row = table->primitiveForRowIndex(table->rowIndexForIndexPath(view.table->indexPathForRowOfLineItem(lineItem)));
    QImage drawn;
    if (row)
        row->enumeratePrimitives(0, [&drawn](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool* stop) {
            if (const auto* image = dynamic_cast<ORVLineItemImagePrimitive*>(primitive)) {
                drawn = image->image();
                *stop = true;
            }
        });
    return drawn;
}

} // namespace

TEST(RegisterThumbnails, AnAttachmentShowsItsThumbnailOnceMadeAndTheRowIsDrawnAgain)
{
    ThumbnailTestsGate gate;
    registertest::Book book;
    const auto receipt = book.book(book.checking, book.groceries, "-42.10", day(6), QStringLiteral("Hardware store (receipt)"));
    const auto plain = book.book(book.checking, book.dining, "-8.50", day(5), QStringLiteral("Bakery"));
    ThumbnailTestsAttach(receipt, ThumbnailTestsPicture(book.folder.path(), QStringLiteral("receipt.png")));
    auto source = std::make_shared<registertest::Source>();
    source->sections = {{receipt, plain}};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(900, 200));

    // Laid out and measured several times meanwhile: one thumbnail is being made, none shown yet.
    EXPECT_EQ(ORVLineItemTableThumbnails::pendingCount(), 1);
    const auto row = ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*receipt);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->image().isNull()) << "scrolling does not wait for the picture";
    EXPECT_TRUE(ThumbnailTestsDrawn(view, receipt).isNull());

    ASSERT_TRUE(gate.release());
    EXPECT_EQ(gate.made.load(), 1) << "made once for all the passes that asked";
    ASSERT_FALSE(row->image().isNull());
    EXPECT_EQ(row->image().size(), QSize(40, 30)) << "fitted into 40 × 40, proportions kept";
    EXPECT_EQ(row->image().pixelColor(20, 4), QColor(240, 140, 30));
    // The row asked for a layout pass when its picture came, and the pass draws it.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !view.rootView->needsPrimitiveLayout(); }));
    EXPECT_EQ(ThumbnailTestsDrawn(view, receipt).cacheKey(), row->image().cacheKey());
    EXPECT_EQ(ThumbnailTestsDrawn(view, plain), image(*book.dining)) << "a row without an attachment shows its category's picture";
    const auto files = apptest::renderWidget(&view.window, QStringLiteral("TransactionEntry/register-attachment-thumbnail"));
    EXPECT_FALSE(files.picture.isEmpty());

    // A register opened afterwards shows it at once.
    registertest::View again(ORVLineItemStyleRegister, source, QSize(900, 200));
    EXPECT_EQ(ORVLineItemTableThumbnails::pendingCount(), 0);
    EXPECT_FALSE(ThumbnailTestsDrawn(again, receipt).isNull());
    EXPECT_EQ(gate.made.load(), 1);
}

TEST(RegisterThumbnails, AThumbnailArrivingAfterItsFileWentOrThatCouldNotBeMadeShowsNothing)
{
    ThumbnailTestsGate gate;
    registertest::Book book;
    const auto first = book.book(book.checking, book.groceries, "-10", day(3), QStringLiteral("Receipt removed meanwhile"));
    const auto second = book.book(book.checking, book.groceries, "-20", day(4), QStringLiteral("Receipt that is no picture"));
    ThumbnailTestsAttach(first, ThumbnailTestsPicture(book.folder.path(), QStringLiteral("first.png")));
    ThumbnailTestsAttach(second, ThumbnailTestsPicture(book.folder.path(), QStringLiteral("second.png")));
    auto source = std::make_shared<registertest::Source>();
    source->sections = {{first}};
    registertest::View view(ORVLineItemStyleRegister, source, QSize(900, 160));
    const auto row = ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*first);
    ASSERT_TRUE(row);
    first->transaction()->deleteFileAttachement();
    ASSERT_TRUE(gate.release());
    EXPECT_TRUE(row->image().isNull()) << "the transaction no longer has that file";

    gate.nothing = true;
    source->sections = {{second}};
    view.table->reloadAllSections();
    view.layOut();
    const auto secondRow = ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*second);
    ASSERT_TRUE(secondRow);
    ASSERT_TRUE(gate.release());
    EXPECT_TRUE(secondRow->image().isNull()) << "no thumbnail could be made";
    view.table->reloadAllSections();
    view.layOut();
    EXPECT_EQ(ORVLineItemTableThumbnails::pendingCount(), 0) << "not asked again";
    EXPECT_EQ(gate.made.load(), 2);
}
