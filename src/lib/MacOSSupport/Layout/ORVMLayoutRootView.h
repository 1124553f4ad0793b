#pragma once
// The widget that hosts one tree of layout primitives, usually inside a scroll area. It turns its
// width into the root primitive's layout (limits, insets, alignment), reports the tree's height
// as its minimum height, runs the native-view pass (remove, add, position, prune) over the part
// that is visible in its scroll area, stacks the primitives' widgets by level and keeps the Tab
// loop across the primitives that want the focus. It draws only its background; drawn
// primitives are drawn by an enclosing panel.

#include "Layout/Host/ORVCLayoutRootHost.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <optional>

class QScrollArea;
class ORVMLayoutRootViewHost;

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutRootView : public QWidget {
    Q_OBJECT
public:
    explicit ORVMLayoutRootView(QWidget* parent = nullptr);
    // Puts a widget just parented into a host (the view, a panel, a table), with its own widgets,
    // at the end of the host's run in the window's focus chain; the hosts of layout widgets call
    // it on each insertion.
    static void keepInFocusChainAfterHost(QWidget* widget, QWidget* host);
    ~ORVMLayoutRootView() override;

    // A scroll area (vertical scrolling, resizing the root view to its width) around a new root view.
    static QScrollArea* makeScrollArea(ORVMLayoutRootView** rootView, QWidget* parent = nullptr);

    // The root view whose tree holds the primitive (up the container chain, through transient
    // containers' owners), or null.
    static ORVMLayoutRootView* rootViewForPrimitive(const ORVCLayoutPrimitive* primitive);

    ORVCLayoutPrimitivePtr rootPrimitive() const;
    void setRootPrimitive(const ORVCLayoutPrimitivePtr& root);
    orv::ObjectRef primitiveOwner() const;
    // Deconfigures the tree for the former owner and configures it for the new one. (The print
    // root view keeps the owner aside until it prints.)
    virtual void setPrimitiveOwner(const orv::ObjectRef& owner);
    QVariant representedObject() const;
    void setRepresentedObject(const QVariant& object);

    double minimumWidth() const { return m_minimumWidth; }
    void setMinimumLayoutWidth(double width);
    double maximumWidth() const { return m_maximumWidth; }
    void setMaximumLayoutWidth(double width) { m_maximumWidth = width; }
    // Margins around the root primitive; stored only (the next layout pass uses them).
    QMarginsF primitiveEdgeInsets() const { return m_insets; }
    void setPrimitiveEdgeInsets(const QMarginsF& insets) { m_insets = insets; }
    // Whether the tree is fitted to the scroll area's viewport: when it is taller than the viewport,
    // its placeholders give up the height their widgets do not need, in tree order, until it fits
    // (a screen whose content fits then shows no scroll bar; one whose content does not still
    // scrolls). Off by default: placeholders keep the height they are offered.
    bool fitsPlaceholdersToViewport() const { return m_fitsPlaceholdersToViewport; }
    void setFitsPlaceholdersToViewport(bool fits);
    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color);

    // The rectangle the root primitive is laid out in for a view of `width` (its x and width).
    ORVCLayoutRect layoutRectForWidth(double width) const;
    // The height the tree needs: the root's frame height plus the vertical insets, rounded up, plus one.
    std::optional<double> intrinsicHeight();

    // Asks for a layout pass (coalesced until the event loop runs or `updatePrimitiveLayoutIfNeeded`).
    void setNeedsPrimitiveLayout();
    void updatePrimitiveLayoutIfNeeded();
    bool needsPrimitiveLayout() const { return m_needsLayout; }
    // The part of the view that its scroll area shows (the whole view outside one).
    QRect fixedUpVisibleRect() const;
    // Follows a scroll area the view does not sit in (a view floating over its viewport, say):
    // scrolling it and resizing its viewport re-run the native-view pass over the part of this
    // view that lies over the viewport. Null follows the scroll area the view sits in, if any.
    void configureWithScrollingClipView(QScrollArea* scrollArea);

    // The views of the native-view pass, back to front, and the primitive that last began editing.
    ORVCLayoutRootHost& host() const;
    ORVCLayoutPrimitive* firstResponderPrimitive() const;

    // The focus loop: gives the focus to the next (or previous) primitive after `current`, in tree
    // order; false when none takes it.
    bool selectPrimitiveAfter(bool forward, ORVCLayoutPrimitive* current);
    // Where the loop stops: a primitive that wants the focus, or a control whose widget takes it by
    // Tab (buttons, check boxes, pop-ups, menu buttons).
    static bool primitiveIsTabStop(ORVCLayoutPrimitive* primitive);
    bool selectInitialFirstResponder();
    static bool primitiveContainsPrimitive(ORVCLayoutPrimitive* ancestor, ORVCLayoutPrimitive* primitive);
    // Whether any included primitive wants the focus (then the view itself does not take it).
    bool treeWantsFirstResponder() const;
    // Whether Tab stops at any included primitive (then the view itself is no stop).
    bool treeHasTabStop() const;

    // ---- Paginated layout (printing) ----
    // With pagination on, the tree is laid out page after page, each page the imageable page size
    // (612 x 792 by default); pages follow each other downwards 10 points apart, stepping 150 to
    // the right and back after every fourth, and the view is as large as all pages together.
    bool paginate() const { return m_paginate; }
    void setPaginate(bool paginate);
    // Flips pagination (a debugging aid for looking at pages on screen); the sender, when it is a
    // checkable action, shows the new state.
    void toggelPagination(QObject* sender);
    QSizeF imageablePageSize() const;
    void setImageablePageSize(QSizeF size);
    // The pages of the last paginated layout pass.
    const QList<ORVCLayoutContainerPtr>& layoutContainers() const { return m_layoutContainers; }
    // Appends a page: its imageable frame and, inside the root primitive's insets, its layout frame.
    ORVCLayoutContainerPtr addLayoutContainer();
    // The next page, made when `page` is the last one (or not one of them); null for null.
    ORVCLayoutContainerPtr layoutContainerAfter(const ORVCLayoutContainerPtr& page);
    ORVCLayoutRect layoutFrameForLayoutContainer(const ORVCLayoutContainerPtr& page) const;
    // The extent of all pages (right and bottom edges); zero without pages.
    QSizeF paginatedSize() const;
    // Lays out when needed and gives the first page (1) and the number of pages; false without a
    // place to put the answer.
    [[nodiscard]] bool knowsPageRange(int* firstPage, int* pageCount);
    // The imageable frame of a page numbered from 1 (empty outside the range).
    QRectF rectForPage(int pageNumber) const;
    // Gives the primitives on the page their widgets before the page is drawn: until endPage, the page is the visible rectangle, so a layout
    // pass that runs meanwhile (the resize a hidden view delivers when it is first rendered) keeps
    // that page's views instead of loading the whole view's.
    void beginPageInRect(const QRectF& pageRect);
    void endPage();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool selectPrimitiveAfter(bool forward, ORVCLayoutPrimitive* current, bool (*takesFocus)(ORVCLayoutPrimitive*));
    friend class ORVMLayoutRootViewHost;
    void layoutPrimitives();
    void fitPlaceholdersToViewport(ORVCLayoutPrimitive& root);
    void followViewportHeight();
    void positionPrimitiveViews(const QRect& visibleRect);
    void followScrollArea();
    void restackWidgets();
    static void installTabOrderFilter();

    // Moves the scroll area so that the rectangle (the view's coordinates) is in view; asked while
    // the view is hidden, the move waits for the show, when the scroll area knows its range.
    void scrollRectIntoView(const QRectF& rect);

    std::shared_ptr<ORVMLayoutRootViewHost> m_host;
    double m_minimumWidth = 0;
    double m_maximumWidth = 0;
    QMarginsF m_insets;
    std::optional<QColor> m_backgroundColor;
    bool m_needsLayout = false;
    bool m_fitsPlaceholdersToViewport = false;
    bool m_fittingPlaceholders = false;
    // The viewport height the last fitted pass fitted the tree to.
    int m_fittedViewportHeight = -1;
    bool m_layoutPosted = false;
    bool m_inLayout = false;
    int m_laidOutWidth = -1;
    QPointer<QScrollArea> m_scrollArea;
    // The followed scroll area is not the one the view sits in (see configureWithScrollingClipView).
    bool m_followsForeignScrollArea = false;
    QList<QMetaObject::Connection> m_scrollConnections;
    std::optional<QRectF> m_rectToScrollToWhenShown;
    bool m_paginate = false;
    std::optional<QRect> m_printedPageRect;
    QList<ORVCLayoutContainerPtr> m_layoutContainers;
    void layoutPrimitivesInPages(ORVCLayoutPrimitive& root, double x);
};
