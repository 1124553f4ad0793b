#pragma once
// What every node of a login form tree (sub-form, choice group, field, input component) answers:
// which fields are submitted, whether values are required, how two filled-in trees compare
// (passwords apart) and how passwords are copied from one tree into another of the same shape.

#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"

#include <QList>

#include <memory>

class ORVCLoginField;
using ORVCLoginFieldRef = std::shared_ptr<ORVCLoginField>;
using ORVCLoginFieldList = QList<ORVCLoginFieldRef>;

class ORV_BANK_SERVICES_EXPORT ORVCLoginFormNode : public ORVCServiceResponseObject {
public:
    // Appends the fields this node submits, each at most once, in form order.
    virtual void fillArrayWithFieldsForSubmission(ORVCLoginFieldList& fields) const;
    virtual bool hasRequiredFields() const;
    // Whether `other` holds the same values; when it does and `passwordMatch` is given, that
    // tells whether the passwords are equal too.
    virtual bool formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const;
    // Takes the passwords of `other` when it has the same shape; nothing changes otherwise.
    virtual void replacePasswordsWithFormComponent(const ORVCLoginFormNode* other);

    QString className() const override { return QStringLiteral("ORVCLoginFormNode"); }

protected:
    // Pairwise comparison of two equally long lists of nodes; the flag is the AND of the pairs'.
    static bool nodesMatch(const QList<std::shared_ptr<ORVCLoginFormNode>>& mine, const QList<std::shared_ptr<ORVCLoginFormNode>>& theirs,
                           bool* passwordMatch);
    static void replacePasswordsPairwise(const QList<std::shared_ptr<ORVCLoginFormNode>>& mine,
                                         const QList<std::shared_ptr<ORVCLoginFormNode>>& theirs);
};

using ORVCLoginFormNodeRef = std::shared_ptr<ORVCLoginFormNode>;
using ORVCLoginFormNodeList = QList<ORVCLoginFormNodeRef>;

// The node lists of the typed member lists.
template <typename T>
ORVCLoginFormNodeList orvcLoginFormNodes(const QList<std::shared_ptr<T>>& members)
{
    ORVCLoginFormNodeList nodes;
    nodes.reserve(members.size());
    for (const auto& member : members)
        nodes.append(member);
    return nodes;
}
