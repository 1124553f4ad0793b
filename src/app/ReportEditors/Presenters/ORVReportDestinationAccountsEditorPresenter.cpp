/*
 * Copies the report's account and tag choice into editable state and writes that state back on
 * request. Loading fills the tag rows and the tree first, then ticks the stored entries, and last
 * lets a stored rule override the inclusion option. The setters touch only this object's members,
 * so the configurations keep their values until the commit. Committing collects the ticks from the
 * tree model and the tag rows, and does nothing unless a load has run before.
 */
#include "ReportEditors/Presenters/ORVReportDestinationAccountsEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString destinationPresenterText(const char* english)
{
    return QCoreApplication::translate("text", english);
}

// A rule option that limits (0 or 1); any other value is no condition.
bool destinationRuleRestricts(qint64 option)
{
    return option == 0 || option == 1;
}

// An absent set gives an empty list. Sorting hands the lookup the same order each time, which
// iterating a hash set does not promise.
QStringList destinationSortedIDs(const ORVCAccountingReportIDSet& ids)
{
    QStringList list = ids ? QStringList(ids->cbegin(), ids->cend()) : QStringList();
    list.sort();
    return list;
}

} // namespace

ORVReportDestinationAccountsEditorPresenter::ORVReportDestinationAccountsEditorPresenter(
    const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& accountConfiguration,
    const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tagConfiguration, const std::shared_ptr<ORVCAccountingContext>& context,
    QObject* parent)
    : QObject(parent), m_accountConfiguration(accountConfiguration), m_tagConfiguration(tagConfiguration), m_context(context),
      m_treeModel(new ORVReportDestinationAccountsTreeModel(this)), m_tagsModel(new TagsModel(this))
{
}

ORVReportDestinationAccountsEditorPresenter::~ORVReportDestinationAccountsEditorPresenter() = default;

// The changed flag stays up once the box has moved, even if it is moved back: a stored 1 is then
// written as 2, while an untouched box keeps it. Loading assigns the limit members directly and so
// leaves the flag down.
void ORVReportDestinationAccountsEditorPresenter::setLimitToExpenseCategories(bool limit)
{
    if (limit != m_limitToExpenseCategories)
        m_expenseLimitChanged = true;
    m_limitToExpenseCategories = limit;
}

void ORVReportDestinationAccountsEditorPresenter::setLimitToTaxableCategories(bool limit)
{
    if (limit != m_limitToTaxableCategories)
        m_taxableLimitChanged = true;
    m_limitToTaxableCategories = limit;
}

void ORVReportDestinationAccountsEditorPresenter::load()
{
    // A second run would append the groups to the tree again and overwrite the user's edits.
    if (m_loaded || !m_accountConfiguration)
        return;
    m_loaded = true;
    m_includeUncategorizedIncome = m_accountConfiguration->includeUncategorizedIncome();
    m_includeUncategorizedExpense = m_accountConfiguration->includeUncategorizedExpense();
    loadTags();
    loadTree();
    restoreStoredSelection();
    // Comes after restoreStoredSelection, which has already picked an option from the ID sets, so
    // that a stored rule wins over them.
    if (const auto& rule = m_accountConfiguration->accountPredicateConfiguration()) {
        m_storedRule = rule->copy();
        m_inclusionOption = Rules;
        // Only 0 ticks the box. A stored 1 and a stored 2 both leave it unticked, and the
        // difference survives only in m_storedRule.
        m_limitToTaxableCategories = rule->taxOption() == 0;
        m_limitToExpenseCategories = rule->assetTypeOption() == 0;
        m_anyMatch = rule->matchAny();
    }
}

void ORVReportDestinationAccountsEditorPresenter::loadTags()
{
    // Without a tag configuration there is nothing to choose and nothing to write.
    QList<ORVReportTagSelectionSummary> rows;
    if (m_context && m_tagConfiguration) {
        // Without a stored set no tag starts ticked.
        const ORVCAccountingReportIDSet chosen = m_tagConfiguration ? m_tagConfiguration->includedTagIDs() : std::nullopt;
        m_context->performBlockAndWait([&] {
            for (const auto& tag : orderedTags(*m_context))
                if (tag)
                    rows.append({tag->uniqueID(), tag->name(), chosen && chosen->contains(tag->uniqueID())});
        });
    }
    // Case is ignored first and breaks ties second: "apple" comes before "Banana", and "Food"
    // before "food". Tags with identical titles keep the order in which they were read.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const int folded = a.title.compare(b.title, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.title < b.title;
    });
    m_tagsModel->setRows(rows);
}

void ORVReportDestinationAccountsEditorPresenter::loadTree()
{
    orvReportAppendDestinationGroups(*m_treeModel, m_context);
}

void ORVReportDestinationAccountsEditorPresenter::restoreStoredSelection()
{
    QList<std::shared_ptr<ORVCAccountingAccountBase>> included, excluded;
    if (m_context)
        m_context->performBlockAndWait([&] {
            included = m_context->accountBasesForIDs(destinationSortedIDs(m_accountConfiguration->includedAccountIDs()));
            excluded = m_context->accountBasesForIDs(destinationSortedIDs(m_accountConfiguration->exculdedAccountIDs()));
        });
    // Decided by the accounts the lookup returned, not by the stored IDs, so a set that yields no
    // accounts counts as absent. Included entries win when both lists have some.
    m_inclusionOption = !included.isEmpty() ? TickedEntries : !excluded.isEmpty() ? AllButTickedEntries : DefaultDestinations;
    const auto& restored = m_inclusionOption == TickedEntries ? included : excluded;
    if (m_inclusionOption == DefaultDestinations)
        return;
    // Must run before the loop below, which can only tick nodes that are already in the tree.
    addInactiveNodes(restored);
    QSet<QString> ids;
    if (m_context)
        m_context->performBlockAndWait([&] {
            for (const auto& account : restored)
                ids.insert(account->uniqueId());
        });
    // Parents before children, so that a restored child can turn its unticked parent mixed.
    for (ORVReportDestinationAccountSelectionSummary* node : m_treeModel->allNodes())
        if (ids.contains(node->accountID()))
            node->restoreSelection();
}

void ORVReportDestinationAccountsEditorPresenter::addInactiveNodes(const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts)
{
    // Every node exists now; an entry the configuration names without one gets one at the end
    // (an inactive transfer account), so a commit keeps it unless the user unticks it.
    QSet<QString> present;
    for (const auto* node : m_treeModel->allNodes())
        present.insert(node->accountID());
    for (const auto& account : accounts) {
        QString id, name;
        // The context is set here: the accounts passed in come from a lookup that runs only with
        // one.
        m_context->performBlockAndWait([&] {
            id = account->uniqueId();
            name = account->fullName();
        });
        if (present.contains(id))
            continue;
        // Keeps an account that occurs twice in the list from getting two nodes.
        present.insert(id);
        // Made without a parent, so the node lands at the top level even if its account is a
        // subcategory; the full name is what it shows.
        auto node = std::make_unique<ORVReportDestinationAccountSelectionSummary>(account, name, m_context);
        node->setInactive(true);
        m_treeModel->appendNode(std::move(node));
    }
}

QList<ORVReportDestinationAccountSelectionSummary*> ORVReportDestinationAccountsEditorPresenter::allSelectedCategoryNodes() const
{
    return m_treeModel->allNodes(true);
}

QString ORVReportDestinationAccountsEditorPresenter::countText(int count)
{
    return count > 0 ? QStringLiteral("%1 %2").arg(count).arg(destinationPresenterText("selected"))
                     : destinationPresenterText("None selected");
}

QString ORVReportDestinationAccountsEditorPresenter::numberOfSelectedCategoriesString() const
{
    return countText(int(allSelectedCategoryNodes().size()));
}

QString ORVReportDestinationAccountsEditorPresenter::numberOfSelectedTagsString() const
{
    return countText(m_tagsModel->numberOfSelectedRows());
}

void ORVReportDestinationAccountsEditorPresenter::toggleAllSelected()
{
    // Follows the flag alone. If the user has ticked every box by hand, the first toggle still
    // sends 1 and only the second one clears them. Descendants are reached through setSelected, so
    // a held Alt key limits the change to the top-level nodes.
    const int value = m_allCategoriesSelected ? 0 : 1;
    for (ORVReportDestinationAccountSelectionSummary* node : m_treeModel->topLevelNodes())
        node->setSelected(value);
    m_allCategoriesSelected = !m_allCategoriesSelected;
}

void ORVReportDestinationAccountsEditorPresenter::toggleAllTagsSelected()
{
    for (int row = 0; row < m_tagsModel->rowCount(); ++row)
        m_tagsModel->setRowSelected(row, !m_allTagsSelected);
    // Flipped after the loop, which needs the old value for each row.
    m_allTagsSelected = !m_allTagsSelected;
}

std::shared_ptr<ORVCAccountingReportAccountRulePredicateConfiguration> ORVReportDestinationAccountsEditorPresenter::ruleToWrite() const
{
    // The stored rule's parts without a control travel on; a box the user changed writes 0 or 2.
    auto rule = m_storedRule ? m_storedRule->copy() : std::make_shared<ORVCAccountingReportAccountRulePredicateConfiguration>();
    // With a stored 1, an untouched box gives 1, a ticked one 0, and one ticked and unticked again
    // 2. With a stored 0, unticking gives 2. Without a stored rule an untouched box gives 2, which
    // is no condition.
    const auto option = [](bool limit, bool changed, qint64 stored) -> qint64 {
        if (limit)
            return 0;
        return changed || stored == 0 ? 2 : stored;
    };
    rule->setAssetTypeOption(option(m_limitToExpenseCategories, m_expenseLimitChanged, m_storedRule ? m_storedRule->assetTypeOption() : 2));
    rule->setTaxOption(option(m_limitToTaxableCategories, m_taxableLimitChanged, m_storedRule ? m_storedRule->taxOption() : 2));
    rule->setMatchAny(m_anyMatch);
    // Match-any alone does not count as a restriction. A stored list of account types or
    // currencies does, even with both boxes unticked.
    const bool restricting = destinationRuleRestricts(rule->assetTypeOption()) || destinationRuleRestricts(rule->taxOption())
        || (rule->accountTypes() && !rule->accountTypes()->isEmpty()) || (rule->currencyIDs() && !rule->currencyIDs()->isEmpty());
    return restricting ? rule : nullptr;
}

void ORVReportDestinationAccountsEditorPresenter::commit()
{
    if (!m_loaded || !m_accountConfiguration)
        return;
    // Stays without a value when no node is ticked, so the ID setters below then receive an absent
    // set and not an empty one.
    ORVCAccountingReportIDSet ids;
    for (const auto* node : allSelectedCategoryNodes()) {
        if (!ids)
            ids.emplace();
        ids->insert(node->accountID());
    }
    if (m_tagConfiguration) {
        QSet<QString> tags;
        for (const auto& row : m_tagsModel->rows())
            if (row.selected)
                tags.insert(row.tagID);
        // Unlike the account IDs, the tags are written as an empty set when none is ticked.
        m_tagConfiguration->setIncludedTagIDs(tags);
    }
    m_accountConfiguration->setIncludeUncategorizedIncome(m_includeUncategorizedIncome);
    m_accountConfiguration->setIncludeUncategorizedExpense(m_includeUncategorizedExpense);
    // The known options each write all three settings, so that nothing from a previously stored
    // option remains beside the new one.
    switch (m_inclusionOption) {
    case DefaultDestinations:
        m_accountConfiguration->setExculdedAccountIDs(std::nullopt);
        m_accountConfiguration->setIncludedAccountIDs(std::nullopt);
        m_accountConfiguration->setAccountPredicateConfiguration(nullptr);
        break;
    case TickedEntries:
        m_accountConfiguration->setExculdedAccountIDs(std::nullopt);
        m_accountConfiguration->setIncludedAccountIDs(ids);
        m_accountConfiguration->setAccountPredicateConfiguration(nullptr);
        break;
    case AllButTickedEntries:
        m_accountConfiguration->setExculdedAccountIDs(ids);
        m_accountConfiguration->setIncludedAccountIDs(std::nullopt);
        m_accountConfiguration->setAccountPredicateConfiguration(nullptr);
        break;
    case Rules:
        // May be null when the rule restricts nothing; the three settings then end up as they do
        // for the default destinations. Ticks in the tree are not written under this option.
        m_accountConfiguration->setAccountPredicateConfiguration(ruleToWrite());
        m_accountConfiguration->setExculdedAccountIDs(std::nullopt);
        m_accountConfiguration->setIncludedAccountIDs(std::nullopt);
        break;
    // An unknown option leaves the three settings as they were, though the tags and the
    // uncategorised options have been written by now.
    default:
        break;
    }
}
