#pragma once
// What the transaction options pane does without widgets: the two amount rows (written into the
// configuration's amount rule as they change, see ORVReportAmountRuleRows), the rows of the
// transaction types (the cash and investment types, by base type), the note, the memo, whether any
// or all conditions must match, and the reconcile status. `load` reads them from the configuration
// (once); `commit` writes the types, the texts, the match choice and the status into the very
// configuration the presenter was made with. Main thread.
#include "ReportEditors/Presenters/ORVReportAmountRuleRows.h"
#include "ReportEditors/Presenters/ORVReportCheckableListModel.h"

#include "platform/format/NumberFormatter.h"

#include <QObject>
#include <QSet>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingReportTransactionRulePredicateConfiguration;

// One row of the type list.
struct ORVReportTransactionTypeSummary {
    QString name;
    QString identifier;
    bool selected = false;
};

inline QString orvReportRowTitle(const ORVReportTransactionTypeSummary& row)
{
    return row.name;
}

class ORVReportTransactionConfigurationEditorPresenter : public QObject {
    Q_OBJECT
public:
    using TransactionTypesModel = ORVReportRowsModel<ORVReportTransactionTypeSummary>;

    ORVReportTransactionConfigurationEditorPresenter(
        const std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>& configuration,
        const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);

    const std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>& transactionConfiguration() const
    {
        return m_configuration;
    }
    bool isLoaded() const { return m_loaded; }
    void load();
    void commit();

    // ---- Amounts ----
    const ORVReportAmountRows& amountRows() const { return m_amountRows; }
    const ORVReportAmountRowsUI& amountRowsUI() const { return m_amountRowsUI; }
    // Takes the rows the user changed and runs the amount logic over them (the rows may come back
    // with the second operator following or the amounts exchanged).
    void setAmountRows(const ORVReportAmountRows& rows);
    // The description of the amount rule; empty without a bound.
    QString amountPredicateDescription() const { return m_amountPredicateDescription; }
    // The amount as the amount fields show it (decimal style of the pane's locale).
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    // The field's text as an amount: none for an empty text, false for text that is no amount.
    bool parseAmountText(const QString& text, std::optional<orv::Decimal>* amount) const;
    // The locale of the amounts (empty: the user's).
    void setLocaleId(const QString& localeId);
    // The same for any locale (empty: the user's), for the assistant's amount rows.
    static QString amountTextInLocale(const std::optional<orv::Decimal>& amount, const QString& localeId);
    static bool parseAmountTextInLocale(const QString& text, const QString& localeId, std::optional<orv::Decimal>* amount);
    static orv::NumberFormatter amountFormatterInLocale(const QString& localeId);

    // ---- Types ----
    TransactionTypesModel* transactionTypesModel() const { return m_typesModel; }
    // The cash and investment types by base type, a row ticked when `chosen` names it.
    static QList<ORVReportTransactionTypeSummary> transactionTypeRows(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                      const std::optional<QSet<QString>>& chosen);
    // "2 selected" or "None selected".
    QString transactionTypePredicateDescription() const;

    // ---- Texts and match ----
    const QString& transactionNote() const { return m_note; }
    void setTransactionNote(const QString& note) { m_note = note; }
    const QString& lineItemMemo() const { return m_memo; }
    void setLineItemMemo(const QString& memo) { m_memo = memo; }
    bool matchAny() const { return m_matchAny; }
    void setMatchAny(bool any) { m_matchAny = any; }

    // ---- Reconcile status ----
    quint64 reconcileStatus() const { return m_reconcileStatus; }
    void setReconcileStatus(quint64 status) { m_reconcileStatus = status; }
    // The name of the status; empty for a status outside 0 to 4.
    static QString reconcileStatusName(quint64 status);
    QString reconcileStatusDescription() const { return reconcileStatusName(m_reconcileStatus); }

private:
    ORVCAccountingReportAmountRuleConfiguration& amountRule();
    void runAmountLogic();
    void loadTransactionTypes();
    orv::NumberFormatter amountFormatter() const;

    std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration> m_configuration;
    std::shared_ptr<ORVCAccountingContext> m_context;
    TransactionTypesModel* m_typesModel = nullptr;
    bool m_loaded = false;
    QString m_localeId;
    ORVReportAmountRows m_amountRows;
    ORVReportAmountRowsUI m_amountRowsUI;
    QString m_amountPredicateDescription;
    QString m_note;
    QString m_memo;
    bool m_matchAny = false;
    quint64 m_reconcileStatus = 0;
};
