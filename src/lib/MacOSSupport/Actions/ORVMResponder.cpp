/*
 * Looks an action up in the responder's own handler table and passes whatever is not there to the
 * forwarding responder. The handler table alone decides who answers: a validator counts only
 * beside a handler of the same name.
 */
#include "MacOSSupport/Actions/ORVMResponder.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Diagnostics/ORVMLogCategory.h"

ORVMResponder::~ORVMResponder() = default;

bool ORVMResponder::respondsToAction(const QString& action) const
{
    if (m_handlers.contains(action))
        return true;
    const ORVMResponder* next = forwardingResponder();
    // Only a responder that names itself is caught here, so longer forwarding chains must not loop
    // back.
    return next && next != this && next->respondsToAction(action);
}

bool ORVMResponder::performAction(const QString& action, const ORVMCommand& command)
{
    const auto handler = m_handlers.constFind(action);
    if (handler == m_handlers.constEnd()) {
        ORVMResponder* next = forwardingResponder();
        return next && next != this && ORVMActionRouter::sendAction(action, next, command);
    }
    // A copy: the handler may change this responder's tables or end the responder's window.
    const Handler run = handler.value();
    if (run(command))
        return true;
    // Only a handler of typed arguments gets here; those of the command or the control always
    // answer true.
    qCCritical(orvMacOSSupportLog, "Refused the command \"%s\": it carries %s, and its handler takes %s", qPrintable(action),
               command.argumentsTypeName().constData(), run.argumentsType().name());
    return false;
}

std::optional<bool> ORVMResponder::validateAction(const ORVMValidationItem& item) const
{
    if (!m_handlers.contains(item.action)) {
        const ORVMResponder* next = forwardingResponder();
        return next && next != this ? next->validateAction(item) : std::nullopt;
    }
    const auto validator = m_validators.constFind(item.action);
    return validator == m_validators.constEnd() ? true : validator.value()(item);
}

void ORVMResponder::addAction(const QString& action, Handler handler, Validator validator)
{
    m_handlers.insert(action, std::move(handler));
    // Adding an action again without a validator drops the earlier one, which would otherwise go
    // on judging the new handler.
    if (validator)
        m_validators.insert(action, std::move(validator));
    else
        m_validators.remove(action);
}
