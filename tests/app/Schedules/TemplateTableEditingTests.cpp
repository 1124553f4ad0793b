// Editing templates in place on the settings page, in the document window of the harness: new
// payees and opened templates, saving and discarding, the window's question, each row's menu with
// its schedule and import-rule editors, and the offer to edit a loan's payment template.
#include "app/Schedules/TemplateTestBook.h"

#include "Schedules/Controllers/ORVScheduledTemplateEditorViewController.h"
#include "Schedules/Controllers/ORVTransactionTemplateEditorPrimitive.h"
#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/Templates/ORVTransactionTemplateRepresentedObject.h"
#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"
#include "Schedules/Views/ORVTransactionTemplateEditorView.h"

#include "ImportExport/Public/ORVImportSourceTemplateEditorViewController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using templatetest::TemplateBook;

// Records every alert whole before the scripted answer.
class RecordingPresenter : public apptest::ScriptedPresenter {
public:
    // Grows for the lifetime of the window, so a test either clears it before the step it watches
    // or compares its size before and after.
    QList<ORVMAlert> asked;
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        // Recorded before the answer is given, because the scripted answer can run the completion
        // inside this call. If that completion asked a further question, appending afterwards
        // would put the two in the wrong order.
        asked.append(alert);
        ScriptedPresenter::presentAlert(window, alert, std::move(completion));
    }
};

// Shows the alert as the program does (a window-modal box over the window), pictures it, checks
// that its texts are plain text and closes it.
void pictureAlert(QWidget* window, const ORVMAlert& alert, const QString& name)
{
    // A widget presenter of its own, apart from the scripted one. The picture therefore adds
    // nothing to the recorded questions, and with an empty completion, closing the box neither
    // saves nor discards the open edit.
    ORVMWidgetSheetPresenter widgets;
    widgets.presentAlert(window, alert, {});
    QMessageBox* box = nullptr;
    // The condition assigns the box as a side effect, so the loop both finds it and waits until it
    // is visible. The search takes any message box below the window, which is why no other may be
    // open at this point.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return (box = window->findChild<QMessageBox*>()) != nullptr && box->isVisible(); }));
    if (!box)
        return;
    EXPECT_EQ(box->textFormat(), Qt::PlainText) << "titles from bank data are never read as markup";
    // This is the object name Qt gives the label with the informative text. It is looked up by
    // name because QMessageBox has no accessor for it; if the label isn't there, this check is
    // skipped and the others still run.
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    }
    EXPECT_FALSE(apptest::renderWidget(box, name).picture.isEmpty());
    // The guarded pointer turns null when Qt destroys the box. Waiting for that, and not just for
    // the box to hide, keeps the next call from finding this old box under the same window.
    const QPointer<QMessageBox> alive(box);
    box->reject(); // it deletes itself once closed
    EXPECT_TRUE(apptest::processEventsUntil([&] { return alive.isNull(); }));
}

// An assistant resource of two steps, "intro" and "details", under the given names.
struct AssistantResources {
    // Owns the files and removes them with itself. The destructor's body runs before members are
    // destroyed, so the resource folder is reset while this directory still exists.
    QTemporaryDir folder;
    explicit AssistantResources(const QStringList& names)
    {
        // The root step enters "intro", whose one transition, "next", leads to "details", which
        // has none. A process that has just been run therefore stands on "intro", and the test of
        // cancelling without a question depends on that.
        const QByteArray states = R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="main">
  <step id="main" firststep="intro">
    <step id="intro"><transition value="next" stepid="details"/></step>
    <step id="details"/>
  </step>
</process>
)";
        // Two files for each name: "loan-details" gives loan-details.states with the steps above
        // and loan-details.screens with no content. Each QFile is closed at the end of its turn,
        // so the bytes are on disk before the folder is announced.
        for (const QString& name : names)
            for (const auto& [extension, content] : {std::pair{".states", states}, std::pair{".screens", QByteArray()}}) {
                QFile file(folder.filePath(name + QLatin1String(extension)));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(content);
            }
        // Holds beyond this object until the destructor resets it. Tests declare the resources
        // before the window, so the window is destroyed first and doesn't outlast the files its
        // assistants were loaded from.
        orvSetAssistantResourceFolder(folder.path());
    }
    ~AssistantResources() { orvSetAssistantResourceFolder(QString()); }
};

// A document window showing the template page, filled from the sample book plus one loan payment.
// The constructor gives up early when a step fails and leaves the page null, so a test has to
// assert the page before using any helper. Document and page are plain pointers that this struct
// doesn't delete. The table's presenter and runner are static, so two of these must not be alive
// at once.
struct TemplateEditingWindow {
    // Declared before the shell, which is built from it: members are initialised in the order of
    // declaration. The same object is also given to the table, so questions from either land in
    // one list.
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    apptest::AppHarness shell{presenter};
    ORVDocument* document = nullptr;
    ORVTransactionTemplateSettingsViewController* page = nullptr;
    // Kept as an identifier and not as an object, because the book that made the template is
    // closed before the window opens. A test looks the template up again in whichever context it
    // is working with.
    QString loanTemplateID;
    // The assistant the table ran last, and how to end it.
    ORVMAssistantSessionPtr running;
    // Stored together with the running session and called by the test with an end code, in place
    // of a user finishing or cancelling. Tests set the session back to null before a second run,
    // so that a leftover from the first can't pass for a new one.
    std::function<void(int)> end;
    bool documentModal = false;

    TemplateEditingWindow()
    {
        // Pins the current time before the document opens, so what depends on today, such as the
        // monthly payment starting on 3 January 2026, comes out the same on each run.
        shell.environment.setClock([] { return templatetest::pinnedNow; });
        ORVTransactionTemplateTablePrimitive::setSheetPresenter(presenter);
        // Takes the place of showing the assistant: it keeps the session and returns at once, so
        // the table's call is over while its assistant still counts as running. Nothing further
        // happens until the test calls the stored end function. It captures this object, so the
        // destructor has to remove it.
        ORVTransactionTemplateTablePrimitive::setAssistantRunner(
            [this](QWidget*, const ORVMAssistantSessionPtr& session, bool modal, std::function<void(int)> ended) {
                running = session;
                end = std::move(ended);
                documentModal = modal;
            });
        TemplateBook book;
        // Failures in this constructor are handled with plain returns and EXPECT, since the ASSERT
        // macros of GoogleTest can't be used directly in a constructor. Inside the lambdas below
        // they can, but there they leave only the lambda.
        if (!book.open())
            return;
        // The mortgage's monthly payment, tied to the loan as its payment.
        const auto payment =
            book.schedule(QStringLiteral("Mortgage Payment"), apptest::SampleBook::checking, "-900.00",
                          {{apptest::SampleBook::mortgage, "900.00"}}, {{orv::CalendarUnitMonth, 1, templatetest::local(2026, 1, 3)}});
        book.perform([&] {
            loanTemplateID = payment->uniqueID();
            const auto mortgage = book.account(apptest::SampleBook::mortgage);
            // Finds the loan whose account is the sample mortgage and names the new recurring
            // transaction as its payment. Without this link the template would be an ordinary one,
            // and opening it would edit it instead of offering the loan.
            for (const auto& info : loanContextExtension(*book.context())->orderedLoanAccountInfo())
                if (info->accountingAccountID() == mortgage->uniqueId()) {
                    ASSERT_TRUE(info->setPaymentRecurringTransactionID(payment->recurringTransaction()->uniqueID()));
                }
        });
        // Saved before the document is written out as a package, and closed before the window
        // opens that package. The window thus works on its own copy from disk and shares no
        // context with the book.
        EXPECT_TRUE(book.save());
        orv::Error error;
        const QUrl url = shell.packageURL(QStringLiteral("TemplateEditing"));
        const bool written = book.document().writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error);
        book.close();
        EXPECT_TRUE(written) << error.debugDescription().toStdString();
        document = written ? shell.controller().openDocumentWithoutAlerts(url, true, &error) : nullptr;
        if (!document || !apptest::AppHarness::send(document, ORVShellActions::showTransactionTemplateSettingsDisplayableItem))
            return;
        QMainWindow* window = apptest::AppHarness::mainWindowController(document)->window();
        // A fixed size, so that the pictures rendered by the tests have the same layout on each
        // run.
        window->resize(1180, 680);
        // The page is reached through the responder behind one of the window's widgets, so the
        // widgets are searched again on each round until it turns up. Finding it isn't enough: it
        // must have refreshed at least once and have no refresh pending, or its lists could still
        // be empty.
        apptest::processEventsUntil([&] {
            for (QWidget* view : window->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<ORVTransactionTemplateSettingsViewController*>(ORVMActionRouter::responderForWidget(view)))
                    page = found;
            return page && page->refreshCount() > 0 && !page->needsRefreshData();
        });
        if (page)
            layOut();
    }
    // Both hooks are static and would otherwise reach into the next test. The runner also holds a
    // pointer to this object, so it must be gone before the members it writes to.
    ~TemplateEditingWindow()
    {
        ORVTransactionTemplateTablePrimitive::setSheetPresenter(nullptr);
        ORVTransactionTemplateTablePrimitive::setAssistantRunner({});
    }
    QMainWindow* window() { return apptest::AppHarness::mainWindowController(document)->window(); }
    std::shared_ptr<ORVTransactionTemplateTablePrimitive> table() { return page->tablePrimitive(); }
    ORVTransactionTemplateEditorView* editor() { return table()->editorView(); }
    void layOut()
    {
        // Each pass lays out and then delivers posted events. Those events can change the layout
        // again, as when an editor appears in a row, so a second pass settles what the first one
        // set off.
        for (int pass = 0; pass < 2; ++pass) {
            page->layoutRootView()->setNeedsPrimitiveLayout();
            page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
            ASSERT_TRUE(apptest::waitForPostedEvents());
        }
    }
    void showList(const QString& action)
    {
        // Meant for a page without an open edit. With one open, switching the list first asks the
        // commit question and may leave the old list in place.
        ASSERT_TRUE(page->performAction(action));
        ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->needsRefreshData(); }));
        layOut();
    }
    ORVTransactionTemplateRef listed(const QString& title)
    {
        // Searches what the table lists now, not the store: a template just saved is found only
        // after the page has refreshed, and one that the current list leaves out gives null. With
        // equal titles the first is returned.
        for (const auto& made : table()->transactionTemplatesForSection(0).value_or(ORVTransactionTemplateList{}))
            if (made->title() == title)
                return made;
        return nullptr;
    }
    bool open(const QString& title)
    {
        const auto made = listed(title);
        if (!made)
            return false;
        // Takes the user's path, selecting the row and pressing Return. False means either that
        // the title isn't listed or that Return began no edit, as happens with a loan's payment
        // template.
        table()->selectTransactionTemplates({made}, false);
        const bool opened = table()->handleReturnKeyInTablePrimitive(table()->tablePrimitive().get());
        layOut();
        return opened;
    }
    void refresh()
    {
        // Asks the page and its children to reload, as a change elsewhere in the document would,
        // and waits for it to finish. An open edit is expected to survive this unless its template
        // is gone.
        page->setNeedsRefreshDataForViewIncludeChildren(true, true);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->needsRefreshData(); }));
    }
    // The titles the store holds, read in a context made for the read.
    QStringList stored()
    {
        // A context made for this one read sees what was saved and not what is merely staged in
        // the page's context or the editor's. That is how the tests tell a real save from a
        // pending change. Its objects are touched only inside the block, on the context's own
        // queue.
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        QStringList titles;
        context->performBlockAndWait([&] {
            for (const auto& made :
                 ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(*context->managedObjectContext())
                     .value_or(QList<ORVCAccountingTransactionTemplate::Ref>{}))
                titles << made->title();
        });
        // Sorted so that two readings can be compared as whole lists, whatever order the templates
        // came in.
        titles.sort();
        return titles;
    }
    // Also false when no stored template has the title, so a false result alone doesn't prove that
    // the template exists.
    bool storedHasSchedule(const QString& title)
    {
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        bool scheduled = false;
        context->performBlockAndWait([&] {
            for (const auto& made :
                 ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(*context->managedObjectContext())
                     .value_or(QList<ORVCAccountingTransactionTemplate::Ref>{}))
                if (made->title() == title)
                    scheduled = bool(made->recurringTransaction());
        });
        return scheduled;
    }
    // The row's action button's command, as the layout sends it.
    ORVMRepresentedObjectCommand rowOf(const QString& title)
    {
        // The title has to be in the list now shown, since a title that isn't found hands a null
        // template to the row.
        const auto row =
            ORVTransactionTemplateRepresentedObject::representedObjectForTransactionTemplate(listed(title), std::nullopt, false);
        return ORVMRepresentedObjectCommand{orv::variantFromObject(row), QStringLiteral("action")};
    }
};

// Inserts twice, first cancelling and then saving, and compares the store's titles around the
// cancelled one.
TEST(TemplateTableEditingTests, ANewPayeeIsTypedInItsOwnRowAndSavedOnlyWithSave)
{
    {
        SCOPED_TRACE("without an editing context nothing is inserted");
        ORVTransactionTemplateTablePrimitive bare;
        EXPECT_FALSE(bare.insertNewTransactionTemplateWithTitle(std::nullopt, 0));
    }
    TemplateEditingWindow shown;
    ASSERT_TRUE(shown.page);
    shown.showList(ORVSchedulesActions::showAllTransactionTemplates);
    const QStringList before = shown.stored();
    ASSERT_TRUE(shown.page->canInsertNewTransactionTemplate());

    // Discarded: nothing is left behind.
    ASSERT_TRUE(shown.page->performAction(ORVSchedulesActions::insertNewTransactionTemplate));
    shown.layOut();
    ASSERT_TRUE(shown.table()->isEditing());
    EXPECT_TRUE(shown.table()->editingInsertedLineItem());
    // Section 0, row 0: the new row goes to the top of the list, ahead of the stored templates.
    EXPECT_EQ(shown.table()->editingLineItemIndexPath(), (ORVCLayoutOptionalIndexPath{ORVCLayoutRowIndexPath{0, 0}}));
    const auto inner = shown.table()->tablePrimitive();
    // The row is selected in the inner table, yet the list of selected templates is empty, because
    // the inserted row doesn't stand for a stored template. Delete works from the templates and so
    // finds nothing to remove.
    EXPECT_EQ(inner->selectedRowIndexes(), (ORVCLayoutIndexSet{0}));
    EXPECT_TRUE(shown.table()->selectedTransactionTemplates().isEmpty());
    shown.table()->deleteSelection();
    EXPECT_EQ(shown.stored(), before) << "Delete removes nothing while the new row is selected";
    ORVTransactionTemplateEditorView* editor = shown.editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->transactionTemplateTitleField()->text(), QStringLiteral("Untitled"));
    EXPECT_EQ(editor->transactionTypeField()->currentText(), QStringLiteral("Withdrawal"));
    EXPECT_EQ(shown.window()->focusWidget(), editor->transactionTypeField()) << "a new template starts at its type";
    const auto child = shown.table()->editingContext();
    ASSERT_TRUE(child);
    editor->cancelChanges();
    EXPECT_FALSE(shown.table()->isEditing());
    // The edit has a context of its own. After a cancel the page's context must have no changes,
    // or the abandoned payee would be stored by the next save of something else.
    EXPECT_FALSE(shown.page->editingContext()->hasChanges());
    EXPECT_EQ(shown.stored(), before);

    // Saved: the page saves it and selects it.
    ASSERT_TRUE(shown.page->performAction(ORVSchedulesActions::insertNewTransactionTemplate));
    shown.layOut();
    editor->transactionTemplateTitleField()->setText(QStringLiteral("Bakery"));
    // QLineEdit clears its modified flag on setText and sets it only when the user types. Setting
    // it by hand makes the text count as typed.
    editor->transactionTemplateTitleField()->setModified(true);
    // A document change while it is typed keeps the row and its text.
    shown.refresh();
    EXPECT_TRUE(shown.table()->isEditing());
    EXPECT_EQ(editor->transactionTemplateTitleField()->text(), QStringLiteral("Bakery"));
    EXPECT_FALSE(apptest::renderWidget(shown.window(), QStringLiteral("Schedules/template-editing-new-payee")).picture.isEmpty());
    editor->commitChanges();
    EXPECT_FALSE(shown.table()->isEditing());
    // Read straight after the commit without waiting, so the save has to be complete when
    // commitChanges returns. Only the page's lists and its selection come later.
    EXPECT_TRUE(shown.stored().contains(QStringLiteral("Bakery")));
    // Listed once the page's lists see the save.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shown.listed(QStringLiteral("Bakery")) && !shown.page->needsRefreshData(); }));
    QStringList selected;
    // The page's completion comes once its refresh has run.
    EXPECT_TRUE(apptest::processEventsUntil([&] {
        // The condition runs many times while waiting, so the list is emptied on each round.
        // Otherwise the same title could pile up and the comparison below would fail.
        selected.clear();
        for (const auto& made : shown.table()->selectedTransactionTemplates())
            selected << made->title();
        return !selected.isEmpty();
    }));
    EXPECT_EQ(selected, QStringList{QStringLiteral("Bakery")});
}

TEST(TemplateTableEditingTests, AnOpenedTemplateIsSavedOrEndsWhenItIsGone)
{
    TemplateEditingWindow shown;
    ASSERT_TRUE(shown.page);
    shown.showList(ORVSchedulesActions::showAllTransactionTemplates);
    ASSERT_TRUE(shown.open(QStringLiteral("Payroll")));
    ASSERT_TRUE(shown.table()->isEditing());
    EXPECT_FALSE(shown.table()->editingInsertedLineItem());
    EXPECT_EQ(shown.window()->focusWidget(), shown.editor()->transactionTemplateTitleField()) << "an existing template starts at its title";
    // The row is still selected and the editor is open, so a second Return mustn't start another
    // edit on top of the first.
    EXPECT_FALSE(shown.table()->handleReturnKeyInTablePrimitive(shown.table()->tablePrimitive().get()))
        << "Return on the row being edited starts nothing";
    EXPECT_FALSE(apptest::renderWidget(shown.window(), QStringLiteral("Schedules/template-editing-payroll")).picture.isEmpty());

    shown.editor()->transactionTemplateNoteField()->setText(QStringLiteral("Salary, twice a month"));
    QTest::keyClick(shown.editor()->transactionTemplateNoteField(), Qt::Key_Return);
    EXPECT_FALSE(shown.table()->isEditing()) << "Return saves";
    // The save makes the page refresh. Waiting for it here keeps that reload from landing in the
    // middle of the next edit, which is about a reload of its own.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.page->needsRefreshData(); }));

    // An edit whose template goes meanwhile ends unsaved at the next reload.
    ASSERT_TRUE(shown.open(QStringLiteral("Coffee")));
    // Deletes and commits through a context that the page doesn't share, as another part of the
    // program might. The open editor still holds a template that the store no longer has, and the
    // refresh below is where it must notice.
    const auto other = shown.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
    other->performBlockAndWait([&] {
        const auto templates = templateContextExtension(*other);
        for (const auto& made : templates->orderedTransactionTemplates())
            if (made->title() == QStringLiteral("Coffee")) {
                ASSERT_TRUE(templates->deleteTransactionTemplate(made));
            }
        ASSERT_TRUE(other->commitChanges(nullptr));
    });
    shown.refresh();
    EXPECT_FALSE(shown.table()->isEditing());
    EXPECT_FALSE(shown.stored().contains(QStringLiteral("Coffee")));
}

// Puts one open edit through Cancel, a refused commit and Discard, then opens new edits for Save
// and for the case without a visible editor. The order matters: the steps up to Discard rely on
// the Coffee edit still being open.
TEST(TemplateTableEditingTests, TheWindowsQuestionSavesDiscardsOrKeepsTheEdit)
{
    TemplateEditingWindow shown;
    ASSERT_TRUE(shown.page);
    shown.showList(ORVSchedulesActions::showAllTransactionTemplates);
    ASSERT_TRUE(shown.open(QStringLiteral("Coffee")));
    ASSERT_EQ(shown.table()->editorOwner(), shown.page) << "the page hears that editing began";
    shown.editor()->transactionTemplateTitleField()->setText(QString());
    // QLineEdit sends textEdited only for a user's input, not for setText, so the test calls the
    // editor's change handler itself. The same pairing is used wherever a field is filled from
    // code below.
    shown.editor()->controlTextDidChange(shown.editor()->transactionTemplateTitleField());
    const ORVMAlert question = shown.table()->makeNewAlertForCommittingEditing();
    EXPECT_EQ(question.messageText, QStringLiteral("Do you want to save your changes before continuing?"));
    EXPECT_EQ(question.informativeText, QStringLiteral("If not, we'll discard your edit to this payee"));
    EXPECT_EQ(question.buttons, (QStringList{QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")}));
    // Matched to the buttons by position: Return saves, Ctrl+D discards and Escape cancels.
    // Reordering one list without the other would put a key on the wrong choice.
    EXPECT_EQ(question.keyEquivalents,
              (QList<QKeySequence>{QKeySequence(Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::Key_Escape)}));
    // A title holding both a tag and an entity. Read as markup it would show a bold ampersand; as
    // plain text it appears character for character, which is what the picture checks.
    shown.editor()->transactionTemplateTitleField()->setText(QStringLiteral("Coffee <b>&amp;</b> Cake"));
    shown.editor()->controlTextDidChange(shown.editor()->transactionTemplateTitleField());
    pictureAlert(shown.window(), shown.table()->makeNewAlertForCommittingEditing(), QStringLiteral("Schedules/template-commit-question"));

    // Escape (Cancel): the edit stays, and the page may not go on.
    std::optional<bool> proceed;
    // Answers count the buttons in order: first is Save, second Discard, third Cancel. The answer
    // is set again before each scripted question.
    shown.presenter->alertAnswers = {NSAlertThirdButtonReturn};
    shown.page->commitEditingWithDelegate([&](bool yes) { proceed = yes; });
    EXPECT_EQ(proceed, std::optional<bool>(false));
    EXPECT_TRUE(shown.table()->isEditing());

    // Switching the list asks first; Cancel keeps the list and the edit.
    shown.presenter->alertAnswers = {NSAlertThirdButtonReturn};
    // The action counts as performed although the list doesn't change: it was handled by asking,
    // and the answer was Cancel. The content type on the next line shows that the switch itself
    // didn't happen.
    ASSERT_TRUE(shown.page->performAction(ORVSchedulesActions::showScheduledTransactionTemplates));
    EXPECT_EQ(shown.page->tableContentType(), ORVTransactionTemplateTableContentPayees);
    EXPECT_TRUE(shown.table()->isEditing());

    // Inserting while the edit is open asks first; Cancel keeps the open edit and starts nothing.
    shown.presenter->alertAnswers = {NSAlertThirdButtonReturn};
    const qsizetype asked = shown.presenter->asked.size();
    EXPECT_FALSE(shown.table()->insertNewTransactionTemplateWithTitle(std::nullopt, 0));
    EXPECT_EQ(shown.presenter->asked.size(), asked + 1);
    EXPECT_TRUE(shown.table()->isEditing());
    EXPECT_FALSE(shown.table()->editingInsertedLineItem());

    // An amount that is no amount: the plain commit refuses with the reason.
    shown.editor()->topTransactionTemplateExpenseField()->setText(QStringLiteral("x1"));
    shown.editor()->topTransactionTemplateExpenseField()->setModified(true);
    orv::Error reason;
    // This commit asks no question. It returns false with an error that quotes the unreadable
    // text, and the edit stays open so that the amount can be corrected.
    EXPECT_FALSE(shown.table()->commitEditingAndReturnError(&reason));
    EXPECT_TRUE(reason.localizedDescription().contains(QStringLiteral("x1"))) << reason.localizedDescription().toStdString();
    EXPECT_TRUE(shown.table()->isEditing());
    shown.editor()->topTransactionTemplateExpenseField()->setText(QStringLiteral("5.25"));

    // Ctrl+D (Discard): the edit goes unsaved, and the page may go on.
    shown.presenter->alertAnswers = {NSAlertSecondButtonReturn};
    // Emptied because it still holds the false from the earlier Cancel. An empty optional makes it
    // certain that the value checked next came from this call.
    proceed.reset();
    shown.page->commitEditingWithDelegate([&](bool yes) { proceed = yes; });
    EXPECT_EQ(proceed, std::optional<bool>(true));
    EXPECT_FALSE(shown.table()->isEditing());
    // After the edit ends, the table must have let go of its owner and the page must list no
    // editors. A leftover here would have the page asking about an edit that no longer exists.
    EXPECT_EQ(shown.table()->editorOwner(), nullptr);
    EXPECT_TRUE(shown.page->editors().isEmpty());

    // Return (Save): the editor's own commit.
    ASSERT_TRUE(shown.open(QStringLiteral("Coffee")));
    shown.editor()->transactionTemplateNoteField()->setText(QStringLiteral("Morning"));
    shown.editor()->controlTextDidChange(shown.editor()->transactionTemplateNoteField());
    shown.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    proceed.reset();
    shown.page->commitEditingWithDelegate([&](bool yes) { proceed = yes; });
    EXPECT_EQ(proceed, std::optional<bool>(true));
    EXPECT_FALSE(shown.table()->isEditing());

    // Asked with the editor in no window: saved when it validates, never thrown away.
    ASSERT_TRUE(shown.open(QStringLiteral("Grocer")));
    shown.editor()->transactionTemplateNoteField()->setText(QStringLiteral("Weekly"));
    shown.editor()->controlTextDidChange(shown.editor()->transactionTemplateNoteField());
    shown.editor()->hide();
    proceed.reset();
    // Called on the table directly with the editor hidden, so there is nowhere to show the
    // question. The edit is then committed and the delegate hears true, as after Save.
    shown.table()->commitEditingWithDelegate([&](bool yes) { proceed = yes; });
    EXPECT_EQ(proceed, std::optional<bool>(true));
    EXPECT_FALSE(shown.table()->isEditing());
    shown.refresh();
    const auto grocer = shown.listed(QStringLiteral("Grocer"));
    ASSERT_TRUE(grocer);
    EXPECT_EQ(grocer->note(), QStringLiteral("Weekly"));
}

TEST(TemplateTableEditingTests, ClosingTheWindowAsksAboutTheOpenEditAndSaveKeepsIt)
{
    TemplateEditingWindow shown;
    ASSERT_TRUE(shown.page);
    shown.showList(ORVSchedulesActions::showAllTransactionTemplates);
    ASSERT_TRUE(shown.open(QStringLiteral("Payroll")));
    shown.editor()->transactionTemplateNoteField()->setText(QStringLiteral("Paid by ACME"));
    shown.editor()->controlTextDidChange(shown.editor()->transactionTemplateNoteField());
    EXPECT_FALSE(apptest::renderWidget(shown.window(), QStringLiteral("Schedules/template-editing-window-payroll")).picture.isEmpty());
    pictureAlert(shown.window(), shown.table()->makeNewAlertForCommittingEditing(),
                 QStringLiteral("Schedules/template-editing-window-question"));

    // The window's close check asks the page, which asks the open edit; Save answers it.
    shown.presenter->asked.clear();
    shown.presenter->alertAnswers = {NSAlertFirstButtonReturn};
    std::optional<bool> closes;
    // The answer may arrive after the call returns, so the test waits for the optional to be
    // filled. That also keeps a missing answer apart from an answer of no.
    apptest::AppHarness::mainWindowController(shown.document)->canCloseWindowCheckBlock([&](bool yes) { closes = yes; });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return closes.has_value(); }));
    EXPECT_EQ(closes, std::optional<bool>(true));
    ASSERT_FALSE(shown.presenter->asked.isEmpty());
    EXPECT_EQ(shown.presenter->asked.first().messageText, QStringLiteral("Do you want to save your changes before continuing?"));
    EXPECT_FALSE(shown.table()->isEditing());
    shown.refresh();
    const auto payroll = shown.listed(QStringLiteral("Payroll"));
    ASSERT_TRUE(payroll);
    EXPECT_EQ(payroll->note(), QStringLiteral("Paid by ACME"));
}

// Follows both row editors from the menu to the store. Rules are saved through their popover;
// schedules go through the assistant twice, once cancelled and once finished.
TEST(TemplateTableEditingTests, EachRowsMenuAddsOrEditsItsSchedulesAndRules)
{
    AssistantResources resources({QStringLiteral("orv-budget-scheduled-transaction-detail")});
    TemplateEditingWindow shown;
    ASSERT_TRUE(shown.page);
    shown.showList(ORVSchedulesActions::showAllTransactionTemplates);
    QWidget* control = shown.page->layoutRootView();
    struct Case {
        QString title;
        QStringList items;
    };
    // The wording depends on what the template has already: Coffee has neither schedule nor rules,
    // so both items say Add, while Payroll has both and gets Edit.
    for (const Case& one : {Case{QStringLiteral("Coffee"), {QStringLiteral("Add Schedule"), QStringLiteral("Add Rule")}},
                            Case{QStringLiteral("Payroll"), {QStringLiteral("Edit Schedules"), QStringLiteral("Edit Rules")}}}) {
        SCOPED_TRACE(one.title.toStdString());
        QMenu* menu = shown.table()->showActionMenu(shown.rowOf(one.title), ORVMCommand(control));
        ASSERT_TRUE(menu);
        QStringList items;
        for (QAction* item : menu->actions())
            items << item->text();
        EXPECT_EQ(items, one.items);
        if (one.title == QStringLiteral("Coffee")) {
            EXPECT_FALSE(apptest::renderWidget(menu, QStringLiteral("Schedules/template-row-menu")).picture.isEmpty());
        }
        menu->close();
    }

    // Edit Rules on Grocer: the import-rules popover; its Save reaches the page, which saves.
    shown.table()->editRules(shown.rowOf(QStringLiteral("Grocer")), ORVMCommand(control));
    ORVImportSourceTemplateEditorViewController* rules = shown.table()->rulesEditor();
    ASSERT_TRUE(rules);
    ASSERT_FALSE(rules->orderedImportRules().isEmpty());
    rules->addImportRule();
    // The new rule is the last row: if the table has two rows afterwards, its index is 2 - 1 = 1.
    // Column 0 holds the expression field.
    const int added = rules->importRuleTableView()->rowCount() - 1;
    auto* expression = qobject_cast<QLineEdit*>(rules->importRuleTableView()->cellWidget(added, 0));
    ASSERT_TRUE(expression);
    expression->setText(QStringLiteral("CORNER GROCER"));
    // Sent by hand, since setText doesn't emit it. Without the signal the rules editor wouldn't
    // learn of the text and would save the rule without it.
    emit expression->textEdited(expression->text());
    ASSERT_TRUE(rules->save()) << rules->errorLabel()->text().toStdString();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.page->needsRefreshData(); }));
    EXPECT_FALSE(shown.page->editingContext()->hasChanges()) << "the page saved the rules";
    // The loan's payment template keeps its rules editable.
    shown.table()->editRules(shown.rowOf(QStringLiteral("Mortgage Payment")), ORVMCommand(control));
    EXPECT_TRUE(shown.table()->rulesEditor() && shown.table()->rulesEditor() != rules);

    // Add Schedule: a cancelled assistant leaves the editing context as it was.
    const auto editing = shown.page->editingContext();
    // Looked up by identifier in the page's editing context, so that the note is staged exactly
    // there and not on the object from the list. This unsaved change is the witness that a
    // cancelled assistant doesn't roll back work it didn't do.
    const auto rent = templateContextExtension(*editing)->transactionTemplateForId(shown.listed(QStringLiteral("Rent"))->uniqueID());
    ASSERT_TRUE(rent->setNote(QStringLiteral("staged")));
    shown.table()->editSchedules(shown.rowOf(QStringLiteral("Coffee")), ORVMCommand(control));
    ASSERT_TRUE(shown.running && shown.end);
    EXPECT_FALSE(shown.documentModal);
    const auto set = shown.running->data().value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
    ASSERT_TRUE(set);
    // A schedule set made for a new schedule starts with a reminder seven days ahead.
    EXPECT_EQ(set->recurringTransaction()->remindDaysInAdvance(), std::optional<qint64>(7));
    std::optional<bool> closes;
    ORVFProcess* process = shown.running->process();
    // The process has to be running for there to be a current step. Just started, it stands on the
    // first one, where there is nothing to lose and cancelling needs no question.
    ASSERT_TRUE(process && process->run());
    const qsizetype asked = shown.presenter->asked.size();
    shown.running->shouldCancelBlock()(shown.running.get(), [&](bool yes) { closes = yes; });
    EXPECT_EQ(closes, std::optional<bool>(true));
    EXPECT_EQ(shown.presenter->asked.size(), asked) << "no question on the first step";
    // Zero isn't the finished code, so the table treats the run as cancelled: Coffee must have no
    // schedule afterwards, while the staged note on Rent and Rent's own schedule remain.
    shown.end(0);
    EXPECT_TRUE(editing->hasChanges()) << "the change staged before is still there";
    EXPECT_EQ(rent->note(), QStringLiteral("staged"));
    EXPECT_FALSE(rent->recurringTransaction() == nullptr);
    EXPECT_FALSE(templateContextExtension(*editing)
                     ->transactionTemplateForId(shown.listed(QStringLiteral("Coffee"))->uniqueID())
                     ->recurringTransaction());
    // Clears away the staged note, so the second run starts from a page context without changes
    // and its save carries only the new schedule.
    editing->discardChanges();

    // Add Schedule reaching its end: the schedule is saved.
    shown.running = nullptr;
    shown.table()->editSchedules(shown.rowOf(QStringLiteral("Coffee")), ORVMCommand(control));
    ASSERT_TRUE(shown.running && shown.end);
    const auto filled = shown.running->data().value(ORVAssistantSessionDataKeys::scheduleSet).value<ORVCAccountingScheduleSetRef>();
    ASSERT_TRUE(filled);
    // The set belongs to a context of its own, so it is filled on that context's queue. The
    // account is looked up in the same context and set before the schedules are committed,
    // standing in for what the assistant's screens would do.
    filled->accountingContext()->performBlockAndWait([&] {
        const auto checking = filled->accountingContext()->primaryAccountForName(apptest::SampleBook::checking);
        ASSERT_TRUE(checking && filled->setAccount(checking));
        ASSERT_TRUE(ORVCAccountingScheduleVersions(*templateContextExtension(*filled->accountingContext())).commitSchedules(filled));
    });
    // Committing above changed only the assistant's side. The finished code is what makes the
    // table pass the schedule on and have it saved, which is then read back from the store.
    shown.end(ORVMAssistantSessionEndCodeFinished);
    EXPECT_TRUE(shown.storedHasSchedule(QStringLiteral("Coffee")));
}

// Edit Schedules of a template with schedules opens the schedules popover the module lends the
// tables; what it saves reaches the page, which saves the document.
TEST(TemplateTableEditingTests, EditSchedulesOpensTheSchedulesPopoverWhoseSaveThePageStores)
{
    TemplateEditingWindow shown;
    ASSERT_TRUE(shown.page);
    shown.showList(ORVSchedulesActions::showAllTransactionTemplates);
    QWidget* control = shown.page->layoutRootView();
    ASSERT_TRUE(ORVTransactionTemplateTablePrimitive::canEditExistingSchedules()) << "the module lends the popover";
    QMenu* menu = shown.table()->showActionMenu(shown.rowOf(QStringLiteral("Payroll")), ORVMCommand(control));
    ASSERT_TRUE(menu);
    QAction* edit = nullptr;
    for (QAction* item : menu->actions())
        if (item->text() == QStringLiteral("Edit Schedules"))
            edit = item;
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isEnabled());
    menu->close();

    shown.table()->editSchedules(shown.rowOf(QStringLiteral("Payroll")), ORVMCommand(control));
    // The popover's controller is a child of the widget the command came from. Exactly one is
    // expected, so the later steps can't be working on a leftover.
    const QList<ORVMPopoverViewController*> popovers = control->findChildren<ORVMPopoverViewController*>();
    ASSERT_EQ(popovers.size(), 1);
    auto* editor = qobject_cast<ORVScheduledTemplateEditorViewController*>(popovers.first()->contentViewController());
    ASSERT_TRUE(editor);
    auto* multiplier = qobject_cast<QSpinBox*>(editor->scheduleTableView()->cellWidget(0, 2));
    ASSERT_TRUE(multiplier);
    // QSpinBox emits valueChanged for setValue too, so unlike the line edits this needs no signal
    // sent by hand.
    multiplier->setValue(3);
    const QPointer<ORVMPopoverViewController> popover = popovers.first();
    popover->rightButton()->click();
    // Closing may destroy the controller, drop its popover or merely hide it. The guarded pointer
    // lets the condition accept each of these without touching a deleted object.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !popover || !popover->popover() || !popover->popover()->isShown(); }))
        << "Save closes the popover";
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.page->editingContext()->hasChanges(); })) << "the page saved";
    const auto context = shown.document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    // Collected over all schedules of Payroll, because a recurring transaction can hold several
    // and their order isn't part of this check. It is enough that one of them now has the
    // multiplier 3.
    QList<qint64> multipliers;
    context->performBlockAndWait([&] {
        for (const auto& made :
             ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(*context->managedObjectContext())
                 .value_or(QList<ORVCAccountingTransactionTemplate::Ref>{}))
            if (made->title() == QStringLiteral("Payroll") && made->recurringTransaction())
                for (const auto& schedule : made->recurringTransaction()->scheduledTemplateSelectors())
                    multipliers << schedule->repeatMultiplier();
    });
    EXPECT_TRUE(multipliers.contains(3)) << "stored in the document";
}

TEST(TemplateTableEditingTests, ALoansPaymentTemplateOffersToEditTheLoan)
{
    AssistantResources resources({QStringLiteral("loan-details")});
    TemplateEditingWindow shown;
    ASSERT_TRUE(shown.page);
    shown.showList(ORVSchedulesActions::showAllTransactionTemplates);
    const QStringList before = shown.stored();
    // The cancelled run has to come first: it leaves the title as it was, so the second turn can
    // still open the template as "Mortgage Payment". After the finished run that title is gone.
    for (const int endCode : {0, int(ORVMAssistantSessionEndCodeFinished)}) {
        SCOPED_TRACE(endCode);
        shown.presenter->asked.clear();
        shown.presenter->alertAnswers = {NSAlertFirstButtonReturn}; // Edit Loan
        shown.running = nullptr;
        // False here is the expected result: the offer takes the place of the editor, and choosing
        // Edit Loan starts the assistant instead of an edit in the row.
        EXPECT_FALSE(shown.open(QStringLiteral("Mortgage Payment")));
        EXPECT_FALSE(shown.table()->isEditing());
        ASSERT_EQ(shown.presenter->asked.size(), 1);
        const ORVMAlert offer = shown.presenter->asked.first();
        if (endCode == 0) {
            pictureAlert(shown.window(), offer, QStringLiteral("Schedules/template-loan-offer"));
        }
        EXPECT_TRUE(offer.informativeText.contains(apptest::SampleBook::mortgage)) << offer.informativeText.toStdString();
        EXPECT_EQ(offer.buttons, (QStringList{QStringLiteral("Edit Loan"), QStringLiteral("Cancel")}));
        ASSERT_TRUE(shown.running && shown.end);
        // The loan assistant blocks the whole document, in contrast to the schedule assistant,
        // which is started without that.
        EXPECT_TRUE(shown.documentModal);
        const auto child = orvSessionAccountingContext(*shown.running);
        ASSERT_TRUE(child);
        // The session works in a child of the page's editing context. Its changes stay apart until
        // the assistant finishes, and a cancelled run can be dropped without undoing anything in
        // the page.
        EXPECT_EQ(child->parentAccountingContext(), shown.page->editingContext());
        // What the loan's screens would change: the payment template's title.
        const auto payment = templateContextExtension(*child)->transactionTemplateForId(shown.loanTemplateID);
        // The end code becomes part of the title, so the cancelled run writes "House Payment 0"
        // and the two runs can be told apart in the store.
        ASSERT_TRUE(payment && payment->setTitle(QStringLiteral("House Payment %1").arg(endCode)));
        shown.end(endCode);
        ASSERT_TRUE(apptest::processEventsUntil([&] { return !shown.page->needsRefreshData(); }));
        const bool saved = shown.stored().contains(QStringLiteral("House Payment %1").arg(endCode));
        EXPECT_EQ(saved, endCode == ORVMAssistantSessionEndCodeFinished);
    }
    // Checked again after the finished run, because its save would also have stored the title from
    // the cancelled one if that had been left behind in the page's context.
    EXPECT_FALSE(shown.stored().contains(QStringLiteral("House Payment 0")));
    (void)before;
}

} // namespace
