#include "Layout/Host/ORVCLayoutNativeView.h"

#include "Layout/Host/ORVCLayoutRootHost.h"
#include "Layout/Primitives/ORVCLayoutNativeViewInfo.h"

ORVCLayoutNativeView::~ORVCLayoutNativeView() = default;

void ORVCLayoutNativeView::setFrame(const ORVCLayoutRect& frame)
{
    m_frame = frame;
    frameDidChange();
}

void ORVCLayoutNativeView::setAlpha(double alpha)
{
    m_alpha = alpha;
    alphaDidChange();
}

void ORVCLayoutNativeView::setNeedsDisplay()
{
    ++m_displayRequests;
    displayRequested();
}

void ORVCLayoutNativeView::removeFromSuperview()
{
    if (m_superview)
        m_superview->removeView(this);
}

ORVCLayoutNativeViewInfo::~ORVCLayoutNativeViewInfo()
{
    if (m_nativeView)
        m_nativeView->removeFromSuperview();
}
