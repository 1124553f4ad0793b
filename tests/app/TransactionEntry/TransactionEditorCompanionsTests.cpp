// The editor's companions inside the register's inline editor: each split row's tag field, the
// attachment well in the footer (its file written with the one commit), the sources button and
// its popover for imported line items, and the import rule check box.
#include "app/AccountViews/EditingTestPage.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "TransactionEntry/Views/ORVTransactionEditorLineViews.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Attachments/ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "platform/store/ManagedObjectContext.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using editingtest::EditingTestsPage;
using registertest::day;

namespace {

// The names of the tags of the split of `lineItem`'s transaction at `index`, sorted.
QStringList editorCompanionsTagNames(const ORVCAccountingLineItemRef& lineItem, int index = 0)
{
    QStringList names;
    const auto siblings = lineItem->orderedSiblingLineItems();
    // An index past the last split gives an empty list instead of reading out of range, so a
    // missing split and a split without tags look the same to the caller.
    if (index >= siblings.size())
        return names;
    // Entries whose type is not the named tag class fail the cast and are skipped without an
    // error.
    for (const auto& tag : siblings.at(index)->tags())
        if (const auto named = std::dynamic_pointer_cast<ORVCAccountingTag>(tag))
            names.append(named->name());
    // Sorting makes the expected lists independent of the order in which the tags are held: "trip"
    // and "work" compare equal however they were added.
    names.sort();
    return names;
}

// A small picture file of one colour in `folder`.
QUrl editorCompanionsPicture(const QTemporaryDir& folder, const QString& name, const QColor& color)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    const QString path = folder.filePath(name);
    // Without an explicit format, QImage picks the encoder from the suffix of the path, so `name`
    // needs one such as ".png". The check is an EXPECT because an ASSERT returns without a value
    // and does not compile in a function that returns a QUrl.
    EXPECT_TRUE(image.save(path));
    return QUrl::fromLocalFile(path);
}

// The file names the data store itself enumerates, whatever the transactions record. Tests compare
// this list with the recorded name to see both that the file arrived and that no other file stayed
// behind.
QStringList editorCompanionsStoredFiles(registertest::Book& book)
{
    QStringList names;
    enumerateTransactionAttachmentsUsingBlock(*book.dataStore, [&names](const QUrl& file, bool*) { names.append(file.fileName()); });
    names.sort();
    return names;
}

// The name the transaction's attachment record points to, built as file ID, dot, extension so that
// it can be compared directly with a name in the store. A transaction without an attachment gives
// an empty string.
QString editorCompanionsRecordedFile(const ORVCAccountingLineItemRef& lineItem)
{
    const auto attachment = lineItem->transaction()->transactionFileAttachment();
    return attachment ? attachment->fileID() + QLatin1Char('.') + attachment->extension() : QString();
}

// The import kinds registered for a test, and the earlier registration put back after it.
struct EditorCompanionsImportKinds {
    // The member initialiser runs before the constructor body, so the earlier registration is read
    // before OFX replaces it. Reading it inside the body after the registration would keep only
    // the test's own kinds.
    std::optional<QStringList> previous = ORVCAccountingLineItemSource::registeredImportSourceTypes();
    EditorCompanionsImportKinds() { ORVCAccountingLineItemSource::registerImportSourceTypes({kORVCAccountingLineItemSourceOFX}); }
    // If nothing was registered before, an empty list is registered here.
    ~EditorCompanionsImportKinds() { ORVCAccountingLineItemSource::registerImportSourceTypes(previous.value_or(QStringList())); }
};

} // namespace

TEST(TransactionEditorCompanions, ATagTypedIntoTheRowIsSavedWhenReturnSaves)
{
    EditingTestsPage fixture;
    const auto edited = fixture.storedLineItem(QStringLiteral("Shop 1"));
    ASSERT_TRUE(edited);
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor && fixture.controller().isEditingTransaction());
    // The size is asserted first because `first()` on an empty QList is not allowed; a missing row
    // then ends this test instead of bringing down the whole run.
    ASSERT_GE(editor->splitRows().size(), 1) << "the first split row";
    ORVTransactionLineItemEditorView* row = editor->splitRows().first();
    ORVMTokenField* tags = row->tagField();
    ASSERT_TRUE(tags->isVisibleTo(editor));
    EXPECT_GE(tags->geometry().left(), row->memoField()->geometry().right()) << "the tags stand after the memo";
    const QList<QWidget*> loop = editor->keyViewLoop();
    ASSERT_TRUE(loop.contains(tags));
    // `indexOf` gives -1 for a widget that is not in the loop, so the preceding check that the
    // loop contains the tag field matters: with both fields missing the values would differ
    // anyway, but the failure would not say why.
    EXPECT_EQ(loop.indexOf(tags), loop.indexOf(row->memoField()) + 1) << "Tab goes from the memo to the tags";

    // Typed, not yet a token: Return saves, and the typed word is made a tag on the way.
    tags->setFocus();
    QTest::keyClicks(tags, QStringLiteral("trip"));
    // This pins the state the case depends on: the word is still plain text when Return is
    // pressed, so the tag found afterwards must have been made by the save itself.
    ASSERT_TRUE(tags->hasUntokenizedText());
    QTest::keyClick(tags, Qt::Key_Return);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction()) << editor->messageText().toStdString();
    // A closed editor alone does not prove a save. With no pending changes left in the context,
    // the new tag is not merely sitting there in memory.
    EXPECT_FALSE(fixture.book.moc()->hasChanges());
    EXPECT_EQ(editorCompanionsTagNames(edited), QStringList{QStringLiteral("trip")});

    // Reopened, the row shows the tag; a second one from its completion is added beside it.
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
    ASSERT_GE(editor->splitRows().size(), 1) << "the first split row";
    // The row is asked for again after reopening, so the test does not depend on the row view of
    // the first edit still being in use.
    row = editor->splitRows().first();
    EXPECT_EQ(row->tagField()->objectValue().size(), 1);
    row->tagField()->setFocus();
    QTest::keyClicks(row->tagField(), QStringLiteral("work"));
    QTest::keyClick(row->tagField(), Qt::Key_Tab);
    EXPECT_TRUE(row->tagField()->hasFocus()) << "Tab turns the typed word into a tag and keeps the focus";
    EXPECT_EQ(row->tagField()->currentTokens().size(), 2);
    // This edit is saved with the button, whereas the first one was saved with Return, so both
    // ways of committing are covered.
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    // The extra parentheses keep the comma between the two names from being read by the
    // preprocessor as a separator of macro arguments. The single-name list further up needs none.
    EXPECT_EQ(editorCompanionsTagNames(edited), (QStringList{QStringLiteral("trip"), QStringLiteral("work")}));
}

TEST(TransactionEditorCompanions, ATagBeingTypedIntoThePlaceholderAddsTheNextRowAndCancelKeepsNoTag)
{
    EditingTestsPage fixture;
    const auto edited = fixture.storedLineItem(QStringLiteral("Shop 2"));
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    QTest::mouseClick(editor->splitButton(), Qt::LeftButton);
    fixture.layout();
    // One row for the stored split and one placeholder, which is why the placeholder is at index
    // 1.
    ASSERT_EQ(editor->splitRows().size(), 2);
    ORVTransactionLineItemEditorView* placeholder = editor->splitRows().at(1);
    ASSERT_EQ(placeholder->editorType(), ORVTransactionLineItemEditorView::Placeholder);
    placeholder->tagField()->setFocus();
    QTest::keyClicks(placeholder->tagField(), QStringLiteral("h"));
    EXPECT_EQ(editor->splitRows().size(), 3) << "the first letter of a tag already counts";
    // The same row view changes from placeholder to regular, so the pointer taken before typing
    // stays valid. The count goes from 2 to 3 because a further row is added, not because this one
    // is replaced.
    EXPECT_EQ(placeholder->editorType(), ORVTransactionLineItemEditorView::Regular);
    fixture.layout();
    apptest::renderWidget(fixture.view, QStringLiteral("TransactionEntry/inline-editor-tags"));
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_TRUE(editorCompanionsTagNames(edited).isEmpty());
    // Back to the single stored split: cancelling drops the row that had become regular as well as
    // the one added after it.
    EXPECT_EQ(edited->orderedSiblingLineItems().size(), 1);
}

TEST(TransactionEditorCompanions, TheAttachmentIsWrittenWithTheSaveAndForgottenWithADiscard)
{
    EditingTestsPage fixture;
    QTemporaryDir pictures;
    const auto edited = fixture.storedLineItem(QStringLiteral("Shop 3"));
    // The row index is worked out anew at every opening, since a save or cancel in between may
    // have changed the table.
    const auto openEditor = [&] {
        fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
        return fixture.editor();
    };
    ORVTransactionEditorView* editor = openEditor();
    ASSERT_TRUE(editor);
    ORVTransactionAttachmentImageView* well = editor->attachmentWell();
    ASSERT_TRUE(well->isVisibleTo(editor));
    EXPECT_TRUE(editor->keyViewLoop().contains(well));
    const QUrl red = editorCompanionsPicture(pictures, QStringLiteral("red.png"), Qt::red);
    const QUrl blue = editorCompanionsPicture(pictures, QStringLiteral("blue.png"), Qt::blue);
    EXPECT_EQ(editor->fileDropImageViewCanAcceptFiles(well, {red, blue}), false) << "two files are refused";
    EXPECT_EQ(editor->fileDropImageViewCanAcceptFiles(well, {red}), true);

    // Dropped and then cancelled: nothing reaches the document.
    ASSERT_EQ(editor->fileDropImageViewAcceptDraggedFiles(well, {red}), true);
    editor->fileDropImageViewShouldGenerateImage(well);
    EXPECT_FALSE(well->image().isNull()) << "the dropped file's thumbnail";
    // Before a save the preview points at the user's own file, not at a copy in the document.
    EXPECT_EQ(editor->previewItemForContentsOfFileDropImageView(well)->url, red);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction());
    EXPECT_TRUE(editorCompanionsRecordedFile(edited).isEmpty());
    // Record and store are checked separately, because a file could be left in the store with no
    // transaction referring to it.
    EXPECT_TRUE(editorCompanionsStoredFiles(fixture.book).isEmpty());

    // Dropped and saved: copied into the document with the same save.
    editor = openEditor();
    EXPECT_TRUE(editor->attachmentWell()->image().isNull()) << "the next edit starts without the forgotten file";
    // `well` is still the one taken at the first opening. The test relies on the editor using the
    // same well for every edit.
    ASSERT_EQ(editor->fileDropImageViewAcceptDraggedFiles(well, {red}), true);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();
    ASSERT_FALSE(fixture.controller().isEditingTransaction()) << editor->messageText().toStdString();
    const QString first = editorCompanionsRecordedFile(edited);
    ASSERT_FALSE(first.isEmpty());
    // Exactly one stored file, bearing the recorded name, shows that record and copy belong
    // together and that the copy was made once.
    EXPECT_EQ(editorCompanionsStoredFiles(fixture.book), QStringList{first});

    // Reopened: the stored file shows; replaced and saved, the earlier file goes.
    editor = openEditor();
    editor->fileDropImageViewShouldGenerateImage(well);
    EXPECT_FALSE(well->image().isNull()) << "the stored attachment's thumbnail";
    // The title keeps the base name of the dropped file, "red" from "red.png", although the stored
    // copy is named after its file ID.
    EXPECT_EQ(editor->previewItemForContentsOfFileDropImageView(well)->title, QStringLiteral("red"));
    ASSERT_EQ(editor->fileDropImageViewAcceptDraggedFiles(well, {blue}), true);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    fixture.layout();
    const QString second = editorCompanionsRecordedFile(edited);
    ASSERT_FALSE(second.isEmpty());
    // The replacement gets a name of its own instead of overwriting the earlier file under the old
    // one.
    EXPECT_NE(second, first);
    EXPECT_EQ(editorCompanionsStoredFiles(fixture.book), QStringList{second});

    // Removed and discarded: the stored file stays.
    editor = openEditor();
    // Clearing is accepted at once but takes effect in the document only with a save, which the
    // unchanged record and file after the cancel show.
    EXPECT_EQ(editor->fileDropImageViewShouldClearFiles(well), true);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    fixture.layout();
    EXPECT_EQ(editorCompanionsRecordedFile(edited), second);
    EXPECT_EQ(editorCompanionsStoredFiles(fixture.book), QStringList{second});
}

TEST(TransactionEditorCompanions, ExportCopiesTheAttachmentBesideTheChosenPathAndAFailureLeavesTheFileThere)
{
    EditingTestsPage fixture;
    auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The shared presenter is global to the process, so the one replaced here is kept and set
    // again at the end of the test.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    QStringList revealed;
    // The revealer records the folder instead of opening it. It holds `revealed` by reference and
    // is therefore reset before that list goes out of scope.
    ORVTransactionEditorView::setFolderRevealer([&revealed](const QString& folder) { revealed.append(folder); });
    QTemporaryDir folder;
    const auto edited = fixture.storedLineItem(QStringLiteral("Shop 1"));
    fixture.doubleClickRow(fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(edited)));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    ORVTransactionAttachmentImageView* well = editor->attachmentWell();
    const QUrl receipt = editorCompanionsPicture(folder, QStringLiteral("receipt.png"), Qt::darkGreen);
    ASSERT_EQ(editor->fileDropImageViewAcceptDraggedFiles(well, {receipt}), true);

    // Exported where the user chose: the same bytes, and its folder shown.
    const QString target = folder.filePath(QStringLiteral("copy.png"));
    // The answer has to be in place before the export starts, because the scripted presenter
    // replies with it when the export asks for a path.
    presenter->panelAnswers = {QUrl::fromLocalFile(target)};
    well->exportAttachment();
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    QFile original(receipt.toLocalFile());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // Comparing bytes rather than pictures also rules out an image that was decoded and encoded
    // again on the way.
    EXPECT_EQ(copied.readAll(), original.readAll());
    EXPECT_EQ(revealed, QStringList{QFileInfo(target).absolutePath()});
    EXPECT_TRUE(presenter->errors.isEmpty());

    // A copy that fails leaves the file already at the chosen path as it was.
    QFile existing(folder.filePath(QStringLiteral("kept.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("kept");
    // Closing flushes "kept" to disk before the export runs and lets the same QFile be opened for
    // reading afterwards.
    existing.close();
    // The attachment has not been saved yet, so the export still reads the dropped file. Removing
    // that file makes the copy fail only after a path has been chosen.
    ASSERT_TRUE(QFile::remove(receipt.toLocalFile()));
    presenter->panelAnswers = {QUrl::fromLocalFile(existing.fileName())};
    well->exportAttachment();
    ASSERT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(presenter->errors.first().startsWith(QStringLiteral("The attachment could not be exported.")));
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("kept"));
    // Still the one entry from the first export: a failed export shows no folder.
    EXPECT_EQ(revealed.size(), 1);

    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    fixture.layout();
    ORVTransactionEditorView::setFolderRevealer({});
    ORVMSheetPresenter::setShared(previous);
}

TEST(TransactionEditorCompanions, OnlyAnImportedLineItemHasTheSourcesButtonItsOnePopoverAndTheImportRuleBox)
{
    // Declared before the fixture, so the import kinds are registered before the book is built and
    // restored only after it is destroyed.
    EditorCompanionsImportKinds kinds;
    EditingTestsPage fixture;
    const auto imported = fixture.storedLineItem(QStringLiteral("Shop 4"));
    const auto typed = fixture.storedLineItem(QStringLiteral("Shop 1"));
    ASSERT_TRUE(imported->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, QStringLiteral("fit-1"), day(4),
                                                 registertest::dec("-10"), QStringLiteral("SHOP 4 SPRINGFIELD"), 0, true));
    // The source is saved before any editing starts, so cancelling an edit later does not take it
    // away.
    ASSERT_TRUE(fixture.book.save());
    fixture.layout();
    const auto rowOf = [&](const ORVCAccountingLineItemRef& lineItem) {
        return fixture.table().table()->rowIndexForIndexPath(fixture.table().indexPathForRowOfLineItem(lineItem));
    };
    int commands = 0;
    auto* command = new QAction(QStringLiteral("Command"), fixture.view);
    // A QAction's shortcut works throughout its window by default, so pressing the keys in the
    // payee field can trigger it.
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    fixture.view->addAction(command);
    QObject::connect(command, &QAction::triggered, [&commands] { ++commands; });

    fixture.doubleClickRow(rowOf(typed));
    ORVTransactionEditorView* editor = fixture.editor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->importSourcesButton()->isVisibleTo(editor)) << "typed in: no sources to show";
    EXPECT_FALSE(editor->createImportRuleCheckBox()->isVisibleTo(editor));
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    fixture.layout();

    // The same editor now opens the imported item, so the button and check box must be set anew
    // for each edit rather than once when the editor is made.
    fixture.doubleClickRow(rowOf(imported));
    ASSERT_TRUE(fixture.controller().isEditingTransaction());
    ASSERT_TRUE(editor->importSourcesButton()->isVisibleTo(editor));
    EXPECT_TRUE(editor->createImportRuleCheckBox()->isVisibleTo(editor));
    ASSERT_GE(editor->keyViewLoop().size(), 1) << "the key view loop, the check box last";
    EXPECT_EQ(editor->keyViewLoop().last(), editor->createImportRuleCheckBox()) << "the check box closes the Tab loop";
    EXPECT_LT(editor->createImportRuleCheckBox()->geometry().right(), editor->cancelButton()->geometry().left());
    EXPECT_LT(editor->noteField()->geometry().right(), editor->createImportRuleCheckBox()->geometry().left());
    QTest::keyClick(editor->payeeField(), Qt::Key_J, Qt::ControlModifier);
    // This is the baseline for the later check: the count staying at 1 with the popover open means
    // something only because the shortcut is known to work without it.
    EXPECT_EQ(commands, 1) << "the window's command works while no popover is open";

    QTest::mouseClick(editor->importSourcesButton(), Qt::LeftButton);
    // QPointer becomes null when the popover is deleted, so it can be tested after the edit has
    // ended without touching a dead object.
    QPointer<ORVMPopover> popover = editor->importPopover();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    apptest::renderWidget(fixture.view, QStringLiteral("TransactionEntry/inline-editor-import-sources"));
    QTest::mouseClick(editor->importSourcesButton(), Qt::LeftButton);
    EXPECT_EQ(editor->importPopover(), popover.data()) << "one popover at a time";
    editor->payeeField()->setFocus();
    QTest::keyClick(editor->payeeField(), Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(commands, 1) << "no command of the window runs while the popover is open";

    // At the register's narrowest the footer's controls still stand apart.
    popover->close();
    fixture.view->resize(int(fixture.table().minimumRowWidth()) + 40, 520);
    fixture.layout();
    EXPECT_LT(editor->noteField()->geometry().right(), editor->createImportRuleCheckBox()->geometry().left());
    EXPECT_LT(editor->createImportRuleCheckBox()->geometry().right(), editor->cancelButton()->geometry().left());
    EXPECT_LE(editor->saveButton()->geometry().right(), editor->width());
    apptest::renderWidget(fixture.view, QStringLiteral("TransactionEntry/inline-editor-import-rule-narrow"));

    // Ending the edit closes it.
    QTest::mouseClick(editor->importSourcesButton(), Qt::LeftButton);
    popover = editor->importPopover();
    ASSERT_TRUE(popover);
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    fixture.layout();
    EXPECT_FALSE(editor->importPopover());
    // The popover may be deleted or merely hidden by now, and either counts as closed. The null
    // test comes first so that `isShown` is not called on a deleted one.
    EXPECT_TRUE(!popover || !popover->isShown());
}
