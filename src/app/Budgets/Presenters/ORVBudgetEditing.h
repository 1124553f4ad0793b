#pragma once
// What the budget editor popover edits: one budget's name, checked in the editor's own writable
// context (a name the model refuses, empty or another budget's regardless of case, comes back as
// its error and nothing is written), then written into the document through its write bracket as
// one undo step named "Rename Budget", its error in words. Main thread, on the context's queue.
#include "platform/Error.h"

#include <QString>

#include <memory>

class ORVCAccountingBudget;
class ORVCAccountingContext;
class ORVDocumentAccess;

class ORVBudgetEditing {
public:
    ORVBudgetEditing(QString budgetID, std::shared_ptr<ORVCAccountingContext> context);

    const QString& budgetID() const { return m_budgetID; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }
    // Looked up once, then kept; null when the id names no budget.
    std::shared_ptr<ORVCAccountingBudget> budget();

    // The budget's name; empty without a budget.
    QString name();
    // Validates the name and writes it into the budget in the editor's context (not committed);
    // false with the model's error for a refused name, or without a budget.
    bool setName(const QString& name, orv::Error* error = nullptr);
    // Writes the name set in the editor's context into the document (nothing when it is
    // unchanged); null on success, else the error in words.
    [[nodiscard]] orv::Error commit(const ORVDocumentAccess& access);

private:
    QString m_budgetID;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVCAccountingBudget> m_budget;
    bool m_lookedUp = false;
    bool m_renamed = false;
};
