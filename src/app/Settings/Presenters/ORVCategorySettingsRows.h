#pragma once
// The rows of the category settings page and the checks of a drop onto them. A row is a value
// made on the main thread from the main context's ordered active categories: the category, its
// depth (its ancestors counted up the parent chain), its picture and the indentation the row
// template shows it with. Two rows are equal when they show the same category (by unique id).

#include "platform/KeyValueCoding.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class ORVCAccountingCategory;
class ORVCAccountingContext;
namespace orv {
class Error;
}

class ORVCategorySettingsViewInfo : public orv::KeyValueCoding {
public:
    using CategoryRef = std::shared_ptr<ORVCAccountingCategory>;
    // Points each level of depth indents a row by.
    static constexpr double indentationPerLevel = 20;

    ORVCategorySettingsViewInfo(CategoryRef category, quint64 depth, QImage image);
    QString className() const override { return QStringLiteral("ORVCategorySettingsViewInfo"); }

    const CategoryRef& category() const { return m_category; }
    quint64 depth() const { return m_depth; }
    const QImage& image() const { return m_image; }
    QSizeF indentationSize() const { return {double(m_depth) * indentationPerLevel, 0}; }
    // Read when the row is made: it still names a category deleted since.
    const QString& categoryID() const { return m_categoryID; }

    // "category", "name", "note", "image", "indentationSize" and "depth", as the layout binds them.
    QVariant valueForKey(const QString& key) const override;

    bool operator==(const ORVCategorySettingsViewInfo& other) const { return categoryID() == other.categoryID(); }

private:
    CategoryRef m_category;
    QString m_categoryID;
    quint64 m_depth = 0;
    QImage m_image;
};
using ORVCategorySettingsViewInfoRef = std::shared_ptr<ORVCategorySettingsViewInfo>;

size_t qHash(const ORVCategorySettingsViewInfo& info, size_t seed = 0);

namespace ORVCategorySettingsRows {
// The category's unique id; empty for none.
QString categoryID(const std::shared_ptr<ORVCAccountingCategory>& category);
// The rows in display order: each top-level category by name followed by its descendants; with a
// search text only the categories whose name or note holds it (ignoring case and accents), each
// keeping its depth. Main thread, in the main-queue context.
QList<ORVCategorySettingsViewInfoRef> rowsForSearch(ORVCAccountingContext& context, const QString& searchString);
// The width of the first column: the deepest row's indentation and 40 points (40 with no rows).
double firstColumnWidth(const QList<ORVCategorySettingsViewInfoRef>& rows);

// Whether the categories of those ids may move under `target` (null: to the top level): each id
// must name a category of the context, the target must be neither one of them nor below one, and
// none of their names may clash with a child the target already has. The error says why not.
bool canMoveCategories(ORVCAccountingContext& context, const QStringList& categoryIDs,
                       const std::shared_ptr<ORVCAccountingCategory>& target, orv::Error* error = nullptr);
// Moves them there after the same checks; nothing moves when any fails. The moved categories.
QList<std::shared_ptr<ORVCAccountingCategory>> moveCategories(ORVCAccountingContext& context, const QStringList& categoryIDs,
                                                              const std::shared_ptr<ORVCAccountingCategory>& target, orv::Error* error);
} // namespace ORVCategorySettingsRows
