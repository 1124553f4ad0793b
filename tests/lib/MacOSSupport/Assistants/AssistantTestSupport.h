#pragma once
// Shared parts of the assistant tests: the fixture resources, the application step classes the
// fixture process names, and a window controller set up on a clock the test moves.

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Foundation/Threading/ORVFOperationQueue.h"

#include <QSemaphore>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

namespace AssistantTest {

QUrl fixtureURL(const QString& name);
// A session over "<name>.states" and "<name>.screens".
ORVMAssistantSessionPtr makeSession(const QString& name);
// Registers the step classes below and the layout elements (once).
void registerStepClasses();

// The gate an import operation waits at, so tests decide when the work ends.
struct ImportGate {
    QSemaphore release;
    std::atomic<bool> sawCancel{false};
    std::atomic<int> runs{0};
};

// "runImport:": shows its progress item and runs one operation; finished work advances with
// "done", cancelled work does nothing more.
class ImportStep : public ORVMAssistantActionStep {
public:
    explicit ImportStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("AssistantTestsImportStep"); }

    static std::shared_ptr<ImportGate> gate;
    // Completions seen: true for finished work, false for cancelled work.
    static QList<bool> completions;
};

// Its "linkOnline:" button pushes the online-link assistant; it records how nested sessions ended.
class SummaryStep : public ORVMAssistantStep {
public:
    explicit SummaryStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("AssistantTestsSummaryStep"); }

    struct Resume {
        ORVMAssistantSessionEndCode endCode;
        std::optional<QString> transition;
    };
    bool shouldSuspendStep() override { return allowSuspend; }

    static QList<Resume> resumes;
    static ORVMAssistantSessionPtr lastPushed;
    static bool allowSuspend;
};

// A window controller over the new-account assistant, with an operation queue and a test clock.
struct Harness {
    Harness();
    ~Harness();
    // Clicks the current screen's navigation button with that title; false when there is none.
    bool click(const QString& title);
    QStringList buttonTitles() const;
    QString title() const;
    // Runs queued main-thread work until `done` answers true (bounded so a fault fails the test).
    static bool processEventsUntil(const std::function<bool()>& done);

    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    std::shared_ptr<ORVFOperationQueue> queue = std::make_shared<ORVFOperationQueue>();
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;
};

} // namespace AssistantTest
