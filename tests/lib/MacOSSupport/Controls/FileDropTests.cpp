/*
 * Drives a view that holds a dropped file and shows a thumbnail for it, using real files in a
 * temporary folder. File URLs reach it as drag events, through the clipboard or by direct calls,
 * and the tests read back which URLs it kept. The list of files changes at once, while the picture
 * follows later and is announced by a signal, so tests that look at the picture wait on a signal
 * spy first. Tests that only care about which files are taken switch the picture off through the
 * delegate.
 */
#include "MacOSSupport/Controls/ORVMLayoutFileDropImageView.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A folder with a small picture and a text file.
struct FileDropTestsFiles {
    // The folder and its files are deleted with this object, so the tests declare it before the
    // view and it outlives every use of the URLs.
    QTemporaryDir folder;
    QUrl picture;
    QUrl text;
    FileDropTestsFiles()
    {
        QImage image(64, 32, QImage::Format_RGB32);
        // One flat colour, stored without loss as PNG, lets a test compare a pixel of the scaled
        // thumbnail exactly.
        image.fill(QColor(30, 120, 200));
        const QString picturePath = folder.filePath(QStringLiteral("receipt.png"));
        image.save(picturePath, "PNG");
        picture = QUrl::fromLocalFile(picturePath);
        const QString textPath = folder.filePath(QStringLiteral("statement.txt"));
        QFile file(textPath);
        if (file.open(QIODevice::WriteOnly))
            file.write("Opening balance 12.00\n");
        text = QUrl::fromLocalFile(textPath);
    }
};

// The caller owns the result: the drag tests hold it in a unique_ptr, while the clipboard takes
// over what it is given.
QMimeData* FileDropTestsData(const QList<QUrl>& urls)
{
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// Each answer is optional. An empty one leaves the decision to the view: without types a text file
// is accepted, and without a clear answer Delete removes the file.
class FileDropTestsDelegate : public ORVMLayoutFileDropImageViewDelegate {
public:
    std::optional<QStringList> types;
    std::optional<bool> clear;
    std::optional<bool> generate;
    std::optional<QStringList> contentTypesAcceptedByFileDropImageView(ORVMLayoutFileDropImageView*) override { return types; }
    std::optional<bool> fileDropImageViewShouldClearFiles(ORVMLayoutFileDropImageView*) override { return clear; }
    std::optional<bool> fileDropImageViewShouldGenerateImage(ORVMLayoutFileDropImageView*) override { return generate; }
};

} // namespace

TEST(FileDropView, OneFileIsTakenAsACopyAndNothingElse)
{
    FileDropTestsFiles files;
    struct FileDropTestsDrag {
        const char* what;
        QList<QUrl> urls;
        Qt::DropActions offered;
        std::optional<QStringList> types;
        bool accepted;
    };
    const FileDropTestsDrag drags[] = {
        {"one file, copy or move offered", {files.picture}, Qt::CopyAction | Qt::MoveAction, std::nullopt, true},
        {"one file, copy only", {files.text}, Qt::CopyAction, std::nullopt, true},
        {"two files", {files.picture, files.text}, Qt::CopyAction, std::nullopt, false},
        {"a move only, from outside", {files.picture}, Qt::MoveAction, std::nullopt, false},
        {"a link only", {files.picture}, Qt::LinkAction, std::nullopt, false},
        {"a web address", {QUrl(QStringLiteral("https://example.org/a.png"))}, Qt::CopyAction, std::nullopt, false},
        {"a text file where pictures are wanted", {files.text}, Qt::CopyAction, QStringList{QStringLiteral("image/*")}, false},
        {"a picture where pictures are wanted", {files.picture}, Qt::CopyAction, QStringList{QStringLiteral("image/png")}, true},
        {"two files, one of the wanted type", {files.picture, files.text}, Qt::CopyAction, QStringList{QStringLiteral("image/*")}, true},
    };
    for (const FileDropTestsDrag& drag : drags) {
        SCOPED_TRACE(drag.what);
        ORVMLayoutFileDropImageView view;
        FileDropTestsDelegate delegate;
        delegate.types = drag.types;
        delegate.generate = false;
        view.delegate = &delegate;
        view.resize(120, 90);
        // The events only point at the data, so it is declared before them and lives until both
        // have been handled.
        std::unique_ptr<QMimeData> data(FileDropTestsData(drag.urls));
        // Synthetic drags have no source widget: they come from outside the application.
        QDragEnterEvent enter(QPoint(10, 10), drag.offered, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &enter);
        EXPECT_EQ(enter.isAccepted(), drag.accepted);
        if (enter.isAccepted()) {
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << "always a copy";
        }
        // The drop is sent even when the enter event was refused, so the view has to turn it down
        // by itself and keep its list empty.
        QDropEvent drop(QPointF(10, 10), drag.offered, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &drop);
        EXPECT_EQ(drop.isAccepted(), drag.accepted);
        EXPECT_EQ(view.fileURLs().size(), drag.accepted ? 1 : 0);
        if (drag.accepted) {
            EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
        }
    }
}

TEST(FileDropView, TheThumbnailArrivesFromTheBackground)
{
    FileDropTestsFiles files;
    ORVMLayoutFileDropImageView view;
    view.resize(100, 80);
    // The spy is connected before any file is read, so the first signal cannot be missed.
    QSignalSpy arrived(&view, &ORVMLayoutFileDropImageView::imageGenerated);
    std::unique_ptr<QMimeData> data(FileDropTestsData({files.picture}));
    ASSERT_TRUE(view.readFiles(data.get()));
    EXPECT_TRUE(view.image().isNull()) << "the picture is not made on the main thread";
    // Waiting runs the event loop until the next signal comes or the time runs out, which lets the
    // background result arrive.
    ASSERT_TRUE(arrived.wait());
    ASSERT_FALSE(view.image().isNull());
    EXPECT_LE(view.image().width(), view.targetImageSize().width());
    // The middle pixel tells the real picture from a file icon, which would also be a non-null
    // image of a fitting size.
    EXPECT_EQ(view.image().pixelColor(view.image().width() / 2, view.image().height() / 2), QColor(30, 120, 200)) << "the picture itself";

    // A file without a picture shows an icon at the target size.
    std::unique_ptr<QMimeData> text(FileDropTestsData({files.text}));
    ASSERT_TRUE(view.readFiles(text.get()));
    ASSERT_TRUE(arrived.wait());
    EXPECT_FALSE(view.image().isNull());
    EXPECT_LE(view.image().width(), view.targetImageSize().width());
    EXPECT_LE(view.image().height(), view.targetImageSize().height());

    // Delete with no delegate empties the list and, after the background step, the picture.
    view.deleteFiles();
    // The list is already empty here, while the picture is only checked after the next signal.
    EXPECT_TRUE(view.fileURLs().isEmpty());
    ASSERT_TRUE(arrived.wait());
    EXPECT_TRUE(view.image().isNull());
}

TEST(FileDropView, PasteCopyCutAndDeleteGoThroughTheClipboardAndTheDelegate)
{
    FileDropTestsFiles files;
    ORVMLayoutFileDropImageView view;
    FileDropTestsDelegate delegate;
    delegate.generate = false;
    view.delegate = &delegate;
    QApplication::clipboard()->setMimeData(FileDropTestsData({files.picture}));
    view.setFocus();
    // The first paste goes through the keyboard shortcut, the next one calls the method directly.
    QTest::keySequence(&view, QKeySequence::Paste);
    ASSERT_EQ(view.fileURLs(), QList<QUrl>{files.picture}) << "a pasted file is taken";

    QApplication::clipboard()->setMimeData(FileDropTestsData({files.picture, files.text}));
    view.paste();
    // A refused paste leaves the file taken before in place instead of emptying the list.
    EXPECT_EQ(view.fileURLs(), QList<QUrl>{files.picture}) << "two pasted files are refused";

    // The clipboard is emptied so that the URL found after the cut can only have been put there by
    // the cut.
    QApplication::clipboard()->clear();
    delegate.clear = false;
    view.cut();
    EXPECT_EQ(QApplication::clipboard()->mimeData()->urls(), QList<QUrl>{files.picture}) << "cut copies the file";
    EXPECT_EQ(view.fileURLs(), QList<QUrl>{files.picture}) << "and the delegate keeps it";
    // The delegate's refusal also holds for a direct delete, not only for the removal that belongs
    // to a cut.
    view.deleteFiles();
    EXPECT_EQ(view.fileURLs().size(), 1);

    // Without an answer from the delegate the view clears the list itself, here through the Delete
    // key.
    delegate.clear = std::nullopt;
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_TRUE(view.fileURLs().isEmpty());
}

TEST(FileDropView, TheSameFilesAgainMakeNoNewPictureButEmptyListsDo)
{
    FileDropTestsFiles files;
    ORVMLayoutFileDropImageView view;
    view.resize(60, 60);
    QSignalSpy arrived(&view, &ORVMLayoutFileDropImageView::imageGenerated);
    view.setFileURLs({files.picture});
    ASSERT_TRUE(arrived.wait());
    // The list is unchanged by this call, so no signal is expected from it.
    view.setFileURLs({files.picture});
    view.setFileURLs({});
    // Here the list is unchanged too, but an empty list is announced again: one for the file, none
    // for its repeat and two for the empty lists give 3.
    view.setFileURLs({});
    // Two pictures for the two empty lists, none for the repeated file.
    while (arrived.size() < 3)
        ASSERT_TRUE(arrived.wait());
    EXPECT_TRUE(view.image().isNull());
    EXPECT_EQ(arrived.size(), 3);
}

TEST(FileDropView, TheViewIsDrawnInItsStates)
{
    FileDropTestsFiles files;
    QWidget sheet;
    sheet.resize(400, 110);
    auto* empty = new ORVMLayoutFileDropImageView(&sheet);
    auto* filled = new ORVMLayoutFileDropImageView(&sheet);
    auto* disabled = new ORVMLayoutFileDropImageView(&sheet);
    auto* focused = new ORVMLayoutFileDropImageView(&sheet);
    // The sheet owns the four views. Each is 90 wide and starts 98 after the one before, at 8,
    // 106, 204 and 302, so the last ends at 392 within the width of 400.
    const QList<ORVMLayoutFileDropImageView*> views{empty, filled, disabled, focused};
    for (int i = 0; i < views.size(); ++i)
        views[i]->setGeometry(8 + i * 98, 8, 90, 90);
    sheet.show();
    sheet.activateWindow();
    // The focused state only exists in an active window, so the test waits for that before setting
    // the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QSignalSpy filledArrived(filled, &ORVMLayoutFileDropImageView::imageGenerated);
    QSignalSpy disabledArrived(disabled, &ORVMLayoutFileDropImageView::imageGenerated);
    filled->setFileURLs({files.picture});
    disabled->setFileURLs({files.text});
    disabled->setEnabled(false);
    focused->setFocus();
    EXPECT_TRUE(focused->hasFocus());
    ASSERT_TRUE(filledArrived.wait());
    // This signal may already have come during the wait for the other view. Waiting again would
    // then look for a further signal and fail on the timeout.
    if (disabledArrived.isEmpty()) {
        ASSERT_TRUE(disabledArrived.wait());
    }
    // The screenshot is taken only after both pictures have arrived, so it shows the finished
    // states.
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(&sheet, QStringLiteral("filedrop-states.png")));
}
