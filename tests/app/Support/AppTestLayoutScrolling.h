#pragma once
// Reaching a row of a layout page the way a person does: by scrolling it into view. A page gives
// its rows their controls only while they are on screen, so a test that reads or clicks a control
// further down scrolls to it first, in a window no larger than the screen.
#include "app/Support/AppTestEvents.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace apptest {

// Scrolls the page holding the primitive until the primitive is in view and gives the rows now
// in view their controls.
inline void scrollPrimitiveIntoView(ORVCLayoutPrimitive* primitive)
{
    ORVMLayoutRootView* root = ORVMLayoutRootView::rootViewForPrimitive(primitive);
    if (!primitive || !root)
        return;
    root->updatePrimitiveLayoutIfNeeded();
    primitive->scrollPrimitiveRectToVisible(primitive->fristResponderFrame());
    EXPECT_TRUE(waitForPostedEvents());
    root->setNeedsPrimitiveLayout();
    root->updatePrimitiveLayoutIfNeeded();
    EXPECT_TRUE(waitForPostedEvents());
}

// Scrolls the page to its top (0) or its end (1) or in between, and gives the rows now in view
// their controls.
inline void scrollPageTo(ORVMLayoutRootView* root, double fraction)
{
    auto* area = root && root->parentWidget() ? qobject_cast<QAbstractScrollArea*>(root->parentWidget()->parentWidget()) : nullptr;
    if (!area)
        return;
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(bar->minimum() + int((bar->maximum() - bar->minimum()) * fraction + 0.5));
    EXPECT_TRUE(waitForPostedEvents());
    root->setNeedsPrimitiveLayout();
    root->updatePrimitiveLayoutIfNeeded();
    EXPECT_TRUE(waitForPostedEvents());
}

} // namespace apptest
