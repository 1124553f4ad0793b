#include "BankServices/Forms/ORVCLoginFormNode.h"

void ORVCLoginFormNode::fillArrayWithFieldsForSubmission(ORVCLoginFieldList&) const {}

bool ORVCLoginFormNode::hasRequiredFields() const
{
    return false;
}

bool ORVCLoginFormNode::formValuesMatch(const ORVCLoginFormNode*, bool*) const
{
    return false;
}

void ORVCLoginFormNode::replacePasswordsWithFormComponent(const ORVCLoginFormNode*) {}

bool ORVCLoginFormNode::nodesMatch(const ORVCLoginFormNodeList& mine, const ORVCLoginFormNodeList& theirs, bool* passwordMatch)
{
    if (mine.size() != theirs.size())
        return false;
    bool passwords = true;
    for (qsizetype index = 0; index < mine.size(); ++index) {
        bool pairPasswords = true;
        if (!mine.at(index) || !mine.at(index)->formValuesMatch(theirs.at(index).get(), &pairPasswords))
            return false;
        passwords = passwords && pairPasswords;
    }
    if (passwordMatch)
        *passwordMatch = passwords;
    return true;
}

void ORVCLoginFormNode::replacePasswordsPairwise(const ORVCLoginFormNodeList& mine, const ORVCLoginFormNodeList& theirs)
{
    if (mine.isEmpty() || mine.size() != theirs.size())
        return;
    for (qsizetype index = 0; index < mine.size(); ++index)
        if (mine.at(index))
            mine.at(index)->replacePasswordsWithFormComponent(theirs.at(index).get());
}
