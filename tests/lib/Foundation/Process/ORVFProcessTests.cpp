/*
 * Drives a process through a small fixed step tree and checks the returned step, the current step,
 * the history and the delegate messages after its moves. The fixture supplies a new tree and
 * process for each test, plus a recording delegate that takes part once a test attaches it. Tests
 * usually bring the process to a starting step, clear the recorded events and then make the move
 * of interest, so the expected list holds that move alone. The order of the messages is part of
 * what is checked.
 */
#include "Foundation/Process/ORVFProcess.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Stores the sibling by name without looking it up, which lets makeTree define a transition whose
// target does not exist.
void link(const ORVFProcessStepRef& step, const char* transition, const char* sibling)
{
    step->setSiblingIdentifier(ORVFProcessTransitionTarget::sibling(QString::fromLatin1(sibling)), QString::fromLatin1(transition));
}

// Sets both halves of an exit: the target that leaves the group, and the response that is then
// tried as a transition of the parent.
void leave(const ORVFProcessStepRef& step, const char* transition, const char* response)
{
    step->setSiblingIdentifier(ORVFProcessTransitionTarget::leaveGroup(), QString::fromLatin1(transition));
    step->setResponse(QString::fromLatin1(response), QString::fromLatin1(transition));
}

// A null parent makes the step a root. Passing a first child makes it a group that is entered
// through that child.
ORVFProcessStepRef addStep(const ORVFProcessStepRef& parent, const char* identifier, const char* first = nullptr)
{
    ORVFProcessStepRef step = ORVFProcessStep::initWithIdentifier(QString::fromLatin1(identifier));
    if (first)
        step->setIntialStepIdentifier(QString::fromLatin1(first));
    if (parent)
        parent->addChildStep(step);
    return step;
}

// R (enters G)
//   G (enters A): A -next-> B -next-> C -next-> D; A -broken-> (no such sibling);
//                 B -done-> leaves with "finished" (G does not define it, so the process ends);
//                 D -done-> leaves with "complete", which G maps to E
//   E: -finish-> leaves with "ok" (R is the root and defines nothing, so the process ends)
ORVFProcessStepRef makeTree()
{
    ORVFProcessStepRef root = addStep(nullptr, "R", "G");
    ORVFProcessStepRef group = addStep(root, "G", "A");
    ORVFProcessStepRef a = addStep(group, "A");
    ORVFProcessStepRef b = addStep(group, "B");
    ORVFProcessStepRef c = addStep(group, "C");
    ORVFProcessStepRef d = addStep(group, "D");
    ORVFProcessStepRef e = addStep(root, "E");
    link(a, "next", "B");
    link(a, "broken", "nowhere");
    link(b, "next", "C");
    leave(b, "done", "finished");
    link(c, "next", "D");
    leave(d, "done", "complete");
    // The transition belongs to the group and bears the name of D's response; that match is what
    // carries the process from D to E.
    link(group, "complete", "E");
    leave(e, "finish", "ok");
    return root;
}

// Maps a null step to "nil", so an ended process can be compared as text without dereferencing
// null.
QString idOf(const ORVFProcessStepRef& step)
{
    return step ? step->fullIdentifier() : QStringLiteral("nil");
}

// Null entries, such as the one recorded when a process ends, become visible text so that whole
// histories can be compared as lists.
QStringList historyText(const ORVFProcess& process)
{
    QStringList text;
    for (const ORVFProcess::HistoryEntry& entry : process.history())
        text << entry.value_or(QStringLiteral("<null>"));
    return text;
}

// Records every message it gets and answers as configured.
class RecordingDelegate : public ORVFProcessDelegate {
public:
    QStringList events;
    // The answers start empty, which leaves the decision to the process; the tests show that moves
    // then go ahead. A test sets false to object.
    std::optional<bool> willLeave;
    std::optional<bool> shouldFail;
    std::optional<bool> shouldEnd;
    std::optional<bool> shouldAdvance;
    QSet<QString> unrecordedSteps; // full identifiers classified as "not in the history"
    QSet<QString> checkpointSteps; // reaching one clears the history
    // Empty both before an end and after an end without a response; the events tell the two cases
    // apart.
    std::optional<QString> endTransition;

    std::optional<bool> orvfProcessWillLeaveStep(ORVFProcess&, const ORVFProcessStepRef& step) override
    {
        events << QStringLiteral("willLeave %1").arg(idOf(step));
        return willLeave;
    }
    void orvfProcessDidLeaveStep(ORVFProcess&, const ORVFProcessStepRef& step) override
    {
        events << QStringLiteral("didLeave %1").arg(idOf(step));
    }
    std::optional<bool> orvfProcessAdvanceWithTransitionShouldFailFromStepWithData(ORVFProcess&, const QString& transition,
                                                                                   const ORVFProcessStepRef& step, const QVariant&) override
    {
        events << QStringLiteral("shouldFail %1 %2").arg(transition, idOf(step));
        return shouldFail;
    }
    std::optional<bool> orvfProcessAdvanceWithTransitionShouldEndProcessWithData(ORVFProcess&, const QString& transition,
                                                                                 const QVariant&) override
    {
        events << QStringLiteral("shouldEnd %1").arg(transition);
        return shouldEnd;
    }
    void orvfProcessDidEndProcessWithTransitionData(ORVFProcess&, const std::optional<QString>& transition, const QVariant& data) override
    {
        endTransition = transition;
        // The data text follows a space, so an end without data leaves a trailing space, as in
        // "didEnd nil ".
        events << QStringLiteral("didEnd %1 %2").arg(transition.value_or(QStringLiteral("nil")), data.toString());
    }
    std::optional<bool> orvfProcessShouldAdvanceToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef& step,
                                                                      const QVariant&) override
    {
        events << QStringLiteral("shouldAdvance %1").arg(idOf(step));
        return shouldAdvance;
    }
    void orvfProcessDidAdvanceToStepWithContextData(ORVFProcess& process, const ORVFProcessStepRef& step, const QVariant& data) override
    {
        events << QStringLiteral("didAdvance %1 %2").arg(idOf(step), data.toString());
        // Clears the history from inside the callback, so the process has to cope with its history
        // changing while a move is still under way.
        if (checkpointSteps.contains(idOf(step)))
            process.clearHistory();
    }
    void orvfProcessDidJumpToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef& step, const QVariant&) override
    {
        events << QStringLiteral("didJump %1").arg(idOf(step));
    }
    void orvfProcessDidBackToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef& step, const QVariant& data) override
    {
        // Records whether data came along, not its value, because the tests need to tell a valid
        // variant from an invalid one.
        events << QStringLiteral("didBack %1 %2").arg(idOf(step), data.isValid() ? QStringLiteral("data") : QStringLiteral("nil"));
    }
    std::optional<int> orvfProcessHistoryTypeForStep(ORVFProcess&, const ORVFProcessStepRef& step) override
    {
        // Type 0 puts the step in the history; 1 keeps it out.
        return unrecordedSteps.contains(idOf(step)) ? 1 : 0;
    }
};

class ORVFProcessTest : public ::testing::Test {
protected:
    // The tree is built anew for each test, so a test may remove steps from it without affecting
    // the others.
    ORVFProcess process{makeTree()};
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    void useDelegate() { process.setDelegate(delegate); }
};

} // namespace

TEST_F(ORVFProcessTest, RunsThroughGroupsAndEndsWhenAResponseIsNotDefinedAbove)
{
    EXPECT_EQ(idOf(process.currentStep()), QStringLiteral("nil"));
    // Running enters the root's initial step, found by descending from R through G to A.
    EXPECT_EQ(idOf(process.run()), QStringLiteral("R.G.A"));
    EXPECT_EQ(idOf(process.run()), QStringLiteral("R.G.A")) << "a second run changes nothing";
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.A")}));

    EXPECT_EQ(idOf(process.advanceWithTransition(QStringLiteral("next"))), QStringLiteral("R.G.B"));
    EXPECT_EQ(process.advanceWithTransition(QStringLiteral("done")), nullptr);
    EXPECT_EQ(process.currentStep(), nullptr);
    // The end itself is recorded as a null entry after the two visited steps.
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.A"), QStringLiteral("R.G.B"), QStringLiteral("<null>")}));

    // Running starts from the beginning here because no step is current; with a current step, as
    // in the second run above, it merely returns that step.
    EXPECT_EQ(idOf(process.run()), QStringLiteral("R.G.A")) << "an ended process can run again";
}

TEST_F(ORVFProcessTest, DelegateHearsTheEndWithTheLeavingStepsResponse)
{
    useDelegate();
    process.run();
    process.advanceWithTransition(QStringLiteral("next"), QStringLiteral("ctx"));
    delegate->events.clear();
    EXPECT_EQ(process.advanceWithTransition(QStringLiteral("done"), QStringLiteral("ctx")), nullptr);
    // The question about ending names the transition "done", but the final message carries the
    // response "finished". The question comes before the step is reported as left, while the
    // delegate can still keep it.
    EXPECT_EQ(delegate->events,
              QStringList({QStringLiteral("willLeave R.G.B"), QStringLiteral("shouldEnd done"), QStringLiteral("didLeave R.G.B"),
                           QStringLiteral("didEnd finished ctx")}));
}

TEST_F(ORVFProcessTest, ResponsesContinueAsTransitionsOfTheParent)
{
    useDelegate();
    // A jump needs no earlier run, so the test can start right at D.
    process.jumpToStep(QStringLiteral("G.D"));
    // D leaves with "complete", which is looked up as a transition of G and leads to G's sibling
    // E.
    EXPECT_EQ(idOf(process.advanceWithTransition(QStringLiteral("done"))), QStringLiteral("R.E"));

    delegate->events.clear();
    EXPECT_EQ(process.advanceWithTransition(QStringLiteral("finish")), nullptr) << "the root leaves: the process ends";
    // The reported value is E's response "ok", not the transition "finish" that was passed in.
    EXPECT_EQ(delegate->endTransition, QStringLiteral("ok"));
}

TEST_F(ORVFProcessTest, AnUndefinedTransitionEndsTheProcessWithoutAResponse)
{
    useDelegate();
    process.run();
    delegate->events.clear();
    EXPECT_EQ(process.advanceWithTransition(QStringLiteral("unheard-of")), nullptr);
    // A defines neither a target nor a response for this name, so the delegate is told of an end
    // with no transition.
    EXPECT_EQ(delegate->events,
              QStringList({QStringLiteral("willLeave R.G.A"), QStringLiteral("shouldEnd unheard-of"), QStringLiteral("didLeave R.G.A"),
                           QStringLiteral("didEnd nil ")}));
}

TEST_F(ORVFProcessTest, ATransitionToAMissingSiblingFails)
{
    useDelegate();
    process.run();
    delegate->events.clear();
    // "broken" is defined on A, but its target "nowhere" is not a child of G. That makes it a
    // failure and not an end, so the delegate gets the failure question instead of the one about
    // ending.
    EXPECT_EQ(process.advanceWithTransition(QStringLiteral("broken")), nullptr);
    EXPECT_EQ(process.currentStep(), nullptr);
    EXPECT_EQ(delegate->events,
              QStringList({QStringLiteral("willLeave R.G.A"), QStringLiteral("shouldFail broken R.G.A"), QStringLiteral("didLeave R.G.A")}))
        << "a failure is not reported as an end";
}

TEST_F(ORVFProcessTest, ARootStepsTransitionToASiblingFails)
{
    ORVFProcessStepRef root = addStep(nullptr, "Solo");
    // A root has no parent in which a sibling could be found, so the transition fails whatever its
    // target is called.
    link(root, "next", "Other");
    leave(root, "quit", "bye");
    ORVFProcess solo(root);
    solo.setDelegate(delegate);
    solo.run();
    EXPECT_EQ(solo.advanceWithTransition(QStringLiteral("next")), nullptr);
    EXPECT_TRUE(delegate->events.contains(QStringLiteral("shouldFail next Solo")));

    // The failure cleared the current step, so the process must be run again before the next
    // transition.
    solo.run();
    // Leaving from the root has no parent to pass the response to, so the process ends with "bye".
    EXPECT_EQ(solo.advanceWithTransition(QStringLiteral("quit")), nullptr);
    EXPECT_EQ(delegate->endTransition, QStringLiteral("bye"));
}

TEST_F(ORVFProcessTest, DelegateAnswersKeepTheCurrentStep)
{
    useDelegate();
    process.run();
    const struct {
        const char* transition;
        // A pointer to member selects the answer a case sets to false. The three transitions lead
        // to three different questions: a valid target, a missing sibling and an undefined
        // transition.
        std::optional<bool> RecordingDelegate::*answer;
    } cases[] = {
        {"next", &RecordingDelegate::shouldAdvance},
        {"broken", &RecordingDelegate::shouldFail},
        {"nothing-like-it", &RecordingDelegate::shouldEnd},
    };
    for (const auto& testCase : cases) {
        *delegate = RecordingDelegate();
        // The fresh recorder was assigned into the existing object, so the process keeps its
        // delegate. Events and answers start empty, and just the answer under test becomes false.
        delegate.get()->*(testCase.answer) = false;
        // A refused advance returns the step that was kept, unlike a veto on leaving, which
        // returns null.
        const ORVFProcessStepRef kept = process.advanceWithTransition(QString::fromLatin1(testCase.transition));
        EXPECT_EQ(idOf(kept), QStringLiteral("R.G.A")) << testCase.transition;
        EXPECT_EQ(process.currentStep(), kept);
        // The delegate hears of the leave and the "advance" to the unchanged step all the same.
        EXPECT_EQ(delegate->events.mid(delegate->events.size() - 2),
                  QStringList({QStringLiteral("didLeave R.G.A"), QStringLiteral("didAdvance R.G.A ")}))
            << testCase.transition;
    }
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.A")})) << "staying records nothing";
}

TEST_F(ORVFProcessTest, AVetoOnLeavingStopsEveryMoveButJumps)
{
    useDelegate();
    process.run();
    process.advanceWithTransition(QStringLiteral("next"));
    // Set after the moves that bring the process to B, since the veto would have blocked them as
    // well.
    delegate->willLeave = false;
    delegate->events.clear();

    // Null does not mean that the process ended here: the current step is still B, as checked
    // below. Callers need currentStep() to tell the two apart.
    EXPECT_EQ(process.advanceWithTransition(QStringLiteral("next")), nullptr);
    EXPECT_EQ(process.back(), nullptr);
    // One message for each attempt: after the veto neither a leave nor an arrival is reported.
    EXPECT_EQ(delegate->events, QStringList({QStringLiteral("willLeave R.G.B"), QStringLiteral("willLeave R.G.B")}));
    EXPECT_EQ(idOf(process.currentStep()), QStringLiteral("R.G.B"));

    EXPECT_EQ(idOf(process.jumpToStep(QStringLiteral("E"))), QStringLiteral("R.E"));
    EXPECT_EQ(delegate->events,
              QStringList({QStringLiteral("willLeave R.G.B"), QStringLiteral("willLeave R.G.B"), QStringLiteral("didJump R.E")}))
        << "a jump does not ask whether the step may be left";
}

TEST_F(ORVFProcessTest, BackAndForwardWalkTheHistory)
{
    useDelegate();
    process.run();
    process.advanceWithTransition(QStringLiteral("next"));
    process.advanceWithTransition(QStringLiteral("next"));
    EXPECT_FALSE(process.canForward());

    delegate->events.clear();
    EXPECT_EQ(idOf(process.back()), QStringLiteral("R.G.B"));
    // Going back passes no context data, so the delegate receives an invalid variant.
    EXPECT_EQ(delegate->events,
              QStringList({QStringLiteral("willLeave R.G.C"), QStringLiteral("didLeave R.G.C"), QStringLiteral("didBack R.G.B nil")}));
    EXPECT_EQ(idOf(process.back()), QStringLiteral("R.G.A"));
    // A is the first entry, so there is nothing before it, and a further step back returns null.
    EXPECT_FALSE(process.canBack());
    EXPECT_EQ(process.back(), nullptr);

    delegate->events.clear();
    EXPECT_EQ(idOf(process.forward()), QStringLiteral("R.G.B"));
    // Moving forward still asks whether the step may be left, but reports neither the leave nor
    // the arrival.
    EXPECT_EQ(delegate->events, QStringList({QStringLiteral("willLeave R.G.A")})) << "forward tells nothing";
    EXPECT_TRUE(process.canForward());

    // A new step from the second entry drops the forward part.
    process.jumpToStep(QStringLiteral("G.D"));
    // The process stood on B, the second of A, B and C. The jump cuts off C and appends D.
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.A"), QStringLiteral("R.G.B"), QStringLiteral("R.G.D")}));
    EXPECT_FALSE(process.canForward());
    EXPECT_EQ(process.forward(), nullptr);
}

TEST_F(ORVFProcessTest, UnrecordedStepsAreSkippedByBack)
{
    useDelegate();
    delegate->unrecordedSteps = {QStringLiteral("R.G.B")};
    process.run();
    process.advanceWithTransition(QStringLiteral("next"));
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.A")}));
    EXPECT_FALSE(process.isCurrentStepInHistory());
    // One entry is enough to go back here, because that entry is A while the current step is the
    // unrecorded B.
    EXPECT_TRUE(process.canBack());

    EXPECT_EQ(idOf(process.back()), QStringLiteral("R.G.A")) << "back from an unrecorded step keeps the index";
    // The index is one past the entry last entered: with A as the sole entry it is 1. Going back
    // from B re-enters A without lowering it, since B took up no entry.
    EXPECT_EQ(process.historyIndex(), 1);

    // Through an unrecorded step: A, (B), C; back from C lands on A.
    process.advanceWithTransition(QStringLiteral("next"));
    process.advanceWithTransition(QStringLiteral("next"));
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.A"), QStringLiteral("R.G.C")}));
    // Now C is recorded, so the index drops from 2 to 1 and lands on A; B left no entry in
    // between.
    EXPECT_EQ(idOf(process.back()), QStringLiteral("R.G.A"));
}

TEST_F(ORVFProcessTest, CheckpointsClearTheHistorySoBackStopsThere)
{
    useDelegate();
    delegate->checkpointSteps = {QStringLiteral("R.G.C")};
    process.run();
    process.advanceWithTransition(QStringLiteral("next"));
    process.advanceWithTransition(QStringLiteral("next"));
    // Arriving at C makes the delegate clear the history. The entries for A and B are gone, and C,
    // being the current step, remains as the new first entry.
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.C")}));
    EXPECT_FALSE(process.canBack());

    process.advanceWithTransition(QStringLiteral("next"));
    // D was recorded after the checkpoint, so one step back is possible and leads to C.
    EXPECT_EQ(idOf(process.back()), QStringLiteral("R.G.C"));
    EXPECT_EQ(process.back(), nullptr) << "nothing before the checkpoint";
}

TEST_F(ORVFProcessTest, ClearHistoryLeavesAProcessThatNeverRecordedAlone)
{
    // With no current step there is nothing to record again, so the history stays absent.
    process.clearHistory();
    EXPECT_FALSE(process.hasHistory());
    EXPECT_TRUE(process.history().isEmpty());

    process.run();
    process.advanceWithTransition(QStringLiteral("next"));
    process.advanceWithTransition(QStringLiteral("done"));
    // At this point the history holds A, B and the null entry of the end; clearing drops all
    // three.
    process.clearHistory();
    EXPECT_FALSE(process.hasHistory()) << "an ended process has no current step to record again";
}

TEST_F(ORVFProcessTest, JumpsByChildPath)
{
    useDelegate();
    // The path fails to resolve before anything happens: no delegate message is sent and no step
    // becomes current.
    EXPECT_EQ(process.jumpToStep(QStringLiteral("G.Z")), nullptr);
    EXPECT_TRUE(delegate->events.isEmpty());
    EXPECT_EQ(process.currentStep(), nullptr);

    // The path is given relative to the root, without "R", while the result shows the full
    // identifier.
    EXPECT_EQ(idOf(process.jumpToStep(QStringLiteral("G.C"), 7)), QStringLiteral("R.G.C"));
    EXPECT_EQ(historyText(process), QStringList({QStringLiteral("R.G.C")}));
    EXPECT_EQ(idOf(process.run()), QStringLiteral("R.G.C")) << "run keeps a current step";
}

TEST_F(ORVFProcessTest, HistoryEntriesThatNoLongerResolveClearTheCurrentStep)
{
    process.run();
    process.advanceWithTransition(QStringLiteral("next"));
    // History entries are identifiers that are resolved when they are revisited, so removing A
    // leaves "R.G.A" in the history without a step behind it.
    process.rootStep()->childStepWithIdentifier(QStringLiteral("G"))->removeChildStepWithIdentifier(QStringLiteral("A"));
    EXPECT_EQ(process.back(), nullptr);
    // Unlike a veto, an entry that cannot be resolved clears the current step, so null here goes
    // with having no step at all.
    EXPECT_EQ(process.currentStep(), nullptr);
}

TEST_F(ORVFProcessTest, NullEntriesLeaveTheCurrentStepAlone)
{
    // An absent identifier of type 0 is recorded as a null entry and becomes entry 0.
    process.addStateFullIdentifier(std::nullopt, {}, 0);
    process.jumpToStep(QStringLiteral("E"));
    // A null entry names no step to look for, so the move returns null and leaves E current, in
    // contrast to an entry whose step was removed.
    EXPECT_EQ(process.moveToStepForHistoryIndex(0), nullptr);
    EXPECT_EQ(idOf(process.currentStep()), QStringLiteral("R.E"));
    process.addStateFullIdentifier(QStringLiteral("R.G.B"), {}, 1);
    // The two entries are the null one and the one for E; the identifier added with type 1 is not
    // among them.
    EXPECT_EQ(process.history().size(), 2) << "a non-zero type records nothing";
}

TEST_F(ORVFProcessTest, AProcessCannotBeSavedOrRestored)
{
    // Running first gives the process a current step and a history, and even then saving yields a
    // null result.
    process.run();
    EXPECT_TRUE(process.saveSate().isNull());
    // Loading reports failure through its return value.
    EXPECT_FALSE(process.loadSateFromData(QByteArrayLiteral("anything")));
}
