#pragma once
// A second layout root view floating over the left edge of a report's scroll area: a child of the
// scroll area beside its viewport, so that sideways scrolling does not move it, while it follows
// the vertical scroll bar and is as tall as the scrolled content. It draws the base colour from 94
// points down and nothing above, so the column headers of the content show through there.
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QPointer>

class QScrollArea;

class ORVLayoutAuxillaryScrollViewRootView : public ORVMLayoutRootView {
    Q_OBJECT
public:
    // The height of the band at the top that shows the content beneath.
    static constexpr int transparentTopHeight = 94;

    explicit ORVLayoutAuxillaryScrollViewRootView(QWidget* parent = nullptr);

    // Floats the view `width` points wide over the area's viewport, level with `content` (the
    // area's scrolled root view) and as tall as it.
    void floatOverScrollArea(QScrollArea* scrollArea, QWidget* content, int width);
    // Places the view again (the scroll position or the content's height changed).
    void followContent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QScrollArea> m_floatingOver;
    QPointer<QWidget> m_content;
    int m_floatingWidth = 220;
};
