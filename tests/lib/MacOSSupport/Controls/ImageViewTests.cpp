/*
 * Tests a background view that builds a fill path and an inset frame path, an image view that
 * loads its named image when it is drawn, and a cache of file thumbnails. The view tests set
 * properties first and then force the next stage by hand: layoutPaths() for the geometry, or
 * render() into a QImage for painting. Lazy work and caching are proved indirectly, through a load
 * counter and through image cache keys. One test writes a screenshot of the drawn states for
 * people to look at.
 */
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// A stroke is centred on its path, so half the frame width would fall outside the view if the path
// ran along the bounds. The path is therefore inset, and the corner radius shrinks with it.
TEST(FramedBackgroundView, TheFrameLiesInsideTheBoundsAndItsRadiusNeverGoesNegative)
{
    struct ImageViewTestsFrame {
        double width;
        double radius;
        QRectF frame;
        double frameRadius;
    };
    // The expected frame is the 100 x 40 view inset by half the width on every side, and the frame
    // radius is the corner radius less that half, floored at zero. Width 2 with radius 6 gives 98
    // x 38 at (1, 1) and radius 5; width 8 with radius 3 gives 3 - 4 = -1, so 0.
    const ImageViewTestsFrame frames[] = {
        {2, 6, QRectF(1, 1, 98, 38), 5},
        {1, 0, QRectF(0.5, 0.5, 99, 39), 0}, // the defaults
        {8, 3, QRectF(4, 4, 92, 32), 0}, // wider than twice the radius: square corners
        {2, -4, QRectF(1, 1, 98, 38), 0},
    };
    for (const ImageViewTestsFrame& frame : frames) {
        SCOPED_TRACE(frame.radius);
        ORVMFramedBackgroundView view;
        view.resize(100, 40);
        view.setFrameWidth(frame.width);
        view.setCornerRadius(frame.radius);
        // The view is never shown, so the paths are built by this direct call, after size, width
        // and radius are set.
        view.layoutPaths();
        EXPECT_EQ(view.frameRect(), frame.frame);
        EXPECT_DOUBLE_EQ(view.frameCornerRadius(), frame.frameRadius);
        EXPECT_GE(view.frameCornerRadius(), 0.0);
        EXPECT_EQ(view.framePath().boundingRect(), frame.frame);
        // The fill ignores the frame width and covers the full bounds.
        EXPECT_EQ(view.fillPath().boundingRect(), QRectF(0, 0, 100, 40));
    }
    ORVMFramedBackgroundView defaults;
    EXPECT_EQ(defaults.fillColor(), QColor(Qt::white));
    EXPECT_FALSE(defaults.frameColor().has_value());
    EXPECT_DOUBLE_EQ(defaults.frameWidth(), 1.0);
    EXPECT_DOUBLE_EQ(defaults.cornerRadius(), 0.0);
}

TEST(FramedBackgroundView, AZeroWidthLeavesTheFramePathAndDrawsNoFrame)
{
    ORVMFramedBackgroundView view;
    view.resize(100, 40);
    view.setFrameWidth(2);
    view.setCornerRadius(6);
    view.setFrameColor(QColor(Qt::red));
    view.layoutPaths();
    // A copy of the path for the 100 x 40 view, kept to compare with after the resize.
    const QPainterPath before = view.framePath();
    view.setFrameWidth(0);
    // The new size would give a different frame path if it were rebuilt, so equality below shows
    // that the step was skipped while the fill still followed the resize.
    view.resize(200, 80);
    view.layoutPaths();
    EXPECT_EQ(view.framePath(), before) << "not rebuilt";
    EXPECT_EQ(view.fillPath().boundingRect(), QRectF(0, 0, 200, 80));
    QImage drawn(view.size(), QImage::Format_ARGB32);
    view.render(&drawn);
    // Pixel (100, 0) lies in the middle of the top edge, clear of the rounded corners, where the
    // fill would not reach.
    EXPECT_EQ(drawn.pixelColor(100, 0), QColor(Qt::white)) << "the fill reaches the edge, no red frame";
}

// The one check here is that the screenshot gets written; the look of the views is left to the
// eye.
TEST(FramedBackgroundView, TheViewsAreDrawnInTheirStates)
{
    QWidget sheet;
    sheet.resize(340, 60);
    auto* plain = new ORVMFramedBackgroundView(&sheet);
    auto* framed = new ORVMFramedBackgroundView(&sheet);
    framed->setFrameColor(QColor(60, 120, 200));
    framed->setFrameWidth(2);
    framed->setCornerRadius(6);
    auto* error = new ORVMFramedBackgroundView(&sheet);
    error->setFrameColor(QColor(200, 40, 40));
    error->setFillColor(QColor(255, 235, 235));
    error->setFrameWidth(2);
    error->setCornerRadius(6);
    auto* stretched = new ORVMStretchableImageView(&sheet);
    QImage nine(12, 12, QImage::Format_ARGB32);
    nine.fill(QColor(220, 220, 220));
    stretched->setImage(nine);
    const QList<QWidget*> views{plain, framed, error, stretched};
    // A step of 82 is the view width of 74 plus a gap of 8, so the fourth view ends at 328, inside
    // the 340 wide sheet.
    for (int i = 0; i < views.size(); ++i)
        views[i]->setGeometry(8 + i * 82, 10, 74, 40);
    sheet.show();
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&sheet, QStringLiteral("imageviews-states.png")));
}

// An image set by hand survives until a setter receives a value that differs from the current one.
// The left inset starts at 0, so setting 0 is no change.
TEST(StretchableImageView, AnInsetChangeDropsTheImageOnlyWhenTheValueChanges)
{
    ORVMStretchableImageView view;
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    view.setImage(image);
    view.setLeftCap(0);
    EXPECT_FALSE(view.image().isNull()) << "the same inset keeps the image";
    view.setLeftCap(3);
    EXPECT_TRUE(view.image().isNull()) << "a new inset reloads the named image at the next draw";
    view.setImage(image);
    view.setImageName(QString());
    EXPECT_FALSE(view.image().isNull());
    // No image is registered under this name, so the dropped image is not replaced and the view is
    // left with a null one.
    view.setImageName(QStringLiteral("no-such-image"));
    EXPECT_TRUE(view.image().isNull());
}

TEST(StretchableImageView, TheNamedImageIsLoadedAtTheFirstDrawAfterANewInsetOrName)
{
    QPixmap editor(12, 12);
    editor.fill(QColor(200, 220, 240));
    ORVMAssets::registerImage(QStringLiteral("ImageViewTestsEditorBackground"), QIcon(editor));
    ORVMStretchableImageView view;
    view.resize(60, 30);
    view.setImageName(QStringLiteral("ImageViewTestsEditorBackground"));
    view.setLeftCap(4);
    view.setRightCap(4);
    QImage canvas(view.size(), QImage::Format_ARGB32);
    // render() paints synchronously, so a draw needs neither a visible window nor an event loop.
    const auto draw = [&] { view.render(&canvas); };
    struct ImageViewTestsStep {
        const char* what;
        std::function<void()> change;
        int loads;
    };
    // The steps share one view, so the load counts are running totals and the order matters: the
    // new inset raises the total from 1 to 2, and the repeated name leaves it at 2.
    const ImageViewTestsStep steps[] = {
        {"first draw", [] {}, 1},
        {"draw again", [] {}, 1},
        {"same inset", [&] { view.setLeftCap(4); }, 1},
        {"new inset", [&] { view.setTopCap(2); }, 2},
        {"same name", [&] { view.setImageName(QStringLiteral("ImageViewTestsEditorBackground")); }, 2},
    };
    for (const ImageViewTestsStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        draw();
        EXPECT_EQ(view.namedImageLoads(), step.loads);
    }
    // The source is 12 x 12, so the colour at (30, 15) can only come from stretching it over the
    // 60 x 30 view.
    EXPECT_EQ(canvas.pixelColor(30, 15), QColor(200, 220, 240)) << "the image covers the whole view";
}

// Copies of a QImage share their cache key until one is modified, so equal keys prove that the
// cached image came back, not a second decode with the same pixels.
TEST(FileThumbnails, TheSameFileAndSizeGiveTheSameImageAndAnotherSizeANewOne)
{
    QTemporaryDir folder;
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 90));
    const QString picturePath = folder.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(picture.save(picturePath, "PNG"));
    const QUrl url = QUrl::fromLocalFile(picturePath);

    const QImage first = ORVMLayoutImageThumbnails::thumbnailForFile(url, QSize(32, 32));
    ASSERT_FALSE(first.isNull());
    // The aspect ratio is kept: 80 x 40 into 32 x 32 scales by 32 / 80 = 0.4, giving 32 x 16.
    EXPECT_EQ(first.size(), QSize(32, 16)) << "the picture fits the size";
    EXPECT_EQ(ORVMLayoutImageThumbnails::thumbnailForFile(url, QSize(32, 32)).cacheKey(), first.cacheKey()) << "cached";
    EXPECT_NE(ORVMLayoutImageThumbnails::thumbnailForFile(url, QSize(64, 64)).cacheKey(), first.cacheKey());
    EXPECT_TRUE(ORVMLayoutImageThumbnails::thumbnailForFile(QUrl(), QSize(32, 32)).isNull());

    const QString notesPath = folder.filePath(QStringLiteral("notes.txt"));
    QFile notes(notesPath);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("rent\n");
    notes.close();
    const QImage icon = ORVMLayoutImageThumbnails::thumbnailForFile(QUrl::fromLocalFile(notesPath), QSize(48, 48));
    EXPECT_FALSE(icon.isNull()) << "a file without a picture gets its icon";
    // An upper bound rather than an exact size, since an icon may come smaller than asked for.
    EXPECT_LE(icon.width(), 48);

    // From another thread the cache answers the same image.
    QImage fromWorker;
    // The lambda writes to a local by reference, so the result may be read only after wait() has
    // returned; the unique_ptr then deletes the thread object.
    std::unique_ptr<QThread> worker(QThread::create([&] { fromWorker = ORVMLayoutImageThumbnails::thumbnailForFile(url, QSize(32, 32)); }));
    worker->start();
    ASSERT_TRUE(worker->wait());
    EXPECT_EQ(fromWorker.cacheKey(), first.cacheKey());
}
