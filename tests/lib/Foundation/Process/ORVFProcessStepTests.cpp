/*
 * Checks step trees built by hand, with no process running: paths, lookup, re-parenting,
 * transition maps and copying. Groups come from makeGroup, are joined with addChildStep and then
 * queried. Step references are compared by identity, so another step with the same identifier does
 * not satisfy an expectation.
 */
#include "Foundation/Process/ORVFProcessStep.h"

#include <gtest/gtest.h>

namespace {

// The first child is stored by identifier, so it can be named before it is added. A group whose
// named child is not added has no initial step.
ORVFProcessStepRef makeGroup(const QString& identifier, const QString& first)
{
    ORVFProcessStepRef group = ORVFProcessStep::initWithIdentifier(identifier);
    group->setIntialStepIdentifier(first);
    return group;
}

} // namespace

TEST(ORVFProcessStep, FullIdentifierJoinsTheAncestorsWithFullStops)
{
    ORVFProcessStepRef root = makeGroup(QStringLiteral("R"), QStringLiteral("G"));
    ORVFProcessStepRef group = makeGroup(QStringLiteral("G"), QStringLiteral("A"));
    ORVFProcessStepRef step = ORVFProcessStep::initWithIdentifier(QStringLiteral("A"));
    root->addChildStep(group);
    group->addChildStep(step);

    // The path is built from the root down: A sits in G, G sits in R. The root has no parent, so
    // its path is its bare identifier.
    EXPECT_EQ(step->fullIdentifier(), QStringLiteral("R.G.A"));
    EXPECT_EQ(root->fullIdentifier(), QStringLiteral("R"));
    EXPECT_EQ(step->parentStep(), group);
    // The search descends through nested groups: R names G, G names A, and A names no first child,
    // so A is the result rather than G.
    EXPECT_EQ(root->initialStep(), step);
}

TEST(ORVFProcessStep, InitialStepOfAGroupWhoseFirstChildIsMissingIsNull)
{
    ORVFProcessStepRef group = makeGroup(QStringLiteral("G"), QStringLiteral("missing"));
    group->addChildStep(ORVFProcessStep::initWithIdentifier(QStringLiteral("A")));
    // A name that matches no child gives null; the existing child A is not used as a substitute.
    EXPECT_EQ(group->initialStep(), nullptr);

    ORVFProcessStepRef plain = ORVFProcessStep::initWithIdentifier(QStringLiteral("P"));
    // Without an initial identifier a step is its own initial step, which is what ends the descent
    // through groups.
    EXPECT_EQ(plain->initialStep(), plain);
}

TEST(ORVFProcessStep, ChildStepPaths)
{
    ORVFProcessStepRef root = makeGroup(QStringLiteral("R"), QStringLiteral("G"));
    ORVFProcessStepRef group = makeGroup(QStringLiteral("G"), QStringLiteral("A"));
    ORVFProcessStepRef a = ORVFProcessStep::initWithIdentifier(QStringLiteral("A"));
    root->addChildStep(group);
    group->addChildStep(a);

    // Paths are relative to the step asked, so they start at "G" and not at "R". A single trailing
    // full stop is ignored, while an empty part at the front or in the middle makes the lookup
    // fail.
    const struct {
        const char* path;
        ORVFProcessStepRef expected;
    } cases[] = {
        {"G", group},     {"G.A", a},       {"G.", group}, {".G", nullptr},   {"", nullptr},
        {"G.B", nullptr}, {"X.A", nullptr}, {"G.A.", a},   {"G..A", nullptr},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(root->childStepWithIdentifierPath(QString::fromLatin1(testCase.path)), testCase.expected) << testCase.path;
}

TEST(ORVFProcessStep, AddingAChildTakesItFromItsFormerParentAndReplacesNamesakes)
{
    ORVFProcessStepRef first = ORVFProcessStep::initWithIdentifier(QStringLiteral("first"));
    ORVFProcessStepRef second = ORVFProcessStep::initWithIdentifier(QStringLiteral("second"));
    ORVFProcessStepRef child = ORVFProcessStep::initWithIdentifier(QStringLiteral("child"));
    first->addChildStep(child);
    // A step has one parent at a time, so this second call must also remove the child from the
    // first parent's map.
    second->addChildStep(child);

    EXPECT_EQ(first->childStepWithIdentifier(QStringLiteral("child")), nullptr);
    EXPECT_EQ(second->childStepWithIdentifier(QStringLiteral("child")), child);
    EXPECT_EQ(child->parentStep(), second);

    ORVFProcessStepRef namesake = ORVFProcessStep::initWithIdentifier(QStringLiteral("child"));
    second->addChildStep(namesake);
    EXPECT_EQ(second->childStepWithIdentifier(QStringLiteral("child")), namesake);
    // Children are keyed by identifier: the namesake takes the place of the earlier child, leaving
    // one entry instead of two.
    EXPECT_EQ(second->childSteps()->size(), 1);
}

TEST(ORVFProcessStep, TransitionsAndResponses)
{
    ORVFProcessStepRef step = ORVFProcessStep::initWithIdentifier(QStringLiteral("S"));
    EXPECT_TRUE(step->possibleTransitions().isEmpty());
    EXPECT_FALSE(step->siblingIdentiferForTransition(QStringLiteral("next")).has_value());
    step->removeSiblingTransition(QStringLiteral("next"));
    step->removeResponseTransition(QStringLiteral("next"));
    // Passing false asks for the map as it stands without creating it, so null shows that it is
    // still absent.
    EXPECT_EQ(step->transitionMapCreate(false), nullptr) << "lookups and removals create no map";
    EXPECT_EQ(step->responseMapCreate(false), nullptr);
    EXPECT_EQ(step->childStepMap(false), nullptr);

    // The target is stored without checking that a sibling "T" exists; this step does not even
    // have a parent.
    step->setSiblingIdentifier(ORVFProcessTransitionTarget::sibling(QStringLiteral("T")), QStringLiteral("next"));
    step->setSiblingIdentifier(ORVFProcessTransitionTarget::leaveGroup(), QStringLiteral("done"));
    step->setResponse(QStringLiteral("finished"), QStringLiteral("done"));

    // "next" was set first but is expected last, so the list does not follow the order of
    // insertion.
    EXPECT_EQ(step->possibleTransitions(), QStringList({QStringLiteral("done"), QStringLiteral("next")}));
    EXPECT_EQ(step->siblingIdentiferForTransition(QStringLiteral("next")), ORVFProcessTransitionTarget::sibling(QStringLiteral("T")));
    EXPECT_TRUE(step->siblingIdentiferForTransition(QStringLiteral("done"))->leavesGroup());
    EXPECT_EQ(step->responseForTransition(QStringLiteral("done")), QStringLiteral("finished"));
    EXPECT_FALSE(step->responseForTransition(QStringLiteral("next")).has_value());
    // With no response set, this call falls back to the transition's own name, whereas
    // responseForTransition returns an empty optional.
    EXPECT_EQ(step->responseWithTransition(QStringLiteral("x")), QStringLiteral("x"));

    step->removeSiblingTransition(QStringLiteral("next"));
    step->removeResponseTransition(QStringLiteral("done"));
    // Targets and responses are kept apart: removing the response for "done" leaves its transition
    // in place.
    EXPECT_EQ(step->possibleTransitions(), QStringList({QStringLiteral("done")}));
    EXPECT_FALSE(step->responseForTransition(QStringLiteral("done")).has_value());
}

TEST(ORVFProcessStep, CopyIsDeepWithoutParentOrRepresentedObjects)
{
    // The outer group gives G a parent, so the null parent of the copy below proves something.
    ORVFProcessStepRef outer = makeGroup(QStringLiteral("O"), QStringLiteral("G"));
    ORVFProcessStepRef group = makeGroup(QStringLiteral("G"), QStringLiteral("A"));
    ORVFProcessStepRef a = ORVFProcessStep::initWithIdentifier(QStringLiteral("A"));
    outer->addChildStep(group);
    group->addChildStep(a);
    group->setRepresentedObject(std::make_shared<QObject>());
    a->setRepresentedObject(std::make_shared<QObject>());
    a->setSiblingIdentifier(ORVFProcessTransitionTarget::leaveGroup(), QStringLiteral("done"));
    a->setResponse(QStringLiteral("finished"), QStringLiteral("done"));

    const ORVFProcessStepRef copy = group->copy();
    EXPECT_NE(copy, group);
    EXPECT_EQ(copy->parentStep(), nullptr);
    EXPECT_EQ(copy->representedObject(), nullptr);
    EXPECT_EQ(copy->intialStepIdentifier(), QStringLiteral("A"));
    const ORVFProcessStepRef copiedChild = copy->childStepWithIdentifier(QStringLiteral("A"));
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_NE(copiedChild, a);
    // The copied child must point to the copied group; a link to the original group would mix the
    // two trees.
    EXPECT_EQ(copiedChild->parentStep(), copy);
    EXPECT_EQ(copiedChild->representedObject(), nullptr);
    EXPECT_EQ(copiedChild->responseForTransition(QStringLiteral("done")), QStringLiteral("finished"));
    // The copy has no parent, so the path starts at G, while the original child's path is O.G.A.
    EXPECT_EQ(copiedChild->fullIdentifier(), QStringLiteral("G.A"));

    // The copy's maps are its own.
    copiedChild->removeSiblingTransition(QStringLiteral("done"));
    EXPECT_TRUE(a->siblingIdentiferForTransition(QStringLiteral("done")).has_value());
}
