/*
 * Supplies the fixture sessions, two step classes and the window controller harness that drive an
 * assistant from start to end. Harness resets the static members of the step classes, gives its
 * session a queue and runs the controller; clicks then move the process along. An import runs as
 * an operation that blocks on the current gate until a test releases it, and its completion
 * advances the process. The destructor has to open that gate before it waits for the queue.
 */
#include "lib/MacOSSupport/Assistants/AssistantTestSupport.h"

#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "support/TestPaths.h"

#include "platform/Operation.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <mutex>

namespace AssistantTest {

// Static because the process creates the steps itself, which leaves tests no other simple way to
// reach them. Harness resets these for each test.
std::shared_ptr<ImportGate> ImportStep::gate;
QList<bool> ImportStep::completions;
QList<SummaryStep::Resume> SummaryStep::resumes;
ORVMAssistantSessionPtr SummaryStep::lastPushed;
bool SummaryStep::allowSuspend = true;

QUrl fixtureURL(const QString& name)
{
    return QUrl::fromLocalFile(orvtest::fixturePath(QStringLiteral("assistants/") + name));
}

ORVMAssistantSessionPtr makeSession(const QString& name)
{
    return ORVMAssistantSession::create(fixtureURL(name + QStringLiteral(".states")), fixtureURL(name + QStringLiteral(".screens")));
}

void registerStepClasses()
{
    static std::once_flag registered;
    // Tests call this again and again in one process, so the registration is guarded to happen
    // once.
    std::call_once(registered, [] {
        ORVMLayoutElements::initializeMacLayout();
        ORVMAssistantStep::registerStepClass(QStringLiteral("AssistantTestsImportStep"),
                                             [](const QVariantMap& params) { return std::make_shared<ImportStep>(params); });
        ORVMAssistantStep::registerStepClass(QStringLiteral("AssistantTestsSummaryStep"),
                                             [](const QVariantMap& params) { return std::make_shared<SummaryStep>(params); });
    });
}

ImportStep::ImportStep(const QVariantMap& params) : ORVMAssistantActionStep(params)
{
    addStepAction(QStringLiteral("runImport:"), [this](const QVariant&) {
        const ORVFProgressItemRef item = progressItem();
        item->setMessage(QStringLiteral("Importing transactions…"));
        displayProgressItem(item);
        // Takes a share of the current gate, so a running operation keeps the one it started with
        // even if a later Harness replaces the static.
        const std::shared_ptr<ImportGate> gate = ImportStep::gate;
        // The work looks at its own cancellation once the test lets it go on.
        auto self = std::make_shared<std::weak_ptr<orv::Operation>>();
        // The work needs its own operation, which does not exist until make() returns, so it looks
        // into a box that is filled just afterwards. The box holds a weak pointer because a strong
        // one would make the operation own itself through its lambda.
        const std::shared_ptr<orv::Operation> operation = orv::BlockOperation::make([gate, self] {
            if (!gate)
                return;
            // Counted before blocking, so a test can see that the work has started while it is
            // still held.
            ++gate->runs;
            gate->release.acquire();
            if (const auto running = self->lock(); running && running->isCancelled())
                gate->sawCancel = true;
        });
        *self = operation;
        startOperation(operation, [](ORVMAssistantStep* step, const std::shared_ptr<orv::Operation>&, bool finished) {
            ImportStep::completions.append(finished);
            if (!finished)
                return;
            step->progressItem()->removeFromIndicator();
            // The session may be gone by the time the work completes, because ending a session
            // detaches its steps.
            if (const auto session = step->session(); session && session->process())
                session->process()->advanceWithTransition(QStringLiteral("done"));
        });
    });
}

SummaryStep::SummaryStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(QStringLiteral("linkOnline:"), [this](QObject*) {
        // Kept in a static so that tests can reach the nested session.
        lastPushed = makeSession(QStringLiteral("link-online"));
        (void)pushSession(lastPushed, {},
                          [](ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition, const QVariant&) {
                              resumes.append({endCode, transition});
                              return true;
                          });
    });
}

Harness::Harness()
{
    registerStepClasses();
    ImportStep::gate = std::make_shared<ImportGate>();
    ImportStep::completions.clear();
    SummaryStep::resumes.clear();
    SummaryStep::lastPushed.reset();
    SummaryStep::allowSuspend = true;
    session = makeSession(QStringLiteral("new-account"));
    session->setOperationQueue(queue);
    // Makes "bank" the route taken unless a test changes the value before it clicks on.
    session->data().insert(QStringLiteral("kind"), QStringLiteral("bank"));
    controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
    controller->runModal([this](int code) { result = code; });
}

Harness::~Harness()
{
    // Lets a blocked import end, so no operation outlives the test.
    if (ImportStep::gate)
        ImportStep::gate->release.release(16);
    queue->cancelAllOperations();
    queue->waitUntilAllOperationsAreFinished();
    controller.reset();
    SummaryStep::lastPushed.reset();
    // Deletes objects that were handed to deleteLater(), since no event loop runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Harness::click(const QString& text)
{
    ORVMAssistantScreen* screen = controller->currentScreen();
    if (!screen)
        return false;
    for (QPushButton* button : screen->buttons())
        if (button->text() == text && button->isEnabled()) {
            // Returns right after the click, because the click can replace the current screen and
            // with it the buttons being looped over.
            button->click();
            return true;
        }
    return false;
}

QStringList Harness::buttonTitles() const
{
    QStringList titles;
    if (ORVMAssistantScreen* screen = controller->currentScreen())
        for (QPushButton* button : screen->buttons())
            titles.append(button->text());
    return titles;
}

QString Harness::title() const
{
    return controller->screenTitle();
}

bool Harness::processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        // A guard against a fault that never delivers, not a wait on the clock.
        if (guard.elapsed() > 10000)
            return false;
        // Waits at most 20 ms at a time, so that done() and the ten second limit are looked at
        // regularly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace AssistantTest
