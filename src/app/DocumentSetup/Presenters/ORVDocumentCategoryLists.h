#pragma once
// The default categories of a new document: the home list ("orv-categories") or the business list
// ("orv-categories-business"), property lists of the application whose "categories" hold the
// top-level entries. Each entry has a "name", "expense" (absent: yes; no makes an income
// category), "subCategories" (entries of the same shape, any depth), "image-title", "description",
// "taxable" (absent: no) and "refnum" (the tax code).
//
// The inserts are depth-first in list order and fix no name up: a name the model refuses (empty,
// with ":", taken by a sibling or an account) fails the whole list with the model's error, and
// the caller leaves its context uncommitted so that no part of a list is stored. Called on the
// context's queue (the setup's contexts are main-queue ones, used directly).
#include "platform/Error.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class ORVCAccountingCategory;
class ORVCAccountingContext;

class ORVDocumentCategoryLists {
public:
    // Reads the list of a resource name: nothing without an error when there is no such list,
    // nothing with the reader's error when it cannot be read.
    using Reader = std::function<QVariant(const QString& name, orv::Error* error)>;

    static const QString homeListName; // "orv-categories"
    static const QString businessListName; // "orv-categories-business"

    // The application's own lists.
    ORVDocumentCategoryLists();
    explicit ORVDocumentCategoryLists(Reader reader) : m_reader(std::move(reader)) {}

    // The business list for category type 2, the home list for every other type.
    static QString listNameForCategoryType(quint64 categoryType);

    // Inserts the list of the category type at the top level. Yes without inserting anything when
    // there is no list, when it reads as nothing without an error, or when it has no entries; no
    // with the reader's error when it cannot be read; no without an error when the context is
    // missing or read-only or already has top-level categories; no with the model's error when an
    // insert fails.
    [[nodiscard]] bool addTopLevelCategoriesInContext(ORVCAccountingContext* context, quint64 categoryType,
                                                      orv::Error* error = nullptr) const;

    // Inserts the entries under the parent (the top level when none), each entry's children
    // after its own values are set, so every child keeps its own "taxable".
    [[nodiscard]] static bool addCategories(const QVariantList& entries, const std::shared_ptr<ORVCAccountingCategory>& parent,
                                            ORVCAccountingContext& context, orv::Error* error = nullptr);

    // A list's boolean: a boolean or number by its value, a text as yes when it starts (after
    // spaces, a sign and zeros) with Y, y, T, t or a digit 1 to 9; `absent` when there is none.
    static bool entryBoolean(const QVariant& value, bool absent);

private:
    Reader m_reader;
};
