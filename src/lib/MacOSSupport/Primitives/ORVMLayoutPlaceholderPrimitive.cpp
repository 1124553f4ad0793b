#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include "Layout/Host/ORVCLayoutRootHost.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// Tells a fitted placeholder that its widget's layout changed (a text set, a part shown or
// hidden): the height the widget needs may have changed with it.
class ORVMLayoutPlaceholderWidgetWatcher : public QObject {
public:
    ORVMLayoutPlaceholderWidgetWatcher(QWidget* widget, std::weak_ptr<ORVCLayoutPrimitive> placeholder)
        : QObject(widget), m_placeholder(std::move(placeholder))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::LayoutRequest)
            return false;
        const auto placeholder = std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(m_placeholder.lock());
        if (placeholder && placeholder->view() == watched && placeholder->fittingHeight())
            placeholder->setNeedsResizing(true);
        return false;
    }

private:
    std::weak_ptr<ORVCLayoutPrimitive> m_placeholder;
};

} // namespace

ORVMLayoutPlaceholderPrimitive::ORVMLayoutPlaceholderPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

QWidget* ORVMLayoutPlaceholderPrimitive::view() const
{
    return m_view ? m_view->widget() : nullptr;
}

void ORVMLayoutPlaceholderPrimitive::setView(QWidget* widget)
{
    if (widget == view())
        return;
    const std::shared_ptr<ORVMLayoutWidgetView> old = m_view;
    m_view = widget ? std::make_shared<ORVMLayoutWidgetView>(widget) : nullptr;
    if (widget)
        new ORVMLayoutPlaceholderWidgetWatcher(widget, sharedPrimitive());
    if (!old)
        return;
    ORVCLayoutRootHost* host = old->superview();
    const qint32 shownLevel = level();
    if (m_view)
        m_view->setFrame(old->frame());
    old->removeFromSuperview();
    viewInfo()->setNativeView(nullptr);
    // The new widget goes where the old one was, at once, when the old one was shown.
    if (host && m_view) {
        (void)loadViewIfNeeded();
        m_view->setFrame(old->frame());
        host->insertView(m_view, shownLevel);
    }
    setNeedsViewPositioning(true);
    if (const ORVCLayoutPrimitiveContainerPtr holder = container())
        holder->primitiveNeedsViewPositioning(this);
}

void ORVMLayoutPlaceholderPrimitive::setMaxSize(QSizeF size)
{
    if (size == m_maxSize)
        return;
    m_maxSize = size;
    setNeedsResizing(true);
}

void ORVMLayoutPlaceholderPrimitive::setFittingHeight(std::optional<double> height)
{
    if (height == m_fittingHeight)
        return;
    m_fittingHeight = height;
    setNeedsResizing(true);
}

double ORVMLayoutPlaceholderPrimitive::widgetHeightNeededForWidth(double width) const
{
    const QWidget* widget = view();
    if (!widget)
        return 0;
    const int needed = widget->hasHeightForWidth() ? widget->heightForWidth(int(width)) : widget->minimumSizeHint().height();
    return double(std::max({needed, widget->minimumHeight(), 0}));
}

void ORVMLayoutPlaceholderPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const double width = std::min(constraint.width(), m_maxSize.width() > 0 ? m_maxSize.width() : 1000.0);
    double height = std::min(constraint.height(), m_maxSize.height() > 0 ? m_maxSize.height() : 1000.0);
    if (m_fittingHeight)
        height = std::min(height, std::max(*m_fittingHeight, widgetHeightNeededForWidth(width)));
    metrics.size = QSizeF(width, height);
    metrics.topBaseline = 0;
    metrics.bottomBaseline = height;
    metrics.weightedHorizontalCenter = width / 2;
    metrics.weightedVerticalCenter = height / 2;
}

bool ORVMLayoutPlaceholderPrimitive::setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error*)
{
    if (value.isValid() && !value.isNull())
        m_properties.insert(key, value);
    else
        m_properties.remove(key);
    return true;
}

void ORVMLayoutPlaceholderPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& placeholder = static_cast<ORVMLayoutPlaceholderPrimitive&>(copy);
    placeholder.m_maxSize = m_maxSize;
    placeholder.m_properties = m_properties;
}
