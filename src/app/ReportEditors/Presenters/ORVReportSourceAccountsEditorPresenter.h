#pragma once
// What the source accounts pane shows and writes: the accounts to tick, the rule's account types,
// currencies and liabilities box, and the way they are used (`inclusionOption`), read from an
// account configuration by `load` and written back into the same object only by `commit`.
//
// Inclusion options: 0 the report's default accounts, 1 the ticked accounts, 2 rules. The default
// set is every source account with `defaultAllSourceAccounts`, else the accounts for spending
// reports. Accounts the configuration names that the active list leaves out get rows (marked
// inactive), so they stay ticked and can be unticked. A stored rule keeps its tax option and a
// liabilities option of 1 (non-liabilities) unless the user changes the liabilities box (ticked
// writes 0, unticked after a change 2); a rule is written while it restricts anything. Main
// thread; reads run on the context's queue.
#include "ReportEditors/Presenters/ORVReportCheckableListModel.h"
#include "ReportEditors/Presenters/ORVReportSourceAccountSelectionSummary.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportAccountConfiguration;
class ORVCAccountingReportAccountRulePredicateConfiguration;

class ORVReportSourceAccountsEditorPresenter : public QObject {
    Q_OBJECT
public:
    enum InclusionOption {
        DefaultAccounts = 0,
        TickedAccounts = 1,
        Rules = 2,
    };
    using AccountsModel = ORVReportRowsModel<ORVReportSourceAccountSelectionSummary>;
    using AccountTypesModel = ORVReportRowsModel<ORVReportSourceAccountTypeSummary>;
    using CurrenciesModel = ORVReportRowsModel<ORVReportSourceAccountCurrencySummary>;

    ORVReportSourceAccountsEditorPresenter(const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& configuration,
                                           bool defaultAllSourceAccounts, const std::shared_ptr<ORVCAccountingContext>& context,
                                           QObject* parent = nullptr);
    ~ORVReportSourceAccountsEditorPresenter() override;

    const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& accountConfiguration() const { return m_configuration; }
    bool defaultAllSourceAccounts() const { return m_defaultAllSourceAccounts; }

    // Reads the rows and the choice from the configuration (once).
    void load();
    bool isLoaded() const { return m_loaded; }
    // Writes the choice into the configuration.
    void commit();

    AccountsModel* accountsModel() const { return m_accountsModel; }
    AccountTypesModel* accountTypesModel() const { return m_accountTypesModel; }
    CurrenciesModel* currenciesModel() const { return m_currenciesModel; }
    // The names of the default set, in the context's order.
    const QStringList& defaultAccountNames() const { return m_defaultAccountNames; }

    int inclusionOption() const { return m_inclusionOption; }
    void setInclusionOption(int option) { m_inclusionOption = option; }
    bool anyMatch() const { return m_anyMatch; }
    void setAnyMatch(bool anyMatch) { m_anyMatch = anyMatch; }
    bool limitToLiabilityAccounts() const { return m_limitToLiabilityAccounts; }
    void setLimitToLiabilityAccounts(bool limit);

    // The select-all toggle: it follows its own previous state, not the rows'.
    bool allSelected() const { return m_allSelected; }
    void toggleAllSelected();

    // "2 selected" / "None selected" for the accounts; "2 selected" / "None" for the rule lists.
    QString numberOfSelectedItemsString() const;
    QString accountTypeSelectionDescription() const;
    QString currencySelectionDescription() const;

    // What the pane passes to the debug log when rules give nothing to match, and the message the
    // last commit passed (empty when none).
    static QString noRuleMessage();
    const QString& lastDebugMessage() const { return m_lastDebugMessage; }

private:
    void loadAccounts();
    void loadRuleRows();
    std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> ruleToWrite() const;

    std::shared_ptr<ORVCAccountingReportAccountConfiguration> m_configuration;
    bool m_defaultAllSourceAccounts = false;
    std::shared_ptr<ORVCAccountingContext> m_context;
    AccountsModel* m_accountsModel = nullptr;
    AccountTypesModel* m_accountTypesModel = nullptr;
    CurrenciesModel* m_currenciesModel = nullptr;
    QStringList m_defaultAccountNames;
    bool m_loaded = false;
    int m_inclusionOption = DefaultAccounts;
    bool m_anyMatch = false;
    bool m_limitToLiabilityAccounts = false;
    bool m_liabilityBoxChanged = false;
    bool m_allSelected = false;
    bool m_accountRowTicked = false;
    // The rule as stored: its tax option, its liabilities option and the ids without a row travel on.
    std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> m_storedRule;
    QSet<qint64> m_storedTypesWithoutRow;
    QSet<QString> m_storedCurrenciesWithoutRow;
    QString m_lastDebugMessage;
};
