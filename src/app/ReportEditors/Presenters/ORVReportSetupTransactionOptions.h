#pragma once
// What the report-setup assistant's transaction options question shows and writes, over the
// working data's transaction rule itself: the type rows (the editor pane's rows, made once and
// starting unticked whatever the rule holds), the two amount rows through the editors' amount
// logic (the rule's amount part written and described at every change), and the reconcile status.
// `refresh` reads the amounts and the status from the rule again; `write` puts the rows, the
// ticked types (none ticked: every type) and the status into it.
#include "ReportEditors/Presenters/ORVReportAmountRuleRows.h"
#include "ReportEditors/Presenters/ORVReportTransactionConfigurationEditorPresenter.h"

#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportTransactionRulePredicateConfiguration;

class ORVReportSetupTransactionOptions {
public:
    using Rule = ORVCAccountingReportTransactionRulePredicateConfiguration;
    using TypeRows = QList<ORVReportTransactionTypeSummary>;

    // One unticked row per cash and investment type, by base type.
    static TypeRows typeRows(const std::shared_ptr<ORVCAccountingContext>& context);

    // Takes the rule's amounts and reconcile status into the rows and describes them.
    void refresh(const std::shared_ptr<Rule>& rule);
    // The rows the user changed; the amount logic runs over them and the rule's amount part is
    // written and described.
    void setAmountRows(const ORVReportAmountRows& rows);
    void setReconcileStatus(quint64 status) { m_reconcileStatus = status; }
    // The amounts, the ticked types and the status into the rule.
    void write(const TypeRows& types);

    const ORVReportAmountRows& amountRows() const { return m_rows; }
    const ORVReportAmountRowsUI& amountRowsUI() const { return m_rowsUI; }
    const QString& amountPredicateDescription() const { return m_description; }
    quint64 reconcileStatus() const { return m_reconcileStatus; }
    const std::shared_ptr<Rule>& rule() const { return m_rule; }

    // The amount as the fields show it, and a field's text as an amount (none for an empty text,
    // false for text that is no amount), in the user's locale.
    static QString amountText(const std::optional<orv::Decimal>& amount);
    static bool parseAmountText(const QString& text, std::optional<orv::Decimal>* amount);

private:
    ORVCAccountingReportAmountRuleConfiguration* amountRule();
    void updateAmountUI();

    std::shared_ptr<Rule> m_rule;
    ORVReportAmountRows m_rows;
    ORVReportAmountRowsUI m_rowsUI;
    QString m_description;
    quint64 m_reconcileStatus = 0;
};
