#pragma once
// The marks a layout table lays over itself: outlines round the rows a drop or a row menu applies
// to, or an insertion line where dropped rows would go. Its rectangles are in the coordinates of
// the table widget's parent, which it is a child of; it takes no mouse events.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QList>
#include <QRectF>
#include <QWidget>

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMLayoutTableViewDropIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ORVMLayoutTableViewDropIndicator(QWidget* parent = nullptr);

    const QList<QRectF>& frameRects() const { return m_frameRects; }
    void clearAllFrameRects() { m_frameRects.clear(); }
    void addFrameRect(const QRectF& rect) { m_frameRects.append(rect); }
    // The widget covers the union of the rectangles (nothing when there are none).
    void updateViewFrame();

    // Insertion lines instead of outlines.
    bool separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(bool flag);
    // Every marked row is selected: a colour that shows on the selection colour is used.
    bool selectedBackground() const { return m_selectedBackground; }
    void setSelectedBackground(bool flag);
    QColor markColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QRectF> m_frameRects;
    bool m_separatorStyle = false;
    bool m_selectedBackground = false;
};
