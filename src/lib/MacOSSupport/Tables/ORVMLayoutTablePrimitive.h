#pragma once
// The layout table with a widget of its own (ORVMLayoutTableView): the widgets of its rows,
// headers, footers and separators live in that widget, whose coordinates start at the table's
// content corner; selected rows are painted in the widget's selection colour; double clicks and
// Return go to the delegate when it takes them.

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

class ORVMLayoutTableView;

// What a table delegate may also answer (optional; a delegate that derives from it takes part).
class ORVMLayoutTablePrimitiveActions {
public:
    virtual ~ORVMLayoutTablePrimitiveActions();
    virtual bool handleDoubleClickInTablePrimitive(ORVCLayoutTablePrimitive*) { return false; }
    virtual bool handleReturnKeyInTablePrimitive(ORVCLayoutTablePrimitive*) { return false; }
};

class ORVMLayoutTablePrimitive : public ORVCLayoutTablePrimitive {
public:
    QString className() const override { return QStringLiteral("ORVMLayoutTablePrimitive"); }

    ORVMLayoutTableView* tableView() const;
    bool handleDoubleClick();
    bool handleReturnKey();

    ORVCLayoutRect bounds() const override;
    ORVCLayoutRect contentBounds() override;
    void layoutAtFramePoint(QPointF point) override;
    ORVCLayoutContainerPtr layoutAtFramePointInContainer(QPointF& point, ORVCLayoutContainerPtr& page) override;
    ORVCLayoutRect convertRectToContainerPrimitive(const ORVCLayoutRect& rect, ORVCLayoutPrimitive* target) override;
    ORVCLayoutRect adjustRectForSubPanelPrimitives(const ORVCLayoutRect& rect) override;
    std::optional<QColor> stackIndexColorForPrimitive(ORVCLayoutPrimitive* primitive) override;
    bool wantsFirstResponder() const override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;
    bool subPrimtivesAddPlatformViewToSuperview(ORVCLayoutRootHost* superview, const ORVCLayoutRect& visibleRect, bool animated) override;
    bool subPrimtivesPositionPlatformViewInSuperview(ORVCLayoutRootHost* superview, bool possiblyVisible,
                                                     const ORVCLayoutRect& visibleRect, ORVCLayoutInsetMetrics chromeInsets) override;
    bool subPrimtivesPrunePlatformViewFromSuperview(ORVCLayoutRootHost* superview) override;
    bool subPrimtivesRemovePlatformViewFromSuperview(ORVCLayoutRootHost* superview, bool animated) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVMLayoutTablePrimitive>(); }

private:
    ORVCLayoutRootHost* viewHost() const;
};
