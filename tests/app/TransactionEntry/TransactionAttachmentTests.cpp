// A transaction's attachment while it is edited: nothing stored is lost unless the edit is saved
// (discard, a failed save), deletion, thumbnails; and the attachment well: pasted pictures as
// private temporary files, the popover of buttons that follows the keyboard focus, pictures.
#include "TransactionEntry/Presenters/ORVTransactionFileAttachmentEditor.h"
#include "TransactionEntry/Views/ORVAttachmentPreviewWindow.h"
#include "TransactionEntry/Views/ORVPrivateTemporaryFiles.h"
#include "TransactionEntry/Views/ORVTransactionAttachmentImageView.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/CompanionTestBook.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/store/ManagedObjectContext.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A picture file of one colour in the folder.
QUrl attachmentTestsPicture(const QString& folder, const QString& name, const QColor& color, QSize size = QSize(40, 30))
{
    // One colour throughout lets a test tell files apart by a single pixel. The format has no
    // transparency and PNG loses nothing, so the colour read back equals the one given.
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    const QString path = QDir(folder).filePath(name);
    // A file of the same name in the folder is overwritten, so a test can ask for "new.png" twice.
    EXPECT_TRUE(image.save(path));
    return QUrl::fromLocalFile(path);
}

// One edit of a transaction as the register makes it: a main-queue child of the book's context
// and the attachment editor over the transaction there.
struct AttachmentTestsEdit {
    // Destruction runs from the last member to the first: the editor goes before the transaction
    // it edits, and that before its context.
    ORVCAccountingContextRef child;
    std::shared_ptr<ORVCAccountingTransaction> transaction;
    ORVTransactionFileAttachmentEditor editor;

    AttachmentTestsEdit(companiontest::Book& book, const ORVCAccountingLineItemRef& lineItem)
    {
        orv::Error error;
        child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        EXPECT_TRUE(child) << error.debugDescription().toStdString();
        // The transaction is looked up again by its ID in the child context. Changes made to that
        // object stay in the child until commitChanges, so an edit can be dropped without touching
        // the book.
        const auto object = child->managedObjectContext()->objectWithID(lineItem->transaction()->objectID());
        transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(object);
        EXPECT_TRUE(transaction);
        editor.beginEditingTransaction(transaction);
    }
    // Puts the pending file into the document's folder and the record into the child context;
    // save() comes after it. The result starts as false, so a completion that has not run by the
    // time the call returns counts as a failure.
    bool commit()
    {
        bool committed = false;
        editor.commitChangesToDataStore([&](bool success, const orv::Error&) { committed = success; });
        return committed;
    }
    // Commits the edit into the book's context and saves that into the store.
    bool save(companiontest::Book& book)
    {
        orv::Error error;
        // The child goes first, since the book's context can only store what has reached it. If
        // the child fails, the second step is not tried.
        const bool saved = child->commitChanges(&error) && book.context->commitChanges(&error);
        EXPECT_TRUE(saved) << error.debugDescription().toStdString();
        // Told of success and failure alike, because until now the earlier file and the new copy
        // may both be in the folder. This call decides which one stays.
        editor.finishCommit(saved);
        return saved;
    }
};

struct AttachmentTestsBook {
    companiontest::Book book;
    // The members are set up in the order written: the line item and the folder name below both
    // need the book above them.
    ORVCAccountingLineItemRef lineItem = book.book("-10", QStringLiteral("Shop"));
    // Holds the pictures the tests pick from, apart from the stored attachments that storedFiles()
    // lists.
    QString files = book.folder.filePath(QStringLiteral("files"));

    AttachmentTestsBook()
    {
        EXPECT_TRUE(QDir().mkpath(files));
        EXPECT_TRUE(book.save());
    }
    // The file names in the document's attachment folder.
    QStringList storedFiles()
    {
        QStringList names;
        enumerateTransactionAttachmentsUsingBlock(*book.dataStore, [&names](const QUrl& file, bool*) { names.append(file.fileName()); });
        // Sorted so that two lists can be compared whatever order the files were enumerated in.
        names.sort();
        return names;
    }
    QString recordedFile() const
    {
        // Reads the record in the book's context, so an edit still held in a child context does
        // not show here. Without an attachment the result is empty.
        const auto attachment = lineItem->transaction()->transactionFileAttachment();
        return attachment ? attachment->fileID() + QLatin1Char('.') + attachment->extension() : QString();
    }
    // Attaches a picture of the colour and saves it.
    void storeAttachment(const QColor& color)
    {
        // A failed ASSERT leaves only this helper and not the test that called it; the calling
        // test goes on with its own checks.
        AttachmentTestsEdit edit(book, lineItem);
        edit.editor.setFileURLToImport(attachmentTestsPicture(files, QStringLiteral("stored.png"), color));
        ASSERT_TRUE(edit.commit());
        ASSERT_TRUE(edit.save(book));
        ASSERT_EQ(storedFiles().size(), 1);
    }
    QColor storedColor()
    {
        // Opens an edit only to learn where the stored file is, and never commits it. A file that
        // cannot be read gives an invalid colour, which equals none of the colours used.
        AttachmentTestsEdit edit(book, lineItem);
        const QImage image(edit.editor.storedFileURL().toLocalFile());
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }
};

} // namespace

TEST(TransactionFileAttachmentEditor, AnAttachmentDiscardedLeavesTheStoredOneWhole)
{
    AttachmentTestsBook books;
    books.storeAttachment(Qt::red);
    const QStringList stored = books.storedFiles();
    const QString record = books.recordedFile();
    {
        AttachmentTestsEdit edit(books.book, books.lineItem);
        EXPECT_TRUE(edit.editor.hasAttachment());
        edit.editor.setFileURLToImport(attachmentTestsPicture(books.files, QStringLiteral("new.png"), Qt::blue));
        ASSERT_TRUE(edit.commit());
        EXPECT_EQ(books.storedFiles().size(), 2) << "the new copy is in; the earlier file stays";
        // Both halves have to be undone: the editor drops its copied file, and the child context
        // drops the record that names it.
        edit.editor.revertChanges();
        edit.child->discardChanges();
        // After the revert the editor speaks of the stored attachment again, with nothing left to
        // import.
        EXPECT_TRUE(edit.editor.hasAttachment());
        EXPECT_TRUE(edit.editor.fileURLToImport().isEmpty());
    }
    // Checked after the scope above has closed, so the end of the editor is covered as well as its
    // revert.
    EXPECT_EQ(books.storedFiles(), stored);
    EXPECT_EQ(books.recordedFile(), record);
    EXPECT_EQ(books.storedColor(), QColor(Qt::red));
}

TEST(TransactionFileAttachmentEditor, AReplacementWhoseSaveFailsKeepsTheEarlierFile)
{
    AttachmentTestsBook books;
    books.storeAttachment(Qt::red);
    const QStringList stored = books.storedFiles();
    AttachmentTestsEdit edit(books.book, books.lineItem);
    edit.editor.setFileURLToImport(attachmentTestsPicture(books.files, QStringLiteral("new.png"), Qt::blue));
    ASSERT_TRUE(edit.commit());
    orv::Error error;
    // Done by hand and not through save(), because here the first step must succeed and only the
    // save into the store is to count as failed.
    ASSERT_TRUE(edit.child->commitChanges(&error));
    edit.editor.finishCommit(false); // the save into the store failed
    EXPECT_EQ(books.storedFiles(), stored) << "the new copy is gone, the earlier file is there";
    // The record of the new file has already reached the book's context, while its copy is gone.
    // Dropping it there brings the record back in line with the earlier file.
    books.book.context->discardChanges();
    EXPECT_EQ(books.storedColor(), QColor(Qt::red));

    // Tried again and saved, the new file replaces the earlier one for good.
    AttachmentTestsEdit again(books.book, books.lineItem);
    again.editor.setFileURLToImport(attachmentTestsPicture(books.files, QStringLiteral("new.png"), Qt::blue));
    ASSERT_TRUE(again.commit());
    ASSERT_TRUE(again.save(books.book));
    EXPECT_EQ(books.storedFiles().size(), 1);
    // A replacement gets a file name of its own and does not overwrite the earlier file. That is
    // what allows both to exist until the save is decided.
    EXPECT_NE(books.storedFiles(), stored);
    EXPECT_EQ(books.storedColor(), QColor(Qt::blue));
}

TEST(TransactionFileAttachmentEditor, DeletingRemovesTheFileOnlyOnceSaved)
{
    AttachmentTestsBook books;
    books.storeAttachment(Qt::red);
    AttachmentTestsEdit edit(books.book, books.lineItem);
    edit.editor.deleteAttachment();
    // The editor reports the deletion at once, while the file stays in the folder until the save
    // has gone through.
    EXPECT_FALSE(edit.editor.hasAttachment());
    ASSERT_TRUE(edit.commit());
    EXPECT_EQ(books.storedFiles().size(), 1) << "not before the save";
    // The save is what ends with finishCommit(true), and only then does the file go.
    ASSERT_TRUE(edit.save(books.book));
    EXPECT_TRUE(books.storedFiles().isEmpty());
    EXPECT_TRUE(books.recordedFile().isEmpty());

    // Deleting when there is nothing attached succeeds and changes nothing.
    AttachmentTestsEdit none(books.book, books.lineItem);
    EXPECT_FALSE(none.editor.hasAttachment());
    none.editor.deleteAttachment();
    EXPECT_TRUE(none.commit());
    EXPECT_TRUE(none.save(books.book));
    EXPECT_TRUE(books.storedFiles().isEmpty());
}

TEST(TransactionFileAttachmentEditor, AFileThatCannotBeCopiedFailsTheCommit)
{
    AttachmentTestsBook books;
    AttachmentTestsEdit edit(books.book, books.lineItem);
    // No such file is ever made in the folder, so the copy has to fail.
    edit.editor.setFileURLToImport(QUrl::fromLocalFile(QDir(books.files).filePath(QStringLiteral("missing.png"))));
    // Starts as true, so a completion that never ran would fail the test instead of passing for a
    // refusal.
    bool success = true;
    orv::Error error;
    edit.editor.commitChangesToDataStore([&](bool ok, const orv::Error& failure) {
        success = ok;
        error = failure;
    });
    EXPECT_FALSE(success);
    // An error with a domain shows that the reason reaches the caller, not just the refusal.
    EXPECT_FALSE(error.domain().isEmpty());
    EXPECT_TRUE(books.storedFiles().isEmpty());
    // No record may be left that names a file which was never copied.
    EXPECT_TRUE(edit.transaction->transactionFileAttachment() == nullptr);
}

TEST(TransactionFileAttachmentEditor, ThumbnailsShowThePendingFileElseTheStoredOne)
{
    AttachmentTestsBook books;
    const auto colorOf = [](ORVTransactionFileAttachmentEditor& editor) {
        QImage made;
        // Tells a callback that was given a null picture from one that never ran. The callback
        // fills local variables, so it must run before makeImageForSize returns.
        bool called = false;
        editor.makeImageForSize(QSize(20, 20), [&](const QImage& image) {
            called = true;
            made = image;
        });
        EXPECT_TRUE(called) << "before the call returns";
        // The test pictures are 40 by 30, so they have to be made smaller to fit. A null picture
        // passes, as it means there is nothing to show.
        EXPECT_TRUE(made.isNull() || (made.width() <= 20 && made.height() <= 20));
        return made.isNull() ? QColor() : made.pixelColor(made.width() / 2, made.height() / 2);
    };
    {
        // This edit is closed before storeAttachment opens one of its own on the same transaction.
        AttachmentTestsEdit edit(books.book, books.lineItem);
        EXPECT_EQ(colorOf(edit.editor), QColor()) << "no attachment, no picture";
    }
    books.storeAttachment(Qt::red);
    AttachmentTestsEdit edit(books.book, books.lineItem);
    EXPECT_EQ(colorOf(edit.editor), QColor(Qt::red));
    edit.editor.setFileURLToImport(attachmentTestsPicture(books.files, QStringLiteral("new.png"), Qt::blue));
    // The pending file is shown before any commit, ahead of the red one still stored.
    EXPECT_EQ(colorOf(edit.editor), QColor(Qt::blue));
    edit.editor.deleteAttachment();
    // Deleting hides the pending file and the stored one together; the red picture does not come
    // back.
    EXPECT_EQ(colorOf(edit.editor), QColor());
}

namespace {

// Accepts or refuses what the well offers and records it.
class AttachmentWellTestsOwner : public ORVTransactionAttachmentImageViewDelegate {
public:
    std::optional<bool> fileDropImageViewAcceptDraggedFiles(ORVMLayoutFileDropImageView*, const QList<QUrl>& files) override
    {
        // Recorded before the answer is given, so refused offers are counted too.
        offered.append(files);
        return accept;
    }
    void exportAttachmentForContentsOfFileDropImageView(ORVTransactionAttachmentImageView*) override { ++exports; }
    std::optional<ORVAttachmentPreviewItem> previewItemForContentsOfFileDropImageView(ORVTransactionAttachmentImageView* view) override
    {
        // With no file there is nothing to preview, and the list must not be asked for its first
        // entry.
        if (view->fileURLs().isEmpty())
            return std::nullopt;
        // The fixed title lets a test see that the preview window takes its title from the owner
        // and not from the file name.
        return ORVAttachmentPreviewItem{view->fileURLs().constFirst(), QStringLiteral("Receipt")};
    }
    bool accept = true;
    QList<QList<QUrl>> offered;
    int exports = 0;
};

struct AttachmentWellTestsScene {
    QTemporaryDir temporary;
    AttachmentWellTestsOwner owner;
    QWidget window;
    // The line edits on both sides give the focus somewhere to be before the well and somewhere to
    // go after it. The layout hands the widgets to the window, which then owns them.
    QLineEdit* before = new QLineEdit;
    ORVTransactionAttachmentImageView* well = new ORVTransactionAttachmentImageView;
    QLineEdit* after = new QLineEdit;
    int beeps = 0;
    // Kept so that the destructor can put back the hook that was in place.
    ORVMBeepHook previousBeep;

    AttachmentWellTestsScene()
    {
        // Has to come before the first paste, so that the private files land in the scene's own
        // temporary folder.
        ORVPrivateTemporaryFiles::setBaseFolder(temporary.path());
        // Beeps are counted instead of heard. The hook holds this scene and must be replaced
        // before the scene goes.
        previousBeep = ORVMSetBeepHook([this] { ++beeps; });
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(well);
        layout->addWidget(after);
        layout->addStretch(1);
        well->setFixedSize(96, 72);
        // The owner is a member declared before the window, so it outlives the widgets that refer
        // to it.
        well->delegate = &owner;
        window.resize(420, 260);
        window.show();
        // The popover depends on the keyboard focus, which needs an active window on the screen.
        // Focus then starts outside the well, so the popover is closed when a test begins.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        before->setFocus();
    }
    ~AttachmentWellTestsScene()
    {
        // The well goes first, while the beep hook and the private folder are still in place for
        // whatever it does as it ends. Deleting it also takes it out of the window, so it is not
        // deleted a second time.
        delete well;
        ORVMSetBeepHook(previousBeep);
        ORVPrivateTemporaryFiles::setBaseFolder(QString());
    }
    QString privateFolder() const { return ORVPrivateTemporaryFiles::folder(); }
    // Listing the folder is how the tests see that a temporary picture was really deleted and not
    // just forgotten by the well.
    QStringList privateFiles() const { return QDir(privateFolder()).entryList(QDir::Files); }
    void pasteImage(const QColor& color)
    {
        QImage image(30, 20, QImage::Format_RGB32);
        image.fill(color);
        // Goes through the real clipboard, so the well is tested on the same path a user's paste
        // takes.
        QApplication::clipboard()->setImage(image);
        well->pasteAttachment();
    }
};

} // namespace

TEST(TransactionAttachmentImageView, PastedPicturesArePrivateTemporaryFilesReplacedInTurn)
{
    AttachmentWellTestsScene scene;
    scene.pasteImage(Qt::red);
    ASSERT_EQ(scene.well->fileURLs().size(), 1);
    const QString first = scene.well->fileURLs().constFirst().toLocalFile();
    EXPECT_TRUE(scene.well->isTempFile());
    // Only the end of the name is fixed. The part before it varies, which keeps two pastes from
    // sharing a file.
    EXPECT_TRUE(QFileInfo(first).fileName().endsWith(QStringLiteral("_image.png")));
    EXPECT_EQ(QFileInfo(first).absolutePath(), scene.privateFolder());
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(scene.privateFolder()).constData(), &status), 0);
    // The mask drops the bits for the kind of file and leaves the permissions. The folder must be
    // open to its user alone (0700), and the file readable and writable by that user alone (0600).
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    scene.pasteImage(Qt::blue);
    const QString second = scene.well->fileURLs().constFirst().toLocalFile();
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFileInfo::exists(first)) << "the first picture went when the second replaced it";
    EXPECT_EQ(QImage(second).pixelColor(0, 0), QColor(Qt::blue));
    // Each paste is offered to the owner once, the replacement included.
    EXPECT_EQ(scene.owner.offered.size(), 2);

    // A chosen file replaces the picture, which goes; the chosen one is never deleted.
    const QUrl chosen = attachmentTestsPicture(scene.temporary.path(), QStringLiteral("chosen.png"), Qt::green);
    scene.well->setAttachmentFileURLs({chosen});
    EXPECT_FALSE(QFileInfo::exists(second));
    // This flag marks the files the well made itself. A chosen file clears it, so emptying the
    // well below leaves that file on the disk.
    EXPECT_FALSE(scene.well->isTempFile());
    scene.well->setAttachmentFileURLs({});
    EXPECT_TRUE(QFileInfo::exists(chosen.toLocalFile()));
    EXPECT_TRUE(scene.privateFiles().isEmpty());
}

TEST(TransactionAttachmentImageView, ARefusedOrOversizedPasteLeavesNoFile)
{
    AttachmentWellTestsScene scene;
    scene.owner.accept = false;
    scene.pasteImage(Qt::red);
    // The picture was offered before it was refused, so its file already existed and has to be
    // cleaned up.
    EXPECT_EQ(scene.owner.offered.size(), 1);
    EXPECT_TRUE(scene.well->fileURLs().isEmpty());
    EXPECT_TRUE(scene.privateFiles().isEmpty()) << "a refused picture is deleted at once";

    // A picture larger than the limit is not even read: a beep, and nothing is offered.
    scene.owner.accept = true;
    auto* data = new QMimeData;
    // The header announces 20000 by 20000, which is 400 million pixels, while only 64 bytes
    // follow. The refusal can thus be tested without a picture of that size in memory.
    data->setData(QStringLiteral("image/x-portable-pixmap"), QByteArrayLiteral("P6\n20000 20000\n255\n") + QByteArray(64, '\0'));
    // The clipboard takes ownership of the data, so the test does not delete it.
    QApplication::clipboard()->setMimeData(data);
    scene.well->pasteAttachment();
    EXPECT_EQ(scene.beeps, 1);
    // Still the single offer from the refused paste above; the oversized picture added none.
    EXPECT_EQ(scene.owner.offered.size(), 1);
    EXPECT_TRUE(scene.privateFiles().isEmpty());
}

TEST(TransactionAttachmentImageView, ThePopoverFollowsTheKeyboardFocus)
{
    AttachmentWellTestsScene scene;
    EXPECT_FALSE(scene.well->isPopoverShown());
    scene.well->setFocus();
    ASSERT_TRUE(scene.well->isPopoverShown());
    EXPECT_TRUE(scene.well->hasFocus()) << "showing the popover leaves the keys with the well";
    // Without a picture only the buttons that need no attachment show.
    for (const auto tag : {ORVTransactionAttachmentImageView::ExportTag, ORVTransactionAttachmentImageView::PreviewTag,
                           ORVTransactionAttachmentImageView::RemoveTag})
        EXPECT_TRUE(scene.well->popoverButton(tag)->isHidden()) << tag;
    EXPECT_FALSE(scene.well->popoverButton(ORVTransactionAttachmentImageView::ChooseTag)->isHidden());
    EXPECT_FALSE(apptest::renderWidget(&scene.window, QStringLiteral("TransactionEntry/attachment-well-empty")).picture.isEmpty());

    // The focus moving into the popover keeps it; leaving both closes it.
    scene.well->popoverButton(ORVTransactionAttachmentImageView::ChooseTag)->setFocus();
    EXPECT_TRUE(scene.well->isPopoverShown());
    scene.after->setFocus();
    EXPECT_FALSE(scene.well->isPopoverShown());

    // With a picture the tagged buttons show.
    scene.well->setFocus();
    scene.pasteImage(Qt::darkCyan);
    // The well loads its picture after the paste has returned, so the test lets events run until
    // it is there.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !scene.well->image().isNull(); }));
    for (const auto tag : {ORVTransactionAttachmentImageView::ExportTag, ORVTransactionAttachmentImageView::PreviewTag,
                           ORVTransactionAttachmentImageView::RemoveTag})
        EXPECT_FALSE(scene.well->popoverButton(tag)->isHidden()) << tag;
    EXPECT_FALSE(apptest::renderWidget(&scene.window, QStringLiteral("TransactionEntry/attachment-well-picture")).picture.isEmpty());

    QTest::mouseClick(scene.well->popoverButton(ORVTransactionAttachmentImageView::ExportTag), Qt::LeftButton);
    EXPECT_EQ(scene.owner.exports, 1);
    EXPECT_TRUE(scene.well->isPopoverShown()) << "a click on a button keeps the popover";
    // Remove empties the well, and as the picture was a pasted one its private file goes too.
    QTest::mouseClick(scene.well->popoverButton(ORVTransactionAttachmentImageView::RemoveTag), Qt::LeftButton);
    EXPECT_TRUE(scene.well->fileURLs().isEmpty());
    EXPECT_TRUE(scene.privateFiles().isEmpty());
    // The picture shown is cleared through later events, unlike the list of files, which is empty
    // at once.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return scene.well->image().isNull(); }));
    EXPECT_TRUE(scene.well->popoverButton(ORVTransactionAttachmentImageView::RemoveTag)->isHidden());
}

// A person without a mouse reaches the popover's buttons from the well: Down takes the keyboard to
// the first button shown, Tab to the next, and Space presses the one in focus.
TEST(TransactionAttachmentImageView, TheKeyboardReachesThePopoversButtonsFromTheWell)
{
    AttachmentWellTestsScene scene;
    scene.well->setFocus();
    scene.pasteImage(Qt::darkCyan);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !scene.well->image().isNull(); }));
    ASSERT_TRUE(scene.well->isPopoverShown());
    QTest::keyClick(scene.well, Qt::Key_Down);
    // Choose is the first button, as the scene offers no camera.
    QPushButton* first = scene.well->popoverButton(ORVTransactionAttachmentImageView::ChooseTag);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(scene.well->isPopoverShown()) << "the keyboard in the popover keeps it";
    for (const auto next : {ORVTransactionAttachmentImageView::PreviewTag, ORVTransactionAttachmentImageView::ExportTag}) {
        // Sent to whatever holds the focus at the time, because each Tab moves it on to another
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), scene.well->popoverButton(next)) << next;
    }
    // Stops the test if the focus was lost, since the key press needs a widget to go to.
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // The last Tab ended on Export, so that is the button Space presses.
    EXPECT_EQ(scene.owner.exports, 1);
}

TEST(TransactionAttachmentImageView, ThePopoverWrapsItsButtonsWhereTheWindowIsTooNarrowForOneRow)
{
    // A camera makes the fifth button: more than the 420-wide window holds in one row.
    ORVTransactionAttachmentImageView::setCaptureStarter([](QWidget*, ORVTransactionAttachmentImageView::CaptureCompletion) {});
    // The starter is shared by all wells. The guard clears it even when an ASSERT leaves the test
    // early, and as it is declared before the scene it runs after the well is gone.
    const auto noCamera = qScopeGuard([] { ORVTransactionAttachmentImageView::setCaptureStarter({}); });
    AttachmentWellTestsScene scene;
    scene.well->setFocus();
    scene.pasteImage(Qt::darkCyan);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !scene.well->image().isNull(); }));
    const auto rowsOfButtons = [&] {
        // Buttons in one row share their top edge, so the number of different y values is the
        // number of rows.
        QSet<int> rows;
        for (const auto tag : {ORVTransactionAttachmentImageView::ChooseTag, ORVTransactionAttachmentImageView::CameraTag,
                               ORVTransactionAttachmentImageView::PreviewTag, ORVTransactionAttachmentImageView::ExportTag,
                               ORVTransactionAttachmentImageView::RemoveTag}) {
            QPushButton* button = scene.well->popoverButton(tag);
            EXPECT_TRUE(button->isVisibleTo(&scene.window)) << tag;
            // The buttons sit inside the popover, so their place is converted to the window's
            // coordinates before it is compared with the window or with one another.
            const QRect inWindow(button->mapTo(&scene.window, QPoint()), button->size());
            EXPECT_TRUE(scene.window.rect().contains(inWindow)) << tag << " lies outside the window";
            // Wrapping is only right if the buttons keep the width their titles need; squeezing
            // five into one row would fail here.
            EXPECT_GE(button->width(), button->sizeHint().width()) << tag << " is narrower than its title";
            rows.insert(inWindow.y());
        }
        return rows.size();
    };
    // Lays the popover out at once, so the rows can be counted without waiting for events.
    scene.well->updatePopover();
    EXPECT_EQ(rowsOfButtons(), 2);
    EXPECT_FALSE(apptest::renderWidget(&scene.window, QStringLiteral("TransactionEntry/attachment-well-camera")).picture.isEmpty());

    // The window made wide enough for them all has them in one row, and narrow again in two.
    ASSERT_TRUE(scene.well->isPopoverShown());
    scene.window.resize(700, 260);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return scene.window.width() == 700; }));
    // This time updatePopover is not called: the change in the window's size has to arrange the
    // buttons anew by itself.
    EXPECT_EQ(rowsOfButtons(), 1);
    scene.window.resize(420, 260);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return scene.window.width() == 420; }));
    EXPECT_EQ(rowsOfButtons(), 2);
}

TEST(TransactionAttachmentImageView, PreviewShowsPicturesAndOtherFilesInAWindowOfItsOwn)
{
    AttachmentWellTestsScene scene;
    scene.well->setAttachmentFileURLs({attachmentTestsPicture(scene.temporary.path(), QStringLiteral("receipt.png"), Qt::yellow)});
    scene.well->previewAttachment();
    auto* picture = dynamic_cast<ORVAttachmentPreviewWindow*>(scene.well->previewWindow());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->showsPicture());
    EXPECT_EQ(picture->windowTitle(), QStringLiteral("Receipt"));

    const QString path = QDir(scene.temporary.path()).filePath(QStringLiteral("statement.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The contents do not matter, as the window is expected to show only the name and the size of
    // such a file. The file is closed before the preview so that the 2048 bytes are on the disk.
    file.write(QByteArray(2048, 'x'));
    file.close();
    scene.well->setAttachmentFileURLs({QUrl::fromLocalFile(path)});
    scene.well->previewAttachment();
    auto* other = dynamic_cast<ORVAttachmentPreviewWindow*>(scene.well->previewWindow());
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->showsPicture());
    EXPECT_EQ(other->findChild<QLabel*>(QStringLiteral("name"))->text(), QStringLiteral("statement.pdf"));
    EXPECT_EQ(other->findChild<QLabel*>(QStringLiteral("size"))->text(), ORVAttachmentPreviewWindow::sizeText(2048));
    EXPECT_FALSE(apptest::renderWidget(other, QStringLiteral("TransactionEntry/attachment-preview-file")).picture.isEmpty());
    // The export button in the preview window leads to the same owner call as the one in the
    // popover.
    QTest::mouseClick(other->findChild<QPushButton*>(QStringLiteral("export")), Qt::LeftButton);
    EXPECT_EQ(scene.owner.exports, 1);

    // With the well empty the preview has nothing to open, and the beep is the user's only answer.
    scene.well->setAttachmentFileURLs({});
    scene.well->previewAttachment();
    EXPECT_EQ(scene.beeps, 1) << "nothing to preview";
}

TEST(TransactionAttachmentImageView, MovingToAnotherWindowClosesThePopover)
{
    AttachmentWellTestsScene scene;
    scene.well->setFocus();
    ASSERT_TRUE(scene.well->isPopoverShown());
    QWidget other;
    auto* layout = new QVBoxLayout(&other);
    // Adding the well to this layout moves it out of the scene's window and into the other one.
    layout->addWidget(scene.well);
    EXPECT_FALSE(scene.well->isPopoverShown());
    // The other window is destroyed before the scene and would delete the well as its child.
    // Taking the well out leaves it for the scene's destructor, which deletes it once.
    scene.well->setParent(nullptr);
}

TEST(TransactionAttachmentImageView, HidingTheWellClosesThePopover)
{
    AttachmentWellTestsScene scene;
    scene.well->setFocus();
    ASSERT_TRUE(scene.well->isPopoverShown());
    // Hidden directly, without first moving the focus, so closing must not depend on the user
    // leaving the well.
    scene.well->hide();
    EXPECT_FALSE(scene.well->isPopoverShown());
}

TEST(TransactionAttachmentImageView, PastedAndChosenFilesAreTheUsersAndReplaceAPicture)
{
    AttachmentWellTestsScene scene;
    scene.pasteImage(Qt::red);
    ASSERT_TRUE(scene.well->isTempFile());
    ASSERT_GE(scene.well->fileURLs().size(), 1) << "the picture dropped";
    const QString picture = scene.well->fileURLs().constFirst().toLocalFile();

    // A file on the clipboard is taken as it is: never copied, never deleted by the well.
    const QUrl pasted = attachmentTestsPicture(scene.temporary.path(), QStringLiteral("pasted.png"), Qt::green);
    auto* data = new QMimeData;
    data->setUrls({pasted});
    QApplication::clipboard()->setMimeData(data);
    scene.well->pasteAttachment();
    EXPECT_EQ(scene.well->fileURLs(), QList<QUrl>{pasted});
    EXPECT_FALSE(scene.well->isTempFile());
    // The pasted picture was the well's own file, so it goes when the clipboard's file takes its
    // place.
    EXPECT_FALSE(QFileInfo::exists(picture));

    // A file chosen in the sheet; a cancelled sheet changes nothing.
    auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The scene does not handle the sheet presenter, so the test keeps the earlier one and puts it
    // back itself.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    const QUrl chosen = attachmentTestsPicture(scene.temporary.path(), QStringLiteral("chosen.png"), Qt::blue);
    // The answers are used in turn: the first sheet returns the chosen file, the second an empty
    // address, which stands for a cancelled sheet.
    presenter->panelAnswers = {chosen, QUrl()};
    scene.well->selectImportAttachment();
    EXPECT_EQ(scene.well->fileURLs(), QList<QUrl>{chosen});
    scene.well->selectImportAttachment();
    EXPECT_EQ(scene.well->fileURLs(), QList<QUrl>{chosen});
    // Refused by the owner, a chosen file is not taken.
    scene.owner.accept = false;
    presenter->panelAnswers = {pasted};
    scene.well->selectImportAttachment();
    // A refusal leaves the earlier file in the well and does not empty it.
    EXPECT_EQ(scene.well->fileURLs(), QList<QUrl>{chosen});
    ORVMSheetPresenter::setShared(previous);
    // Both files belonged to the user, so replacing or refusing them must leave them on the disk.
    EXPECT_TRUE(QFileInfo::exists(pasted.toLocalFile()));
    EXPECT_TRUE(QFileInfo::exists(chosen.toLocalFile()));
}

TEST(TransactionAttachmentImageView, ThePopoverGoesAboveAWellWithNoRoomBelow)
{
    // This test builds its own window, because the scene puts the free space below the well and
    // here it has to be above.
    QTemporaryDir temporary;
    ORVPrivateTemporaryFiles::setBaseFolder(temporary.path());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit;
    auto* well = new ORVTransactionAttachmentImageView;
    well->setFixedSize(96, 72);
    layout->addWidget(before);
    // The stretch comes before the well and pushes it to the bottom edge of the 260-high window.
    layout->addStretch(1);
    layout->addWidget(well);
    window.resize(420, 260);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    well->setFocus();
    ASSERT_TRUE(well->isPopoverShown());
    const QRect frame = well->popover()->popoverWidget()->geometry();
    // The well's frame is put in the window's coordinates, so that it can be compared with the
    // popover's.
    const QRect wellFrame(well->mapTo(&window, QPoint(0, 0)), well->size());
    // The 10 pixels allow the popover to overlap the top of the well a little.
    EXPECT_LE(frame.bottom(), wellFrame.top() + 10) << "above the well, where there is room";
    EXPECT_TRUE(window.rect().contains(frame));
    // Deleted while the private folder is still set, in the same order as in the scene's
    // destructor.
    delete well;
    ORVPrivateTemporaryFiles::setBaseFolder(QString());
}
