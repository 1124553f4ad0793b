/*
 * Keeps one maker for the whole process, which setMaker replaces and makeCompletionForField calls.
 */
#include "TransactionEntry/Public/ORVSecurityFieldCompletion.h"

namespace {

ORVSecurityFieldCompletion::Maker& securityFieldCompletionMaker()
{
    static ORVSecurityFieldCompletion::Maker maker;
    return maker;
}

} // namespace

ORVSecurityFieldCompletion::~ORVSecurityFieldCompletion() = default;

void ORVSecurityFieldCompletion::setMaker(Maker maker)
{
    securityFieldCompletionMaker() = std::move(maker);
}

ORVSecurityFieldCompletion* ORVSecurityFieldCompletion::makeCompletionForField(QLineEdit* field)
{
    const Maker& maker = securityFieldCompletionMaker();
    // An empty maker is tested first because calling an empty std::function throws.
    return maker && field ? maker(field) : nullptr;
}
