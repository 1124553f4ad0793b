#pragma once
// A primitive's native view as the engine sees it: a frame, an alpha, a place among its host's
// views. The widget side derives from it and follows the changes in the hooks; tests use it as
// it is and read what happened.

#include "Layout/Geometry/ORVCLayoutGeometry.h"
#include "Layout/ORVLayoutExport.h"

#include <memory>

class ORVCLayoutRootHost;
class ORVCLayoutPrimitive;

class ORV_LAYOUT_EXPORT ORVCLayoutNativeView : public std::enable_shared_from_this<ORVCLayoutNativeView> {
public:
    virtual ~ORVCLayoutNativeView();

    ORVCLayoutRect frame() const { return m_frame; }
    void setFrame(const ORVCLayoutRect& frame);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    // Marks the view for drawing.
    void setNeedsDisplay();
    int displayRequests() const { return m_displayRequests; }

    ORVCLayoutRootHost* superview() const { return m_superview; }
    void removeFromSuperview();

    // The primitive the view shows (its level decides the view's place among the host's views).
    ORVCLayoutPrimitive* primitive() const { return m_primitive; }
    void setPrimitive(ORVCLayoutPrimitive* primitive) { m_primitive = primitive; }

protected:
    virtual void frameDidChange() {}
    virtual void alphaDidChange() {}
    virtual void displayRequested() {}

private:
    friend class ORVCLayoutRootHost;
    ORVCLayoutRect m_frame;
    double m_alpha = 1;
    int m_displayRequests = 0;
    ORVCLayoutRootHost* m_superview = nullptr;
    ORVCLayoutPrimitive* m_primitive = nullptr;
};
using ORVCLayoutNativeViewPtr = std::shared_ptr<ORVCLayoutNativeView>;
