#pragma once
// Makes the represented objects of process steps from the type names a process description
// gives, through makers registered by name. Type names are never resolved any other way: a
// type without a maker is an error that names it. Used as a step builder's delegate.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Process/ORVFProcessStepBuilderDelegate.h"

#include <QHash>

#include <functional>

class ORV_FOUNDATION_TESTS_EXPORT ORVFProcessStepMakerRegistry : public ORVFProcessStepBuilderDelegate {
public:
    // Makes the object of one step from the step (its transitions set, not yet its parent) and
    // the step's property values.
    using StepMaker = std::function<std::shared_ptr<QObject>(const ORVFProcessStepRef& step, const QVariantMap& params)>;

    void registerStepMaker(const QString& type, StepMaker maker);
    // The maker for steps without a type; without one such steps get no represented object.
    void setDefaultStepMaker(StepMaker maker);
    bool hasStepMakerForType(const QString& type) const;

    [[nodiscard]] std::shared_ptr<QObject> makeStep(const std::optional<QString>& type, const ORVFProcessStepRef& step,
                                                    const QVariantMap& params, orv::Error* error = nullptr) const;

    [[nodiscard]] std::shared_ptr<QObject> processStepBuilder(ORVFProcessStepBuilder& builder, const ORVFProcessStepRef& step,
                                                              const std::optional<QString>& type, const QVariantMap& data,
                                                              orv::Error* error) override;

private:
    QHash<QString, StepMaker> m_makers;
    StepMaker m_defaultMaker;
};
