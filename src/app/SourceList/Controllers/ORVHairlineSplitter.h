#pragma once
// A splitter whose handles are hairlines in the palette's mid colour, as the document window's
// sidebar and workspace panes divide. The handle draws itself: a style sheet on the splitter would
// put every widget below it (the sidebar, every page) under the style-sheet style, which polishes
// and paints each one through its rules at every show and paint.
#include <QPainter>
#include <QSplitter>
#include <QSplitterHandle>

class ORVHairlineSplitterHandle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    // A handle this thin grabs the mouse over a few pixels either side (its contents margins) and
    // is masked to its contents: the hairline is the contents.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(contentsRect(), palette().brush(QPalette::Mid));
    }
};

class ORVHairlineSplitter : public QSplitter {
public:
    explicit ORVHairlineSplitter(Qt::Orientation orientation, QWidget* parent = nullptr) : QSplitter(orientation, parent)
    {
        setHandleWidth(1);
    }

protected:
    QSplitterHandle* createHandle() override { return new ORVHairlineSplitterHandle(orientation(), this); }
};
