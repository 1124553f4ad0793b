#pragma once
// A new document with the core and template extensions, an accounting context with its template
// context extension, and the accounts, currencies and transaction types the template tests use.

#include "lib/Accounting/Core/Model/BookTestSupport.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"

#include <QStringList>

namespace templatetest {

using transactiontest::dec;

class TemplateBook : public booktest::Book {
public:
    TemplateBook();
    ~TemplateBook();

    ORVCAccountingTemplateContextExtension& templates() const { return *extension; }

    // A template in dollars of the type (withdrawal by default) whose line-item templates have
    // the amounts (a leading '!' marks a fixed one) and accounts (null: none); the template's
    // amount follows them.
    ORVCAccountingTransactionTemplateRef makeTemplate(const QString& title, const QStringList& lineAmounts,
                                                      const QList<ORVCAccountingAccountBaseRef>& accounts = {},
                                                      const ORVCAccountingTransactionTypeRef& type = nullptr);

    // A dollar transaction of the type (withdrawal by default) with one line item per account and
    // the given amounts (they must add up to zero).
    ORVCAccountingTransactionRef transactionIn(const QList<ORVCAccountingAccountBaseRef>& accounts, const QList<orv::Decimal>& amounts,
                                               const ORVCAccountingTransactionTypeRef& type = nullptr);

    ORVCAccountingAccountBaseRef insertCategory(const QString& name, const ORVCAccountingAccountBaseRef& parent);

    ORVCAccountingTemplateContextExtensionRef extension;
    transactiontest::Accounts a;
};

// The amounts of the template's line-item templates in creation order, as text ("-28.57").
QStringList lineAmountsOf(const ORVCAccountingTransactionTemplate& transactionTemplate);
// The amount as exact text ("4", "-3.33"), or "nil".
QString textOf(const std::optional<orv::Decimal>& amount);

} // namespace templatetest
