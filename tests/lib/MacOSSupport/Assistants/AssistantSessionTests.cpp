/*
 * Checks how an assistant session turns its two fixture files into screen infos and a process, and
 * how steps, widgets and shared actions behave on top of that. Most tests register the step
 * classes, make a session and then either ask it for screen infos, let its process build the
 * steps, or attach a hand-made step with setSession(). The suites move from parsed screen data
 * through the life of a session to what a step shows and sends. The shared action table is
 * process-wide, so the tests that fill it with references to their locals replace or clear those
 * entries at the end.
 */
#include "lib/MacOSSupport/Assistants/AssistantTestSupport.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"

#include "Foundation/Threading/ORVFOperationQueue.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "platform/Operation.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace AssistantTest;

namespace {

// Pairs the new-account process with the parsing screens. makeSession() cannot do this, because it
// derives both file names from one name.
ORVMAssistantSessionPtr AssistantSessionTestsParsing()
{
    registerStepClasses();
    return ORVMAssistantSession::create(fixtureURL(QStringLiteral("new-account.states")), fixtureURL(QStringLiteral("parsing.screens")));
}

// Finds the assistant step behind a path counted from below the root, so "known" here is the step
// whose full identifier is "main.known". Null means either that the path leads nowhere or that the
// process step there has no ORVMAssistantStep behind it. The result is a borrowed pointer and must
// not be kept longer than the process.
ORVMAssistantStep* AssistantSessionTestsStep(ORVFProcess* process, const QString& path)
{
    const ORVFProcessStepRef step = process->rootStep()->childStepWithIdentifierPath(path);
    return step ? qobject_cast<ORVMAssistantStep*>(step->representedObject().get()) : nullptr;
}

} // namespace

TEST(AssistantScreens, AScreenKeepsItsLastBodyAndReadsItsAttributesStrictly)
{
    const ORVMAssistantSessionPtr session = AssistantSessionTestsParsing();
    const ORVMAssistantScreenInfoPtr twoBodies = session->screenInfoWithIdentifier(QStringLiteral("twoBodies"));
    ASSERT_TRUE(twoBodies);
    const auto body = std::dynamic_pointer_cast<ORVMLayoutLabelPrimitive>(twoBodies->bodyPrimitive);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->displayedText(), QStringLiteral("Second"));
    EXPECT_EQ(twoBodies->title, std::optional<QString>(QStringLiteral("Two")));
    // Names are compared by case: a style that matches no known name falls back to normal instead
    // of failing the whole screen.
    EXPECT_EQ(twoBodies->style, ORVMAssistantScreenStyleNormal) << "\"Full\" is not the name \"full\"";
    EXPECT_FALSE(twoBodies->properties.has_value()) << "a screen without properties has none";

    const ORVMAssistantScreenInfoPtr full = session->screenInfoWithIdentifier(QStringLiteral("full"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->style, ORVMAssistantScreenStyleFull);
    EXPECT_EQ(full->screenNibName, std::optional<QString>(QStringLiteral("LegacyForm")));
    EXPECT_FALSE(full->bodyPrimitive);

    const ORVMAssistantScreenInfoPtr buttons = session->screenInfoWithIdentifier(QStringLiteral("buttons"));
    ASSERT_TRUE(buttons);
    EXPECT_FALSE(buttons->suppressDefaultButton) << "\"maybe\" is neither YES nor NO";
    // Asserted, not just expected, because the lines below index the list up to 2.
    ASSERT_EQ(buttons->navigationButtonInfos.size(), 3);
    EXPECT_FALSE(buttons->navigationButtonInfos[0].defaultButton);
    // The parsed info keeps every default mark it finds, so two buttons carry one here. Choosing a
    // single button for Return happens later, when the screen builds its widgets;
    // ButtonsTakeReturnByTheirDefaultMarkUnlessSuppressed covers that half with this same screen.
    EXPECT_TRUE(buttons->navigationButtonInfos[1].defaultButton);
    EXPECT_TRUE(buttons->navigationButtonInfos[2].defaultButton) << "\"yes\" reads as YES in any case";
    EXPECT_EQ(buttons->navigationButtonInfos[2].keyEquivalent, QStringLiteral("Ctrl+K"));
}

TEST(AssistantScreens, NavigationButtonsPropertiesAndRetainedObjects)
{
    // Needed even though no step is made here: makeSession() registers nothing itself, and this
    // call also sets up the layout elements that the tests' screens are built from.
    registerStepClasses();
    const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
    const ORVMAssistantScreenInfoPtr bank = session->screenInfoWithIdentifier(QStringLiteral("BankDetails"));
    ASSERT_TRUE(bank);
    ASSERT_EQ(bank->navigationButtonInfos.size(), 2);
    // Refers into the list owned by bank, so bank has to stay alive and its list unchanged while
    // help is in use.
    const ORVMAssistantNavigationButtonInfo& help = bank->navigationButtonInfos[1];
    EXPECT_EQ(help.action, std::optional<QString>(QStringLiteral("showHelp:")));
    EXPECT_FALSE(help.response.has_value()) << "a button with an action keeps no response";
    EXPECT_EQ(bank->navigationButtonInfos[0].response, std::optional<QString>(QStringLiteral("next")));
    ASSERT_TRUE(bank->properties.has_value());
    EXPECT_EQ(bank->properties->value(QStringLiteral("helpAnchor")), QVariant(QStringLiteral("bank-details")));

    // Retained objects: a style and a primitive template; a name of nothing is skipped.
    EXPECT_EQ(bank->retainedObjects.size(), 2);
    // Lookups go by kind as well as by name. "note" is a style and "hintTemplate" a primitive, so
    // asking for either through the other method gives null, not an object of the wrong kind.
    EXPECT_TRUE(bank->styleWithIdentifier(QStringLiteral("note")));
    EXPECT_FALSE(bank->styleWithIdentifier(QStringLiteral("hintTemplate")));
    const ORVCLayoutPrimitivePtr hint = bank->primitiveWithIdentifier(QStringLiteral("hintTemplate"));
    ASSERT_TRUE(hint);
    // hint still holds the first copy during the second lookup, so the two addresses cannot match
    // through reuse of freed memory.
    EXPECT_NE(hint, bank->primitiveWithIdentifier(QStringLiteral("hintTemplate"))) << "each template is a copy";
    EXPECT_FALSE(bank->primitiveWithIdentifier(QStringLiteral("note")));

    const ORVMAssistantScreenInfoPtr summary = session->screenInfoWithIdentifier(QStringLiteral("summary"));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->suppressDefaultButton);
    ASSERT_EQ(summary->navigationButtonInfos.size(), 2);
    EXPECT_EQ(summary->navigationButtonInfos[1].title, QStringLiteral("Finish")) << "blanks and line breaks are trimmed";

    const ORVMAssistantScreenInfoPtr intro = session->screenInfoWithIdentifier(QStringLiteral("intro"));
    ASSERT_TRUE(intro);
    // The side text has its own field. The check of properties below makes sure it is not reported
    // a second time as a free property, which would give this screen a property set it should not
    // have.
    EXPECT_EQ(intro->suplementalText, std::optional<QString>(QStringLiteral("Step 1 of 4")));
    EXPECT_FALSE(intro->properties.has_value()) << "the side text is not a free property";
}

TEST(AssistantScreens, LookupsAreCopiesAndMissesAreRemembered)
{
    registerStepClasses();
    const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
    const ORVMAssistantScreenInfoPtr first = session->screenInfoWithIdentifier(QStringLiteral("intro"));
    const ORVMAssistantScreenInfoPtr second = session->screenInfoWithIdentifier(QStringLiteral("intro"));
    ASSERT_TRUE(first && second);
    // Both infos are held at once, so different pointers prove two separate objects.
    EXPECT_NE(first, second);
    ASSERT_TRUE(first->bodyPrimitive && second->bodyPrimitive);
    EXPECT_NE(first->bodyPrimitive, second->bodyPrimitive) << "each step owns a separate body tree";
    const auto firstStack = std::dynamic_pointer_cast<ORVCLayoutStackPrimitive>(first->bodyPrimitive);
    const auto secondStack = std::dynamic_pointer_cast<ORVCLayoutStackPrimitive>(second->bodyPrimitive);
    ASSERT_TRUE(firstStack && secondStack);
    ASSERT_FALSE(firstStack->primitives().isEmpty());
    // Compares children as well as the stacks themselves. A shallow copy would pass the check on
    // the two bodies and still share this first child, so that one step's changes would show up in
    // the other's screen.
    EXPECT_NE(firstStack->primitives().first(), secondStack->primitives().first());
    // Two lookups have cost one read so far: the copies come from what the first read stored, not
    // from parsing the file again.
    EXPECT_EQ(session->screensFileReads(), 1);

    // A style's identifier names no screen: nil, and the miss is remembered.
    EXPECT_FALSE(session->screenInfoWithIdentifier(QStringLiteral("note")));
    // The count goes from 1 to 2 because a name that is not yet known sends the session back to
    // the file once. The next lookup of "note" finds the remembered miss and leaves the count at
    // 2.
    EXPECT_EQ(session->screensFileReads(), 2);
    EXPECT_FALSE(session->screenInfoWithIdentifier(QStringLiteral("note")));
    EXPECT_EQ(session->screensFileReads(), 2) << "the second lookup reads nothing";
    // Other screens came with the first read.
    EXPECT_TRUE(session->screenInfoWithIdentifier(QStringLiteral("summary")));
    EXPECT_EQ(session->screensFileReads(), 2);
}

TEST(AssistantScreens, AnUnreadableScreensFileIsNotRemembered)
{
    registerStepClasses();
    // The process file is a good one, so only the screens file can be the reason for the failed
    // lookups.
    const ORVMAssistantSessionPtr session =
        ORVMAssistantSession::create(fixtureURL(QStringLiteral("new-account.states")), fixtureURL(QStringLiteral("missing.screens")));
    EXPECT_FALSE(session->screenInfoWithIdentifier(QStringLiteral("intro")));
    EXPECT_FALSE(session->screenInfoWithIdentifier(QStringLiteral("intro")));
    // Unlike a name missing from a readable file, a failed read leaves nothing behind. Each of the
    // two lookups therefore opens the file again and the count reaches 2, where a remembered miss
    // would have stopped it at 1.
    EXPECT_EQ(session->screensFileReads(), 2) << "a failed read is tried again";
}

TEST(AssistantSessions, StepsAreMadeThroughTheRegistryAndUnknownClassesAreTolerated)
{
    registerStepClasses();
    const ORVMAssistantSessionPtr session =
        ORVMAssistantSession::create(fixtureURL(QStringLiteral("unknown-class.states")), fixtureURL(QStringLiteral("new-account.screens")));
    ORVFProcess* process = session->process();
    ASSERT_TRUE(process) << "an unknown step class does not stop the process";
    // Callers may ask for the process as often as they like. Getting the same object back matters
    // because the steps hang on it, and a rebuilt process would leave earlier step pointers
    // pointing into the old one.
    EXPECT_EQ(session->process(), process) << "built once";
    ORVMAssistantStep* known = AssistantSessionTestsStep(process, QStringLiteral("known"));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->screenIdentifier(), QStringLiteral("known")) << "the step's own identifier names its screen";
    // The full identifier includes the root's name, "main", which the lookup path leaves out.
    EXPECT_EQ(known->processStepFullIdentifier(), QStringLiteral("main.known"));
    EXPECT_EQ(known->transitions(), QStringList{QStringLiteral("next")});
    EXPECT_EQ(known->session(), session);
    // Only the assistant step is absent for the unknown class. The process itself was built, and
    // its other steps are usable.
    EXPECT_FALSE(AssistantSessionTestsStep(process, QStringLiteral("unknown")));

    ORVMAssistantStep* last = AssistantSessionTestsStep(process, QStringLiteral("last"));
    ASSERT_TRUE(last);
    // The step falls back to defaults for its back, history and cancel settings, so a value it
    // does not recognise in the file never leaves them unset.
    EXPECT_EQ(last->backState(), ORVMAssistantBackStateNormal) << "an unrecognised back state reads as normal";
    EXPECT_EQ(last->historyType(), ORVMAssistantHistoryTypeNone);
    EXPECT_EQ(last->cancelType(), ORVMAssistantCancelTypeAllow);
    EXPECT_FALSE(ORVMAssistantStep::hasStepClass(QStringLiteral("NoSuchStepClass")));
}

TEST(AssistantSessions, AnUnreadableProcessIsTriedAgainAndKeepsNoSteps)
{
    registerStepClasses();
    const ORVMAssistantSessionPtr session =
        ORVMAssistantSession::create(fixtureURL(QStringLiteral("broken.states")), fixtureURL(QStringLiteral("new-account.screens")));
    // Asked twice so that the second call also goes through the path after a failure: it has to
    // answer null again and not hand out a half-built process.
    EXPECT_FALSE(session->process());
    EXPECT_FALSE(session->process());
    EXPECT_TRUE(session->allAssistantSteps().isEmpty());
}

TEST(AssistantSessions, EndingDetachesTheStepsBeforeTheTerminationBlocksRunInOrder)
{
    registerStepClasses();
    const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
    ASSERT_TRUE(session->process());
    // The blocks below start from detached = true and loop over the steps, so an empty list would
    // report "detached" without having checked anything.
    ASSERT_FALSE(session->allAssistantSteps().isEmpty());
    QStringList calls;
    for (const QString& name : {QStringLiteral("first"), QStringLiteral("second")})
        session->addTerminationBlock([&calls, name](ORVMAssistantSessionEndCode endCode, ORVMAssistantSession* ended) {
            bool detached = true;
            for (const auto& step : ended->allAssistantSteps())
                detached = detached && !step->session();
            calls.append(QStringLiteral("%1:%2:%3").arg(name).arg(int(endCode)).arg(detached ? "detached" : "attached"));
        });
    session->endSession(ORVMAssistantSessionEndCodeBack);
    // The 1 is the integer value of ORVMAssistantSessionEndCodeBack. "first" stands before
    // "second" because blocks run in the order they were added.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("first:1:detached"), QStringLiteral("second:1:detached")}));
    // The blocks refer to calls, which is declared after session and so is destroyed before it.
    // Removing them leaves the session without references to a dead list.
    session->removeAllTerminationBlocks();
    EXPECT_TRUE(session->terminationBlocks().isEmpty());
}

TEST(AssistantSessions, ANewOperationQueueCancelsTheOldOnesOperations)
{
    registerStepClasses();
    const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
    auto first = std::make_shared<ORVFOperationQueue>();
    // Suspended so that the operation stays queued. On a running queue it could finish before the
    // queue is replaced, and there would be nothing left to cancel.
    first->setSuspended(true);
    auto waiting = orv::BlockOperation::make([] {});
    first->addOperation(waiting);
    session->setOperationQueue(first);
    // Setting the current queue again must count as no change. Otherwise a caller that merely
    // repeats the setting would lose the work it had queued.
    session->setOperationQueue(first);
    EXPECT_FALSE(waiting->isCancelled()) << "the same queue cancels nothing";
    session->setOperationQueue(std::make_shared<ORVFOperationQueue>());
    EXPECT_TRUE(waiting->isCancelled());
    // The queue is resumed before the wait so that the held operation, cancelled by now, can leave
    // it.
    first->setSuspended(false);
    first->waitUntilAllOperationsAreFinished();
}

TEST(AssistantSteps, ButtonsTakeReturnByTheirDefaultMarkUnlessSuppressed)
{
    const ORVMAssistantSessionPtr session = AssistantSessionTestsParsing();
    auto shared = std::make_shared<ORVMAssistantStep>(QVariantMap{{QStringLiteral("screen"), QStringLiteral("buttons")}});
    // The session has to be set before screen() is called, since the step knows only a screen name
    // and the session is what resolves it.
    shared->setSession(session);
    ORVMAssistantScreen* screen = shared->screen();
    ASSERT_TRUE(screen);
    const QList<QPushButton*> buttons = screen->buttons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_FALSE(buttons[0]->isDefault());
    // Buttons 1 and 2 are both marked in the parsed info, yet only index 1 becomes the default.
    // Being marked second does not cost index 2 its own shortcut, as the check on Ctrl+K shows.
    EXPECT_TRUE(buttons[1]->isDefault()) << "the first marked default answers Return";
    EXPECT_FALSE(buttons[2]->isDefault());
    EXPECT_EQ(buttons[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+K"))) << "the second keeps only its own key";
    // Responses and actions are separate name spaces. "b" is a response, so the same text finds no
    // button when it is looked up as an action.
    EXPECT_EQ(screen->buttonForResponse(QStringLiteral("b")), buttons[1]);
    EXPECT_FALSE(screen->buttonForAction(QStringLiteral("b")));

    // Without a mark the first button answers Return; with suppression none does.
    auto summaryStep = std::make_shared<ORVMAssistantStep>(QVariantMap{{QStringLiteral("screen"), QStringLiteral("summary")}});
    const ORVMAssistantSessionPtr accounts = makeSession(QStringLiteral("new-account"));
    summaryStep->setSession(accounts);
    ORVMAssistantScreen* summary = summaryStep->screen();
    ASSERT_TRUE(summary);
    // This screen suppresses its default button, so the rule that the first button answers Return
    // must not apply to any of them.
    for (QPushButton* button : summary->buttons())
        EXPECT_FALSE(button->isDefault()) << qPrintable(button->text());
    EXPECT_TRUE(summary->buttonForAction(QStringLiteral("linkOnline:")));
    EXPECT_FALSE(summary->buttonForResponse(QStringLiteral("linkOnline:")));
    auto introStep = std::make_shared<ORVMAssistantStep>(QVariantMap{{QStringLiteral("screen"), QStringLiteral("intro")}});
    introStep->setSession(accounts);
    ASSERT_TRUE(introStep->screen());
    ASSERT_EQ(introStep->screen()->buttons().size(), 1);
    EXPECT_TRUE(introStep->screen()->buttons().first()->isDefault());
    ASSERT_TRUE(introStep->auxiliaryView());
    // The side label is found by its object name, which the view therefore has to set.
    const QLabel* side = introStep->auxiliaryView()->findChild<QLabel*>(QStringLiteral("suplementalText"));
    ASSERT_TRUE(side);
    EXPECT_EQ(side->text(), QStringLiteral("Step 1 of 4"));
    EXPECT_TRUE(qobject_cast<QScrollArea*>(introStep->mainView())) << "a body is shown in a scroll area";
    ASSERT_TRUE(introStep->primitiveRootView());
    EXPECT_EQ(introStep->primitiveRootView()->primitiveOwner(), introStep) << "the step owns the primitives it shows";

    for (const auto& built : {shared, summaryStep, introStep})
        built->setScreen(nullptr);
    // Clearing the screen takes the step back to the state without one, and mainView() then
    // answers null too.
    EXPECT_FALSE(introStep->hasScreen());
    EXPECT_FALSE(introStep->mainView());
}

TEST(AssistantSteps, AScreenNamingNothingIsEmpty)
{
    registerStepClasses();
    const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
    auto step = std::make_shared<ORVMAssistantStep>(QVariantMap{{QStringLiteral("screen"), QStringLiteral("noSuchScreen")}});
    step->setSession(session);
    ORVMAssistantScreen* screen = step->screen();
    // An unknown name still gives a screen object, so code that shows a step gets an empty title,
    // no view and no buttons where it might otherwise meet a null screen.
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->title().has_value());
    EXPECT_FALSE(screen->mainView());
    EXPECT_TRUE(screen->buttons().isEmpty());
}

TEST(AssistantSteps, ATransitionFromAKeyPathReadsTheValueAsText)
{
    struct AssistantSessionTestsKind {
        QVariant value;
        std::optional<QString> expected; // the screen reached, none when the step stays
    };
    // The stored value is used as the transition name: "card" leads to the screen titled "Credit
    // Card". The last row has no value at all, so no transition can be sent.
    const AssistantSessionTestsKind cases[] = {
        {QStringLiteral("card"), QStringLiteral("Credit Card")},
        {QStringLiteral("bank"), QStringLiteral("Bank Account")},
        {QVariant(), std::nullopt},
    };
    for (const AssistantSessionTestsKind& kind : cases) {
        SCOPED_TRACE(kind.value.toString().toStdString());
        // A new harness for each row gives it fresh session data and a process that starts from
        // the beginning.
        Harness harness;
        // The harness already stores "bank" under this key, so the row without a value has to
        // remove the entry; leaving it alone would test "bank" again. The change must come before
        // the click, because the routing step reads the value when it is entered.
        if (kind.value.isValid())
            harness.session->data().insert(QStringLiteral("kind"), kind.value);
        else
            harness.session->data().remove(QStringLiteral("kind"));
        harness.controller->window();
        ASSERT_TRUE(harness.click(QStringLiteral("Continue")));
        if (kind.expected) {
            EXPECT_EQ(harness.title(), *kind.expected);
        } else {
            // A missing value does nothing: the action step stays current with its empty screen.
            ASSERT_TRUE(harness.controller->currentAssistantStep());
            // The click did move the process on, into the routing step. That step found nothing to
            // send and so stays current.
            EXPECT_EQ(harness.controller->currentAssistantStep()->processStepFullIdentifier(), QStringLiteral("setup.route"));
            EXPECT_EQ(harness.title(), QString());
        }
    }
}

TEST(AssistantSteps, BooleansAndNumbersBecomeTransitionTexts)
{
    registerStepClasses();
    struct AssistantSessionTestsValue {
        QVariant value;
        QString transition;
    };
    // Booleans need a rule of their own: QVariant::toString() would turn true into "true", while
    // the transition is named "YES". The number 42 and the text "card" pass through as their plain
    // text.
    const AssistantSessionTestsValue cases[] = {
        {true, QStringLiteral("YES")},
        {false, QStringLiteral("NO")},
        {42, QStringLiteral("42")},
        {QStringLiteral("card"), QStringLiteral("card")},
    };
    for (const AssistantSessionTestsValue& entry : cases) {
        SCOPED_TRACE(entry.transition.toStdString());
        // A process whose only step routes; any transition it sends ends the process with no
        // response, which the termination code reports.
        const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
        ASSERT_TRUE(session->process());
        // This step is not part of the process. It reaches the process through its session, and
        // the key path is followed from the step: session, then its data, then the entry "value".
        auto route = std::make_shared<ORVMAssistantActionStep>(
            QVariantMap{{QStringLiteral("action"), QStringLiteral("transitionWithValueFromKeyPath:")},
                        {QStringLiteral("keyPath"), QStringLiteral("session.data.value")}});
        route->setSession(session);
        session->data().insert(QStringLiteral("value"), entry.value);
        // The root step defines none of these transitions, so the process asks its delegate.
        class AssistantSessionTestsRecorder : public ORVFProcessDelegate {
        public:
            // Records the name of a transition the process has no target for, and answers that the
            // process should not end because of it.
            std::optional<bool> orvfProcessAdvanceWithTransitionShouldEndProcessWithData(ORVFProcess&, const QString& transition,
                                                                                         const QVariant&) override
            {
                seen = transition;
                return false;
            }
            QString seen;
        };
        // Held here for the whole row, so the delegate is alive when the transition arrives and
        // can still be read afterwards.
        auto recorder = std::make_shared<AssistantSessionTestsRecorder>();
        session->process()->setDelegate(recorder);
        (void)session->process()->run();
        // Called directly, once the process is running and has its delegate. For the row with 42
        // the entry "value" is read as a number, sent as "42" and ends up in recorder->seen.
        route->transitionWithValueFromKeyPath({});
        EXPECT_EQ(recorder->seen, entry.transition);
    }
}

TEST(AssistantSteps, TheLeakTrackerReportsStepsThatOutliveTheirSession)
{
    registerStepClasses();
    std::shared_ptr<ORVMAssistantStep> kept;
    std::weak_ptr<ORVMAssistantStep> released;
    // Serves only as a key for the tracker. It is used after the session is gone, so it must never
    // be dereferenced.
    const ORVMAssistantSession* sessionAddress = nullptr;
    {
        const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
        sessionAddress = session.get();
        ASSERT_TRUE(session->process());
        // At least two steps are needed so that first() and last() are different ones; with a
        // single step, kept would also hold released alive.
        ASSERT_GE(session->allAssistantSteps().size(), 2);
        kept = session->allAssistantSteps().first();
        // A weak pointer, so that the test can see this step go without keeping it alive.
        released = session->allAssistantSteps().last();
        const QList<const ORVMAssistantStep*> live = ORVMAssistantStep::leakedStepsInSession(sessionAddress);
        EXPECT_TRUE(live.contains(kept.get())) << "a live session's steps are registered under it";
        EXPECT_FALSE(ORVMAssistantStep::leakedStepsInSession(nullptr).contains(kept.get())) << "and are not unassigned";
        // Ending the session detaches its steps but does not free them: kept moves to the
        // unassigned steps, which are listed under a null session.
        session->endSession(ORVMAssistantSessionEndCodeFinished);
        EXPECT_TRUE(ORVMAssistantStep::leakedStepsInSession(nullptr).contains(kept.get())) << "an ended session's steps are unassigned";
    }
    EXPECT_TRUE(released.expired()) << "the session owned its steps";
    // The session has been destroyed by now, and its old address still finds the one step that
    // something else holds.
    const QList<const ORVMAssistantStep*> leaked = ORVMAssistantStep::leakedStepsInSession(sessionAddress);
    EXPECT_TRUE(leaked.contains(kept.get())) << "a step kept past its session is reported";
    // The address is saved before the reset because it is needed for the comparison once the step
    // is gone.
    const ORVMAssistantStep* keptAddress = kept.get();
    kept.reset();
    EXPECT_FALSE(ORVMAssistantStep::leakedStepsInSession(sessionAddress).contains(keptAddress)) << "a freed step leaves the tracker";
}

TEST(AssistantSteps, WithoutAnOperationQueueNothingRuns)
{
    registerStepClasses();
    // No queue is set on this session, unlike in Harness, and that is the condition under test.
    const ORVMAssistantSessionPtr session = makeSession(QStringLiteral("new-account"));
    auto step = std::make_shared<ORVMAssistantStep>(QVariantMap{});
    step->setSession(session);
    bool ran = false;
    bool completed = false;
    auto operation = orv::BlockOperation::make([&ran] { ran = true; });
    step->startOperation(operation, [&completed](ORVMAssistantStep*, const std::shared_ptr<orv::Operation>&, bool) { completed = true; });
    // Gives anything posted to the main thread a chance to arrive, so the checks below do not pass
    // merely because a completion was still waiting in the event queue.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(completed);
    // The operation is left untouched, neither finished nor cancelled. Code that waits for its
    // completion would therefore wait for ever when the session has no queue.
    EXPECT_FALSE(operation->isFinished());
    step->cancelAllOperations(); // nothing to cancel, and no queue to ask
    EXPECT_FALSE(operation->isCancelled());
}

TEST(AssistantSteps, SharedActionsRunOnTheStepThatNamesThemAfterTheStepsOwn)
{
    registerStepClasses();
    const QString feature = QStringLiteral("the shared-action tests");
    // Holds the step each run was given as well as its data, to show that one shared function
    // serves many steps and is told which of them is running.
    QList<QPair<ORVMAssistantActionStep*, QVariant>> sharedRuns;
    int ownNameRuns = 0;
    ASSERT_TRUE(ORVMAssistantActionStep::registerSharedStepActions(
        feature,
        {
            {QStringLiteral("assistantTestsShared:"),
             [&sharedRuns](ORVMAssistantActionStep& step, const QVariant& data) {
                 sharedRuns.append({&step, data});
             }},
            {QStringLiteral("assistantTestsOther:"), [](ORVMAssistantActionStep&, const QVariant&) {}},
            // The step's own action of this name wins over the shared one.
            {QStringLiteral("transitionWithValueFromKeyPath:"),
             [&ownNameRuns](ORVMAssistantActionStep&, const QVariant&) { ++ownNameRuns; }},
        }));
    EXPECT_TRUE(ORVMAssistantActionStep::hasSharedStepAction(QStringLiteral("assistantTestsShared:")));
    EXPECT_TRUE(ORVMAssistantActionStep::hasSharedStepAction(QStringLiteral("assistantTestsOther:")));
    EXPECT_FALSE(ORVMAssistantActionStep::hasSharedStepAction(QStringLiteral("assistantTestsNobody:")));
    EXPECT_EQ(ORVMAssistantActionStep::sharedStepActionFeature(QStringLiteral("assistantTestsShared:")), feature);

    // These steps have no session. Entering a step and looking up its action need none.
    ORVMAssistantActionStep first(QVariantMap{{QStringLiteral("action"), QStringLiteral("assistantTestsShared:")}});
    ORVMAssistantActionStep second(QVariantMap{{QStringLiteral("action"), QStringLiteral("assistantTestsShared:")}});
    // hasStepAction() answers for both sources: the first name comes from the shared table, the
    // second is built into the step.
    EXPECT_TRUE(first.hasStepAction(QStringLiteral("assistantTestsShared:")));
    EXPECT_TRUE(first.hasStepAction(QStringLiteral("transitionWithValueFromKeyPath:")));
    EXPECT_FALSE(first.hasStepAction(QStringLiteral("assistantTestsNobody:")));
    // Entering an action step performs the action named in its parameters and hands on the data,
    // so this adds the pair of &first and "one" to sharedRuns.
    first.advanceIntoStepWithData(QStringLiteral("one"));
    second.advanceIntoStepWithData(QStringLiteral("two"));
    ASSERT_EQ(sharedRuns.size(), 2);
    EXPECT_EQ(sharedRuns[0].first, &first);
    EXPECT_EQ(sharedRuns[0].second, QVariant(QStringLiteral("one")));
    EXPECT_EQ(sharedRuns[1].first, &second);
    EXPECT_EQ(sharedRuns[1].second, QVariant(QStringLiteral("two")));

    // True says that an action ran, and ownNameRuns staying at 0 says that it was not the shared
    // one. A feature therefore cannot replace a step's built-in action by registering the same
    // name.
    EXPECT_TRUE(first.performStepAction(QStringLiteral("transitionWithValueFromKeyPath:"), {}));
    EXPECT_EQ(ownNameRuns, 0);
    EXPECT_FALSE(first.performStepAction(QStringLiteral("assistantTestsNobody:"), {}));

    // The feature registering again (its module registered with other services) replaces its whole set.
    int replacedRuns = 0;
    ASSERT_TRUE(ORVMAssistantActionStep::registerSharedStepActions(
        feature,
        {{QStringLiteral("assistantTestsShared:"), [&replacedRuns](ORVMAssistantActionStep&, const QVariant&) { ++replacedRuns; }}}));
    // The new set does not list this name, so it is gone: registering again replaces the feature's
    // set and does not merge into it.
    EXPECT_FALSE(ORVMAssistantActionStep::hasSharedStepAction(QStringLiteral("assistantTestsOther:")));
    // first was made before the new registration and still runs the new function, so shared
    // actions are looked up when they run, not when the step is made. sharedRuns stays at 2
    // because the old function is no longer reached.
    first.advanceIntoStepWithData({});
    EXPECT_EQ(replacedRuns, 1);
    EXPECT_EQ(sharedRuns.size(), 2);
    // The table outlives this test: leave nothing that captures its locals.
    ASSERT_TRUE(ORVMAssistantActionStep::registerSharedStepActions(
        feature, {{QStringLiteral("assistantTestsShared:"), [](ORVMAssistantActionStep&, const QVariant&) {}}}));
}

TEST(AssistantSteps, ASharedActionNameAnotherFeatureHoldsIsRefusedAndNothingOfTheSetIsRegistered)
{
    registerStepClasses();
    int holderRuns = 0;
    ASSERT_TRUE(ORVMAssistantActionStep::registerSharedStepActions(
        QStringLiteral("the holding feature"),
        {{QStringLiteral("assistantTestsHeld:"), [&holderRuns](ORVMAssistantActionStep&, const QVariant&) { ++holderRuns; }}}));

    int intruderRuns = 0;
    orv::Error error;
    // The set mixes a name that is taken with one that is free, to show that registration is all
    // or nothing: the conflict on the first also keeps the second out of the table.
    EXPECT_FALSE(ORVMAssistantActionStep::registerSharedStepActions(
        QStringLiteral("the second feature"),
        {{QStringLiteral("assistantTestsHeld:"), [&intruderRuns](ORVMAssistantActionStep&, const QVariant&) { ++intruderRuns; }},
         {QStringLiteral("assistantTestsIntruderOnly:"), [](ORVMAssistantActionStep&, const QVariant&) {}}},
        &error));
    EXPECT_EQ(error.domain(), ORVMAssistantErrorDomain);
    EXPECT_EQ(error.code(), ORVMAssistantSharedStepActionTakenError);
    // The message names the action, the refused feature and the holder, so the conflict can be
    // traced from the text alone.
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("The assistant action \"assistantTestsHeld:\" of the second feature is already registered by the holding "
                             "feature; the second feature's actions were not registered."));

    // The holder keeps its action, and no name of the refused set was added.
    EXPECT_EQ(ORVMAssistantActionStep::sharedStepActionFeature(QStringLiteral("assistantTestsHeld:")),
              QStringLiteral("the holding feature"));
    EXPECT_FALSE(ORVMAssistantActionStep::hasSharedStepAction(QStringLiteral("assistantTestsIntruderOnly:")));
    ORVMAssistantActionStep step(QVariantMap{{QStringLiteral("action"), QStringLiteral("assistantTestsHeld:")}});
    // Running the action shows which function the table kept: the holder's counter goes to 1 and
    // the other stays at 0.
    step.advanceIntoStepWithData({});
    EXPECT_EQ(holderRuns, 1);
    EXPECT_EQ(intruderRuns, 0);

    // The table outlives this test: leave nothing that captures its locals.
    ASSERT_TRUE(ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the holding feature"), {}));
    // Registering an empty set is how a feature gives up its names, since the new set replaces the
    // old one completely.
    EXPECT_FALSE(ORVMAssistantActionStep::hasSharedStepAction(QStringLiteral("assistantTestsHeld:")));
}
