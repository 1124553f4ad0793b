#pragma once
// The model work of the category sheet: the values the sheet edits (own name, parent, income or
// expense, taxable flag, tax code, note), filled from an existing category or from a full name
// that does not exist yet, the choices of its parent menu, and applying the values to a category
// or inserting the new one. It changes objects of the context it is given and never commits;
// the caller commits. Main thread.

#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingCategory;
class ORVCAccountingContext;
class ORVCategoryPictureChoice;

class ORVCategoryEditorModel {
public:
    using CategoryRef = std::shared_ptr<ORVCAccountingCategory>;
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;

    // One choice of the parent menu besides "None": a category shown by its own name, indented
    // by its depth below the top level.
    struct ParentChoice {
        QString uniqueId;
        QString name;
        bool taxable = false;
        int depth = 0;
    };

    explicit ORVCategoryEditorModel(ContextRef context);

    const ContextRef& context() const { return m_context; }

    // Fills the values from the category being edited.
    void fillFromCategory(const CategoryRef& category);
    // Fills the values for a new category from a full name (empty for a blank sheet): the last
    // level of the path that exists becomes the parent and the rest of the path the name.
    void fillForNewCategoryNamed(const QString& fullName);

    // The category being edited; null while a new one is prepared.
    const CategoryRef& selectedCategory() const { return m_selectedCategory; }

    QString parentCategoryID;
    QString name;
    QString note;
    QString taxCode;
    // The picture: the id the category would inherit from its ancestors (empty when it has one of
    // its own or none is above it), the id shown when the sheet opened, and the id chosen in the
    // sheet (empty for the generic picture), stored only when it differs from the inherited one.
    QString inheritedImageID;
    QString shownImageID;
    QString chosenImageID;
    // The sheet's picture choice, made for each presentation (none: the picture stays as it is).
    std::shared_ptr<ORVCategoryPictureChoice> pictures;
    bool expense = true;
    bool taxable = false;
    // Categories that may not become the parent (with everything below them), unless one is the
    // current parent.
    QSet<QString> filteredParentCategoryIDs;
    // A line above the fields saying what saving will do besides (a merge into this category).
    QString explanation;

    // "Apply Changes" while editing, "Add Category" while creating.
    QString titleForSaveButton() const;

    // The parent menu's choices as the categories stand now: the active categories depth first,
    // without the edited category and its subtree and without the filtered ones.
    QList<ParentChoice> parentChoices() const;

    // Writes the values to the category: the name is checked against the parent it will have
    // before anything changes; then class, parent, name, note, taxable flag, picture and tax code
    // (kept only when taxable). False with the model's error, the category left as the failed step
    // found it.
    [[nodiscard]] bool applyToCategory(const CategoryRef& category, orv::Error* error);

    // The confirmed sheet: the edited category gets the values, or the new category is inserted
    // under the chosen parent (missing levels of a multi-level name too) and then gets them.
    // `created` tells whether a category was inserted; `category` receives the category (null
    // when the insertion failed). False with the error when a step failed.
    [[nodiscard]] bool commit(CategoryRef* category, bool* created, orv::Error* error);

private:
    void fillImageIDsStartingAt(const CategoryRef& start);
    void appendChoices(QList<ParentChoice>& choices, const QList<CategoryRef>& categories, int depth, const QSet<QString>& excluded) const;

    ContextRef m_context;
    CategoryRef m_selectedCategory;
};
