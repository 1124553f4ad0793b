/*
 * Walks an assistant window through a small account setup process by clicking its buttons, then
 * checks the title, the visible buttons, the session stack and the end result. Each test that
 * needs a window builds its own Harness, which holds the controller, the root session, a clock the
 * test moves with advance() and the result, empty until the assistant has ended. The import runs
 * as an operation held at ImportStep::gate, so a test waits for it to start, releases it, and
 * pumps events until its completion arrives. ImportStep and SummaryStep record what happened to
 * them in static members, which the checks count from an empty start.
 */
#include "lib/MacOSSupport/Assistants/AssistantTestSupport.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace AssistantTest;

namespace {

// The navigation buttons as the window shows them, left to right.
QStringList AssistantWindowTestsStackTitles(const ORVMAssistantWindowController& controller)
{
    QStringList titles;
    QLayout* layout = controller.navigationButtonStackView()->layout();
    // A layout item that holds no widget gives null, which qobject_cast passes through, so spacers
    // and widgets of other kinds drop out. isHidden() looks at the button's own flag, whereas
    // isVisible() would also be false for a shown button in a window that is not on screen.
    for (int index = 0; index < layout->count(); ++index)
        if (auto* button = qobject_cast<QPushButton*>(layout->itemAt(index)->widget()); button && !button->isHidden())
            titles.append(button->text());
    return titles;
}

// Runs the import's operation to its end and delivers its completion.
bool AssistantWindowTestsFinishImport(Harness& harness)
{
    // The count has to be exactly one: a second import at the same gate would never satisfy this
    // wait. Waiting for the start also means that the release below goes to an operation already
    // running.
    if (!Harness::processEventsUntil([] { return ImportStep::gate->runs.load() == 1; }))
        return false;
    ImportStep::gate->release.release();
    // The list proves this import's completion only if it was empty beforehand. The title shows in
    // addition that the completion moved the process on to the summary.
    return Harness::processEventsUntil([] { return !ImportStep::completions.isEmpty(); }) && harness.title() == QStringLiteral("Done");
}

} // namespace

TEST(AssistantWindow, ForwardBackAndABranchFollowTheProcess)
{
    Harness harness;
    harness.controller->window();
    EXPECT_EQ(harness.controller->sessionStack().size(), 1);
    EXPECT_EQ(harness.title(), QStringLiteral("New Account"));
    EXPECT_TRUE(harness.controller->backButton()->isHidden()) << "the first step cannot go back";
    EXPECT_FALSE(harness.controller->cancelButton()->isHidden());
    ASSERT_TRUE(harness.controller->currentScreen()->auxiliaryView());
    EXPECT_EQ(harness.controller->currentScreen()->auxiliaryView()->parentWidget(), harness.controller->auxiliaryContentView());

    // The route step reads the kind from the session's data and branches to the bank details.
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    EXPECT_EQ(harness.title(), QStringLiteral("Bank Account"));
    EXPECT_FALSE(harness.controller->backButton()->isHidden());
    EXPECT_EQ(AssistantWindowTestsStackTitles(*harness.controller), (QStringList{QStringLiteral("Help"), QStringLiteral("Import")}))
        << "the first declared button ends last";
    ASSERT_TRUE(harness.controller->currentScreen()->mainView());
    EXPECT_EQ(harness.controller->currentScreen()->mainView()->parentWidget(), harness.controller->mainContentView());

    // Back passes over the action step, which is kept out of the history.
    harness.controller->attemptBack(nullptr);
    EXPECT_EQ(harness.title(), QStringLiteral("New Account"));
    EXPECT_TRUE(harness.controller->backButton()->isHidden());

    // The other branch: the card details suppress Back and take the whole window.
    harness.session->data().insert(QStringLiteral("kind"), QStringLiteral("card"));
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    EXPECT_EQ(harness.title(), QStringLiteral("Credit Card"));
    EXPECT_TRUE(harness.controller->backButton()->isHidden()) << "the step suppresses Back";
    // canBack() tells whether there is a step to return to, while the button also obeys the step's
    // wish to hide it, so the two may differ.
    EXPECT_TRUE(harness.controller->canBack());
    EXPECT_TRUE(harness.controller->auxiliaryContentView()->parentWidget()->isHidden()) << "an expanded screen hides the side area";
    EXPECT_FALSE(harness.result.has_value());
}

TEST(AssistantWindow, AnExpandedScreenGrowsTheWindowAndLeavingItShrinksItBack)
{
    Harness harness;
    QDialog* window = harness.controller->window();
    window->resize(720, 460);
    // Taken after the resize, so the frame to be saved is this known 720 by 460 one and not
    // whatever size the window opened with.
    const QRect normalFrame = window->geometry();
    harness.session->data().insert(QStringLiteral("kind"), QStringLiteral("card"));
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    EXPECT_EQ(harness.controller->restoreFrame(), normalFrame);
    EXPECT_GE(harness.controller->mainContentView()->minimumWidth(), int(kFullMinimumMainContentWidth));
    EXPECT_EQ(ORVMAssistantWindowController::minimumMainContentWidthForScreenStyle(ORVMAssistantScreenStyleNormal), 394.0);
    EXPECT_EQ(ORVMAssistantWindowController::minimumMainContentWidthForScreenStyle(ORVMAssistantScreenStyleFull), 600.0);
    // Enlarges the expanded window further, as a user might, so that leaving the screen has a size
    // to shrink from; the saved frame must not pick up this new size.
    window->resize(900, 600);
    const QRect grown = window->geometry();

    harness.controller->attemptBack(nullptr);
    EXPECT_EQ(harness.title(), QStringLiteral("New Account"));
    EXPECT_EQ(harness.controller->restoreFrame(), normalFrame) << "going back to a normal screen keeps the saved frame";
    EXPECT_LE(window->geometry().width(), normalFrame.width());
    EXPECT_LE(window->geometry().height(), normalFrame.height());
    EXPECT_EQ(window->geometry().top(), grown.top()) << "the top edge stays";
    // QRect::center() rounds to whole pixels, so an odd change of width can move it by one. A
    // window 900 wide at x 0 has its centre at 449; one 721 wide at x 90 has it at 450.
    EXPECT_LE(std::abs(window->geometry().center().x() - grown.center().x()), 1) << "the horizontal centre stays";
    EXPECT_EQ(harness.controller->mainContentView()->minimumWidth(), int(kNormalMinimumMainContentWidth));
}

TEST(AssistantWindow, AnActionStepRunsItsOperationUnderTheOverlay)
{
    Harness harness;
    harness.controller->window();
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    ASSERT_TRUE(harness.click(QStringLiteral("Import")));
    EXPECT_EQ(harness.title(), QStringLiteral("Importing"));
    ASSERT_TRUE(Harness::processEventsUntil([] { return ImportStep::gate->runs.load() == 1; }));

    // Short of the show delay the overlay stays hidden; the delay passes on the test's clock.
    harness.clock->advance(0.1);
    // overlayVisible() tells what the controller has decided, activityView() what is on screen.
    // During the show delay the first is already true and the second still hidden.
    EXPECT_TRUE(harness.controller->overlayVisible());
    EXPECT_TRUE(harness.controller->activityView()->isHidden());
    harness.clock->advance(0.15);
    EXPECT_FALSE(harness.controller->activityView()->isHidden());
    EXPECT_EQ(harness.controller->progressMessageView()->text(), QStringLiteral("Importing transactions…"));
    EXPECT_EQ(harness.controller->progressIndicatorView()->maximum(), 0) << "the import's item is indeterminate";
    EXPECT_FALSE(harness.controller->cancelButton()->isHidden()) << "the work can be cancelled";

    ImportStep::gate->release.release();
    ASSERT_TRUE(Harness::processEventsUntil([] { return !ImportStep::completions.isEmpty(); }));
    EXPECT_EQ(ImportStep::completions, QList<bool>{true});
    EXPECT_EQ(harness.title(), QStringLiteral("Done"));

    // The overlay stays at least half a second after the work ended.
    harness.clock->advance(0.3);
    EXPECT_FALSE(harness.controller->overlayVisible());
    EXPECT_FALSE(harness.controller->activityView()->isHidden());
    EXPECT_TRUE(harness.controller->currentScreen()->mainView()->isHidden()) << "the overlay covers the new screen";
    harness.clock->advance(0.3);
    EXPECT_TRUE(harness.controller->activityView()->isHidden());
    // Guards the loop below, which would pass without checking anything if the screen had no
    // buttons.
    ASSERT_FALSE(harness.controller->currentScreen()->buttons().isEmpty());
    for (QPushButton* button : harness.controller->currentScreen()->buttons())
        EXPECT_TRUE(button->isEnabled()) << qPrintable(button->text());
    EXPECT_FALSE(harness.controller->currentScreen()->mainView()->isHidden());
}

TEST(AssistantWindow, ShortWorkNeverShowsTheOverlay)
{
    Harness harness;
    harness.controller->window();
    ORVMAssistantScreen* intro = harness.controller->currentScreen();
    ASSERT_EQ(intro->buttons().size(), 1);
    // No step is involved here: the item is handed straight to the controller, which disables the
    // screen at once, well before an overlay could show.
    const ORVFProgressItemRef item = ORVFProgressItem::create();
    harness.controller->displayProgressItem(item);
    EXPECT_FALSE(intro->buttons().first()->isEnabled()) << "the screen is disabled while work runs";
    // The item lives for 0.05 seconds and the clock stands at 0.1 after the next advance, both
    // short of the show delay, which the import test passes between 0.1 and 0.25.
    harness.clock->advance(0.05);
    item->removeFromIndicator();
    harness.clock->advance(0.05);
    EXPECT_TRUE(intro->buttons().first()->isEnabled());
    // A full second is far beyond the show delay, so a show still pending from the removed item
    // would come out here.
    harness.clock->advance(1.0);
    EXPECT_TRUE(harness.controller->activityView()->isHidden()) << "the overlay never showed";
    EXPECT_FALSE(harness.controller->overlayVisible());
}

TEST(AssistantWindow, CancelAtEachStepEndsTheAssistantWithResultZero)
{
    // One place from which to cancel: reach() takes a fresh harness there and returns whether it
    // arrived, and the name labels failures and selects the extra checks below.
    struct AssistantWindowTestsStop {
        const char* name;
        std::function<bool(Harness&)> reach;
    };
    const AssistantWindowTestsStop stops[] = {
        {"intro", [](Harness&) { return true; }},
        {"bank", [](Harness& h) { return h.click(QStringLiteral("Continue")); }},
        {"card",
         [](Harness& h) {
             h.session->data().insert(QStringLiteral("kind"), QStringLiteral("card"));
             return h.click(QStringLiteral("Continue"));
         }},
        {"import",
         [](Harness& h) {
             return h.click(QStringLiteral("Continue")) && h.click(QStringLiteral("Import"))
                 && Harness::processEventsUntil([] { return ImportStep::gate->runs.load() == 1; });
         }},
        {"summary",
         [](Harness& h) {
             return h.click(QStringLiteral("Continue")) && h.click(QStringLiteral("Import")) && AssistantWindowTestsFinishImport(h);
         }},
        {"nested login",
         [](Harness& h) {
             return h.click(QStringLiteral("Continue")) && h.click(QStringLiteral("Import")) && AssistantWindowTestsFinishImport(h)
                 && h.click(QStringLiteral("Link Online…"));
         }},
    };
    for (const AssistantWindowTestsStop& stop : stops) {
        SCOPED_TRACE(stop.name);
        // Made anew in each round, since a cancelled assistant has nothing left on its session
        // stack to cancel at the next stop.
        Harness harness;
        harness.controller->window();
        ASSERT_TRUE(stop.reach(harness));
        const qsizetype before = ImportStep::completions.size();
        harness.controller->cancelButton()->click();
        // The optional keeps an end with code zero apart from an assistant that has not ended. The
        // nested stop has two sessions on the stack, and the one click has to end both.
        EXPECT_EQ(harness.result, std::optional<int>(ORVMAssistantSessionEndCodeCancelled));
        EXPECT_TRUE(harness.controller->sessionStack().isEmpty());
        EXPECT_FALSE(harness.controller->window()->isVisible());
        EXPECT_EQ(harness.controller->presentationMode(), ORVMAssistantPresentationModeNone);
        // QByteArray compares the text; two const char pointers would be compared by address. The
        // operation is still held at the gate after the cancel, so it needs the release below
        // before its completion can come.
        if (QByteArray(stop.name) == "import") {
            // The running import is cancelled and its completion still comes, unfinished.
            ImportStep::gate->release.release();
            ASSERT_TRUE(Harness::processEventsUntil([&] { return ImportStep::completions.size() > before; }));
            EXPECT_EQ(ImportStep::completions.last(), false);
            EXPECT_TRUE(ImportStep::gate->sawCancel.load());
        }
        if (QByteArray(stop.name) == "nested login") {
            // Ending the nested session resumes the summary step with the cancelled code, even
            // though the root session then ends as well.
            ASSERT_EQ(SummaryStep::resumes.size(), 1);
            EXPECT_EQ(SummaryStep::resumes.first().endCode, ORVMAssistantSessionEndCodeCancelled);
        }
    }
}

TEST(AssistantWindow, NestedSessionsInheritDataAndReportHowTheyEnded)
{
    Harness harness;
    harness.controller->window();
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    ASSERT_TRUE(harness.click(QStringLiteral("Import")));
    ASSERT_TRUE(AssistantWindowTestsFinishImport(harness));
    harness.clock->advance(1.0);
    // The summary is a checkpoint: the history before it is gone and Back is not offered.
    EXPECT_EQ(harness.session->process()->history(),
              QList<ORVFProcess::HistoryEntry>{ORVFProcess::HistoryEntry(QStringLiteral("setup.summary"))});
    EXPECT_FALSE(harness.controller->canBack());
    EXPECT_TRUE(harness.controller->backButton()->isHidden());

    // A step that refuses to be suspended keeps the nested session out.
    SummaryStep::allowSuspend = false;
    // A true result means no more than that the button was pressed, so it is expected here even
    // though the push is refused.
    EXPECT_TRUE(harness.click(QStringLiteral("Link Online…")));
    EXPECT_EQ(harness.controller->sessionStack().size(), 1);
    EXPECT_EQ(harness.title(), QStringLiteral("Done"));
    // The flag is static and outlives this check; left false it would refuse the pushes below as
    // well.
    SummaryStep::allowSuspend = true;

    // Back from the nested session's first step returns to the step that pushed it.
    ASSERT_TRUE(harness.click(QStringLiteral("Link Online…")));
    ASSERT_EQ(harness.controller->sessionStack().size(), 2);
    EXPECT_EQ(harness.title(), QStringLiteral("Sign In"));
    ASSERT_TRUE(SummaryStep::lastPushed);
    EXPECT_EQ(SummaryStep::lastPushed->data().value(QStringLiteral("kind")), QVariant(QStringLiteral("bank")))
        << "a nested session inherits the keys it lacks";
    EXPECT_FALSE(harness.controller->backButton()->isHidden()) << "the session below has history";
    harness.controller->backButton()->click();
    EXPECT_EQ(harness.controller->sessionStack().size(), 1);
    EXPECT_EQ(harness.title(), QStringLiteral("Done"));
    // The refused push left no record, so the count starts with this return. Back from the nested
    // session's first step ends that session with a code of its own, which lets the step below
    // tell it from a cancel.
    ASSERT_EQ(SummaryStep::resumes.size(), 1);
    EXPECT_EQ(SummaryStep::resumes.last().endCode, ORVMAssistantSessionEndCodeBack);

    // Through to the end: the authorising step blocks Cancel, its end transition resumes the summary.
    ASSERT_TRUE(harness.click(QStringLiteral("Link Online…")));
    ASSERT_TRUE(harness.click(QStringLiteral("Sign In")));
    EXPECT_EQ(harness.title(), QStringLiteral("Authorize"));
    EXPECT_TRUE(harness.controller->cancelButton()->isHidden());
    EXPECT_FALSE(harness.controller->canCancel());
    // The button is hidden, so the request is made in code, which shows that attemptCancel()
    // itself refuses and does not rely on the button being gone.
    harness.controller->attemptCancel(nullptr);
    EXPECT_EQ(harness.controller->sessionStack().size(), 2) << "a blocked cancel does nothing";
    ASSERT_TRUE(harness.click(QStringLiteral("Done")));
    EXPECT_EQ(harness.controller->sessionStack().size(), 1);
    ASSERT_EQ(SummaryStep::resumes.size(), 2);
    EXPECT_EQ(SummaryStep::resumes.last().endCode, ORVMAssistantSessionEndCodeFinished);
    EXPECT_EQ(SummaryStep::resumes.last().transition, std::optional<QString>(QStringLiteral("linked")));
    EXPECT_EQ(harness.title(), QStringLiteral("Done"));
    EXPECT_TRUE(harness.controller->canCancel()) << "the blocking session is gone";

    ASSERT_TRUE(harness.click(QStringLiteral("Finish")));
    EXPECT_EQ(harness.result, std::optional<int>(ORVMAssistantSessionEndCodeFinished));
    EXPECT_TRUE(harness.controller->sessionStack().isEmpty());
}

TEST(AssistantWindow, ACancelFromANestedSessionStopsAtASessionThatBlocksIt)
{
    Harness harness;
    harness.controller->window();
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    ASSERT_TRUE(harness.click(QStringLiteral("Import")));
    ASSERT_TRUE(AssistantWindowTestsFinishImport(harness));
    ASSERT_TRUE(harness.click(QStringLiteral("Link Online…")));
    // Set on the lower session while the nested one is on top, whose own cancelling is not
    // blocked. canCancel() turns false all the same, so it depends on the sessions below and not
    // only on the top one.
    harness.session->setCancelType(ORVMAssistantCancelTypeBlock);
    EXPECT_FALSE(harness.controller->canCancel());
    harness.controller->attemptCancel(nullptr); // code may cancel a session that does not block
    // The cancel works down the stack from the top, one session at a time: the nested one ends,
    // the root one blocks, and the assistant goes on at the summary.
    EXPECT_EQ(harness.controller->sessionStack().size(), 1) << "the nested session is gone";
    ASSERT_EQ(SummaryStep::resumes.size(), 1);
    EXPECT_EQ(SummaryStep::resumes.first().endCode, ORVMAssistantSessionEndCodeCancelled);
    EXPECT_FALSE(harness.result.has_value()) << "the cancel stopped at the blocking session";
    EXPECT_EQ(harness.title(), QStringLiteral("Done"));
}

namespace {
// An editor that commits only when allowed and counts what it was asked.
class AssistantWindowTestsEditor : public ORVMAssistantEditor {
public:
    bool commitEditing() override
    {
        ++commits;
        return allowCommit;
    }
    void discardEditing() override { ++discards; }
    // Refuses until a test says otherwise.
    bool allowCommit = false;
    int commits = 0;
    int discards = 0;
};
} // namespace

TEST(AssistantWindow, EditingThatCannotBeCommittedKeepsTheStepAndBackDiscardsIt)
{
    Harness harness;
    harness.controller->window();
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    ORVMAssistantStep* bank = harness.controller->currentAssistantStep();
    ASSERT_TRUE(bank);
    AssistantWindowTestsEditor editor;
    bank->objectDidBeginEditing(&editor);
    EXPECT_EQ(bank->editor(), &editor);

    // The click itself succeeds; leaving the step first asks the editor to commit, and its refusal
    // stops the transition.
    ASSERT_TRUE(harness.click(QStringLiteral("Import")));
    EXPECT_EQ(editor.commits, 1);
    EXPECT_EQ(harness.title(), QStringLiteral("Bank Account")) << "the step stays while its editing cannot be committed";
    EXPECT_EQ(harness.controller->currentAssistantStep(), bank);

    // Back goes through although allowCommit is still false, because it does not depend on a
    // successful commit.
    harness.controller->attemptBack(nullptr);
    EXPECT_EQ(editor.discards, 1) << "Back discards the editing";
    EXPECT_EQ(harness.title(), QStringLiteral("New Account"));
    // The step holds a pointer to the editor, a local that is destroyed before the harness, so the
    // editing is ended while both still exist.
    bank->objectDidEndEditing(&editor);
    EXPECT_FALSE(bank->editor());
}

namespace {
// An editor that asks the user first: its answer comes when the test gives it.
class AssistantWindowTestsAskingEditor : public AssistantWindowTestsEditor {
public:
    // Keeps the callback instead of calling it; the test takes it from pending and calls it with
    // the answer of its choice.
    void commitEditingWithDelegate(CommitCompletion didCommit) override { pending.append(std::move(didCommit)); }
    [[nodiscard]] bool commitEditingAndReturnError(orv::Error* error) override
    {
        return orv::setError(error, orv::Error::make(QStringLiteral("AssistantWindowTests"), 7, QStringLiteral("The amount is missing.")));
    }
    QList<CommitCompletion> pending;
};
} // namespace

TEST(AssistantWindow, CommittingThroughACallbackAsksTheEditorOrAnswersAtOnceWithoutOne)
{
    auto step = std::make_shared<ORVMAssistantStep>(QVariantMap{});
    QList<bool> answers;
    const auto record = [&answers](bool didCommit) { answers.append(didCommit); };

    // No editor: nothing to commit, so the answer is yes at once.
    step->commitEditingWithDelegate(record);
    EXPECT_EQ(answers, QList<bool>{true});
    orv::Error error;
    EXPECT_TRUE(step->commitEditingAndReturnError(&error)) << qPrintable(error.debugDescription());
    EXPECT_TRUE(error.isNull());

    // An editor that answers only through commitEditing: the callback hears that answer at once,
    // and a refusal comes with an error of its own.
    AssistantWindowTestsEditor plain;
    step->objectDidBeginEditing(&plain);
    answers.clear();
    step->commitEditingWithDelegate(record);
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_FALSE(step->commitEditingAndReturnError(&error));
    // The plain editor gives only yes or no, so the step supplies this general error; an editor
    // with its own commitEditingAndReturnError() has its error passed on, as seen further down.
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 1024)) << qPrintable(error.debugDescription());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    plain.allowCommit = true;
    answers.clear();
    step->commitEditingWithDelegate(record);
    EXPECT_EQ(answers, QList<bool>{true});
    error = orv::Error();
    EXPECT_TRUE(step->commitEditingAndReturnError(&error));
    // Both ways of asking end in commitEditing() for such an editor: one callback and one error
    // call while refusing, the same two while allowing, so 2 + 2 = 4.
    EXPECT_EQ(plain.commits, 4);
    step->objectDidEndEditing(&plain);

    // An editor that asks first: the step hands it the callback, and the answer comes later.
    AssistantWindowTestsAskingEditor asking;
    step->objectDidBeginEditing(&asking);
    answers.clear();
    step->commitEditingWithDelegate(record);
    EXPECT_TRUE(answers.isEmpty()) << "nothing is answered before the editor decides";
    ASSERT_EQ(asking.pending.size(), 1);
    asking.pending.takeFirst()(false);
    EXPECT_EQ(answers, QList<bool>{false});
    EXPECT_FALSE(step->commitEditingAndReturnError(&error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The amount is missing.")) << "the editor's own reason";
    EXPECT_EQ(asking.commits, 0) << "the plain commit was not asked";
    step->objectDidEndEditing(&asking);
}

TEST(AssistantWindow, ReturnPressesTheDefaultButtonAndEscapeCancels)
{
    Harness harness;
    QDialog* window = harness.controller->window();
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_EQ(harness.title(), QStringLiteral("Bank Account")) << "Return presses Continue, the default button";
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(harness.result, std::optional<int>(ORVMAssistantSessionEndCodeCancelled));
}

TEST(AssistantWindow, BackFromTheFirstStepEndsTheAssistantWithResultOne)
{
    Harness harness;
    harness.controller->window();
    // canBack() is false with no history, yet attemptBack() still acts: on the first step of the
    // root session it ends the assistant with the Back code.
    EXPECT_FALSE(harness.controller->canBack());
    harness.controller->attemptBack(nullptr);
    EXPECT_EQ(harness.result, std::optional<int>(ORVMAssistantSessionEndCodeBack));
    EXPECT_TRUE(harness.controller->sessionStack().isEmpty());
}

TEST(AssistantWindow, AShouldCancelAnswerCanComeLater)
{
    Harness harness;
    int asked = 0;
    std::function<void(bool)> pendingReply;
    harness.session->setShouldCancelBlock([&](ORVMAssistantSession*, std::function<void(bool)> reply) {
        ++asked;
        pendingReply = std::move(reply);
    });
    harness.controller->window();
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));

    harness.controller->cancelButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(harness.controller->sessionStack().size(), 1) << "the assistant stays until the answer";
    // The session being asked about is remembered until the answer; a no clears it, which makes
    // the next Cancel ask again.
    EXPECT_EQ(harness.controller->lastCancelledSession(), harness.session);
    pendingReply(false);
    EXPECT_FALSE(harness.controller->lastCancelledSession());
    EXPECT_EQ(harness.title(), QStringLiteral("Bank Account"));

    // Asked again; a second Cancel before the answer goes ahead without asking.
    harness.controller->cancelButton()->click();
    EXPECT_EQ(asked, 2);
    // A question is still open, so this click counts as a confirmation and the number asked stays
    // at 2.
    harness.controller->cancelButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(harness.result, std::optional<int>(ORVMAssistantSessionEndCodeCancelled));
    pendingReply(true); // a late answer after the end changes nothing
    EXPECT_TRUE(harness.controller->sessionStack().isEmpty());
}

TEST(AssistantWindow, AYesAnswerCancels)
{
    Harness harness;
    // Answers inside the call, so the cancel has to cope with a reply that arrives before the
    // block has returned.
    harness.session->setShouldCancelBlock([](ORVMAssistantSession*, std::function<void(bool)> reply) { reply(true); });
    harness.controller->window();
    harness.controller->cancelButton()->click();
    EXPECT_EQ(harness.result, std::optional<int>(ORVMAssistantSessionEndCodeCancelled));
}

TEST(AssistantWindow, AnErrorIsShownAsAnAlertOnTheAssistant)
{
    Harness harness;
    auto presenter = std::make_shared<MacOSSupportTest::AnsweringPresenter>();
    presenter->answer = NSAlertSecondButtonReturn;
    // setShared() returns the presenter it replaces. It is put back right after displayError() and
    // before the first ASSERT, because a failed ASSERT leaves the test at once and would leave the
    // answering presenter in place for later tests.
    const std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenter::setShared(presenter);
    std::optional<int> response;
    orv::Error error(QStringLiteral("ORVCBankServiceErrorDomain"), 404,
                     {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("The bank could not be reached.")}});
    harness.controller->displayError(error, [&](int code) { response = code; });
    ORVMSheetPresenter::setShared(previous);
    ASSERT_EQ(presenter->alerts.size(), 1);
    EXPECT_EQ(presenter->alerts.first().messageText, QStringLiteral("The bank could not be reached."));
    EXPECT_EQ(response, std::optional<int>(NSAlertSecondButtonReturn));
}

TEST(AssistantWindow, TheTitleFollowsTheScreenOnDisplay)
{
    Harness harness;
    harness.controller->window();
    ORVMAssistantScreen* screen = harness.controller->currentScreen();
    screen->setTitle(QStringLiteral("Welcome"));
    EXPECT_EQ(harness.title(), QStringLiteral("Welcome"));
    screen->setTitle(std::nullopt);
    EXPECT_EQ(harness.title(), QString());
}

TEST(AssistantWindow, APushWithoutAProcessOffersBackAndCancel)
{
    Harness harness;
    harness.controller->window();
    ORVMAssistantStep* intro = harness.controller->currentAssistantStep();
    ASSERT_TRUE(intro);
    // The session object is created even though its process cannot be used; that shows only once
    // it is on the stack, where there is no current step.
    const ORVMAssistantSessionPtr broken =
        ORVMAssistantSession::create(fixtureURL(QStringLiteral("broken.states")), fixtureURL(QStringLiteral("link-online.screens")));
    std::optional<int> nestedEnd;
    ASSERT_TRUE(intro->pushSession(broken, {}, [&](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
        nestedEnd = endCode;
        return true;
    }));
    EXPECT_EQ(harness.controller->sessionStack().size(), 2);
    EXPECT_FALSE(harness.controller->currentAssistantStep());
    EXPECT_FALSE(harness.controller->backButton()->isHidden());
    harness.controller->backButton()->click();
    EXPECT_EQ(nestedEnd, std::optional<int>(ORVMAssistantSessionEndCodeBack));
    EXPECT_EQ(harness.title(), QStringLiteral("New Account")) << "the pushing step shows its screen again";
    EXPECT_FALSE(intro->pushSession(nullptr, {}, {}));
}

TEST(AssistantWindow, ScreensOfTheAssistantAreWrittenToScreenshots)
{
    Harness harness;
    // A watermark of the session's own replaces the default one while it is on the stack.
    QPixmap watermark(96, 96);
    watermark.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is used; a pixmap should not be copied or
        // shown while a painter is still active on it.
        QPainter painter(&watermark);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0x2e, 0x7d, 0x32));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(8, 8, 80, 80), 16, 16);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(48);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRectF(8, 8, 80, 80), Qt::AlignCenter, QStringLiteral("T"));
    }
    QDialog* window = harness.controller->window(); // the harness presented it already
    window->resize(640, 420);
    ASSERT_TRUE(Harness::processEventsUntil([&] { return window->isVisible(); }));
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(window, QStringLiteral("assistant-intro.png")));
    // The supplemental text ("Step 1 of 4") stands at the top of the side area, under the watermark.
    QWidget* auxiliary = harness.controller->auxiliaryContentView();
    ASSERT_TRUE(auxiliary);
    const QList<QWidget*> shown = auxiliary->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.first()->mapTo(window, QPoint(0, 0)).y(), 40) << "without a watermark, level with the title, not mid-column";
    harness.session->setWatermarkImage(watermark);
    ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
    // QPixmap has no comparison of its content, so both are turned into images, which compare
    // pixel by pixel.
    EXPECT_EQ(harness.controller->watermarkView()->pixmap().toImage(), watermark.toImage()) << "shown from the next screen on";
    harness.controller->currentAssistantStep()->updateScreen();
    EXPECT_TRUE(MacOSSupportTest::writeScreenshot(window, QStringLiteral("assistant-bank-details.png")));
}
