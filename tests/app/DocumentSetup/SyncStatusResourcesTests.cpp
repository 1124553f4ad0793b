// The states files of the sync status, repair and documents assistants against the code: every
// step class is registered, and each transition a step's code takes has a way on in every step of
// that class.
#include "app/Support/AppTestHarness.h"

#include "DocumentSetup/Controllers/ORVSyncDocumentsSteps.h"
#include "DocumentSetup/Controllers/ORVSyncStatusSteps.h"
#include "DocumentSetup/Public/ORVDocumentSetupTransitions.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// One step element of a states file, reduced to what the test compares. A field stays empty when
// the file has no such element, so an empty type marks a step without a represented object.
struct ShippedStep {
    QString id;
    QString type;
    QString action;
    QSet<QString> transitions;
};

// The steps of a shipped states file, as its reader sees them.
QList<ShippedStep> shippedSteps(const QString& resource)
{
    QFile file(QStringLiteral(":/assistants/%1.states").arg(resource));
    // An unreadable resource gives an empty list, which the test's ASSERT on steps.isEmpty() turns
    // into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    QList<ShippedStep> steps;
    // Positions in steps of the elements not yet closed, innermost last. Indices are kept instead
    // of pointers because appending to steps may move its elements.
    QList<int> open;
    // A parse error also makes atEnd() true, so malformed XML ends the loop; the check after it
    // reports the error.
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("step")) {
            steps.append({reader.attributes().value(QLatin1String("id")).toString(), {}, {}, {}});
            open.append(int(steps.size()) - 1);
        } else if (reader.isEndElement() && reader.name() == QLatin1String("step")) {
            open.removeLast();
        } else if (reader.isStartElement() && !open.isEmpty()) {
            // Details go to the innermost open step. With b nested in a, open is [0, 1] inside b
            // and a transition there lands on b; after b's end tag open is [0] and the next one
            // lands on a.
            ShippedStep& step = steps[open.last()];
            if (reader.name() == QLatin1String("representedobject"))
                step.type = reader.attributes().value(QLatin1String("type")).toString();
            else if (reader.name() == QLatin1String("property")
                     && reader.attributes().value(QLatin1String("key")) == QLatin1String("action"))
                step.action = reader.attributes().value(QLatin1String("string")).toString();
            else if (reader.name() == QLatin1String("transition"))
                step.transitions.insert(reader.attributes().value(QLatin1String("value")).toString());
        }
    }
    EXPECT_FALSE(reader.hasError()) << resource.toStdString() << ": " << reader.errorString().toStdString();
    return steps;
}

} // namespace

TEST(SyncStatusResourcesTests, EveryTransitionTheStepsTakeHasAWayOn)
{
    // The program's modules register their step classes.
    apptest::AppHarness shell;
    namespace T = ORVDocumentSetupTransitions;
    // What the code of each class takes (an action step: what its action or the assistant it
    // runs ends with).
    const QMap<QString, QSet<QString>> taken = {
        {QStringLiteral("ORVSyncStatusStep"), {T::editName, T::editPassword, T::troubleshoot, T::success, T::stopped}},
        {QStringLiteral("ORVSyncDocumentNameStep"), {T::continueOn}},
        {QStringLiteral("ORVSyncChangePasswordDocumentStep"), {T::continueOn}},
        {QStringLiteral("ORVSyncTroubleshootOptionsStep"), {T::mergeDocument, T::resetDocument, T::resetServer}},
        {QStringLiteral("ORVSyncMergeLocalDocumentStep"), {T::continueOn}},
        {QStringLiteral("ORVSyncResetLocalDocumentStep"), {T::continueOn}},
        {QStringLiteral("ORVSyncResetServerDocumentStep"), {T::continueOn}},
        {QStringLiteral("ORVSyncActionStep"), {T::success, T::failure}},
        {QStringLiteral("ORVSyncFailureStep"), {T::retry}},
        {QStringLiteral("ORVSyncManageDocumentsStep"), {}},
        {QStringLiteral("runSyncOptionsSession:"), {T::continueOn}},
    };
    // The classes each file must contain at least once. A class that is only in the table above,
    // such as ORVSyncFailureStep, may occur in a file but is not demanded of it.
    const QMap<QString, QStringList> expectedClasses = {
        {QStringLiteral("sync-status-assistant"),
         {QStringLiteral("ORVSyncStatusStep"), QStringLiteral("ORVSyncDocumentNameStep"),
          QStringLiteral("ORVSyncChangePasswordDocumentStep"), QStringLiteral("runSyncOptionsSession:")}},
        {QStringLiteral("sync-options-assistant"),
         {QStringLiteral("ORVSyncTroubleshootOptionsStep"), QStringLiteral("ORVSyncMergeLocalDocumentStep"),
          QStringLiteral("ORVSyncResetLocalDocumentStep"), QStringLiteral("ORVSyncResetServerDocumentStep"),
          QStringLiteral("ORVSyncActionStep")}},
        {QStringLiteral("sync-documents-assistant"), {QStringLiteral("ORVSyncManageDocumentsStep")}},
    };
    for (auto resource = expectedClasses.cbegin(); resource != expectedClasses.cend(); ++resource) {
        SCOPED_TRACE(resource.key().toStdString());
        const QList<ShippedStep> steps = shippedSteps(resource.key());
        // Without this an empty file or a missing resource would skip the loop over the steps and
        // say nothing about their transitions.
        ASSERT_FALSE(steps.isEmpty());
        QSet<QString> seen;
        for (const ShippedStep& step : steps) {
            if (step.type.isEmpty())
                continue; // the process's group step
            SCOPED_TRACE(step.id.toStdString());
            // The states file names classes as plain text, so a misspelled or unregistered one
            // shows up here instead of when the assistant reaches the step.
            EXPECT_TRUE(ORVMAssistantStep::hasStepClass(step.type)) << step.type.toStdString();
            // Steps of the general action class differ only by their action, so they are looked up
            // by it: an ORVMAssistantActionStep with the action "runSyncOptionsSession:" uses the
            // row of that name, while an ORVSyncStatusStep uses its type.
            const QString key = step.type == QStringLiteral("ORVMAssistantActionStep") ? step.action : step.type;
            // Must come before taken.value(key): for an unknown key that call returns an empty
            // set, and the step would pass with nothing checked.
            ASSERT_TRUE(taken.contains(key)) << "a step the table does not know: " << key.toStdString();
            seen.insert(key);
            // The check runs one way. Each transition in the table needs an entry in the file, but
            // further entries in the file are accepted, and a row with an empty set asks for
            // nothing.
            for (const QString& transition : taken.value(key))
                EXPECT_TRUE(step.transitions.contains(transition)) << transition.toStdString();
        }
        // The loop above judges only the steps it finds, so a step dropped from the file would go
        // unnoticed without this second pass.
        for (const QString& expected : resource.value())
            EXPECT_TRUE(seen.contains(expected)) << expected.toStdString();
    }
}
