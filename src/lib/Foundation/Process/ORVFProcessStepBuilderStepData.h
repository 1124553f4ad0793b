/*
 * Holds the values of one step and links the steps into a tree: a group owns its children through
 * shared pointers, and each child points back weakly. The setters and non-const accessors store
 * what they are given without checks, so appending to childSteps() does not set the child's
 * parent; whoever builds the tree has to set both directions.
 */
#pragma once
// One parsed `step` or `stepref` element of a process description.

#include "Foundation/Process/ORVFProcessTransitionTarget.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class ORVFProcessStepBuilderStepData;
using ORVFProcessStepBuilderStepDataRef = std::shared_ptr<ORVFProcessStepBuilderStepData>;

class ORVFProcessStepBuilderStepData {
public:
    using TransitionMap = QMap<QString, ORVFProcessTransitionTarget>;
    using ResponseMap = QMap<QString, QString>;

    // The enclosing group's data; null at the top level.
    ORVFProcessStepBuilderStepDataRef parentStep() const { return m_parentStep.lock(); }
    void setParentStep(const ORVFProcessStepBuilderStepDataRef& parent) { m_parentStep = parent; }

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    bool group() const { return m_group; }
    void setGroup(bool group) { m_group = group; }
    bool reference() const { return m_reference; }
    void setReference(bool reference) { m_reference = reference; }
    // No value and an empty string stay distinct here, as they do for representedObjectType();
    // nothing converts one into the other.
    const std::optional<QString>& firstStep() const { return m_firstStep; }
    void setFirstStep(const std::optional<QString>& firstStep) { m_firstStep = firstStep; }
    const std::optional<QString>& representedObjectType() const { return m_representedObjectType; }
    void setRepresentedObjectType(const std::optional<QString>& type) { m_representedObjectType = type; }

    // Values of the step's `property` elements by key.
    const QVariantMap& representedObjectData() const { return m_representedObjectData; }
    QVariantMap& representedObjectData() { return m_representedObjectData; }
    // Nested `step` and `stepref` elements in document order.
    const QList<ORVFProcessStepBuilderStepDataRef>& childSteps() const { return m_childSteps; }
    QList<ORVFProcessStepBuilderStepDataRef>& childSteps() { return m_childSteps; }
    // QMap keeps one target per key and iterates in key order, not in insertion order. A target
    // that leaves the group has an empty siblingIdentifier(), so test leavesGroup() before looking
    // for a sibling.
    const TransitionMap& transitionMap() const { return m_transitionMap; }
    TransitionMap& transitionMap() { return m_transitionMap; }
    // Responses of the transitions that leave the group.
    const ResponseMap& responseMap() const { return m_responseMap; }
    ResponseMap& responseMap() { return m_responseMap; }

private:
    // Weak because the parent already owns this object through m_childSteps; a strong pointer back
    // would form a cycle that is never freed. A child that outlives its parent gets null from
    // parentStep().
    std::weak_ptr<ORVFProcessStepBuilderStepData> m_parentStep;
    QString m_identifier;
    bool m_group = false;
    bool m_reference = false;
    std::optional<QString> m_firstStep;
    std::optional<QString> m_representedObjectType;
    QVariantMap m_representedObjectData;
    QList<ORVFProcessStepBuilderStepDataRef> m_childSteps;
    TransitionMap m_transitionMap;
    ResponseMap m_responseMap;
};
