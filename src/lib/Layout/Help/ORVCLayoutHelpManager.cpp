#include "Layout/Help/ORVCLayoutHelpManager.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QStringList>

#include <cmath>

void ORVCLayoutHelpManager::setHelpItem(const ORVCLayoutHelpItemPtr& item, const QString& helpItemID)
{
    if (item && !helpItemID.isEmpty())
        m_helpItemMap.insert(helpItemID, item);
}

void ORVCLayoutHelpManager::setHelpItemIDForPrimitiveID(const QString& helpItemID, const QString& primitiveID)
{
    if (!helpItemID.isEmpty() && !primitiveID.isEmpty())
        m_primitiveHelpItemMap.insert(primitiveID, helpItemID);
}

ORVCLayoutHelpItemPtr ORVCLayoutHelpManager::helpItemForPrimitiveID(const QString& primitiveID) const
{
    if (primitiveID.isEmpty() || !m_primitiveHelpItemMap.contains(primitiveID))
        return nullptr;
    const QString helpItemID = m_primitiveHelpItemMap.value(primitiveID);
    const ORVCLayoutHelpItemPtr item = m_helpItemMap.value(helpItemID);
    if (!item)
        _ORVFDebugLog(QStringLiteral("Couldn't find help item for help item id %1"), helpItemID);
    return item;
}

void ORVCLayoutHelpManager::importHelpManager(const ORVCLayoutHelpManager& other)
{
    for (auto it = other.m_helpItemMap.cbegin(); it != other.m_helpItemMap.cend(); ++it)
        m_helpItemMap.insert(it.key(), it.value());
    for (auto it = other.m_primitiveHelpItemMap.cbegin(); it != other.m_primitiveHelpItemMap.cend(); ++it)
        m_primitiveHelpItemMap.insert(it.key(), it.value());
}
