#pragma once
// What the categories pane shows and writes: the tree of categories and transfer accounts, the
// tags, the way the tree is used (`inclusionOption`), the rule's limits and the uncategorised
// options, read from an account configuration (and a tag configuration, when there is one) by
// `load` and written back into the same objects only by `commit`.
//
// Inclusion options: 0 the default destinations, 1 only the ticked entries, 2 everything but the
// ticked entries, 3 rules. Entries the configuration names that the active lists leave out get
// nodes of their own (marked inactive), so they stay ticked and can be unticked. A stored rule
// keeps what the pane has no control for (its account types and currencies) and its options 1
// (non-liabilities, non-taxable) unless the user changes the matching box; a rule is written while
// it restricts anything. Main thread; reads run on the context's queue.
#include "ReportEditors/Presenters/ORVReportCheckableListModel.h"
#include "ReportEditors/Presenters/ORVReportDestinationAccountsTreeModel.h"

#include <QObject>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingReportAccountConfiguration;
class ORVCAccountingReportAccountRulePredicateConfiguration;
class ORVCAccountingReportTagConfiguration;

class ORVReportDestinationAccountsEditorPresenter : public QObject {
    Q_OBJECT
public:
    enum InclusionOption {
        DefaultDestinations = 0,
        TickedEntries = 1,
        AllButTickedEntries = 2,
        Rules = 3,
    };
    using TagsModel = ORVReportRowsModel<ORVReportTagSelectionSummary>;

    ORVReportDestinationAccountsEditorPresenter(const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& accountConfiguration,
                                                const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tagConfiguration,
                                                const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);
    ~ORVReportDestinationAccountsEditorPresenter() override;

    const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& accountConfiguration() const { return m_accountConfiguration; }
    const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tagConfiguration() const { return m_tagConfiguration; }

    // Reads the tree, the tags and the choice from the configurations (once).
    void load();
    bool isLoaded() const { return m_loaded; }
    // Writes the choice into the configurations.
    void commit();

    ORVReportDestinationAccountsTreeModel* treeModel() const { return m_treeModel; }
    TagsModel* tagsModel() const { return m_tagsModel; }

    int inclusionOption() const { return m_inclusionOption; }
    void setInclusionOption(int option) { m_inclusionOption = option; }
    bool anyMatch() const { return m_anyMatch; }
    void setAnyMatch(bool anyMatch) { m_anyMatch = anyMatch; }
    bool limitToExpenseCategories() const { return m_limitToExpenseCategories; }
    void setLimitToExpenseCategories(bool limit);
    bool limitToTaxableCategories() const { return m_limitToTaxableCategories; }
    void setLimitToTaxableCategories(bool limit);
    bool includeUncategorizedIncome() const { return m_includeUncategorizedIncome; }
    void setIncludeUncategorizedIncome(bool include) { m_includeUncategorizedIncome = include; }
    bool includeUncategorizedExpense() const { return m_includeUncategorizedExpense; }
    void setIncludeUncategorizedExpense(bool include) { m_includeUncategorizedExpense = include; }

    // The select-all toggles: each follows its own previous state, not the rows'.
    bool allCategoriesSelected() const { return m_allCategoriesSelected; }
    void toggleAllSelected();
    bool allTagsSelected() const { return m_allTagsSelected; }
    void toggleAllTagsSelected();

    // The nodes whose selection is 1, depth first (mixed nodes are neither counted nor written).
    QList<ORVReportDestinationAccountSelectionSummary*> allSelectedCategoryNodes() const;
    // "3 selected" or "None selected".
    QString numberOfSelectedCategoriesString() const;
    QString numberOfSelectedTagsString() const;
    static QString countText(int count);

private:
    void loadTags();
    void loadTree();
    void restoreStoredSelection();
    void addInactiveNodes(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts);
    std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> ruleToWrite() const;

    std::shared_ptr<ORVCAccountingReportAccountConfiguration> m_accountConfiguration;
    std::shared_ptr<ORVCAccountingReportTagConfiguration> m_tagConfiguration;
    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVReportDestinationAccountsTreeModel* m_treeModel = nullptr;
    TagsModel* m_tagsModel = nullptr;
    bool m_loaded = false;
    int m_inclusionOption = DefaultDestinations;
    bool m_anyMatch = false;
    bool m_limitToExpenseCategories = false;
    bool m_limitToTaxableCategories = false;
    bool m_expenseLimitChanged = false;
    bool m_taxableLimitChanged = false;
    bool m_includeUncategorizedIncome = true;
    bool m_includeUncategorizedExpense = true;
    bool m_allCategoriesSelected = false;
    bool m_allTagsSelected = false;
    // The rule as stored, whose parts without a control are written back.
    std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> m_storedRule;
};
