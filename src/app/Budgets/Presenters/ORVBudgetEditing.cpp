/*
 * Keeps a rename in two stages: setName puts the new name into the budget held by the editor's own
 * context, and commit repeats it on the document's copy, found again by id. Both go through
 * budget(), which finds the editor's copy on first use. A flag raised by an accepted setName tells
 * commit whether there is anything to write, and it is lowered once the document has taken the
 * name.
 */
#include "Budgets/Presenters/ORVBudgetEditing.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"

#include <QCoreApplication>

namespace {

std::shared_ptr<ORVCAccountingBudget> budgetEditingBudget(ORVCAccountingContext& context, const QString& budgetID)
{
    // An empty id, an unknown id or an object that is not an ORVCAccountingBudget all end as null.
    const auto budgets = budgetContextExtension(context);
    return budgets && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
}

// The model's refusal of a name, in words.
orv::Error budgetEditingRefusal(const orv::Error& refused)
{
    QString words;
    if (refused.code() == ORVCAccountingBudgetErrorNameEmpty)
        words = QCoreApplication::translate("ORVBudgetEditing", "A budget needs a name.");
    else if (refused.code() == ORVCAccountingBudgetErrorNameInUse)
        words = QCoreApplication::translate("ORVBudgetEditing", "Another budget already has this name.");
    // Refusals with other codes pass through unchanged; the two reworded ones keep their domain
    // and code, so callers can still tell them apart.
    if (words.isEmpty())
        return refused;
    return orv::Error::make(refused.domain(), refused.code(), words);
}

} // namespace

ORVBudgetEditing::ORVBudgetEditing(QString budgetID, std::shared_ptr<ORVCAccountingContext> context)
    : m_budgetID(std::move(budgetID)), m_context(std::move(context))
{
}

std::shared_ptr<ORVCAccountingBudget> ORVBudgetEditing::budget()
{
    if (!m_lookedUp && m_context) {
        // Set before the result is known, so an id that names no budget is not searched for again.
        m_lookedUp = true;
        m_context->performBlockAndWait([this] { m_budget = budgetEditingBudget(*m_context, m_budgetID); });
    }
    return m_budget;
}

QString ORVBudgetEditing::name()
{
    const auto edited = budget();
    return edited ? edited->name() : QString();
}

bool ORVBudgetEditing::setName(const QString& name, orv::Error* error)
{
    const auto edited = budget();
    // Also guards the use of m_context below: without a context there is never a budget. The error
    // is left untouched here.
    if (!edited)
        return false;
    if (edited->name() == name)
        return true;
    bool taken = false;
    orv::Error refused;
    m_context->performBlockAndWait([&] { taken = edited->validateName(name, &refused) && edited->setName(name, &refused); });
    // An accepted name stays pending when a later one is refused: after "Home" is taken and an
    // empty name refused, commit still writes "Home".
    m_renamed = m_renamed || taken;
    if (!taken)
        orv::setError(error, budgetEditingRefusal(refused));
    return taken;
}

orv::Error ORVBudgetEditing::commit(const ORVDocumentAccess& access)
{
    const auto edited = budget();
    if (!edited || !m_renamed)
        return {};
    const QString name = edited->name();
    const orv::Error error = access.write(
        [this, &name](ORVCAccountingContext& context, orv::Error* failure) {
            // Objects belong to their context, so the editor's budget can't be used here; the id
            // is what carries over.
            const auto target = budgetEditingBudget(context, m_budgetID);
            if (!target) {
                orv::setError(
                    failure,
                    orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                     QCoreApplication::translate("ORVBudgetEditing", "The budget is no longer in the document.")));
                return false;
            }
            // A document budget that already has the name counts as success; otherwise it is
            // validated again, since the document may have gained a budget of that name meanwhile.
            return target->name() == name || (target->validateName(name, failure) && target->setName(name, failure));
        },
        QCoreApplication::translate("ORVBudgetEditing", "Rename Budget"));
    // After a failure the flag and the editor's changes stay, so commit can be called again.
    if (error.isNull()) {
        // Saved: what the editor's context holds is in the document now.
        m_renamed = false;
        m_context->performBlockAndWait([this] { m_context->discardChanges(); });
    }
    return error;
}
