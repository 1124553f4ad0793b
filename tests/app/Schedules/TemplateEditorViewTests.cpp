// The inline template editor over the test book's templates, each edit in a child context that
// defers permanent IDs: its split rows as they follow the template editor, the blank row at the
// end, deletion and the focus, committing, the keys, the drawing and the size of its row.
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/Controllers/ORVTransactionTemplateEditorPrimitive.h"
#include "Schedules/ORVSchedulesModule.h"
#include "Schedules/Presenters/ORVTransactionTemplateEditorPresenter.h"
#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"
#include "Schedules/Views/ORVTransactionTemplateEditorView.h"
#include "Schedules/Views/ORVTransactionTemplateLineItemEditorView.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemTemplateEditor.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionTemplateEditor.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutImageViews.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using templatetest::TemplateBook;
using Side = ORVTransactionTemplateEditorPresenter::AmountSide;

// Registers the module once per process. Each fixture calls this, and the static flag turns the
// later calls into plain returns. The clock is pinned before the registration, so that dates in
// the editor don't depend on the day the tests run.
void templateEditorRegister()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ORVApplicationEnvironment environment;
    environment.setClock([] { return templatetest::pinnedNow; });
    ORVSchedulesModule::registerModule(environment);
}

// Records what the table would hear, and what the template held when the commit was told.
struct RecordingTemplateEditorDelegate : ORVTransactionTemplateEditorViewDelegate {
    // Turns the delegate's answer to "should commit" into a refusal. It can be switched between
    // two commits of the same editor.
    bool refuseCommit = false;
    int commits = 0;
    int discards = 0;
    // Stays -1 until a commit is told, and becomes -1 again if `edited` is null, so it can't be
    // mistaken for a template with no lines.
    qsizetype linesAtCommit = -1;
    std::shared_ptr<ORVCAccountingTransactionTemplate> edited;
    bool transactionTemplateEditorViewShouldCommitChanges(ORVTransactionTemplateEditorView*) override { return !refuseCommit; }
    void transactionTemplateEditorViewDidCommitChanges(ORVTransactionTemplateEditorView*) override
    {
        ++commits;
        // Counted inside the callback, because the tests want the lines as they are at the moment
        // the delegate hears of the commit, with empty rows already gone.
        linesAtCommit = edited ? edited->orderedLineItems().size() : -1;
    }
    void transactionTemplateEditorViewDidDiscardChanges(ORVTransactionTemplateEditorView*) override { ++discards; }
};

// One template of the book open in the editor row, in a window of its own.
struct TemplateEditorFixture {
    // Members are destroyed in reverse order: the window first, then the primitive and the editor,
    // and the child context and the book last. Keep the order, so that the editing objects are let
    // go before the context they work in.
    TemplateBook book;
    std::shared_ptr<ORVCAccountingContext> child;
    std::shared_ptr<ORVCAccountingTransactionTemplate> edited;
    ORVTransactionTemplateEditorPresenter::EditorRef editor;
    ORVTransactionTemplateEditorPrimitive primitive;
    RecordingTemplateEditorDelegate delegate;
    QWidget window;

    // Leaves `edited` null when the book doesn't open or the title isn't found, so each test
    // checks `edited` before anything else. A constructor can't use the ASSERT macros, which
    // return from the function, hence the EXPECT and the plain return.
    explicit TemplateEditorFixture(const QString& title)
    {
        templateEditorRegister();
        if (!book.open())
            return;
        orv::Error error;
        child = book.context()->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        // Set before `open()`, so that the lines the editor adds are already made under this
        // setting.
        child->setDeferObtainingPermanentIDs(true);
        const auto listed = book.templateTitled(title);
        // The unique ID carries the template from the book's context to the child. An object
        // belongs to the context it was read in, so the child has to look up its own copy to edit.
        QString uniqueID;
        book.perform([&] { uniqueID = listed ? listed->uniqueID() : QString(); });
        edited = templateContextExtension(*child)->transactionTemplateForId(uniqueID);
        EXPECT_TRUE(edited) << title.toStdString();
        // The delegate counts the lines of the child's template, the one being edited, and not
        // those of the book's own.
        delegate.edited = edited;
        auto* layout = new QVBoxLayout(&window);
        // Without margins and with a stretch below it, the view sits at the top left of the window
        // and isn't pulled to the window's full height.
        layout->setContentsMargins(0, 0, 0, 0);
        view()->setParent(&window);
        layout->addWidget(view());
        layout->addStretch(1);
        // In place before `open()`, so the delegate is already there when the template editor is
        // given to the primitive.
        view()->setDelegate(&delegate);
        window.resize(760, 260);
        open();
    }
    // A QWidget deletes its children when it is destroyed. The view belongs to the primitive, so
    // it has to leave the window first or it would be deleted twice.
    ~TemplateEditorFixture()
    {
        view()->setParent(nullptr); // the primitive's own
        // Lets go of the template editor while the book is still open.
        primitive.setTransactionTemplateEditor(nullptr);
        book.close();
    }
    // Makes a template editor for `edited` in the child context and hands it to the primitive,
    // which fills the presenter's rows. The editor is kept in a member so that a test can hand
    // over the very same one again.
    void open()
    {
        editor = ORVCAccountingTransactionTemplateEditor::transactionTemplateEditorInContext(child, edited);
        primitive.setTransactionTemplateEditor(editor);
    }
    ORVTransactionTemplateEditorView* view() { return primitive.editorView(); }
    ORVTransactionTemplateEditorPresenter* presenter() { return primitive.presenter(); }
    // Returns a reference to the presenter's present list, so it follows each edit. A row that is
    // to be compared after an edit must be copied out first.
    const QList<ORVTransactionTemplateSplitRowRef>& rows() { return presenter()->rows(); }
    // The row types in display order, where 0 is a filled split and 1 the placeholder. An editor
    // with two splits gives {0, 0, 1}.
    QList<qint64> types()
    {
        QList<qint64> kinds;
        for (const auto& row : rows())
            kinds << row->editorType();
        return kinds;
    }
    // `value()` gives a null pointer for an index past the end, so a test should know the number
    // of rows before it uses the result.
    ORVTransactionTemplateLineItemEditorView* rowView(qsizetype index) { return view()->lineItemTemplateEditorViews().value(index); }
    // Types into a row's memo as a user does (the field's own editing).
    void typeMemo(qsizetype index, const QString& text)
    {
        // The field is looked up anew on each call, as edits can add, remove or shift row views.
        QLineEdit* memo = rowView(index)->memoField();
        memo->setFocus();
        // Selecting everything first makes the typed text replace the old memo instead of being
        // added to it.
        memo->selectAll();
        // Typing an empty string would send no key at all, so clearing the memo takes a Backspace
        // on the selection.
        if (text.isEmpty())
            QTest::keyClick(memo, Qt::Key_Backspace);
        else
            QTest::keyClicks(memo, text);
    }
    // `QApplication::focusWidget()` reports a widget only while a window of the program is active,
    // so tests that look at the focus call this first. Whether activation worked isn't checked
    // here; the tests' own focus checks would show it.
    void showWindow()
    {
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        EXPECT_TRUE(apptest::waitForPostedEvents());
    }
    QWidget* focused() { return QApplication::focusWidget(); }
};

TEST(TemplateEditorViewTests, SplitRowsFollowTheTemplateEditorWithABlankRowAtTheEnd)
{
    {
        SCOPED_TRACE("one split: no rows shown, no placeholder");
        TemplateEditorFixture coffee(QStringLiteral("Coffee"));
        ASSERT_TRUE(coffee.edited);
        EXPECT_EQ(coffee.rows().size(), 1);
        EXPECT_TRUE(coffee.view()->showLineItemTitlesInline());
        for (auto* row : coffee.view()->lineItemTemplateEditorViews())
            EXPECT_TRUE(row->isHidden());
        EXPECT_FALSE(coffee.view()->categoryField()->isHidden()) << "the one split's category is on the title line";
        // Gives the view its preferred height, so the picture shows the row at its natural size.
        coffee.view()->resize(760, coffee.view()->sizeHint().height());
        // Draws the view once per appearance. A QPalette built from one dark colour works out its
        // other colours from it, which is enough for a dark look.
        for (const auto& [palette, name] : {std::pair{QApplication::palette(), QStringLiteral("light")},
                                            std::pair{QPalette(QColor(45, 45, 48)), QStringLiteral("dark")}}) {
            coffee.view()->setPalette(palette);
            EXPECT_FALSE(
                apptest::renderWidget(coffee.view(), QStringLiteral("Schedules/template-editor-one-split-") + name).picture.isEmpty());
        }
    }
    TemplateEditorFixture grocer(QStringLiteral("Grocer"));
    ASSERT_TRUE(grocer.edited);
    EXPECT_EQ(grocer.types(), (QList<qint64>{0, 0, 1})) << "two filled splits get the placeholder";
    EXPECT_FALSE(grocer.view()->showLineItemTitlesInline());
    grocer.view()->resize(760, grocer.view()->sizeHint().height());
    for (const auto& [palette, name] :
         {std::pair{QApplication::palette(), QStringLiteral("light")}, std::pair{QPalette(QColor(45, 45, 48)), QStringLiteral("dark")}}) {
        grocer.view()->setPalette(palette);
        EXPECT_FALSE(apptest::renderWidget(grocer.view(), QStringLiteral("Schedules/template-editor-split-") + name).picture.isEmpty());
    }
    // Puts the normal palette back, so the steps below don't run in the dark one left by the loop.
    grocer.view()->setPalette(QApplication::palette());

    grocer.showWindow();
    // Row 2 is the placeholder. Its first text turns it into a filled split of type 0, and a new
    // placeholder follows at index 3.
    grocer.typeMemo(2, QStringLiteral("Tip"));
    EXPECT_EQ(grocer.types(), (QList<qint64>{0, 0, 0, 1})) << "typing into the placeholder makes a new one";
    EXPECT_EQ(grocer.rowView(2)->editorType(), 0);
    // A filled split can be deleted, so its button shows. The placeholder at the end has its
    // button hidden.
    EXPECT_FALSE(grocer.rowView(2)->deleteButton()->isHidden());
    EXPECT_TRUE(grocer.rowView(3)->deleteButton()->isHidden());

    // [A, B, Tip, placeholder]: emptying the row before the placeholder takes its place.
    ASSERT_EQ(grocer.rows().size(), 4);
    // Keeps the row itself, not its index, so the check below can tell a row that stayed from a
    // new one put in the same place.
    const auto tip = grocer.rows()[2];
    // Clearing the memo takes the row's only value. Two empty rows would then stand at the end,
    // and one of them has to go: four rows become three.
    grocer.typeMemo(2, QString());
    ASSERT_EQ(grocer.rows().size(), 3);
    EXPECT_EQ(grocer.rows()[2], tip) << "the emptied row stays, the placeholder goes";
    EXPECT_EQ(grocer.rows()[2]->editorType(), 1);

    // Only [A, B] left: emptying B removes nothing.
    (void)grocer.presenter()->deleteRow(grocer.rows()[2], false);
    ASSERT_EQ(grocer.rows().size(), 2);
    // Empties B by its account and its amount, then reports the change through `rowValueChanged`,
    // where the presenter decides whether a row has to go. With no placeholder behind B, both rows
    // must remain.
    grocer.presenter()->setAccount(grocer.rows()[1], nullptr);
    (void)grocer.presenter()->setAmountText(grocer.rows()[1], Side::Expense, QString(), nullptr);
    grocer.presenter()->rowValueChanged(grocer.rows()[1]);
    EXPECT_EQ(grocer.rows().size(), 2);

    // The same editor again rebuilds nothing.
    const qint64 rebuilds = grocer.presenter()->rebuildCount();
    // Hands over the editor that is already set. The unchanged count shows that the rows, and with
    // them any focus or half-typed text, are left alone.
    grocer.primitive.setTransactionTemplateEditor(grocer.editor);
    EXPECT_EQ(grocer.presenter()->rebuildCount(), rebuilds);
}

TEST(TemplateEditorViewTests, DeletingARowMovesTheFocusOnlyWhenTheRowHeldIt)
{
    TemplateEditorFixture grocer(QStringLiteral("Grocer"));
    ASSERT_TRUE(grocer.edited);
    grocer.showWindow();
    // Filling the placeholder gives a third real split, so there is a filled row after the one
    // that is deleted.
    grocer.typeMemo(2, QStringLiteral("Tip")); // [A, B, C, placeholder]
    ASSERT_EQ(grocer.rows().size(), 4);
    // The view pointer is kept to show that the same view moves up from index 2 to index 1 and
    // isn't made anew.
    const auto third = grocer.rowView(2);
    grocer.rowView(1)->memoField()->setFocus();
    // A focus change may need the event loop, so the test waits for it. Without the focus in row
    // 1, the deletion would be right to move nothing.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return grocer.focused() == grocer.rowView(1)->memoField(); }));
    ASSERT_EQ(grocer.focused(), grocer.rowView(1)->memoField());
    grocer.view()->deleteLineItemTemplateEditorView(grocer.rowView(1));
    ASSERT_EQ(grocer.rows().size(), 3);
    EXPECT_EQ(grocer.rowView(1), third) << "the row after the deleted one takes its place";
    // The focus goes to the category field of the row that moved up, not to the memo field, which
    // was the kind of field that held it before.
    EXPECT_EQ(grocer.focused(), third->categoryField());

    // Without the focus in it, deleting a row moves no focus.
    grocer.view()->transactionTemplateTitleField()->setFocus();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return grocer.focused() == grocer.view()->transactionTemplateTitleField(); }));
    // Deletes row 0 while the title field holds the focus, which must stay where it is.
    grocer.view()->deleteLineItemTemplateEditorView(grocer.rowView(0));
    EXPECT_EQ(grocer.focused(), grocer.view()->transactionTemplateTitleField());
}

TEST(TemplateEditorViewTests, CommittingStripsEmptyRowsButKeepsTheFirstSplit)
{
    {
        SCOPED_TRACE("the placeholder and every empty row go before the delegate hears the commit");
        TemplateEditorFixture grocer(QStringLiteral("Grocer"));
        ASSERT_TRUE(grocer.edited);
        (void)grocer.presenter()->insertNewRow(); // an empty row in the middle
        // Grocer opens with three rows, two splits and the placeholder, and the inserted one makes
        // four.
        ASSERT_EQ(grocer.rows().size(), 4);
        // The refused attempt comes first. It shows that the delegate is asked before any row is
        // stripped, since stripping first would lose rows on a commit that doesn't happen.
        grocer.delegate.refuseCommit = true;
        EXPECT_FALSE(grocer.view()->commitEditing());
        EXPECT_EQ(grocer.rows().size(), 4) << "a refusing delegate keeps every row";
        grocer.delegate.refuseCommit = false;
        EXPECT_TRUE(grocer.view()->commitEditing());
        EXPECT_EQ(grocer.delegate.commits, 1);
        // Of the four rows, the inserted one and the placeholder are empty, so two lines are left
        // when the delegate is told.
        EXPECT_EQ(grocer.delegate.linesAtCommit, 2);
    }
    {
        SCOPED_TRACE("the only split, empty, is kept with a zero amount");
        TemplateEditorFixture coffee(QStringLiteral("Coffee"));
        ASSERT_TRUE(coffee.edited);
        ASSERT_EQ(coffee.edited->orderedLineItems().size(), 1);
        const auto line = coffee.edited->orderedLineItems().first();
        // Empties the line in the model, without going through the view, which is why the view has
        // to be refreshed before the commit.
        ASSERT_TRUE(line->setAccount(nullptr));
        ASSERT_TRUE(line->setTransactionAmount(std::nullopt));
        coffee.view()->refreshValues(false);
        EXPECT_TRUE(coffee.view()->commitEditing());
        // The same stripping would leave the template with no line at all, so its one split stays
        // although it is empty.
        EXPECT_EQ(coffee.delegate.linesAtCommit, 1);
        EXPECT_EQ(coffee.edited->orderedLineItems().size(), 1);
    }
    {
        SCOPED_TRACE("an amount field that holds no amount stops the commit with its reason");
        TemplateEditorFixture coffee(QStringLiteral("Coffee"));
        ASSERT_TRUE(coffee.edited);
        coffee.view()->topTransactionTemplateExpenseField()->setText(QStringLiteral("lots"));
        // Must follow `setText()`, which clears a line edit's modified flag. With the flag set,
        // the text counts as typed by the user.
        coffee.view()->topTransactionTemplateExpenseField()->setModified(true);
        QString reason;
        // The commit stops before the delegate is told, so `commits` stays 0. The reason is handed
        // back through the argument and also shown in the view's own message label.
        EXPECT_FALSE(coffee.view()->commitEditing(&reason));
        EXPECT_TRUE(reason.contains(QStringLiteral("lots"))) << reason.toStdString();
        EXPECT_EQ(coffee.delegate.commits, 0);
        EXPECT_FALSE(coffee.view()->messageLabel()->isHidden());
    }
}

TEST(TemplateEditorViewTests, ARowHasAValueWithAMemoACategoryOrAnAmount)
{
    TemplateEditorFixture grocer(QStringLiteral("Grocer"));
    ASSERT_TRUE(grocer.edited);
    ASSERT_GE(grocer.rows().size(), 1) << "the placeholder last";
    // A copy of the row, so it stays the same row while the cases below change its values.
    const auto row = grocer.rows().last(); // the placeholder
    ASSERT_GE(grocer.edited->orderedLineItems().size(), 1) << "the groceries split first";
    // Looked up in the child context, because the line it is given to lives there too.
    const auto groceries = grocer.child->accountBaseForId(grocer.edited->orderedLineItems().first()->accountID());
    ASSERT_TRUE(groceries);
    struct Case {
        const char* what;
        QString memo;
        bool category;
        QString amount;
        bool value;
    };
    // All cases use the same row, so each one sets memo, account and amount, clearing what the
    // case before it left. "Category only", for example, has to remove the memo "Tip" first.
    for (const Case& one :
         {Case{"memo only", QStringLiteral("Tip"), false, QString(), true}, Case{"category only", QString(), true, QString(), true},
          Case{"an amount of 0.01 only", QString(), false, QStringLiteral("0.01"), true},
          Case{"none of them", QString(), false, QString(), false}}) {
        SCOPED_TRACE(one.what);
        const auto line = row->lineItemTemplateEditor()->lineItem();
        ASSERT_TRUE(line->setMemo(one.memo));
        ASSERT_TRUE(line->setAccount(one.category ? groceries : nullptr));
        // An empty text is accepted and means no amount. It isn't refused the way a text that
        // can't be read as an amount is.
        ASSERT_TRUE(grocer.presenter()->setAmountText(row, Side::Expense, one.amount, nullptr));
        EXPECT_EQ(ORVTransactionTemplateEditorPresenter::rowHasValue(row), one.value);
    }
    // Choosing the category the split already has changes nothing.
    ASSERT_GE(grocer.rows().size(), 1) << "the first split";
    // The same account is looked up again by its ID and set once more; the line must still point
    // to it afterwards.
    const auto first = grocer.rows().first();
    const auto before = first->lineItemTemplateEditor()->lineItem()->account();
    grocer.presenter()->setAccount(first, grocer.child->accountBaseForId(before->uniqueId()));
    EXPECT_EQ(first->lineItemTemplateEditor()->lineItem()->account()->uniqueId(), before->uniqueId());

    // Type 2 is only stored: the delete button and the background stay as they were.
    auto* normal = grocer.rowView(0);
    // Both looks are noted before the type changes, so the test compares with what the row really
    // showed and not with fixed values.
    const bool deleteShown = !normal->deleteButton()->isHidden();
    const QString background = normal->backgroundImageView()->imageName();
    normal->setEditorType(2);
    EXPECT_EQ(normal->editorType(), 2);
    EXPECT_EQ(!normal->deleteButton()->isHidden(), deleteShown);
    EXPECT_EQ(normal->backgroundImageView()->imageName(), background);
    // Row 2 is the placeholder behind the two splits, and it has a background image of its own.
    EXPECT_EQ(grocer.rowView(2)->backgroundImageView()->imageName(),
              ORVTransactionTemplateLineItemEditorView::placeholderBackgroundImageName);
    // A misspelt or missing image name would give a null picture and a row drawn without it, so
    // both names are checked to load.
    EXPECT_FALSE(ORVMAssets::imageNamed(ORVTransactionTemplateLineItemEditorView::deleteButtonImageName).isNull());
    EXPECT_FALSE(ORVMAssets::imageNamed(ORVTransactionTemplateLineItemEditorView::placeholderBackgroundImageName).isNull());
}

TEST(TemplateEditorViewTests, AmountsUseTheTemplatesFormatterOrTheDisplayCurrencys)
{
    TemplateEditorFixture coffee(QStringLiteral("Coffee"));
    ASSERT_TRUE(coffee.edited);
    // The amount is shown with the currency symbol and two decimals, as formatted for the
    // template's own currency.
    EXPECT_EQ(coffee.view()->topTransactionTemplateExpenseField()->text(), QStringLiteral("$4.50"));
    // A template whose currency is gone formats in the display currency.
    ASSERT_TRUE(coffee.edited->setCurrencyID(QStringLiteral("no-such-currency")));
    // With a currency ID that can't be found, the formatter must still exist. Both ways lead to
    // "$4.50", so the fallback shows in getting a formatter at all.
    const auto formatter = currencyFormatter(*coffee.edited, *coffee.child);
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->stringFromNumber(templatetest::dec("4.50")), QStringLiteral("$4.50"));
}

TEST(TemplateEditorViewTests, TabWrapsInsideTheEditorAndTheGuardsLeadIntoIt)
{
    TemplateEditorFixture coffee(QStringLiteral("Coffee"));
    ASSERT_TRUE(coffee.edited);
    // A field outside the editor gives the focus somewhere to come from. Its parent is the window,
    // which deletes it.
    auto* outside = new QLineEdit(&coffee.window);
    coffee.window.layout()->addWidget(outside);
    coffee.showWindow();
    ORVTransactionTemplateEditorView* view = coffee.view();

    view->transactionTemplateNoteField()->setFocus();
    // The note field is the last stop in the editor. Tab from it goes round to the first, the type
    // pop-up, and doesn't leave for `outside`.
    QTest::keyClick(view->transactionTemplateNoteField(), Qt::Key_Tab);
    EXPECT_EQ(coffee.focused(), view->transactionTypeField()) << "Tab out of the note field";
    QTest::keyClick(view->transactionTypeField(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(coffee.focused(), view->transactionTemplateNoteField()) << "Shift-Tab out of the type pop-up";

    // Arriving by Tab from outside: the first field; any other way the guard takes nothing.
    outside->setFocus();
    // Passing the focus reason by hand plays an arrival by Tab. The leading guard passes the focus
    // to the first field, and the trailing guard, reached by Shift-Tab, to the last one.
    view->leadingSentinelView()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(view->leadingSentinelView()->lastArrivalSelected());
    EXPECT_EQ(coffee.focused(), view->transactionTypeField());
    view->trailingSentinelView()->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(coffee.focused(), view->transactionTemplateNoteField());
    // With any other reason the guard selects no field, and it must not hold the focus itself
    // either.
    view->leadingSentinelView()->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(view->leadingSentinelView()->lastArrivalSelected());
    EXPECT_NE(coffee.focused(), view->leadingSentinelView());
}

TEST(TemplateEditorViewTests, BandsAreDrawnInTheHighlightHueForTheAppearance)
{
    TemplateEditorFixture grocer(QStringLiteral("Grocer"));
    ASSERT_TRUE(grocer.edited);
    ORVTransactionTemplateEditorView* view = grocer.view();
    view->resize(760, view->sizeHint().height());
    struct Case {
        const char* name;
        QPalette palette;
        float bandS, bandV, middleS, middleV;
    };
    // Both palettes get the same highlight colour, so one hue serves both cases, and only
    // saturation and brightness tell light from dark.
    QPalette dark(QColor(40, 40, 40));
    dark.setColor(QPalette::Highlight, QColor(0, 90, 200));
    QPalette light = QApplication::palette();
    light.setColor(QPalette::Window, QColor(236, 236, 236));
    light.setColor(QPalette::Highlight, QColor(0, 90, 200));
    const float hue = QColor(0, 90, 200).hsvHueF();
    for (const Case& one : {Case{"light", light, 0.25f, 0.92f, 0.11f, 0.92f}, Case{"dark", dark, 1.0f, 0.4f, 0.7f, 0.2f}}) {
        SCOPED_TRACE(one.name);
        view->setPalette(one.palette);
        QImage image(view->size(), QImage::Format_ARGB32);
        // Only the drawing of the view itself, without its fields.
        QWidget::RenderFlags flags = QWidget::DrawWindowBackground;
        view->render(&image, QPoint(), QRegion(), flags);
        // Allows a difference of 2 per colour channel, as turning a hue, saturation and value into
        // 8-bit channels can round differently in the painting and in the test.
        const auto near = [](QColor seen, float h, float s, float v) {
            const QColor wanted = QColor::fromHsvF(h, s, v);
            return std::abs(seen.red() - wanted.red()) <= 2 && std::abs(seen.green() - wanted.green()) <= 2
                && std::abs(seen.blue() - wanted.blue()) <= 2;
        };
        // Samples one column at three heights: 5 points from the top for the upper band, 5 from
        // the bottom for the lower one, and half way down for the middle.
        const int h = view->height();
        const int x = view->width() - 3; // right of every field
        EXPECT_TRUE(near(image.pixelColor(x, 5), hue, one.bandS, one.bandV)) << image.pixelColor(x, 5).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(x, h - 5), hue, one.bandS, one.bandV));
        EXPECT_TRUE(near(image.pixelColor(x, h / 2), hue, one.middleS, one.middleV)) << image.pixelColor(x, h / 2).name().toStdString();
        // The line colour is taken from the view's own `bandColors`, so these checks are about
        // where the lines are drawn, not about their shade.
        const QColor line = ORVTransactionTemplateEditorView::bandColors(one.palette).line;
        EXPECT_EQ(image.pixelColor(x, 31).rgb(), line.rgb()) << "31 points below the top";
        // Pixel rows count from 0, so the mirror of row 31 is h - 1 - 31 = h - 32. In a view 200
        // high that is row 168, with 31 rows below it.
        EXPECT_EQ(image.pixelColor(x, h - 32).rgb(), line.rgb()) << "31 points above the bottom";
    }
}

TEST(TemplateEditorViewTests, TheEditorRowIsAsWideAsOfferedAndNoTallerThanOffered)
{
    TemplateEditorFixture grocer(QStringLiteral("Grocer"));
    ASSERT_TRUE(grocer.edited);
    const double fitting = grocer.view()->sizeHint().height();
    ORVCLayoutSizeMetrics metrics;
    // Offered 900 by 2000, the row takes the full width but only the height it needs. The
    // horizontal centre is half the width, 450.
    grocer.primitive.calculateContentSizeMetrics(metrics, QSizeF(900, 2000));
    EXPECT_EQ(metrics.size, QSizeF(900, fitting));
    EXPECT_EQ(metrics.topBaseline, 26);
    EXPECT_EQ(metrics.bottomBaseline, 26);
    EXPECT_EQ(metrics.weightedHorizontalCenter, 450);
    // An offer of 40 is less than the fitting height, so the row is cut to 40 and its vertical
    // centre becomes 20.
    grocer.primitive.calculateContentSizeMetrics(metrics, QSizeF(900, 40));
    EXPECT_EQ(metrics.size, QSizeF(900, 40));
    EXPECT_EQ(metrics.weightedVerticalCenter, 20);

    // The view's frame changing under the laid-out primitive marks it for measuring.
    grocer.showWindow();
    // Setting a frame size and asking for the metrics measures the primitive and clears its mark.
    // The check that follows makes sure of that, since a mark still set would let the last check
    // pass without the resize.
    grocer.primitive.setConstrainingFrameSize(QSizeF(900, 2000));
    (void)grocer.primitive.frameSizeMetrics();
    ASSERT_FALSE(grocer.primitive.needsContentSizeMetricsCalculated());
    grocer.view()->show();
    // A hidden widget gets its resize event only when it is shown, so the view has to be visible
    // for the resize to be noticed at once.
    ASSERT_TRUE(grocer.view()->isVisible());
    // Changes the width alone, which must be enough to ask for a new measurement.
    grocer.view()->resize(grocer.view()->width() + 40, grocer.view()->height());
    EXPECT_TRUE(grocer.primitive.needsContentSizeMetricsCalculated());
}

} // namespace
