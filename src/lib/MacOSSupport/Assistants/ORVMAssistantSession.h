#pragma once
// One assistant as a pair of resources: a process ("states") whose steps become step objects, and
// a screens layout file whose "screen" elements describe what each step shows. The session builds
// the process on first use, makes one step object per process step through the step registry,
// looks up and caches screen descriptions, holds the data its steps share and the blocks through
// which the code that started the assistant learns how it ended. Main thread only.

#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantTypes.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Foundation/Process/ORVFProcess.h"
#include "Foundation/Process/ORVFProcessStepBuilderDelegate.h"
#include "platform/KeyValueCoding.h"

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ORVFOperationQueue;
class ORVMAssistantStep;
class ORVMAssistantWindowController;
class ORVMAssistantSession;
using ORVMAssistantSessionPtr = std::shared_ptr<ORVMAssistantSession>;

class ORV_MACOS_SUPPORT_EXPORT ORVMAssistantSession : public orv::KeyValueCoding, public ORVFProcessStepBuilderDelegate {
public:
    // Called once when the session is popped; the answer matters to sessions that steps push.
    using CompletionBlock =
        std::function<bool(ORVMAssistantSessionEndCode endCode, const std::optional<QString>& transition, const QVariant& data)>;
    using TerminationBlock = std::function<void(ORVMAssistantSessionEndCode endCode, ORVMAssistantSession* session)>;
    // Asked before a cancel: the block calls `reply(true)` to let it proceed, `reply(false)` to
    // keep the assistant open, at once or later.
    using ShouldCancelBlock = std::function<void(ORVMAssistantSession* session, std::function<void(bool)> reply)>;

    // Stores the two resources; nothing is read yet.
    static ORVMAssistantSessionPtr create(const QUrl& statesURL, const QUrl& primitivesURL);
    ORVMAssistantSession(const QUrl& statesURL, const QUrl& primitivesURL);
    ~ORVMAssistantSession() override;
    QString className() const override { return QStringLiteral("ORVMAssistantSession"); }
    QVariant valueForKey(const QString& key) const override;

    // Adds the "screen" and "navbutton" elements to the layout reader (once per process).
    static void registerLayoutElements();

    // Detaches every step from the session, then runs the termination blocks in the order added.
    void endSession(ORVMAssistantSessionEndCode endCode);

    // The session's state machine, built on first read (null while its resource cannot be read;
    // the next read tries again).
    ORVFProcess* process();
    std::shared_ptr<ORVFProcess> sharedProcess();
    // The process when it has been built; never builds it.
    ORVFProcess* processIfBuilt() const { return m_process.get(); }

    // A private copy of the screen description, or null.
    ORVMAssistantScreenInfoPtr screenInfoWithIdentifier(const QString& identifier);

    [[nodiscard]] std::shared_ptr<QObject> processStepBuilder(ORVFProcessStepBuilder& builder, const ORVFProcessStepRef& step,
                                                              const std::optional<QString>& type, const QVariantMap& data,
                                                              orv::Error* error) override;

    ORVMAssistantCancelType cancelType() const { return m_cancelType; }
    void setCancelType(ORVMAssistantCancelType type) { m_cancelType = type; }
    QVariantMap& data() { return m_data; }
    const QList<std::shared_ptr<ORVMAssistantStep>>& allAssistantSteps() const { return m_allAssistantSteps; }
    const QPixmap& watermarkImage() const { return m_watermarkImage; }
    void setWatermarkImage(const QPixmap& image) { m_watermarkImage = image; }
    const QUrl& statesURL() const { return m_statesURL; }
    const QUrl& primitivesURL() const { return m_primitivesURL; }
    ORVMAssistantWindowController* assistantWindowController() const;
    void setAssistantWindowController(ORVMAssistantWindowController* controller);
    const CompletionBlock& completionBlock() const { return m_completionBlock; }
    void setCompletionBlock(CompletionBlock block) { m_completionBlock = std::move(block); }
    const QList<TerminationBlock>& terminationBlocks() const { return m_terminationBlocks; }
    void addTerminationBlock(TerminationBlock block) { m_terminationBlocks.append(std::move(block)); }
    void removeAllTerminationBlocks() { m_terminationBlocks.clear(); }
    const std::shared_ptr<ORVFOperationQueue>& operationQueue() const { return m_operationQueue; }
    // A different queue (or none) cancels every operation of the current one first.
    void setOperationQueue(const std::shared_ptr<ORVFOperationQueue>& queue);
    const ShouldCancelBlock& shouldCancelBlock() const { return m_shouldCancelBlock; }
    void setShouldCancelBlock(ShouldCancelBlock block) { m_shouldCancelBlock = std::move(block); }
    // How many times the screens file was read (a lookup that misses the cache reads it again).
    int screensFileReads() const { return m_screensFileReads; }

private:
    ORVMAssistantCancelType m_cancelType = ORVMAssistantCancelTypeUnspecified;
    QVariantMap m_data;
    QList<std::shared_ptr<ORVMAssistantStep>> m_allAssistantSteps;
    QPixmap m_watermarkImage;
    const QUrl m_statesURL;
    const QUrl m_primitivesURL;
    std::shared_ptr<ORVFProcess> m_process;
    QPointer<ORVMAssistantWindowController> m_assistantWindowController;
    CompletionBlock m_completionBlock;
    QList<TerminationBlock> m_terminationBlocks;
    std::shared_ptr<ORVFOperationQueue> m_operationQueue;
    ShouldCancelBlock m_shouldCancelBlock;
    // Identifier to description; a null entry marks an identifier known to name no screen.
    std::optional<QHash<QString, ORVMAssistantScreenInfoPtr>> m_layoutScreens;
    int m_screensFileReads = 0;
};
