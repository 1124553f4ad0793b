#pragma once
// A help entry of a layout: the content to show, a title, and where its indicator is anchored on
// the primitive, with an offset and a rotation.

#include "Layout/ORVLayoutExport.h"

#include <QPointF>
#include <QString>

#include <memory>

class ORV_LAYOUT_TESTS_EXPORT ORVCLayoutHelpItem {
public:
    enum Anchor : qint32 {
        TopLeft = 1,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight
    };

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
