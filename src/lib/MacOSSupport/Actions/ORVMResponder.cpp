#include "MacOSSupport/Actions/ORVMResponder.h"

ORVMResponder::~ORVMResponder() = default;

bool ORVMResponder::performAction(const QString& action, QObject* sender)
{
    const auto handler = m_handlers.constFind(action);
    if (handler == m_handlers.constEnd())
        return false;
    // A copy: the handler may change this responder's tables or end the responder's window.
    const Handler run = handler.value();
    run(sender);
    return true;
}

std::optional<bool> ORVMResponder::validateAction(const ORVMValidationItem& item) const
{
    if (!m_handlers.contains(item.action))
        return std::nullopt;
    const auto validator = m_validators.constFind(item.action);
    return validator == m_validators.constEnd() ? true : validator.value()(item);
}

void ORVMResponder::addAction(const QString& action, Handler handler, Validator validator)
{
    m_handlers.insert(action, std::move(handler));
    if (validator)
        m_validators.insert(action, std::move(validator));
    else
        m_validators.remove(action);
}
