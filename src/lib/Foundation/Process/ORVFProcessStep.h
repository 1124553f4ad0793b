#pragma once
// One step of a process: a plain step, or a group of child steps entered at its initial child.
// A step maps transition values to the sibling they lead to (or out of its group, with a
// response that the parent handles as its own transition in turn). It carries an opaque
// represented object for whoever shows the step.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Process/ORVFProcessTransitionTarget.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVFProcessStep;
using ORVFProcessStepRef = std::shared_ptr<ORVFProcessStep>;

class ORV_FOUNDATION_EXPORT ORVFProcessStep : public std::enable_shared_from_this<ORVFProcessStep> {
public:
    using TransitionMap = QMap<QString, ORVFProcessTransitionTarget>;
    using ResponseMap = QMap<QString, QString>;
    using ChildStepMap = QMap<QString, ORVFProcessStepRef>;

    static ORVFProcessStepRef initWithIdentifier(const QString& identifier);
    explicit ORVFProcessStep(const QString& identifier);
    ORVFProcessStep(const ORVFProcessStep&) = delete;
    ORVFProcessStep& operator=(const ORVFProcessStep&) = delete;

    const QString& identifier() const { return m_identifier; }
    // The dotted path from the root: "root.group.step".
    QString fullIdentifier() const;
    ORVFProcessStepRef parentStep() const { return m_parentStep.lock(); }

    const std::shared_ptr<QObject>& representedObject() const { return m_representedObject; }
    void setRepresentedObject(std::shared_ptr<QObject> object) { m_representedObject = std::move(object); }

    // Set for a group: the child entered first. Empty for a plain step.
    const std::optional<QString>& intialStepIdentifier() const { return m_intialStepIdentifier; }
    void setIntialStepIdentifier(const std::optional<QString>& identifier) { m_intialStepIdentifier = identifier; }

    void setSiblingIdentifier(const ORVFProcessTransitionTarget& target, const QString& transition);
    void removeSiblingTransition(const QString& transition);
    std::optional<ORVFProcessTransitionTarget> siblingIdentiferForTransition(const QString& transition) const;

    void setResponse(const QString& response, const QString& transition);
    void removeResponseTransition(const QString& transition);
    std::optional<QString> responseForTransition(const QString& transition) const;
    QString responseWithTransition(const QString& value) const { return value; }

    // Takes the child from any former parent first, then stores it under its identifier,
    // replacing a child of the same identifier.
    void addChildStep(const ORVFProcessStepRef& child);
    void removeChildStepWithIdentifier(const QString& identifier);
    ORVFProcessStepRef childStepWithIdentifier(const QString& identifier) const;
    // "a.b.c" walks down the children; a path that begins with a full stop names nothing.
    ORVFProcessStepRef childStepWithIdentifierPath(const QString& path) const;

    // The plain step entered when this step is entered: groups descend to their initial child.
    ORVFProcessStepRef initialStep();
    // Transition values this step defines (empty when none), in sorted order.
    QStringList possibleTransitions() const;

    // A deep copy without parent and without represented objects anywhere in the copied tree.
    ORVFProcessStepRef copy() const;

    // The maps, created on request only; lookups and removals never create them.
    TransitionMap* transitionMapCreate(bool create);
    ResponseMap* responseMapCreate(bool create);
    ChildStepMap* childStepMap(bool create);
    const TransitionMap* transitionMap() const { return m_transitionMap ? &*m_transitionMap : nullptr; }
    const ResponseMap* responseMap() const { return m_responseMap ? &*m_responseMap : nullptr; }
    const ChildStepMap* childSteps() const { return m_childStepMap ? &*m_childStepMap : nullptr; }

private:
    std::weak_ptr<ORVFProcessStep> m_parentStep;
    std::shared_ptr<QObject> m_representedObject;
    const QString m_identifier;
    std::optional<QString> m_intialStepIdentifier;
    std::optional<ChildStepMap> m_childStepMap;
    std::optional<TransitionMap> m_transitionMap;
    std::optional<ResponseMap> m_responseMap;
};
