#pragma once
// The record of a primitive's native view: whether it awaits its first placement or a prune,
// the view itself, editing locks and where it was last placed. A copy is a fresh record, so
// copies of a primitive never share a view.

#include "Layout/Host/ORVCLayoutNativeView.h"
#include "Layout/ORVLayoutExport.h"

class ORV_LAYOUT_EXPORT ORVCLayoutNativeViewInfo {
public:
    ORVCLayoutNativeViewInfo() = default;
    // Destroying the record takes its view out of its superview.
    ~ORVCLayoutNativeViewInfo();
    ORVCLayoutNativeViewInfo(const ORVCLayoutNativeViewInfo&) = delete;
    ORVCLayoutNativeViewInfo& operator=(const ORVCLayoutNativeViewInfo&) = delete;

    std::unique_ptr<ORVCLayoutNativeViewInfo> copy() const { return std::make_unique<ORVCLayoutNativeViewInfo>(); }

    bool needsInitialPlacement() const { return m_needsInitialPlacement; }
    void setNeedsInitialPlacement(bool flag) { m_needsInitialPlacement = flag; }
    bool viewWillBePruned() const { return m_viewWillBePruned; }
    void setViewWillBePruned(bool flag) { m_viewWillBePruned = flag; }
    const ORVCLayoutNativeViewPtr& nativeView() const { return m_nativeView; }
    void setNativeView(ORVCLayoutNativeViewPtr view) { m_nativeView = std::move(view); }
    qint64 lockCount() const { return m_lockCount; }
    bool locked() const { return m_lockCount > 0; }
    void lock() { ++m_lockCount; }
    void unlock() { --m_lockCount; }
    ORVCLayoutRect lastLaidOutFrame() const { return m_lastLaidOutFrame; }
    void setLastLaidOutFrame(const ORVCLayoutRect& frame) { m_lastLaidOutFrame = frame; }

private:
    bool m_needsInitialPlacement = true;
    bool m_viewWillBePruned = false;
    ORVCLayoutNativeViewPtr m_nativeView;
    qint64 m_lockCount = 0;
    ORVCLayoutRect m_lastLaidOutFrame;
};
