#pragma once
// Supplies the represented object of each step a builder makes, from the type and the property
// values the process description gives for the step.

#include "Foundation/Process/ORVFProcessStep.h"
#include "platform/Error.h"

#include <QVariantMap>

#include <memory>
#include <optional>

class ORVFProcessStepBuilder;

class ORVFProcessStepBuilderDelegate {
public:
    virtual ~ORVFProcessStepBuilderDelegate() = default;

    // `type` is empty for a step without a `representedobject` type. A null answer with no error
    // leaves the step without a represented object; filling `error` makes the whole read fail.
    [[nodiscard]] virtual std::shared_ptr<QObject> processStepBuilder(ORVFProcessStepBuilder& builder, const ORVFProcessStepRef& step,
                                                                      const std::optional<QString>& type, const QVariantMap& data,
                                                                      orv::Error* error) = 0;
};
