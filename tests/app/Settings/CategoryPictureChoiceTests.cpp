// The category sheet's pictures over a small book with two user pictures (one used by two
// categories): the browser's list and `imageForID`, the picture stored on confirm (none when it
// equals the inherited one), dropped pictures kept or removed with the sheet's answer, cleared
// pictures deleted on confirm only when nobody else uses them and only after a successful apply,
// and the browser's selection following the chosen picture.
#include "Settings/Controllers/ORVCategoryEditorSheet.h"
#include "Settings/Presenters/ORVCategoryEditorModel.h"
#include "Settings/Presenters/ORVCategoryPictureChoice.h"
#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Settings/Public/ORVCategoryEditorController.h"
#include "Settings/Views/ORVCategoryImageView.h"
#include "Shell/Public/ORVCategoryImageStore.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using CategoryRef = std::shared_ptr<ORVCAccountingCategory>;

// Food ("category-food") with Dining and Dining:Coffee, Travel and Salary; user pictures "user-blue"
// (Travel's and Salary's) and "user-green" (Coffee's alone).
class CategoryPictureChoiceTests : public ::testing::Test {
protected:
    // Declared first so that it is destroyed after the window and the category references, which
    // depend on its context.
    registertest::Book book;
    // Holds the picture files that tests drop on the well. They must still exist when the well
    // reads them, and the directory is removed with the fixture.
    QTemporaryDir files;
    CategoryRef food, dining, coffee, travel, salary;
    QWidget window;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The presenter that was shared before this fixture, put back by the destructor so that later
    // tests do not inherit this one.
    std::shared_ptr<ORVMSheetPresenter> previous;

    CategoryPictureChoiceTests()
    {
        presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
        previous = ORVMSheetPresenter::setShared(presenter);
        // Parents are made before their children because each child is given its parent's
        // reference. Dining gets no picture ID of its own, which is why its sheet shows Food's
        // picture, and Coffee sits below Dining, two levels under Food.
        food = category(QStringLiteral("Food"), nullptr, QStringLiteral("category-food"));
        dining = category(QStringLiteral("Dining"), food);
        coffee = category(QStringLiteral("Coffee"), dining, QStringLiteral("user-green"));
        travel = category(QStringLiteral("Travel"), nullptr, QStringLiteral("user-blue"));
        salary = category(QStringLiteral("Salary"), nullptr, QStringLiteral("user-blue"));
        storePicture(QStringLiteral("user-blue"), Qt::blue);
        storePicture(QStringLiteral("user-green"), Qt::green);
        window.resize(640, 520);
        window.show();
    }
    ~CategoryPictureChoiceTests() override { ORVMSheetPresenter::setShared(previous); }

    // Makes a category under the given parent, or at the top level when the parent is null. An
    // empty image ID leaves the category without a picture of its own. Failures are recorded
    // without ending the test, because ASSERT cannot be used in a function that returns a value;
    // hence the null check before the image is set.
    CategoryRef category(const QString& name, const CategoryRef& parent, const QString& imageID = QString())
    {
        orv::Error error;
        CategoryRef made = book.context->insertNewCategoryWithFullName(name, parent, false, true, true, QString(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        if (made && !imageID.isEmpty()) {
            EXPECT_TRUE(made->setImageID(imageID, &error));
        }
        return made;
    }
    void storePicture(const QString& imageID, const QColor& colour)
    {
        QImage source(40, 40, QImage::Format_ARGB32);
        source.fill(colour);
        EXPECT_FALSE(ORVCategoryImageStore::addCategoryImage(*book.dataStore, source, imageID).isNull());
    }
    // Gives the IDs of the user pictures in the document, taken from their file names without the
    // extension. They are sorted so that two calls can be compared as lists whatever order the
    // store enumerates in.
    QStringList storedIDs()
    {
        QStringList ids;
        ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(
            *book.dataStore, [&](const QUrl& url, bool*) { ids << QFileInfo(url.toLocalFile()).completeBaseName(); });
        ids.sort();
        return ids;
    }
    // Writes a 60 by 30 PNG into the temporary folder and returns drag data that carries its file
    // URL, not the pixels. The caller owns the data and must keep it alive during readFiles.
    std::unique_ptr<QMimeData> pictureFile(const QString& name, const QColor& colour)
    {
        QImage image(60, 30, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(path)});
        return data;
    }
    // The sheet of the category, presented as the running program does.
    ORVCategoryEditorSheet* presentSheet(ORVCategoryEditorController& controller, const CategoryRef& edited, bool* applied = nullptr)
    {
        // The completion callback copies the pointer, not the flag, so the caller's variable must
        // still exist when the sheet finishes. The flag keeps its starting value until then.
        controller.presentEditorForCategoryWithID(edited->uniqueId(), book.context, &window, [applied](const CategoryRef&, bool flag) {
            if (applied)
                *applied = flag;
        });
        ORVCategoryEditorSheet* sheet = controller.categoryEditorWindow();
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }
    // Finds the row of a picture by its ID, or -1 when the browser does not list it. The row
    // matches the position in orderedCategoryImages, so it can be passed to index().
    static int rowOf(const ORVCategoryPictureChoice& choice, const QString& imageID)
    {
        for (int row = 0; row < choice.rowCount(); ++row)
            if (choice.orderedCategoryImages().at(row).imageID == imageID)
                return row;
        return -1;
    }
    static QStringList selectedIDs(const ORVCategoryPictureChoice& choice)
    {
        QStringList ids;
        for (const QModelIndex& index : choice.browserSelection()->selectedIndexes())
            ids << choice.orderedCategoryImages().at(index.row()).imageID;
        return ids;
    }
    static void pressDeleteIn(QWidget* widget)
    {
        // The key goes to the widget itself, and focus is set first so that it is handled as it
        // would be for a user who had clicked there.
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Delete);
    }
};

TEST_F(CategoryPictureChoiceTests, TheBrowserListsTheBuiltInPicturesThenTheDocumentsOwn)
{
    ORVCategoryPictureChoice choice(book.context, dining->uniqueId());
    choice.prepare(QString());
    QStringList ids;
    for (const ORVCategoryPicture& picture : choice.orderedCategoryImages())
        ids << picture.imageID;
    QStringList builtIn = builtInCategoryImageNames();
    // The generic picture stands for having no choice, so the browser offers no row for it and it
    // is taken out of the expected list.
    builtIn.removeAll(ORVGenericCategoryImageName);
    ASSERT_FALSE(builtIn.isEmpty());
    EXPECT_EQ(ids.mid(0, builtIn.size()), builtIn) << "the built-in pictures in the order of their file names, but the generic one";
    // What follows the built-in block must be the document's two pictures. They are sorted here,
    // so their order in the browser is left open.
    QStringList user = ids.mid(builtIn.size());
    user.sort();
    EXPECT_EQ(user, (QStringList{QStringLiteral("user-blue"), QStringLiteral("user-green")}));

    EXPECT_EQ(choice.imageForID(QStringLiteral("user-green")).imageID, QStringLiteral("user-green"));
    EXPECT_EQ(choice.imageForID(QStringLiteral("category-car")).imageID, QStringLiteral("category-car"));
    // An empty ID and an unknown one both fall back to the generic picture, so a category that
    // names a missing picture can still be shown.
    for (const QString& none : {QString(), QStringLiteral("no-such-picture")})
        EXPECT_EQ(choice.imageForID(none), ORVCategoryPictures::genericCategoryImage()) << none.toStdString();
}

TEST_F(CategoryPictureChoiceTests, AChosenPictureIsStoredUnlessItIsTheInheritedOne)
{
    // The rows share the fixture's categories and run in order, each starting from what the one
    // before left. Row two gives Dining category-car, so by row four Coffee inherits category-car.
    // Food's category-food then differs from the inherited picture and is stored. Placed ahead of
    // row two, the same choice would equal the inherited picture and store nothing.
    const struct {
        const char* what;
        CategoryRef edited;
        QString chosen; // empty: the generic picture, by deselecting
        QString stored;
    } cases[] = {
        {"Dining takes Food's picture again", dining, QStringLiteral("category-food"), QString()},
        {"Dining takes a picture of its own", dining, QStringLiteral("category-car"), QStringLiteral("category-car")},
        {"Coffee keeps its user picture", coffee, QStringLiteral("user-green"), QStringLiteral("user-green")},
        {"Coffee takes its parent chain's picture", coffee, QStringLiteral("category-food"), QStringLiteral("category-food")},
        {"Travel takes a built-in picture", travel, QStringLiteral("category-home"), QStringLiteral("category-home")},
        {"Travel deselects to the generic picture", travel, QString(), QString()},
    };
    for (const auto& c : cases) {
        ORVCategoryEditorModel model(book.context);
        model.fillFromCategory(c.edited);
        auto choice = std::make_shared<ORVCategoryPictureChoice>(book.context, c.edited->uniqueId());
        // The choice starts from the picture the sheet would show, which may be inherited, and not
        // from the category's own ID, which is empty for Dining in the first row.
        choice->prepare(model.shownImageID);
        if (c.chosen.isEmpty())
            choice->browserSelection()->clearSelection();
        else
            choice->browserSelection()->select(choice->index(rowOf(*choice, c.chosen)), QItemSelectionModel::ClearAndSelect);
        // Choice and model are not connected in this test, so the chosen ID is carried over by
        // hand before the apply.
        model.chosenImageID = choice->categoryImage().imageID;
        orv::Error error;
        ASSERT_TRUE(model.applyToCategory(c.edited, &error)) << c.what << error.debugDescription().toStdString();
        EXPECT_EQ(c.edited->imageID(), c.stored) << c.what;
        // Replacing or deselecting a picture is not the same as clearing it. Coffee moves from
        // user-green to category-food here, yet user-green is not marked for deletion.
        EXPECT_TRUE(choice->categoryImagesToDeleteOnConfirm().isEmpty()) << c.what;
    }
}

TEST_F(CategoryPictureChoiceTests, TheSheetShowsTheInheritedPictureSelectedInTheBrowser)
{
    ORVCategoryEditorController controller;
    ORVCategoryEditorSheet* sheet = presentSheet(controller, dining);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->imageWell(), nullptr);
    // Equal cache keys mean that both images share the same data, so this checks for the very
    // picture the built-in lookup returns, not for one that merely looks alike.
    EXPECT_EQ(sheet->imageWell()->image().cacheKey(), builtInCategoryImageNamed(QStringLiteral("category-food")).cacheKey());
    QTest::mouseClick(sheet->imageButton(), Qt::LeftButton);
    ASSERT_NE(sheet->imagePopover(), nullptr);
    EXPECT_TRUE(sheet->imagePopover()->isShown());
    // Three pictures to a row, the scroll bar beside them.
    QListView* browserView = sheet->imageBrowserView();
    EXPECT_EQ(browserView->height(), 252);
    EXPECT_LE(browserView->visualRect(browserView->model()->index(2, 0)).right(), browserView->viewport()->width());
    // Index 2 on the same line as index 0, and index 3 below it, together pin the row length to
    // exactly three.
    EXPECT_EQ(browserView->visualRect(browserView->model()->index(2, 0)).top(),
              browserView->visualRect(browserView->model()->index(0, 0)).top());
    EXPECT_GT(browserView->visualRect(browserView->model()->index(3, 0)).top(),
              browserView->visualRect(browserView->model()->index(0, 0)).top());
    // Taken while the browser is open, to compare with the width after it closes.
    const int openWidth = sheet->width();
    // The popover and the fields have different parents, so both are mapped to the sheet's
    // coordinates before they are compared. The browser must lie wholly inside the sheet and cover
    // none of the fields.
    const QRect browser(sheet->imagePopover()->popoverWidget()->mapTo(sheet, QPoint()), sheet->imagePopover()->popoverWidget()->size());
    EXPECT_TRUE(sheet->rect().contains(browser));
    for (QWidget* field :
         std::initializer_list<QWidget*>{sheet->nameField(), sheet->parentMenu(), sheet->noteField(), sheet->taxCodeField(),
                                         sheet->imageWell(), sheet->imageButton(), sheet->saveButton()})
        EXPECT_FALSE(browser.intersects(QRect(field->mapTo(sheet, QPoint()), field->size()))) << field->objectName().toStdString();
    // Dining has no picture of its own, so the one selected item is Food's. The model gives a
    // picture's ID under Qt::UserRole.
    EXPECT_EQ(sheet->imageBrowserView()->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(sheet->imageBrowserView()->currentIndex().data(Qt::UserRole).toString(), QStringLiteral("category-food"));
    EXPECT_EQ(sheet->focusWidget(), sheet->imageBrowserView()) << "the browser takes the keyboard";
    apptest::renderWidget(sheet, QStringLiteral("Settings/category-sheet-picture-browser"));

    // The arrow keys move the choice, and the well follows.
    QTest::keyClick(sheet->imageBrowserView(), Qt::Key_Right);
    // The ID is read back from the current item instead of being written out, so the test does not
    // depend on which picture comes after category-food.
    const QString next = sheet->imageBrowserView()->currentIndex().data(Qt::UserRole).toString();
    EXPECT_NE(next, QStringLiteral("category-food"));
    EXPECT_EQ(sheet->imageWell()->image().cacheKey(), builtInCategoryImageNamed(next).cacheKey());

    // Closed, the browser gives its room back.
    sheet->imagePopover()->close();
    // The sheet must become more than 150 pixels narrower: from an open width of 800, for example,
    // 650 would still fail and 649 would pass.
    EXPECT_LT(sheet->width(), openWidth - 150);
    sheet->reject();
}

TEST_F(CategoryPictureChoiceTests, ADroppedPictureGoesWithCancelAndStaysWithConfirm)
{
    // The two user pictures of the fixture. The list is compared whole after the cancel, so a
    // leftover file or a wrongly removed one would both show.
    const QStringList before = storedIDs();
    ORVCategoryEditorController controller;
    {
        ORVCategoryEditorSheet* sheet = presentSheet(controller, dining);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->imageWell()->readFiles(pictureFile(QStringLiteral("red.png"), Qt::red).get()));
        // The file is stored at the drop, before any answer, so the count goes from 2 to 3 here.
        // That is why cancelling has something to undo.
        EXPECT_EQ(storedIDs().size(), before.size() + 1) << "a dropped picture is kept in the document at once";
        sheet->reject();
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_EQ(storedIDs(), before) << "cancelling takes it away again";
        EXPECT_EQ(dining->imageID(), QString());
    }
    bool applied = false;
    // The same controller presents a second sheet for Dining, so nothing from the cancelled one
    // may leak into it.
    ORVCategoryEditorSheet* sheet = presentSheet(controller, dining, &applied);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->imageWell()->readFiles(pictureFile(QStringLiteral("orange.png"), QColor(255, 160, 0)).get()));
    apptest::renderWidget(sheet, QStringLiteral("Settings/category-sheet-dropped-picture"));
    sheet->saveButton()->click();
    // The confirm finishes through the event loop, so the test waits for the callback's flag
    // before it looks at the store and the category.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return applied; }));
    EXPECT_TRUE(applied);
    const QStringList after = storedIDs();
    ASSERT_EQ(after.size(), before.size() + 1);
    // The stored picture's ID is not known in advance, so the check goes from the category to the
    // store: whatever ID Dining now has must be among the files.
    EXPECT_TRUE(after.contains(dining->imageID())) << "the category names the stored picture";

    // Every later sheet lists it.
    ORVCategoryEditorSheet* later = presentSheet(controller, travel);
    ASSERT_NE(later, nullptr);
    EXPECT_GE(rowOf(*qobject_cast<ORVCategoryPictureChoice*>(later->imageBrowserView()->model()), dining->imageID()), 0);
    later->reject();
}

TEST_F(CategoryPictureChoiceTests, AClearedPictureGoesOnConfirmOnlyWhenNobodyElseUsesIt)
{
    // In each row the picture is cleared in the well and the sheet confirmed. Row one deletes
    // user-green, since Coffee alone uses it. Row two selects it again before confirming, which
    // rescues it. In row three Travel loses user-blue, but the file stays because Salary still
    // names it.
    const struct {
        const char* what;
        CategoryRef edited;
        QString picture;
        bool chooseAgain;
        bool deleted;
    } cases[] = {
        {"Coffee's own picture", coffee, QStringLiteral("user-green"), false, true},
        {"Coffee's picture chosen again", coffee, QStringLiteral("user-green"), true, false},
        {"Travel's picture, Salary's too", travel, QStringLiteral("user-blue"), false, false},
    };
    for (const auto& c : cases) {
        // Row one ends with user-green deleted and Coffee without a picture, so the file and the
        // category's ID are both set up again before each row. Without this, row two would have
        // nothing to clear.
        storePicture(c.picture, Qt::darkCyan);
        ASSERT_TRUE(c.edited->setImageID(c.picture));
        ORVCategoryEditorController controller;
        ORVCategoryEditorSheet* sheet = presentSheet(controller, c.edited);
        ASSERT_NE(sheet, nullptr) << c.what;
        pressDeleteIn(sheet->imageWell());
        // The browser view's model is the sheet's own picture choice, so selecting through it acts
        // on the same state as a click in the browser.
        auto* choice = qobject_cast<ORVCategoryPictureChoice*>(sheet->imageBrowserView()->model());
        if (c.chooseAgain)
            choice->browserSelection()->select(choice->index(rowOf(*choice, c.picture)), QItemSelectionModel::ClearAndSelect);
        sheet->saveButton()->click();
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_EQ(!storedIDs().contains(c.picture), c.deleted) << c.what;
        // The category gives up its ID whenever the picture stays cleared, even in Travel's case
        // where the file itself is kept.
        EXPECT_EQ(c.edited->imageID(), c.chooseAgain ? c.picture : QString()) << c.what;
    }
}

TEST_F(CategoryPictureChoiceTests, ClearingShowsTheGenericPictureAndDeselectingMarksNothing)
{
    ORVCategoryPictureChoice choice(book.context, coffee->uniqueId());
    choice.prepare(QStringLiteral("user-green"));
    EXPECT_EQ(selectedIDs(choice), QStringList{QStringLiteral("user-green")});

    // Deselecting the browser's item: the generic picture, nothing marked.
    choice.browserSelection()->clearSelection();
    EXPECT_EQ(choice.categoryImage(), ORVCategoryPictures::genericCategoryImage());
    EXPECT_TRUE(choice.categoryImagesToDeleteOnConfirm().isEmpty());

    // Choosing it and clearing the well: marked, no item selected, the generic picture follows.
    choice.browserSelection()->select(choice.index(rowOf(choice, QStringLiteral("user-green"))), QItemSelectionModel::ClearAndSelect);
    // An empty picture is what clearing the well amounts to. It marks user-green for deletion and
    // drops the selection at once, while the generic picture arrives later through the event loop.
    // The null check below therefore has to come before any events are processed.
    choice.setCategoryImage({});
    EXPECT_TRUE(choice.categoryImage().isNull());
    EXPECT_TRUE(selectedIDs(choice).isEmpty());
    EXPECT_EQ(choice.categoryImagesToDeleteOnConfirm(), QSet<QString>{QStringLiteral("user-green")});
    ASSERT_TRUE(apptest::processEventsUntil([&] { return choice.categoryImage() == ORVCategoryPictures::genericCategoryImage(); }));
    EXPECT_EQ(choice.categoryImage(), ORVCategoryPictures::genericCategoryImage());
    EXPECT_TRUE(selectedIDs(choice).isEmpty());
    // Checked again because the generic picture is set after the mark was made, and choosing a
    // picture can take a mark away. Here it must still be there.
    EXPECT_EQ(choice.categoryImagesToDeleteOnConfirm(), QSet<QString>{QStringLiteral("user-green")})
        << "the generic picture rescues nothing";
}

TEST_F(CategoryPictureChoiceTests, AFailedApplyDeletesNoClearedPicture)
{
    // A sibling of Coffee under Dining, so that renaming Coffee to Cafe collides with it.
    category(QStringLiteral("Cafe"), dining);
    ORVCategoryEditorController controller;
    bool applied = true;
    ORVCategoryEditorSheet* sheet = presentSheet(controller, coffee, &applied);
    ASSERT_NE(sheet, nullptr);
    // Marks user-green for deletion before the confirm. Coffee is its one user, so a successful
    // apply would delete the file, and the failure is what keeps it.
    pressDeleteIn(sheet->imageWell());
    // A name its parent already has: the apply fails.
    sheet->nameField()->setText(QStringLiteral("Cafe"));
    sheet->saveButton()->click();
    // The failed apply is recognised by the error that reaches the scripted presenter, which is
    // waited for because the confirm may finish through posted events.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !presenter->errors.isEmpty(); }));
    EXPECT_EQ(presenter->errors.size(), 1);
    EXPECT_TRUE(storedIDs().contains(QStringLiteral("user-green"))) << "the picture the category still names is there";
    // File and category must agree after the failure: deleting the file while Coffee still named
    // it would leave an ID that leads to no picture.
    EXPECT_EQ(coffee->imageID(), QStringLiteral("user-green"));
    // A message box is a top-level window, so it is looked for among those and closed here;
    // otherwise it could stay open into the tests that follow.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->inherits("QMessageBox"))
            top->close();
}

} // namespace
