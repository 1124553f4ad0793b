#pragma once
// What a process asks and tells its delegate about every move. Every operation is optional:
// the defaults stand for a delegate that does not implement it (an empty answer), and the
// process then behaves as it does without a delegate.

#include "Foundation/Process/ORVFProcessStep.h"

#include <QVariant>

#include <optional>

class ORVFProcess;

class ORVFProcessDelegate {
public:
    virtual ~ORVFProcessDelegate() = default;

    // Before any move away from the current step; false vetoes the move.
    virtual std::optional<bool> orvfProcessWillLeaveStep(ORVFProcess&, const ORVFProcessStepRef&) { return {}; }
    // After a move attempt by transition or back, with the step that was current.
    virtual void orvfProcessDidLeaveStep(ORVFProcess&, const ORVFProcessStepRef&) {}
    // A transition leads nowhere: true lets the process fail, false keeps the current step.
    virtual std::optional<bool> orvfProcessAdvanceWithTransitionShouldFailFromStepWithData(ORVFProcess&, const QString& /*transition*/,
                                                                                           const ORVFProcessStepRef& /*step*/,
                                                                                           const QVariant& /*data*/)
    {
        return {};
    }
    // A transition ends the process: true lets it end, false keeps the current step.
    virtual std::optional<bool> orvfProcessAdvanceWithTransitionShouldEndProcessWithData(ORVFProcess&, const QString& /*transition*/,
                                                                                         const QVariant& /*data*/)
    {
        return {};
    }
    // The process has ended; `transition` is the leaving step's response to the transition.
    virtual void orvfProcessDidEndProcessWithTransitionData(ORVFProcess&, const std::optional<QString>& /*transition*/,
                                                            const QVariant& /*data*/)
    {
    }
    // A transition found its target: false keeps the current step.
    virtual std::optional<bool> orvfProcessShouldAdvanceToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef&, const QVariant&)
    {
        return {};
    }
    virtual void orvfProcessDidAdvanceToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef&, const QVariant&) {}
    virtual void orvfProcessDidJumpToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef&, const QVariant&) {}
    virtual void orvfProcessDidBackToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef&, const QVariant&) {}
    // Declared for delegates that share code with other processes; this process never sends it.
    virtual void orvfProcessDidForwardToStepWithContextData(ORVFProcess&, const ORVFProcessStepRef&, const QVariant&) {}
    // 0 records the step (possibly null) in the history; any other value keeps it out.
    virtual std::optional<int> orvfProcessHistoryTypeForStep(ORVFProcess&, const ORVFProcessStepRef&) { return {}; }
};
