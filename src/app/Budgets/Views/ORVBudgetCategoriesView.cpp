/*
 * Lets the user pick one of three ways to choose categories and shows the outline only for the two
 * that need ticks. The radio buttons' ids are the selection types: 0 for the usual categories, 1
 * for only the ticked ones, 2 for all but the ticked ones. A click and setSelectionType both end
 * in showOutline, which swaps the outline with an empty filler, but only the click emits
 * selectionTypeChosen.
 */
#include "Budgets/Views/ORVBudgetCategoriesView.h"

#include "ReportEditors/Public/ORVCategorySelectionTree.h"

#include <QButtonGroup>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Group rows are shorter than the rows with a box.
class BudgetCategoryRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height is replaced; the width stays the base class's. The two heights take effect
    // because the outline has uniform row heights switched off, which would otherwise give every
    // row the height of one.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool group = index.data(ORVCategorySelectionTreeModel::IsGroupRole).toBool();
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(),
                     group ? ORVBudgetCategoriesView::separatorRowHeight : ORVBudgetCategoriesView::nodeRowHeight);
    }
};

} // namespace

ORVBudgetCategoriesView::ORVBudgetCategoriesView(QWidget* parent)
    : QWidget(parent), m_prompt(new QLabel(tr("Choose the categories and accounts this budget plans for."), this)),
      m_choices(new QButtonGroup(this)), m_outline(new QTreeView(this)), m_filler(new QWidget(this))
{
    m_filler->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_prompt->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_prompt);
    // The order of the titles fixes the ids, since the loop uses the array index as button id.
    // QT_TR_NOOP only marks the texts for translation; tr looks them up below.
    const char* const titles[] = {QT_TR_NOOP("Use the usual categories (every income and expense category)"),
                                  QT_TR_NOOP("Use only the categories ticked below"),
                                  QT_TR_NOOP("Use every category except those ticked below")};
    for (int type = 0; type < 3; ++type) {
        auto* button = new QRadioButton(tr(titles[type]), this);
        button->setObjectName(QStringLiteral("budgetCategoryChoice%1").arg(type));
        m_choices->addButton(button, type);
        layout->addWidget(button);
    }
    m_outline->setObjectName(QStringLiteral("budgetCategoryOutline"));
    m_outline->setHeaderHidden(true);
    m_outline->setUniformRowHeights(false);
    m_outline->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outline->setItemDelegate(new BudgetCategoryRowDelegate(m_outline));
    // The screen lays its body out at its size hint: room for a group and about eight rows.
    m_outline->setMinimumHeight(separatorRowHeight + 8 * nodeRowHeight);
    // With the outline's minimum of 17 + 8 * 26 = 225 as a floor, the view takes whatever further
    // height its parent can spare.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    layout->addWidget(m_outline, 1);
    layout->addWidget(m_filler, 1);
    // idClicked answers to clicks and not to setChecked, so setSelectionType can restore a stored
    // choice without it being reported as a new one.
    connect(m_choices, &QButtonGroup::idClicked, this, [this](int type) {
        showOutline(type != 0);
        emit selectionTypeChosen(type);
    });
}

QRadioButton* ORVBudgetCategoriesView::choice(int type) const
{
    return qobject_cast<QRadioButton*>(m_choices->button(type));
}

// The outline does not take ownership of the model. Only top-level rows are searched for the
// starting row, and if all of them are groups none is made current.
void ORVBudgetCategoriesView::setTree(QAbstractItemModel* tree)
{
    m_outline->setModel(tree);
    if (tree) {
        m_outline->expandAll();
        // The keyboard starts on the first row with a box.
        for (int row = 0; row < tree->rowCount(); ++row)
            if (const QModelIndex index = tree->index(row, 0); !index.data(ORVCategorySelectionTreeModel::IsGroupRole).toBool()) {
                m_outline->setCurrentIndex(index);
                break;
            }
    }
}

void ORVBudgetCategoriesView::setSelectionType(int type)
{
    if (QAbstractButton* button = m_choices->button(type))
        button->setChecked(true);
    showOutline(type != 0);
}

int ORVBudgetCategoriesView::selectionType() const
{
    // The group reports -1 while no button is checked, which counts as the usual categories.
    return m_choices->checkedId() < 0 ? 0 : m_choices->checkedId();
}

void ORVBudgetCategoriesView::showOutline(bool shown)
{
    m_outline->setVisible(shown);
    m_filler->setVisible(!shown);
}
