/*
 * Moves a current step through the tree and keeps a list of visited identifiers beside it. An
 * advance asks the delegate for leave, resolves the transition up the tree, lets a handler method
 * hold the step back, then records the result and notifies the delegate. m_historyIndex is one
 * past the entry last recorded or moved to, so 0 means no position, and entries from the index on
 * are the forward part. The history holds identifiers, not steps, so back and forward look each
 * step up again from the root. The delegate is held weakly, and without one, or without an answer
 * from it, defaults apply.
 */
#include "Foundation/Process/ORVFProcess.h"

ORVFProcess::ORVFProcess(ORVFProcessStepRef rootStep) : m_rootStep(std::move(rootStep)) {}

ORVFProcessStepRef ORVFProcess::run()
{
    // A second call while a step is current changes nothing and records nothing.
    if (!m_currentStep && m_rootStep) {
        m_currentStep = m_rootStep->initialStep();
        recordStep(m_currentStep, {});
    }
    return m_currentStep;
}

ORVFProcessStepRef ORVFProcess::advanceWithTransition(const QString& transition, const QVariant& contextData)
{
    // A refusal leaves step and history as they were. It returns null just as an end or a failure
    // does, so the return value alone does not tell them apart.
    if (!canLeaveCurrentStep())
        return nullptr;
    const ORVFProcessStepRef previous = m_currentStep;
    ORVFProcessAdvanceResult result = ORVFProcessAdvanceResultFailed;
    const ORVFProcessStepRef target = advanceFromStep(previous, transition, contextData, &result);

    ORVFProcessStepRef next;
    switch (result) {
    case ORVFProcessAdvanceResultAdvanced:
        next = handleAdvanceFromStepDidSucceedToStep(previous, transition, target, contextData);
        break;
    case ORVFProcessAdvanceResultFailed:
        next = handleAdvanceFromStepDidFailWithData(previous, transition, contextData);
        break;
    case ORVFProcessAdvanceResultEnded:
        next = handleAdvanceFromStepDidEndWithData(previous, transition, contextData);
        break;
    }

    // A handler that answers the old step holds the process there, and no entry is added. A null
    // next records an empty marker and clears the current step, after which run() can enter the
    // tree again. recordStep() may call the delegate, which still sees the old current step at
    // that point.
    if (next != previous) {
        recordStep(next, contextData);
        m_currentStep = next;
    }

    // One lock serves the notifications below and keeps the delegate alive between them.
    const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock();
    if (delegate)
        delegate->orvfProcessDidLeaveStep(*this, previous);
    if (next) {
        if (delegate)
            delegate->orvfProcessDidAdvanceToStepWithContextData(*this, next, contextData);
    } else if (result == ORVFProcessAdvanceResultEnded && delegate) {
        // The response comes from the step that was left, not from the ancestor at which the
        // search ended.
        const std::optional<QString> response = previous ? previous->responseForTransition(transition) : std::nullopt;
        delegate->orvfProcessDidEndProcessWithTransitionData(*this, response, contextData);
    }
    return next;
}

ORVFProcessStepRef ORVFProcess::advanceFromStep(const ORVFProcessStepRef& step, const std::optional<QString>& transition,
                                                const QVariant& contextData, ORVFProcessAdvanceResult* result)
{
    if (!step) {
        *result = ORVFProcessAdvanceResultFailed;
        return nullptr;
    }
    // An absent transition is treated like one the step does not define. This happens in the
    // recursion below when a step has no response for its transition.
    const std::optional<ORVFProcessTransitionTarget> target = transition ? step->siblingIdentiferForTransition(*transition) : std::nullopt;
    if (!target) {
        // A transition the step does not define ends the process.
        *result = ORVFProcessAdvanceResultEnded;
        return nullptr;
    }
    const ORVFProcessStepRef parent = step->parentStep();
    // At the top of the tree, leaving the group ends the process, while a sibling target cannot be
    // found and fails.
    if (!parent) {
        *result = target->leavesGroup() ? ORVFProcessAdvanceResultEnded : ORVFProcessAdvanceResultFailed;
        return nullptr;
    }
    // The parent continues with the step's response as its own transition. If "ok" leaves the
    // group with the response "done", the parent is asked where "done" leads, and so on upwards.
    if (target->leavesGroup())
        return advanceFromStep(parent, step->responseForTransition(*transition), contextData, result);

    const ORVFProcessStepRef sibling = parent->childStepWithIdentifier(target->siblingIdentifier());
    // What is entered is the step that the sibling's initialStep() answers, as run() does for the
    // root; null counts as a failure.
    const ORVFProcessStepRef entered = sibling ? sibling->initialStep() : nullptr;
    *result = entered ? ORVFProcessAdvanceResultAdvanced : ORVFProcessAdvanceResultFailed;
    return entered;
}

ORVFProcessStepRef ORVFProcess::handleAdvanceFromStepDidSucceedToStep(const ORVFProcessStepRef& from, const QString&,
                                                                      const ORVFProcessStepRef& to, const QVariant& data)
{
    const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock();
    // Only an explicit false holds the process at the old step; the failure and end handlers
    // follow the same rule.
    if (delegate && !delegate->orvfProcessShouldAdvanceToStepWithContextData(*this, to, data).value_or(true))
        return from;
    return to;
}

ORVFProcessStepRef ORVFProcess::handleAdvanceFromStepDidFailWithData(const ORVFProcessStepRef& from, const QString& transition,
                                                                     const QVariant& data)
{
    const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock();
    if (delegate && !delegate->orvfProcessAdvanceWithTransitionShouldFailFromStepWithData(*this, transition, from, data).value_or(true))
        return from;
    return nullptr;
}

ORVFProcessStepRef ORVFProcess::handleAdvanceFromStepDidEndWithData(const ORVFProcessStepRef& from, const QString& transition,
                                                                    const QVariant& data)
{
    const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock();
    if (delegate && !delegate->orvfProcessAdvanceWithTransitionShouldEndProcessWithData(*this, transition, data).value_or(true))
        return from;
    return nullptr;
}

ORVFProcessStepRef ORVFProcess::jumpToStep(const QString& path, const QVariant& contextData)
{
    // An unknown path changes nothing. The step found becomes current itself, without a call to
    // initialStep().
    const ORVFProcessStepRef step = m_rootStep ? m_rootStep->childStepWithIdentifierPath(path) : nullptr;
    if (!step)
        return nullptr;
    m_currentStep = step;
    recordStep(step, contextData);
    if (const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock())
        delegate->orvfProcessDidJumpToStepWithContextData(*this, step, contextData);
    return step;
}

bool ORVFProcess::isCurrentStepInHistory() const
{
    // The current step can differ from the entry before the index, for example after
    // setCurrentStep() or when its history type kept it from being recorded.
    if (!m_currentStep || m_historyIndex == 0 || m_historyIndex > m_history.size())
        return false;
    return m_history.at(m_historyIndex - 1) == HistoryEntry(m_currentStep->fullIdentifier());
}

bool ORVFProcess::canBack() const
{
    // If the current step is the entry before the index, going back needs another entry below it.
    // If it is not, that entry is itself the way back, so an index of 1 is enough.
    return isCurrentStepInHistory() ? m_historyIndex > 1 : m_historyIndex != 0;
}

ORVFProcessStepRef ORVFProcess::back()
{
    if (!canBack() || !canLeaveCurrentStep())
        return nullptr;
    const ORVFProcessStepRef previous = m_currentStep;
    // With [a, b, c], index 3 and c current, the index drops to 2 and b is entered. With an
    // unrecorded step current, the index stays and c is entered.
    if (isCurrentStepInHistory())
        --m_historyIndex;
    const ORVFProcessStepRef target = moveToStepForHistoryIndex(m_historyIndex - 1);
    if (const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock()) {
        delegate->orvfProcessDidLeaveStep(*this, previous);
        if (target)
            delegate->orvfProcessDidBackToStepWithContextData(*this, target, {});
    }
    return target;
}

bool ORVFProcess::canForward() const
{
    return m_historyIndex < m_history.size();
}

ORVFProcessStepRef ORVFProcess::forward()
{
    if (!canForward() || !canLeaveCurrentStep())
        return nullptr;
    // The old index names the entry to enter, and the increment places the index after it: with
    // [a, b, c] and index 1, b is entered and the index becomes 2.
    return moveToStepForHistoryIndex(m_historyIndex++);
}

void ORVFProcess::clearHistory()
{
    // An empty history stays empty; otherwise the current step is recorded again, so that it can
    // become the only entry.
    if (m_history.isEmpty())
        return;
    m_history.clear();
    m_historyIndex = 0;
    if (m_currentStep)
        recordStep(m_currentStep, {});
}

bool ORVFProcess::canLeaveCurrentStep()
{
    const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock();
    if (!m_currentStep || !delegate)
        return true;
    return delegate->orvfProcessWillLeaveStep(*this, m_currentStep).value_or(true);
}

int ORVFProcess::historyTypeForStep(const ORVFProcessStepRef& step)
{
    const std::shared_ptr<ORVFProcessDelegate> delegate = m_delegate.lock();
    return delegate ? delegate->orvfProcessHistoryTypeForStep(*this, step).value_or(0) : 0;
}

void ORVFProcess::addStateFullIdentifier(const HistoryEntry& fullIdentifier, const QVariant&, int historyType)
{
    if (historyType != 0)
        return;
    // Entries after the index are the forward part left by back moves; a new entry replaces them.
    m_history.resize(std::min(m_historyIndex, m_history.size()));
    // With [a, b, c] and index 1, adding d leaves [a, d] and index 2.
    m_history.append(fullIdentifier);
    m_historyIndex = m_history.size();
}

ORVFProcessStepRef ORVFProcess::moveToStepForHistoryIndex(qsizetype index)
{
    // A bad index or an empty marker leaves the current step alone, but an identifier that no
    // longer resolves sets it to null.
    if (index < 0 || index >= m_history.size())
        return nullptr;
    const HistoryEntry& entry = m_history.at(index);
    if (!entry)
        return nullptr;
    m_currentStep = stepForFullIdentifier(*entry);
    return m_currentStep;
}

bool ORVFProcess::loadSateFromData(const QByteArray&, orv::Error*)
{
    return false;
}

void ORVFProcess::recordStep(const ORVFProcessStepRef& step, const QVariant& data)
{
    // The delegate is asked for the history type of a null step too, so its method has to accept
    // null.
    addStateFullIdentifier(step ? HistoryEntry(step->fullIdentifier()) : HistoryEntry(), data, historyTypeForStep(step));
}

ORVFProcessStepRef ORVFProcess::stepForFullIdentifier(const QString& fullIdentifier) const
{
    if (!m_rootStep)
        return nullptr;
    // Full identifiers begin with the root's identifier; the rest is the path below the root.
    const qsizetype stop = fullIdentifier.indexOf(QLatin1Char('.'));
    // Without a dot the identifier can only mean the root. Otherwise the first part is cut off:
    // "root.group.step" is looked up as "group.step".
    if (stop < 0)
        return fullIdentifier == m_rootStep->identifier() ? m_rootStep : nullptr;
    return m_rootStep->childStepWithIdentifierPath(fullIdentifier.mid(stop + 1));
}
