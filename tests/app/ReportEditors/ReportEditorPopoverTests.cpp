// The report editor in its popover: the name and currency header, Save and Cancel after the first
// edit, the panes loaded and observed when first shown and committed in order, storing a saved
// report, and the editors' table that turns Edit on for every report type.
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ReportEditors/ORVReportEditorsModule.h"
#include "ReportEditors/Public/ORVPerReportEditors.h"
#include "ReportEditors/Public/ORVReportEditorConfigurationViewControllerProtocol.h"
#include "ReportEditors/Public/ORVReportEditorViewController.h"
#include "ReportEditors/Public/ORVReportNameCurrencyEditorViewController.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using apptest::processEventsUntil;
using reporttest::Book;

namespace {

// Counts the editor's callbacks so a test can tell a finished save from a refused one: after Save,
// commits is 1 when the change went through and stays 0 when a pane, an empty name or the store
// refused it.
struct RecordingDelegate : ORVReportEditorControllerDelegate {
    int commits = 0;
    int cancels = 0;
    void reportEditorDidCommitChanges(ORVReportEditorViewController*) override { ++commits; }
    void reportEditorDidCancelChanges(ORVReportEditorViewController*) override { ++cancels; }
};

// Each call builds a new definition that lives in memory alone. It becomes a saved report when the
// fixture passes it to insertOrUpdateReportWithDefinition; handed straight to open() it stays an
// unsaved one, and the tests rely on that difference.
ORVCAccountingReportDefinitionRef netWorthReport(const QString& name)
{
    return std::make_shared<ORVCAccountingReportDefinition>(name, ORVCAccountingAccountValueReportType,
                                                            std::make_shared<ORVCAccountingReportAccountValueConfiguration>());
}

// The test book with two saved reports, a page-like owner in a window and the editor's popover.
struct EditorFixture {
    // The members are initialised in the order they are declared, and that order matters: the
    // window is built over the engine of the book's document, and the presenter must exist before
    // it is made the shared one.
    Book book;
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    // Installs the scripted presenter for the life of the fixture and keeps the one it replaced,
    // which the destructor puts back. Error messages then land in presenter->errors, where the
    // tests count and read them.
    std::shared_ptr<ORVMSheetPresenter> previousPresenter = ORVMSheetPresenter::setShared(presenter);
    reporttest::EngineWindow window{book.document.accountingEngine()};
    ORVViewController* page = nullptr;
    QWidget* anchor = nullptr;
    ORVReportEditorViewController* editor = nullptr;
    // A QPointer turns null when the popover controller is destroyed, so shown() and the
    // destructor can still test it after the popover has gone. The plain editor pointer above
    // gives no such warning.
    QPointer<ORVMPopoverViewController> popover;
    RecordingDelegate delegate;
    // The tests keep the IDs, not the report objects, so that each later check looks the report up
    // again and sees what is stored at that moment.
    QString spendingID, netWorthID;

    EditorFixture()
    {
        // Work on the reports runs inside book.perform. The fixture relies on the block having
        // finished when the call returns, since the IDs and results it fills are read right
        // afterwards.
        book.perform([&] {
            const auto reports = reportContextExtension(*book.context);
            spendingID = reports->insertOrUpdateReportWithDefinition(netWorthReport(QStringLiteral("Spending 2026")), true)
                             ->copyReportDefinition()
                             ->reportUniqueID();
            netWorthID = reports->insertOrUpdateReportWithDefinition(netWorthReport(QStringLiteral("Net Worth")), true)
                             ->copyReportDefinition()
                             ->reportUniqueID();
        });
        // The two inserts are saved here so that the context starts without pending changes. The
        // failing-store test reads hasChanges() at its end and would otherwise see these inserts.
        EXPECT_TRUE(book.save());
        page = new ORVViewController;
        auto* view = new QWidget;
        view->resize(640, 480);
        anchor = new QWidget(view);
        // The rectangle is in the coordinates of the page's view, the same view open() hands over
        // with it. It ends at y = 8 + 24 = 32, so a popover on its bottom edge has most of the 480
        // high page below it.
        anchor->setGeometry(300, 8, 60, 24);
        page->setView(view);
        window.setContentViewController(page);
        window.window()->resize(640, 480);
        window.showWindow();
    }
    // The popover is closed in the body, while the delegate, the window and the book still exist;
    // members are destroyed after the body has run. The former shared presenter goes back last, so
    // anything reported during closing still reaches the scripted one.
    ~EditorFixture()
    {
        if (popover && popover->popover() && popover->popover()->isShown())
            popover->popover()->close();
        ORVMSheetPresenter::setShared(previousPresenter);
    }

    // Answers null when no report has the ID, so callers check the result before they rely on it.
    // The lookup is repeated on each call: one call before Save and one after it give the old and
    // the new state.
    ORVCAccountingReportDefinitionRef savedDefinition(const QString& id)
    {
        ORVCAccountingReportDefinitionRef found;
        book.perform([&] {
            if (const auto report = reportContextExtension(*book.context)->reportWithID(id))
                found = report->copyReportDefinition();
        });
        return found;
    }
    QStringList reportNames()
    {
        QStringList names;
        book.perform([&] {
            for (const auto& report : reportContextExtension(*book.context)->orderedReports())
                names << report->copyReportDefinition()->reportName();
        });
        // Sorting makes two snapshots comparable whatever order the reports are listed in, so a
        // test that compares them sees a change of names and not a change of position.
        names.sort();
        return names;
    }

    // Opens `made` (or a net worth editor over the definition) in a popover under the anchor.
    ORVReportEditorViewController* open(const ORVCAccountingReportDefinitionRef& definition, ORVReportEditorViewController* made = nullptr)
    {
        // A ready-made editor wins and the definition is then ignored, which is why the two-pane
        // tests pass null for it. Without one, the account value editor is built, the kind that
        // fits netWorthReport().
        editor = made ? made : new ORVAccountValueReportEditorViewController(definition);
        // The context and the delegate are set before the popover is presented, so both are in
        // place when the editor's view loads.
        editor->setAccountingContext(book.context);
        editor->setDelegate(&delegate);
        popover = new ORVMPopoverViewController(editor, page);
        // Parenting the editor to the popover controller ties their lifetimes: Qt deletes the
        // child with its parent, so no test deletes the editor, and the pointer is valid for as
        // long as the controller lives.
        editor->setParent(popover);
        popover->setContentViewInset(QMargins());
        popover->presentRelativeToRect(anchor->geometry(), page->view(), Qt::BottomEdge);
        // Waits until the view is loaded and the popover is on screen. The tests go on to type
        // into fields and click segments, which do not exist before that.
        EXPECT_TRUE(processEventsUntil([&] { return editor->isViewLoaded() && popover->popover() && popover->popover()->isShown(); }));
        return editor;
    }
    QLineEdit* nameField() const { return editor->nameCurrencyEditorViewController()->nameField(); }
    // Selecting the old text first makes the typed text replace it: "U" followed by "Unsaved
    // renamed" leaves "Unsaved renamed", not "UUnsaved renamed". Key clicks are used because
    // QLineEdit reports textEdited for typing but not for setText().
    void type(const QString& text)
    {
        nameField()->setFocus();
        nameField()->selectAll();
        QTest::keyClicks(nameField(), text);
    }
    bool shown() const { return popover && popover->popover() && popover->popover()->isShown(); }
};

} // namespace

// Follows one unsaved report from opening to Save. The editor must take over the new name and tell
// its delegate, while the list of stored reports stays as it was.
TEST(ReportEditorPopoverTests, SaveAndCancelAppearAtTheFirstEditAndSaveRenamesOrRefuses)
{
    EditorFixture fixture;
    fixture.open(netWorthReport(QStringLiteral("Unsaved")));
    // Loading fills the header fields from the definition, and that must not count as an edit;
    // otherwise Save and Cancel would already be there on opening.
    EXPECT_FALSE(fixture.popover->showButtons()) << "opening marks nothing";
    EXPECT_EQ(fixture.popover->rightButtonTitle(), QStringLiteral("Save"));
    EXPECT_EQ(fixture.popover->leftButtonTitle(), QStringLiteral("Cancel"));
    ASSERT_TRUE(apptest::renderWidget(fixture.window.window(), QStringLiteral("ReportEditors/editor-net-worth-opened")).picture.size());
    // A single key is enough to bring up the buttons. The full name is typed afterwards, so the
    // check proves that the first change does it.
    fixture.type(QStringLiteral("U"));
    EXPECT_TRUE(fixture.popover->showButtons());
    EXPECT_TRUE(fixture.editor->edited());
    fixture.type(QStringLiteral("Unsaved renamed"));
    // Brings the animation started by the first edit to its end, so the picture shows the settled
    // layout and not a frame in between.
    fixture.popover->finishViewAnimation();
    ASSERT_TRUE(apptest::renderWidget(fixture.window.window(), QStringLiteral("ReportEditors/editor-net-worth-edited")).picture.size());
    // Taken after typing but before Save, so the comparison below covers the effect of Save alone.
    const QStringList before = fixture.reportNames();
    fixture.popover->selectRightButton();
    EXPECT_EQ(fixture.delegate.commits, 1);
    EXPECT_EQ(fixture.editor->reportDefinition()->reportName(), QStringLiteral("Unsaved renamed"));
    EXPECT_EQ(fixture.reportNames(), before) << "an unsaved report is never stored";
}

TEST(ReportEditorPopoverTests, ASavedReportIsStoredNumberedAndCancelOrAnOutsideClickKeepsTheReport)
{
    // One way of ending an edit and what must follow. storedName counts when stored is true;
    // otherwise the report must still carry its first name. An empty error means that no message
    // may have been shown.
    struct Case {
        const char* name;
        QString typed;
        enum {
            Save,
            CancelButton,
            ClickOutside
        } end;
        bool stored;
        QString storedName;
        bool delegateTold;
        bool stillOpen;
        QString error;
    };
    // Saving "Spending 2026" as "Net Worth" collides with the other report of the fixture, so it
    // is stored as "Net Worth 1". Three spaces are not an empty string, yet they are refused like
    // one: the message appears, the popover stays and the delegate hears nothing.
    const QList<Case> cases = {
        {"renamed to a name in use", QStringLiteral("Net Worth"), Case::Save, true, QStringLiteral("Net Worth 1"), true, false, {}},
        {"cancel after renaming", QStringLiteral("Other"), Case::CancelButton, false, {}, false, false, {}},
        {"click outside after renaming", QStringLiteral("Other"), Case::ClickOutside, false, {}, false, false, {}},
        {"three spaces", QStringLiteral("   "), Case::Save, false, {}, false, true, ORVReportEditorViewController::emptyNameMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own book. With a shared one, the rename stored by the first case
        // would change the starting name for the rest.
        EditorFixture fixture;
        // The editor is given this very object, as a page would do. Keeping the pointer lets the
        // test notice if the editor wrote the new name into the shared definition instead of
        // working on its own copy.
        const auto shown = fixture.savedDefinition(fixture.spendingID);
        ASSERT_TRUE(shown);
        fixture.open(shown);
        fixture.type(c.typed);
        if (c.end == Case::Save)
            fixture.popover->selectRightButton();
        else if (c.end == Case::CancelButton)
            fixture.popover->selectLeftButton();
        else
            fixture.popover->popover()->performClose(nullptr);
        processEventsUntil([] { return true; });
        EXPECT_EQ(fixture.delegate.commits, c.delegateTold ? 1 : 0);
        EXPECT_EQ(fixture.shown(), c.stillOpen);
        EXPECT_EQ(shown->reportName(), QStringLiteral("Spending 2026")) << "the page's definition is never written by the editor";
        const auto stored = fixture.savedDefinition(fixture.spendingID);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->reportName(), c.stored ? c.storedName : QStringLiteral("Spending 2026"));
        if (c.error.isEmpty())
            EXPECT_TRUE(fixture.presenter->errors.isEmpty()) << fixture.presenter->errors.join(u'|').toStdString();
        else
            EXPECT_TRUE(fixture.presenter->errors.size() == 1 && fixture.presenter->errors.first().startsWith(c.error))
                << fixture.presenter->errors.join(u'|').toStdString();
    }
}

TEST(ReportEditorPopoverTests, AStoreThatFailsKeepsThePopoverOpenWithTheTypedName)
{
    EditorFixture fixture;
    // Set before the editor opens, so the one Save in this test meets the refusal. The name is a
    // valid one, which leaves the store as the reason for the error.
    fixture.window.refuseCommits = true;
    fixture.open(fixture.savedDefinition(fixture.netWorthID));
    fixture.type(QStringLiteral("Kept typing"));
    fixture.popover->selectRightButton();
    EXPECT_EQ(fixture.delegate.commits, 0);
    EXPECT_TRUE(fixture.shown());
    // The text has to survive the refusal, so that the user can press Save again without typing it
    // anew.
    EXPECT_EQ(fixture.nameField()->text(), QStringLiteral("Kept typing"));
    EXPECT_EQ(fixture.presenter->errors.size(), 1);
    EXPECT_EQ(fixture.savedDefinition(fixture.netWorthID)->reportName(), QStringLiteral("Net Worth"));
    // Starts as true so that the check fails if the block never runs; only a context that really
    // answers false can pass it.
    bool changes = true;
    fixture.book.perform([&] { changes = fixture.book.context->hasChanges(); });
    EXPECT_FALSE(changes) << "nothing is left staged in the document's context";
}

// Row 0 stands for the document's own currency and is stored as an empty currency ID; the euro row
// carries its currency ID as item data. The test goes from row 0 to the euro and back and reads
// the configuration after each step.
TEST(ReportEditorPopoverTests, TheCurrencyPopUpOffersTheDocumentCurrencyAsNoCurrency)
{
    EditorFixture fixture;
    fixture.open(netWorthReport(QStringLiteral("Currencies")));
    auto* header = fixture.editor->nameCurrencyEditorViewController();
    QComboBox* popUp = header->currencyPopUpButton();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->currentIndex(), 0);
    EXPECT_EQ(popUp->itemText(0), QStringLiteral("Document Currency (USD $)"));
    // Fetches the configuration again on every call, so a check after applyEdits() does not look
    // at an object held from before it.
    const auto typed = [&] { return std::dynamic_pointer_cast<ORVCAccountingReportTypeConfiguration>(fixture.editor->configuration()); };
    orv::Error error;
    ASSERT_TRUE(fixture.editor->applyEdits(&error));
    EXPECT_TRUE(typed()->currencyID().isEmpty()) << "saved unchanged: still none";

    const int euro = popUp->findData(fixture.book.eurID);
    // findData() answers -1 for a missing currency, and 0 is the document currency's row, so a
    // value above 0 rules out both.
    ASSERT_GT(euro, 0);
    popUp->setCurrentIndex(euro);
    // setCurrentIndex() alone does not emit activated, which QComboBox keeps for a choice made by
    // the user. Emitting it by hand stands in for that choice.
    emit popUp->activated(euro);
    EXPECT_TRUE(fixture.popover->showButtons());
    ASSERT_TRUE(fixture.editor->applyEdits(&error));
    EXPECT_EQ(typed()->currencyID(), fixture.book.eurID);
    // Going back to row 0 must clear the stored ID. If it merely left the ID alone, the report
    // would stay in euros while the pop-up showed the document currency.
    popUp->setCurrentIndex(0);
    emit popUp->activated(0);
    ASSERT_TRUE(fixture.editor->applyEdits(&error));
    EXPECT_TRUE(typed()->currencyID().isEmpty());

    fixture.popover->finishViewAnimation();
    popUp->showPopup();
    EXPECT_FALSE(apptest::renderWidget(fixture.window.window(), QStringLiteral("ReportEditors/editor-currency-popup")).picture.isEmpty());
    // The open list is a window of its own.
    QWidget* list = popUp->view()->window();
    EXPECT_TRUE(apptest::widgetTextDump(list).contains(QStringLiteral("Document Currency (USD $)")));
    EXPECT_FALSE(apptest::renderWidget(list, QStringLiteral("ReportEditors/editor-currency-popup-list")).picture.isEmpty());
    popUp->hidePopup();
}

namespace {

// A pane that records how it is used and may refuse its commit.
class TestPane : public ORVMViewController, public ORVReportEditorConfigurationViewControllerProtocol {
public:
    // The order list belongs to the editor and is shared by its panes, so their entries end up in
    // one sequence. The pane writes to it in applyEdits() alone.
    TestPane(QString title, QList<QString>* commitOrder) : m_title(std::move(title)), m_commitOrder(commitOrder) {}
    QString displayTitle() const override { return m_title; }
    QString identifier() const override { return m_title; }
    void setIdentifier(const QString&) override {}
    ORVMViewController* paneViewController() override { return this; }
    bool isPaneViewLoaded() const override { return isViewLoaded(); }
    bool edited() const override { return m_edited; }
    AccountConfigurationRef accountConfiguration() const override { return nullptr; }
    // The title is noted before the refusal is decided, so a refused attempt shows up in the order
    // too. The error is filled in only when the caller passed a place for it.
    bool applyEdits(orv::Error* error) override
    {
        m_commitOrder->append(m_title);
        if (refuse && error)
            *error = orv::Error::make(QStringLiteral("TestPaneDomain"), 1, QStringLiteral("The pane refuses."));
        return !refuse;
    }
    // The flag is set before the notification, so an observer that asks edited() in response
    // already gets true.
    void edit()
    {
        m_edited = true;
        editedDidChange();
    }
    bool refuse = false;

protected:
    QWidget* loadView() override
    {
        auto* view = new QWidget;
        (new QVBoxLayout(view))->addWidget(new QLabel(m_title));
        return view;
    }

private:
    QString m_title;
    QList<QString>* m_commitOrder;
    bool m_edited = false;
};

class TwoPaneEditor : public ORVReportEditorViewController {
public:
    using ORVReportEditorViewController::ORVReportEditorViewController;
    QList<QString> commitOrder;
    TestPane* first = nullptr;
    TestPane* second = nullptr;

protected:
    // Both pane pointers are null until the base class asks for the panes, so tests read them
    // after open(). The order of the returned list is the order of the segments.
    QList<ORVReportEditorConfigurationViewControllerProtocol*> makeReportConfigurationViewControllers() override
    {
        first = new TestPane(QStringLiteral("First"), &commitOrder);
        second = new TestPane(QStringLiteral("Second"), &commitOrder);
        return {first, second};
    }
};

} // namespace

TEST(ReportEditorPopoverTests, PanesAreObservedWhenFirstShownAndCommittedInSegmentOrder)
{
    {
        EditorFixture fixture;
        auto* editor = new TwoPaneEditor(netWorthReport(QStringLiteral("Panes")));
        fixture.open(nullptr, editor);
        EXPECT_TRUE(editor->isPaneObserved(editor->first)) << "the first pane is shown at opening";
        // A pane's view is built when its segment is first chosen, so the second one must still be
        // unloaded here.
        EXPECT_FALSE(editor->second->isPaneViewLoaded());
        EXPECT_FALSE(editor->segmentButton(0)->isHidden());
        EXPECT_EQ(editor->segmentButton(1)->text(), QStringLiteral("Second"));
        // An edit the pane noticed before it is observed would count once only.
        for (int round = 0; round < 3; ++round) {
            editor->segmentButton(1)->click();
            editor->segmentButton(0)->click();
        }
        EXPECT_EQ(editor->contentBox()->count(), 2) << "each pane's view is added once";
        EXPECT_TRUE(editor->isPaneObserved(editor->second));
        // The last click left the first pane showing, so this edit comes from a pane that is
        // loaded but hidden. It must still bring up the buttons.
        editor->second->edit();
        EXPECT_TRUE(fixture.popover->showButtons());
        fixture.popover->selectRightButton();
        // Both panes commit although only the second was edited: having been shown is what counts,
        // and the segment order decides who goes first.
        EXPECT_EQ(editor->commitOrder, (QList<QString>{QStringLiteral("First"), QStringLiteral("Second")}));
        EXPECT_EQ(fixture.delegate.commits, 1);
    }
    {
        EditorFixture fixture;
        auto* editor = new TwoPaneEditor(netWorthReport(QStringLiteral("Panes")));
        fixture.open(nullptr, editor);
        // The refusal is set before Save, and the edit is what makes the buttons appear. The
        // pane's own message must reach the user, the popover must stay and the delegate must not
        // be told.
        editor->first->refuse = true;
        editor->first->edit();
        fixture.popover->selectRightButton();
        EXPECT_EQ(editor->commitOrder, QList<QString>{QStringLiteral("First")}) << "the second pane was never shown";
        EXPECT_EQ(fixture.delegate.commits, 0);
        EXPECT_TRUE(fixture.shown());
        ASSERT_EQ(fixture.presenter->errors.size(), 1);
        EXPECT_TRUE(fixture.presenter->errors.first().startsWith(QStringLiteral("The pane refuses.")));
    }
}

TEST(ReportEditorPopoverTests, EveryReportTypeHasAnEditorFromTheTable)
{
    ORVApplicationEnvironment environment;
    // Registration comes first because the loop below asks the factory for its types and editors.
    ORVReportEditorsModule::registerModule(environment);
    for (const QString& type : ORVReportPresenterFactory::reportTypes()) {
        SCOPED_TRACE(type.toStdString());
        EXPECT_TRUE(ORVReportPresenterFactory::hasReportEditorForReportType(type));
        // The configuration is null on purpose: the type alone has to be enough to find and build
        // the editor.
        const auto definition = std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Any"), type, nullptr);
        // These editors are not put in a popover and get no parent, so the unique_ptr owns each
        // one and frees it at the end of its round.
        std::unique_ptr<ORVViewController> made(
            ORVReportPresenterFactory::makeReportEditorViewControllerForReportDefinition(definition, nullptr));
        auto* editor = dynamic_cast<ORVPerReportEditorViewController*>(made.get());
        ASSERT_TRUE(editor);
        // The class name comes from Qt's meta-object, so it matches only if the subclass declares
        // Q_OBJECT; without that, the name of a base class would be reported.
        EXPECT_EQ(QString::fromLatin1(editor->metaObject()->className()), ORVReportPresenterFactory::editorClassNameForReportType(type));
        EXPECT_EQ(editor->row().editorClassName, ORVReportPresenterFactory::editorClassNameForReportType(type));
        EXPECT_EQ(editor->suppressDateComparisonOption(), type == ORVCAccountingCategoryIntervalSpendingReportType);
        // Seven types allow a date comparison. A new type that should offer one has to be added to
        // this list as well as to the table.
        EXPECT_EQ(editor->allowsDateComparison(),
                  type == ORVCAccountingCategorySpendingReportType || type == ORVCAccountingCategorySpendingDetailsReportType
                      || type == ORVCAccountingPayeeSpendingReportType || type == ORVCAccountingPayeeSpendingDetailsReportType
                      || type == ORVCAccountingPayeeByCategoryReportType || type == ORVCAccountingTagSpendingReportType
                      || type == ORVCAccountingAccountValueReportType);
    }
    // Pins the number of rows, so adding or removing one in the table means changing this figure
    // too.
    EXPECT_EQ(ORVPerReportEditorRow::table().size(), 12);
}
