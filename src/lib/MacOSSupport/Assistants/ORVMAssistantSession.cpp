/*
 * Builds an assistant's process and screen descriptions on demand from two resources and ties the
 * step objects to them. Reading the process calls back into processStepBuilder, which makes each
 * step object, adds it to the session's list and links it to the session. Screen lookups go
 * through a cache that is filled by a read of the whole screens file and hands out copies. The
 * session holds its steps, so ending it detaches them first and destroying it releases them before
 * the leak check is scheduled.
 */
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreenInfoBuilders.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Process/ORVFProcessStepBuilder.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <mutex>

namespace {

// Gives every step object its process step's full identifier once the tree has its parents.
void ORVMAssistantSessionAssignFullIdentifiers(const ORVFProcessStepRef& step)
{
    if (!step)
        return;
    // A process step without a step object, which processStepBuilder allows, is passed over, but
    // its children are still visited.
    if (auto* object = qobject_cast<ORVMAssistantStep*>(step->representedObject().get()))
        object->setProcessStepFullIdentifier(step->fullIdentifier());
    if (const ORVFProcessStep::ChildStepMap* children = step->childSteps())
        for (const ORVFProcessStepRef& child : *children)
            ORVMAssistantSessionAssignFullIdentifiers(child);
}

} // namespace

ORVMAssistantSessionPtr ORVMAssistantSession::create(const QUrl& statesURL, const QUrl& primitivesURL)
{
    return std::make_shared<ORVMAssistantSession>(statesURL, primitivesURL);
}

ORVMAssistantSession::ORVMAssistantSession(const QUrl& statesURL, const QUrl& primitivesURL)
    : m_statesURL(statesURL), m_primitivesURL(primitivesURL)
{
    registerLayoutElements();
}

ORVMAssistantSession::~ORVMAssistantSession()
{
    // Steps that outlive their session are reported a second later, once they had time to go.
    const ORVMAssistantSession* session = this;
    // Releasing the session's own hold first means the check below finds only steps that something
    // else keeps alive.
    m_allAssistantSteps.clear();
    // From here on the session pointer serves only as a lookup key; the delayed check does not
    // dereference it.
    ORVMAssistantStep::checkForLeakedStepsInSession(session, 1.0);
}

void ORVMAssistantSession::registerLayoutElements()
{
    static std::once_flag registered;
    // The constructor and each uncached screen lookup come through here, so repeated calls must do
    // nothing.
    std::call_once(registered, [] {
        ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("screen"),
                                                         [] { return std::make_unique<ORVMAssistantScreenInfoBuilder>(); });
        ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("navbutton"),
                                                         [] { return std::make_unique<ORVMAssistantNavigationButtonInfoBuilder>(); });
    });
}

QVariant ORVMAssistantSession::valueForKey(const QString& key) const
{
    if (key == QLatin1String("data"))
        return m_data;
    if (key == QLatin1String("cancelType"))
        return int(m_cancelType);
    return orv::KeyValueCoding::valueForKey(key);
}

void ORVMAssistantSession::endSession(ORVMAssistantSessionEndCode endCode)
{
    // Steps are detached before the blocks run, so a step reached from a termination block already
    // has no session.
    for (const std::shared_ptr<ORVMAssistantStep>& step : m_allAssistantSteps)
        step->setSession(nullptr);
    // A block may add or remove blocks; the ones present when the session ended run.
    const QList<TerminationBlock> blocks = m_terminationBlocks;
    for (const TerminationBlock& block : blocks)
        if (block)
            block(endCode, this);
}

ORVFProcess* ORVMAssistantSession::process()
{
    return sharedProcess().get();
}

std::shared_ptr<ORVFProcess> ORVMAssistantSession::sharedProcess()
{
    if (m_process)
        return m_process;
    // The read below appends to the step list through processStepBuilder; this size is what a
    // failed read goes back to.
    const qsizetype stepsBefore = m_allAssistantSteps.size();
    ORVFProcessStepBuilder builder;
    // The session has to be owned by a shared pointer here, as create() makes it, because
    // shared_from_this works only then.
    builder.setDelegate(std::static_pointer_cast<ORVMAssistantSession>(shared_from_this()));
    orv::Error error;
    const ORVFProcessStepRef root = builder.readStepFromURL(m_statesURL, &error);
    if (!root) {
        ORVFLog(QStringLiteral("Could not create assistant process from %1 - Error: %2"), m_statesURL.toString(),
                error.localizedDescription());
        // The next read makes the steps again.
        m_allAssistantSteps.resize(stepsBefore);
        return nullptr;
    }
    // Repeats what processStepBuilder set while the tree was still being read. The full identifier
    // also names the operation group of a step, so it has to be final before a step starts work.
    ORVMAssistantSessionAssignFullIdentifiers(root);
    m_process = std::make_shared<ORVFProcess>(root);
    return m_process;
}

std::shared_ptr<QObject> ORVMAssistantSession::processStepBuilder(ORVFProcessStepBuilder&, const ORVFProcessStepRef& step,
                                                                  const std::optional<QString>& type, const QVariantMap& data, orv::Error*)
{
    // A missing and an empty type both mean the plain step class.
    const QString className = type && !type->isEmpty() ? *type : QStringLiteral("ORVMAssistantStep");
    const ORVMAssistantStepPtr made = ORVMAssistantStep::makeStep(className, data);
    if (!made) {
        // Tolerated: the process step simply has no object.
        ORVFLog(QStringLiteral("Class not found: %1"), className);
        return nullptr;
    }
    m_allAssistantSteps.append(made);
    made->setSession(std::static_pointer_cast<ORVMAssistantSession>(shared_from_this()));
    // A "screen" parameter wins; without one, a process step named "intro" shows the screen
    // "intro".
    if (made->screenIdentifier().isEmpty())
        made->setScreenIdentifier(step->identifier());
    made->setProcessStepFullIdentifier(step->fullIdentifier());
    made->setTransitions(step->possibleTransitions());
    return made;
}

ORVMAssistantScreenInfoPtr ORVMAssistantSession::screenInfoWithIdentifier(const QString& identifier)
{
    if (!m_layoutScreens)
        m_layoutScreens.emplace();
    const auto cached = m_layoutScreens->constFind(identifier);
    // A null entry answers null without another read; only an identifier with no entry at all goes
    // on to the file.
    if (cached != m_layoutScreens->constEnd())
        return *cached ? (*cached)->copy() : nullptr;

    registerLayoutElements();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    // Counted before the parse, so failed reads count too. If the file holds "a" and "b", asking
    // for "a" makes it 1, "b" leaves it at 1, an unknown "c" makes it 2, and asking for "c" again
    // reads nothing.
    ++m_screensFileReads;
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseContentsOfFile(m_primitivesURL.toLocalFile(), &error);
    if (!keyed) {
        ORVFLog(QStringLiteral("Could not read assistant screens from %1 - Error: %2"), m_primitivesURL.toString(),
                error.localizedDescription());
        return nullptr; // not remembered: the next lookup reads again
    }
    // Every screen of the file is remembered, so later lookups of other screens need no read.
    for (auto entry = keyed->constBegin(); entry != keyed->constEnd(); ++entry)
        if (auto screen = std::dynamic_pointer_cast<ORVMAssistantScreenInfo>(orv::objectFromVariant(entry.value())))
            m_layoutScreens->insert(entry.key(), screen);
    // Remembers the miss, so that the same unknown identifier does not cause a read each time.
    if (!m_layoutScreens->contains(identifier))
        m_layoutScreens->insert(identifier, nullptr);
    const ORVMAssistantScreenInfoPtr found = m_layoutScreens->value(identifier);
    // The cached description stays untouched whatever the caller does to the title, buttons or
    // body of its copy.
    return found ? found->copy() : nullptr;
}

ORVMAssistantWindowController* ORVMAssistantSession::assistantWindowController() const
{
    return m_assistantWindowController;
}

void ORVMAssistantSession::setAssistantWindowController(ORVMAssistantWindowController* controller)
{
    m_assistantWindowController = controller;
}

void ORVMAssistantSession::setOperationQueue(const std::shared_ptr<ORVFOperationQueue>& queue)
{
    // Setting the current queue again must not cancel the work running in it.
    if (queue == m_operationQueue)
        return;
    if (m_operationQueue)
        m_operationQueue->cancelAllOperations();
    m_operationQueue = queue;
}
