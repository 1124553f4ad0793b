/*
 * Moves values between the sheet's plain fields and a category object, in both directions. The
 * fill methods load the fields and set or clear the remembered category, and that pointer later
 * decides whether commit first inserts a category. Both hand over to one picture lookup, which
 * sets the three picture ids together. Writing back goes setter by setter and stops at the first
 * failure; nothing is rolled back here, so earlier writes stay in the context for the caller to
 * deal with.
 */
#include "Settings/Presenters/ORVCategoryEditorModel.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <QCoreApplication>
#include <QSet>

ORVCategoryEditorModel::ORVCategoryEditorModel(ContextRef context) : m_context(std::move(context)) {}

void ORVCategoryEditorModel::fillFromCategory(const CategoryRef& category)
{
    // The pointer is set before the null test: a null category switches the model to creating,
    // while the other fields keep their former values.
    m_selectedCategory = category;
    if (!category)
        return;
    const CategoryRef parent = category->parentCategory();
    parentCategoryID = parent ? parent->uniqueId() : QString();
    name = category->name();
    note = category->note();
    expense = category->expense();
    taxable = category->taxable();
    taxCode = taxable ? category->taxCode() : QString();
    fillImageIDsStartingAt(category);
}

void ORVCategoryEditorModel::fillImageIDsStartingAt(const CategoryRef& start)
{
    // Both ids start empty because only one branch below sets the inherited id. A category with
    // its own picture must end with an empty inherited id, or storing could mistake its picture
    // for an inherited one.
    inheritedImageID.clear();
    shownImageID.clear();
    if (start && !start->imageID().isEmpty()) {
        shownImageID = start->imageID();
    } else if (start) {
        // The nearest ancestor's picture; a parent chain that comes back on itself has none.
        QSet<const ORVCAccountingCategory*> seen{start.get()};
        // Example: the start has no picture, its parent none and its grandparent "car". The loop
        // passes the parent, then sets the inherited and the shown id to "car" and stops.
        for (CategoryRef parent = start->parentCategory(); parent && !seen.contains(parent.get()); parent = parent->parentCategory()) {
            seen.insert(parent.get());
            if (!parent->imageID().isEmpty()) {
                inheritedImageID = shownImageID = parent->imageID();
                break;
            }
        }
    }
    chosenImageID = shownImageID;
}

void ORVCategoryEditorModel::fillForNewCategoryNamed(const QString& fullName)
{
    // With no selected category, commit takes the inserting path and the save button reads as for
    // a new one.
    m_selectedCategory = nullptr;
    parentCategoryID.clear();
    name.clear();
    if (m_context && m_context->managedObjectContext() && !fullName.trimmed().isEmpty()) {
        QString relativeName;
        const QList<CategoryRef> existing =
            ORVCAccountingCategory::categoryHierarchyForFullName(fullName, *m_context->managedObjectContext(), &relativeName);
        // When no level of the path exists the parent id stays empty, and commit then passes a
        // null parent to the insertion.
        if (!existing.isEmpty() && existing.last())
            parentCategoryID = existing.last()->uniqueId();
        name = relativeName;
    }
    note.clear();
    taxCode.clear();
    expense = true;
    taxable = false;
    // A new category's picture starts at its would-be parent.
    fillImageIDsStartingAt(parentCategoryID.isEmpty() || !m_context ? nullptr : m_context->categoryForId(parentCategoryID));
}

QString ORVCategoryEditorModel::titleForSaveButton() const
{
    return m_selectedCategory ? QCoreApplication::translate("ORVCategoryEditorController", "Apply Changes")
                              : QCoreApplication::translate("ORVCategoryEditorController", "Add Category");
}

QList<ORVCategoryEditorModel::ParentChoice> ORVCategoryEditorModel::parentChoices() const
{
    QList<ParentChoice> choices;
    if (!m_context)
        return choices;
    // A filtered category that is the current parent stays choosable.
    QSet<QString> excluded = filteredParentCategoryIDs;
    // The removal works on a copy, so the filter itself is unchanged. With a filter of A and B and
    // A as the current parent, A is offered, but B and all below it stay out.
    excluded.remove(parentCategoryID);
    appendChoices(choices, m_context->orderedActiveTopLevelCategories(), 0, excluded);
    return choices;
}

void ORVCategoryEditorModel::appendChoices(QList<ParentChoice>& choices, const QList<CategoryRef>& categories, int depth,
                                           const QSet<QString>& excluded) const
{
    // Skipping a category also skips the recursion into its children, which is what removes the
    // whole subtree. A parent is appended before its children, so the flat list reads as a tree by
    // depth: Food 0, Fruit 1, Home 0.
    for (const CategoryRef& category : categories) {
        // A category can not become its own parent or its descendant's child.
        if (!category || category == m_selectedCategory || excluded.contains(category->uniqueId()))
            continue;
        choices.append({category->uniqueId(), category->name(), category->taxable(), depth});
        appendChoices(choices, category->childCategories(), depth + 1, excluded);
    }
}

bool ORVCategoryEditorModel::applyToCategory(const CategoryRef& category, orv::Error* error)
{
    if (!category || !m_context || !m_context->managedObjectContext())
        return false;
    const CategoryRef parent = parentCategoryID.isEmpty() ? nullptr : m_context->categoryForId(parentCategoryID);
    // The name is checked among the children of the parent it is going to have: checked against
    // the old parent, a rename and move at once could give one parent two children of one name.
    QString validName = name;
    // A copy is checked, so the name field keeps the typed text when the check fails.
    if (!ORVCAccountingAccountBase::validateName(validName, category.get(), parent, false, *m_context->managedObjectContext(), error))
        return false;
    const ORVCAccountClass accountClass = expense ? ORVCAccountClassExpenseCategory : ORVCAccountClassIncomeCategory;
    // From here on a setter runs only when the stored value differs, and its failure ends the
    // method with the setter's error.
    if (category->accountClass() != accountClass && !category->changeAccountClassTo(accountClass, error))
        return false;
    if (category->parentAccount() != parent && !category->setParentAccount(parent, error))
        return false;
    if (category->name() != validName && !category->setName(validName, error))
        return false;
    name = validName;
    if (category->note() != note && !category->setNote(note, error))
        return false;
    if (category->taxable() != taxable && !category->setTaxable(taxable, error))
        return false;
    // With "car" inherited, choosing "car" stores an empty id, so the category goes on following
    // its ancestor; choosing "bus" stores "bus".
    const QString storedImageID = chosenImageID == inheritedImageID ? QString() : chosenImageID;
    if (category->imageID() != storedImageID && !category->setImageID(storedImageID, error))
        return false;
    // Switching the taxable flag off empties the stored code, but the field keeps its text.
    const QString storedTaxCode = taxable ? taxCode : QString();
    if (category->taxCode() != storedTaxCode && !category->setTaxCode(storedTaxCode, error))
        return false;
    return true;
}

bool ORVCategoryEditorModel::commit(CategoryRef* category, bool* created, orv::Error* error)
{
    *created = false;
    *category = m_selectedCategory;
    if (!m_context)
        return false;
    if (!m_selectedCategory) {
        const CategoryRef parent = parentCategoryID.isEmpty() ? nullptr : m_context->categoryForId(parentCategoryID);
        *category = m_context->insertNewCategoryWithFullName(name, parent, false, expense, true, QString(), error);
        *created = true;
        if (!*category)
            return false;
        // A name of several levels can place the new category deeper than the chosen parent, so
        // parent and name are read back from it. Under Home, the levels Garden and Tools leave
        // Garden as parent and "Tools" as name; with the old values applyToCategory would try to
        // move the category back under Home.
        const CategoryRef newParent = (*category)->parentCategory();
        parentCategoryID = newParent ? newParent->uniqueId() : QString();
        name = (*category)->name();
    }
    return applyToCategory(*category, error);
}
