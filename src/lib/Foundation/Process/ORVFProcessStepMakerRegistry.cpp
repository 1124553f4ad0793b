/*
 * Looks up a maker by type name and runs it; the delegate entry point only reorders its arguments
 * and forwards to makeStep, so direct calls and builder calls get the same result.
 */
#include "Foundation/Process/ORVFProcessStepMakerRegistry.h"

#include "Foundation/Process/ORVFProcessStepBuilder.h"

// Registering a type a second time replaces its earlier maker.
void ORVFProcessStepMakerRegistry::registerStepMaker(const QString& type, StepMaker maker)
{
    m_makers.insert(type, std::move(maker));
}

void ORVFProcessStepMakerRegistry::setDefaultStepMaker(StepMaker maker)
{
    m_defaultMaker = std::move(maker);
}

bool ORVFProcessStepMakerRegistry::hasStepMakerForType(const QString& type) const
{
    return m_makers.contains(type);
}

std::shared_ptr<QObject> ORVFProcessStepMakerRegistry::makeStep(const std::optional<QString>& type, const ORVFProcessStepRef& step,
                                                                const QVariantMap& params, orv::Error* error) const
{
    // A missing type and an empty one are treated alike. Without a default maker the answer is
    // null and `error` stays untouched, which the builder reads as a step without an object, not
    // as a failure.
    if (!type || type->isEmpty())
        return m_defaultMaker ? m_defaultMaker(step, params) : nullptr;
    const auto maker = m_makers.constFind(*type);
    if (maker == m_makers.constEnd()) {
        orv::Error failure = orv::Error::make(ORVFProcessStepBuilderErrorDomain, ORVFProcessStepBuilderUnknownStepTypeError,
                                              QStringLiteral("Unknown step type \u201c%1\u201d for the step \u201c%2\u201d.")
                                                  .arg(*type, step ? step->identifier() : QString()));
        failure.setUserInfoValue(QStringLiteral("ORVFProcessStepType"), *type);
        orv::setError(error, failure);
        return nullptr;
    }
    return (*maker)(step, params);
}

std::shared_ptr<QObject> ORVFProcessStepMakerRegistry::processStepBuilder(ORVFProcessStepBuilder&, const ORVFProcessStepRef& step,
                                                                          const std::optional<QString>& type, const QVariantMap& data,
                                                                          orv::Error* error)
{
    return makeStep(type, step, data, error);
}
