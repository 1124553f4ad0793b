#pragma once
// A state machine over a tree of steps. It knows the current step, moves when the user
// interface reports a named transition, keeps a browser-like history with back and forward,
// and jumps to any step by its path below the root. Used on one thread; nothing is locked.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Process/ORVFProcessDelegate.h"
#include "Foundation/Process/ORVFProcessStep.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

#include <memory>
#include <optional>

// How a transition resolved.
enum ORVFProcessAdvanceResult : int {
    ORVFProcessAdvanceResultAdvanced = 0,
    ORVFProcessAdvanceResultFailed = 1,
    ORVFProcessAdvanceResultEnded = 2,
};

class ORV_FOUNDATION_EXPORT ORVFProcess {
public:
    // A history entry: a step's full identifier, or empty for the marker of a null step.
    using HistoryEntry = std::optional<QString>;

    explicit ORVFProcess(ORVFProcessStepRef rootStep);
    ORVFProcess(const ORVFProcess&) = delete;
    ORVFProcess& operator=(const ORVFProcess&) = delete;

    const ORVFProcessStepRef& rootStep() const { return m_rootStep; }
    const ORVFProcessStepRef& currentStep() const { return m_currentStep; }
    void setCurrentStep(const ORVFProcessStepRef& step) { m_currentStep = step; }
    std::shared_ptr<ORVFProcessDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVFProcessDelegate>& delegate) { m_delegate = delegate; }

    // Enters the root's initial step when there is no current step; answers the current step.
    ORVFProcessStepRef run();
    ORVFProcessStepRef advanceWithTransition(const QString& transition, const QVariant& contextData = {});
    // `path` is relative to the root ("group.step"); a jump does not ask whether the step may be left.
    ORVFProcessStepRef jumpToStep(const QString& path, const QVariant& contextData = {});

    ORVFProcessStepRef back();
    bool canBack() const;
    ORVFProcessStepRef forward();
    bool canForward() const;
    bool hasHistory() const { return m_historyIndex != 0; }
    bool isCurrentStepInHistory() const;
    void clearHistory();
    bool canLeaveCurrentStep();

    int historyTypeForStep(const ORVFProcessStepRef& step);
    // Records an entry unless the history type is not 0; the data is not stored.
    void addStateFullIdentifier(const HistoryEntry& fullIdentifier, const QVariant& data, int historyType);
    ORVFProcessStepRef moveToStepForHistoryIndex(qsizetype index);

    // A process cannot be saved or restored.
    [[nodiscard]] bool loadSateFromData(const QByteArray& data, orv::Error* error = nullptr);
    QByteArray saveSate() const { return {}; }

    // Resolves a transition from `step` (absent transition: none defined) and reports the outcome.
    ORVFProcessStepRef advanceFromStep(const ORVFProcessStepRef& step, const std::optional<QString>& transition,
                                       const QVariant& contextData, ORVFProcessAdvanceResult* result);
    ORVFProcessStepRef handleAdvanceFromStepDidSucceedToStep(const ORVFProcessStepRef& from, const QString& transition,
                                                             const ORVFProcessStepRef& to, const QVariant& data);
    ORVFProcessStepRef handleAdvanceFromStepDidFailWithData(const ORVFProcessStepRef& from, const QString& transition,
                                                            const QVariant& data);
    ORVFProcessStepRef handleAdvanceFromStepDidEndWithData(const ORVFProcessStepRef& from, const QString& transition, const QVariant& data);

    const QList<HistoryEntry>& history() const { return m_history; }
    qsizetype historyIndex() const { return m_historyIndex; }

private:
    void recordStep(const ORVFProcessStepRef& step, const QVariant& data);
    ORVFProcessStepRef stepForFullIdentifier(const QString& fullIdentifier) const;

    std::weak_ptr<ORVFProcessDelegate> m_delegate;
    const ORVFProcessStepRef m_rootStep;
    ORVFProcessStepRef m_currentStep;
    qsizetype m_historyIndex = 0;
    QList<HistoryEntry> m_history;
};
