#pragma once
// Help attached to primitives by layout files: help items by id, and the help item id of each
// primitive identifier. Help of imported files merges in, imported entries replacing existing ones.

#include <QHash>
#include <QPointF>
#include <QString>

#include <memory>

class ORVCLayoutHelpItem {
public:
    enum Anchor : qint32 { TopLeft = 1, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    qint32 anchorPosition() const { return m_anchorPosition; }
    void setAnchorPosition(qint32 anchor) { m_anchorPosition = anchor; }
    QString contentID() const { return m_contentID; }
    void setContentID(const QString& id) { m_contentID = id; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // Radians in [0, 2π).
    double rotation() const { return m_rotation; }
    void setRotation(double radians) { m_rotation = radians; }
    QPointF anchorOffset() const { return m_anchorOffset; }
    void setAnchorOffset(QPointF offset) { m_anchorOffset = offset; }

    // The anchor code of a word ("top-left" … "bottom-right"); center for any other word.
    static qint32 anchorForName(const QString& name);
    // Degrees as written (clockwise on screen) to radians in [0, 2π).
    static double rotationFromDegrees(double degrees);

private:
    qint32 m_anchorPosition = Center;
    QString m_contentID;
    QString m_title;
    double m_rotation = 0;
    QPointF m_anchorOffset;
};
using ORVCLayoutHelpItemPtr = std::shared_ptr<ORVCLayoutHelpItem>;

class ORVCLayoutHelpManager {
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
