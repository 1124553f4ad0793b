#pragma once
// Help attached to primitives by layout files: help items by id, and the help item id of each
// primitive identifier. Help of imported files merges in, imported entries replacing existing ones.

#include "Layout/Help/ORVCLayoutHelpItem.h"
#include "Layout/ORVLayoutExport.h"

#include <QHash>
#include <QPointF>
#include <QString>

#include <memory>

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutHelpManager {
public:
    void setHelpItem(const ORVCLayoutHelpItemPtr& item, const QString& helpItemID);
    void setHelpItemIDForPrimitiveID(const QString& helpItemID, const QString& primitiveID);
    // Nil for an unmapped primitive or a mapped id without an item.
    ORVCLayoutHelpItemPtr helpItemForPrimitiveID(const QString& primitiveID) const;
    void importHelpManager(const ORVCLayoutHelpManager& other);
    const QHash<QString, ORVCLayoutHelpItemPtr>& helpItemMap() const { return m_helpItemMap; }
    const QHash<QString, QString>& primitiveHelpItemMap() const { return m_primitiveHelpItemMap; }

private:
    QHash<QString, ORVCLayoutHelpItemPtr> m_helpItemMap;
    QHash<QString, QString> m_primitiveHelpItemMap;
};
using ORVCLayoutHelpManagerPtr = std::shared_ptr<ORVCLayoutHelpManager>;
