/*
 * Turns delete rules into names and back, and builds the text a relationship gives to the version
 * hash.
 */
#include "platform/store/RelationshipDescription.h"

namespace orv {

QString deleteRuleName(DeleteRule rule)
{
    switch (rule) {
    case DeleteRule::NoAction:
        return QStringLiteral("noAction");
    case DeleteRule::Nullify:
        return QStringLiteral("nullify");
    case DeleteRule::Cascade:
        return QStringLiteral("cascade");
    case DeleteRule::Deny:
        return QStringLiteral("deny");
    }
    return {};
}

std::optional<DeleteRule> deleteRuleFromName(const QString& name)
{
    // Searching through deleteRuleName keeps both directions in step. The match is case-sensitive,
    // and a rule left out of this list would not be found.
    for (DeleteRule rule : {DeleteRule::NoAction, DeleteRule::Nullify, DeleteRule::Cascade, DeleteRule::Deny})
        if (deleteRuleName(rule) == name)
            return rule;
    return std::nullopt;
}

QString RelationshipDescription::versionHashText() const
{
    // An optional to-many "items" to "Item" with inverse "owner" gives R|items|Item|many|owner|o.
    // The delete rule is not in it.
    return QStringLiteral("R|%1|%2|%3|%4|%5")
        .arg(m_name, m_destinationEntityName, m_toMany ? QStringLiteral("many") : QStringLiteral("one"), m_inverseName,
             m_optional ? QStringLiteral("o") : QStringLiteral("r"));
}

} // namespace orv
