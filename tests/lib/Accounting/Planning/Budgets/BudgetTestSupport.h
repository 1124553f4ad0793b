#pragma once
// A new document with the core and budget extensions (goals and templates when asked), an
// accounting context with its budget context extension (calendar in the given zone), a dollar
// currency, and helpers for days and amounts as text.

#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"

#include <gtest/gtest.h>

#include <string>

namespace budgettest {

class BudgetBook : public booktest::Book {
public:
    // With goals (templates), the document has the goal (template) extension too.
    explicit BudgetBook(const QString& timeZone = QStringLiteral("UTC"), bool withGoals = false, bool withTemplates = false);

    ORVCAccountingBudgetContextExtension& budgets() const { return *extension; }

    // A dollar budget; fails the test when it is not made.
    ORVCAccountingBudgetRef budget(const char* name);
    // Saves the context; fails the test on error.
    void save();

    ORVCAccountingBudgetContextExtensionRef extension;
    // Null without templates.
    ORVCAccountingTemplateContextExtensionRef templates;
};

orv::Decimal amount(const char* text);
// The decimal's text, "none" for none.
std::string text(const std::optional<orv::Decimal>& value);

} // namespace budgettest
