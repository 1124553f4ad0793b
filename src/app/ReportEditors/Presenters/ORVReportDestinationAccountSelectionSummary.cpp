/*
 * Holds the state of one tree row and moves selection changes through the tree both ways: values
 * go down through the children, notices climb through the parent pointers. Each change of the
 * selection ends in the same notification step, which calls the observer and then lets the parent
 * recompute itself. Child nodes are built lazily and the search helpers build them too, so merely
 * asking about descendants can create nodes. The source of the Alt state is shared by all nodes.
 */
#include "ReportEditors/Presenters/ORVReportDestinationAccountSelectionSummary.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <QGuiApplication>

namespace {

std::function<bool()>& alternateKeySource()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

ORVReportDestinationAccountSelectionSummary::ORVReportDestinationAccountSelectionSummary(
    const std::shared_ptr<ORVCAccountingAccountBase>& account, const QString& accountName,
    const std::shared_ptr<ORVCAccountingContext>& context, ORVReportDestinationAccountSelectionSummary* parent)
    : m_account(account), m_context(context), m_accountName(accountName), m_parent(parent)
{
    if (m_account) {
        const auto read = [this] {
            m_accountID = m_account->uniqueId();
            m_isCategory = m_account->accountKind() == ORVCAccountKindCategory;
        };
        // The lambda fills members used right after construction, so the block must have finished
        // when this call returns.
        if (m_context)
            m_context->performBlockAndWait(read);
        else
            read();
    }
    // Copied once, at construction: an observer set on the parent later does not reach children
    // that already exist.
    if (m_parent)
        m_selectionObserver = m_parent->m_selectionObserver;
}

void ORVReportDestinationAccountSelectionSummary::setAlternateKeySource(std::function<bool()> isAlternateKeyDown)
{
    alternateKeySource() = std::move(isAlternateKeyDown);
}

bool ORVReportDestinationAccountSelectionSummary::isAlternateKeyDown()
{
    if (const auto& source = alternateKeySource())
        return source();
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void ORVReportDestinationAccountSelectionSummary::setSelected(int selection)
{
    if (selection == m_selection)
        return;
    // Keeps childSelectionDidChange quiet during the push. Clearing a node above two ticked
    // children would otherwise turn it to -1 after the first child, since the second is still 1,
    // and back to 0 after the second.
    m_changeInProgress = true;
    // A click on an empty box that offers the mixed state selects it.
    if (selection == -1 && m_selection == 0)
        selection = 1;
    m_selection = selection;
    if (isAlternateKeyDown()) {
        // The node alone: left unselected above selected descendants it shows them as mixed.
        if (hasSelectedChildren() && m_selection == 0)
            m_selection = -1;
    } else if (selection != -1) {
        // Each child runs the full setter, so its observer call comes before this node's own.
        if (const Children* nodes = children())
            for (const auto& child : *nodes)
                child->setSelected(selection);
    }
    m_changeInProgress = false;
    selectionDidChange();
}

void ORVReportDestinationAccountSelectionSummary::setPrimitiveSelection(int selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    selectionDidChange();
}

void ORVReportDestinationAccountSelectionSummary::restoreSelection()
{
    // There is no check for an equal value: observer and parent are told even when the node was
    // already 1.
    m_selection = 1;
    selectionDidChange();
}

void ORVReportDestinationAccountSelectionSummary::selectionDidChange()
{
    if (m_selectionObserver)
        m_selectionObserver(this);
    if (m_parent)
        m_parent->childSelectionDidChange();
}

void ORVReportDestinationAccountSelectionSummary::childSelectionDidChange()
{
    if (m_changeInProgress)
        return;
    // With a parent and two children at 0, ticking one child takes the parent to -1, and unticking
    // it takes the parent back to 0. setPrimitiveSelection leaves the children alone and passes
    // the change to the next ancestor.
    if (m_selection == 0 && hasSelectedChildren())
        setPrimitiveSelection(-1);
    else if (m_selection == -1 && allChildrenUnselected())
        setPrimitiveSelection(0);
    // Otherwise a selected node stays selected, and a mixed one mixed.
}

const ORVReportDestinationAccountSelectionSummary::Children* ORVReportDestinationAccountSelectionSummary::children()
{
    if (!m_isCategory)
        return nullptr;
    if (!m_childrenMade) {
        m_childrenMade = true;
        QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
        const auto read = [&] {
            if (const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(m_account))
                for (const auto& child : category->childCategories())
                    accounts.append(child);
        };
        if (m_context)
            m_context->performBlockAndWait(read);
        else
            read();
        makeChildNodesFromAccounts(accounts);
    }
    return &m_children;
}

void ORVReportDestinationAccountSelectionSummary::makeChildNodesFromAccounts(
    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts)
{
    // Stops a later children() call from reading the subcategories over the list given here.
    m_childrenMade = true;
    Children made;
    for (const auto& account : accounts) {
        if (!account)
            continue;
        QString name;
        const auto read = [&] { name = account->name(); };
        if (m_context)
            m_context->performBlockAndWait(read);
        else
            read();
        made.push_back(std::make_unique<ORVReportDestinationAccountSelectionSummary>(account, name, m_context, this));
    }
    // Earlier children are destroyed here, so pointers to them must not be kept across this call.
    m_children = std::move(made);
}

bool ORVReportDestinationAccountSelectionSummary::hasSelectedChildren()
{
    if (const Children* nodes = children())
        for (const auto& child : *nodes)
            if (child->selected() != 0 || child->hasSelectedChildren())
                return true;
    return false;
}

bool ORVReportDestinationAccountSelectionSummary::allChildrenUnselected()
{
    // A node without children counts as having them all unselected.
    if (const Children* nodes = children())
        for (const auto& child : *nodes)
            if (child->selected() != 0 || !child->allChildrenUnselected())
                return false;
    return true;
}

bool ORVReportDestinationAccountSelectionSummary::hasUnselectedChildren()
{
    if (const Children* nodes = children())
        for (const auto& child : *nodes)
            if (child->selected() != 1 || child->hasUnselectedChildren())
                return true;
    return false;
}
