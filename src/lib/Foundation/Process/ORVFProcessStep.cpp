/*
 * Keeps a tree of steps in which a parent owns its children through shared pointers and a child
 * points back weakly, so the links form no ownership cycle. Two further maps, keyed by transition
 * value, hold the targets and the responses. The maps are created on the first write, and lookups
 * treat a missing map like a missing key. Steps have to live in shared pointers, because parent
 * links and the initial step are taken from the object's own shared ownership.
 */
#include "Foundation/Process/ORVFProcessStep.h"

ORVFProcessStepRef ORVFProcessStep::initWithIdentifier(const QString& identifier)
{
    return std::make_shared<ORVFProcessStep>(identifier);
}

ORVFProcessStep::ORVFProcessStep(const QString& identifier) : m_identifier(identifier) {}

// Recurses up to the first step without a living parent, whose bare identifier begins the path.
QString ORVFProcessStep::fullIdentifier() const
{
    const ORVFProcessStepRef parent = parentStep();
    if (!parent)
        return m_identifier;
    return QStringLiteral("%1.%2").arg(parent->fullIdentifier(), m_identifier);
}

void ORVFProcessStep::setSiblingIdentifier(const ORVFProcessTransitionTarget& target, const QString& transition)
{
    transitionMapCreate(true)->insert(transition, target);
}

void ORVFProcessStep::removeSiblingTransition(const QString& transition)
{
    if (TransitionMap* map = transitionMapCreate(false))
        map->remove(transition);
}

std::optional<ORVFProcessTransitionTarget> ORVFProcessStep::siblingIdentiferForTransition(const QString& transition) const
{
    if (!m_transitionMap)
        return std::nullopt;
    const auto found = m_transitionMap->constFind(transition);
    if (found == m_transitionMap->constEnd())
        return std::nullopt;
    return *found;
}

void ORVFProcessStep::setResponse(const QString& response, const QString& transition)
{
    responseMapCreate(true)->insert(transition, response);
}

void ORVFProcessStep::removeResponseTransition(const QString& transition)
{
    if (ResponseMap* map = responseMapCreate(false))
        map->remove(transition);
}

std::optional<QString> ORVFProcessStep::responseForTransition(const QString& transition) const
{
    if (!m_responseMap)
        return std::nullopt;
    const auto found = m_responseMap->constFind(transition);
    if (found == m_responseMap->constEnd())
        return std::nullopt;
    return *found;
}

void ORVFProcessStep::addChildStep(const ORVFProcessStepRef& child)
{
    if (!child)
        return;
    // The former parent's entry goes first, so that moving a step between groups does not leave it
    // listed in both. Adding it again to the same parent skips this, and the insert below
    // overwrites the entry.
    const ORVFProcessStepRef formerParent = child->parentStep();
    if (formerParent && formerParent.get() != this)
        formerParent->removeChildStepWithIdentifier(child->identifier());
    child->m_parentStep = weak_from_this();
    childStepMap(true)->insert(child->identifier(), child);
}

void ORVFProcessStep::removeChildStepWithIdentifier(const QString& identifier)
{
    if (ChildStepMap* map = childStepMap(false))
        map->remove(identifier);
}

ORVFProcessStepRef ORVFProcessStep::childStepWithIdentifier(const QString& identifier) const
{
    return m_childStepMap ? m_childStepMap->value(identifier) : nullptr;
}

// Resolves one segment per call: "a.b.c" looks up "a" here and passes "b.c" to that child. A
// trailing full stop leaves an empty rest, so "a." gives the same step as "a".
ORVFProcessStepRef ORVFProcessStep::childStepWithIdentifierPath(const QString& path) const
{
    const qsizetype stop = path.indexOf(QLatin1Char('.'));
    const QString head = stop < 0 ? path : path.left(stop);
    if (head.isEmpty())
        return nullptr;
    const ORVFProcessStepRef child = childStepWithIdentifier(head);
    const QString rest = stop < 0 ? QString() : path.mid(stop + 1);
    if (!child || rest.isEmpty())
        return child;
    return child->childStepWithIdentifierPath(rest);
}

// Follows nested groups down to a step without an initial identifier. The result is null when a
// group names a child it does not hold.
ORVFProcessStepRef ORVFProcessStep::initialStep()
{
    if (!m_intialStepIdentifier)
        return shared_from_this();
    const ORVFProcessStepRef child = childStepWithIdentifier(*m_intialStepIdentifier);
    return child ? child->initialStep() : nullptr;
}

QStringList ORVFProcessStep::possibleTransitions() const
{
    return m_transitionMap ? m_transitionMap->keys() : QStringList();
}

ORVFProcessStepRef ORVFProcessStep::copy() const
{
    ORVFProcessStepRef duplicate = initWithIdentifier(m_identifier);
    duplicate->m_intialStepIdentifier = m_intialStepIdentifier;
    if (m_transitionMap)
        duplicate->m_transitionMap = *m_transitionMap;
    if (m_responseMap)
        duplicate->m_responseMap = *m_responseMap;
    // Children are copied recursively and added to the duplicate, which makes their parent links
    // point into the new tree.
    if (m_childStepMap) {
        for (const ORVFProcessStepRef& child : *m_childStepMap)
            duplicate->addChildStep(child->copy());
    }
    return duplicate;
}

// The returned pointer refers to the map inside this step, so it must not be used after the step
// is gone.
ORVFProcessStep::TransitionMap* ORVFProcessStep::transitionMapCreate(bool create)
{
    if (!m_transitionMap && create)
        m_transitionMap.emplace();
    return m_transitionMap ? &*m_transitionMap : nullptr;
}

ORVFProcessStep::ResponseMap* ORVFProcessStep::responseMapCreate(bool create)
{
    if (!m_responseMap && create)
        m_responseMap.emplace();
    return m_responseMap ? &*m_responseMap : nullptr;
}

ORVFProcessStep::ChildStepMap* ORVFProcessStep::childStepMap(bool create)
{
    if (!m_childStepMap && create)
        m_childStepMap.emplace();
    return m_childStepMap ? &*m_childStepMap : nullptr;
}
