#pragma once
// One relationship of an entity: destination, inverse, cardinality and delete rule.

#include <QString>

namespace orv {

class EntityDescription;

enum class DeleteRule {
    NoAction,
    Nullify,
    Cascade,
    Deny,
};

QString deleteRuleName(DeleteRule rule);
std::optional<DeleteRule> deleteRuleFromName(const QString& name);

class RelationshipDescription {
public:
    RelationshipDescription() = default;
    RelationshipDescription(QString name, QString destinationEntityName, bool toMany)
        : m_name(std::move(name)), m_destinationEntityName(std::move(destinationEntityName)), m_toMany(toMany)
    {
    }

    const QString& name() const { return m_name; }
    const QString& destinationEntityName() const { return m_destinationEntityName; }
    bool isToMany() const { return m_toMany; }

    const QString& inverseName() const { return m_inverseName; }
    void setInverseName(const QString& name) { m_inverseName = name; }

    DeleteRule deleteRule() const { return m_deleteRule; }
    void setDeleteRule(DeleteRule rule) { m_deleteRule = rule; }

    bool isOptional() const { return m_optional; }
    void setOptional(bool optional) { m_optional = optional; }

    // A to-many whose members the store counts as they come and go, so their number is read
    // without reading them (the inverse must be a to-one). Not part of the version hash: the
    // count is kept beside the entities' tables, which it does not change.
    bool isCounted() const { return m_counted; }
    void setCounted(bool counted) { m_counted = counted; }

    // The relationship's earlier name, when it was renamed; migration matches by it.
    const QString& renamingIdentifier() const { return m_renamingIdentifier; }
    void setRenamingIdentifier(const QString& identifier) { m_renamingIdentifier = identifier; }

    // Resolved when the model is finished: the destination entity and the inverse (or null).
    const EntityDescription* destinationEntity() const { return m_destination; }
    const RelationshipDescription* inverseRelationship() const { return m_inverse; }
    void resolve(const EntityDescription* destination, const RelationshipDescription* inverse)
    {
        m_destination = destination;
        m_inverse = inverse;
    }

    bool isManyToMany() const { return m_toMany && m_inverse && m_inverse->isToMany(); }

    QString versionHashText() const;

private:
    QString m_name;
    QString m_destinationEntityName;
    QString m_inverseName;
    QString m_renamingIdentifier;
    bool m_toMany = false;
    bool m_optional = true;
    bool m_counted = false;
    DeleteRule m_deleteRule = DeleteRule::Nullify;
    const EntityDescription* m_destination = nullptr;
    const RelationshipDescription* m_inverse = nullptr;
};

} // namespace orv
