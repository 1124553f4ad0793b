/*
 * Holds the check state as a number in the primitive and mirrors it into a Qt check box lent by a
 * shared pool. State goes out through configureWidget and comes back through buttonClicked, with
 * two small functions translating between the number and Qt's enum. The widget points at its
 * primitive only between leaving the pool and returning to it, so a click reaches the primitive
 * that shows it.
 */
#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"

#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

namespace {
ORVMLayoutViewPool& ORVMLayoutCheckboxPool()
{
    static ORVMLayoutViewPool pool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutCheckboxWidget); });
    return pool;
}

// Only -1 and 0 are special here: any other number, such as 5, shows as checked.
Qt::CheckState ORVMLayoutCheckboxCheckState(qint64 value)
{
    if (value == ORVMLayoutCheckboxPrimitive::mixedState)
        return Qt::PartiallyChecked;
    return value == ORVMLayoutCheckboxPrimitive::offState ? Qt::Unchecked : Qt::Checked;
}

// The way back yields just -1, 0 or 1, so a stored 5 becomes 0 once a click unchecks the box.
qint64 ORVMLayoutCheckboxValue(Qt::CheckState state)
{
    switch (state) {
    case Qt::PartiallyChecked:
        return ORVMLayoutCheckboxPrimitive::mixedState;
    case Qt::Checked:
        return ORVMLayoutCheckboxPrimitive::onState;
    case Qt::Unchecked:
        break;
    }
    return ORVMLayoutCheckboxPrimitive::offState;
}
} // namespace

ORVMLayoutCheckboxWidget::ORVMLayoutCheckboxWidget(QWidget* parent) : QCheckBox(parent)
{
    // Qt emits clicked for a click but not for setCheckState, so configuring the widget does not
    // come back here as a user's change.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_checkbox)
            m_checkbox->buttonClicked(this);
    });
}

ORVMLayoutCheckboxWidget* ORVMLayoutCheckboxPrimitive::checkboxWidget() const
{
    return dynamic_cast<ORVMLayoutCheckboxWidget*>(shownButton());
}

void ORVMLayoutCheckboxPrimitive::setValue(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    updateNativeView();
}

void ORVMLayoutCheckboxPrimitive::buttonClicked(ORVMLayoutCheckboxWidget* widget)
{
    // Qt has already advanced the box when clicked arrives, so this reads the new state: a mixed
    // box (-1) moves to checked and stores 1. It must precede the binding write, which passes
    // m_value on.
    setValue(ORVMLayoutCheckboxValue(widget->checkState()));
    // A refusing binding shows the model's value again through the binding itself; the check box
    // keeps the user's state meanwhile.
    orv::Error error;
    (void)updateBoundLayoutProperty(QStringLiteral("value"), m_value, &error);
    if (buttonAction.isEmpty())
        return;
    // The owner first, then the chain from the widget; an action nobody takes is dropped quietly.
    (void)sendButtonAction(widget, widget);
}

QSizeF ORVMLayoutCheckboxPrimitive::checkboxSizeForText(const QString& title, const QFont& font)
{
    ButtonLook look;
    look.kind = ButtonKind::CheckBox;
    look.title = title;
    look.font = font;
    return sizeHintForLook(look);
}

void ORVMLayoutCheckboxPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF natural = checkboxSizeForText(buttonTitle(), font());
    // A title that needs 120 by 18 under a constraint of 80 by 100 gets 80 by 18, and its
    // horizontal centre below is 40.
    metrics.size = QSizeF(std::min(natural.width(), constraint.width()), std::min(natural.height(), constraint.height()));
    // Fixed baselines keep rows of check boxes aligned whatever their font.
    metrics.topBaseline = 14.0;
    metrics.bottomBaseline = 14.0;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutCheckboxPrimitive::configureWidget(QAbstractButton* button)
{
    ORVMLayoutToggleButtonPrimitive::configureWidget(button);
    auto* widget = static_cast<QCheckBox*>(button);
    // Mixed only when the value says so: a click on an on or off box never cycles into mixed.
    widget->setTristate(m_value == mixedState);
    widget->setCheckState(ORVMLayoutCheckboxCheckState(m_value));
}

ORVCLayoutNativeViewPtr ORVMLayoutCheckboxPrimitive::useNSViewFromCache()
{
    std::shared_ptr<ORVMLayoutWidgetView> view = ORVMLayoutCheckboxPool().take();
    if (auto* widget = dynamic_cast<ORVMLayoutCheckboxWidget*>(view->widget())) {
        configureWidget(widget);
        widget->setCheckbox(this);
    }
    return view;
}

void ORVMLayoutCheckboxPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    auto* widget = widgetView ? dynamic_cast<ORVMLayoutCheckboxWidget*>(widgetView->widget()) : nullptr;
    if (!widget)
        return;
    // The link is cut before the widget goes to the pool, because the primitive may be destroyed
    // while the widget lives on.
    widget->setCheckbox(nullptr);
    ORVMLayoutCheckboxPool().give(view);
}

void ORVMLayoutCheckboxPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("value"))
        setValue(offState);
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

QVariant ORVMLayoutCheckboxPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value"))
        return m_value;
    return ORVMLayoutToggleButtonPrimitive::valueForKey(key);
}

bool ORVMLayoutCheckboxPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("value")) {
        // An invalid or null variant means off. So does text that is not a number, since
        // toLongLong then gives 0; this key never reports an error.
        if (!value.isValid() || value.isNull())
            setNilValueForKey(key);
        else
            setValue(value.toLongLong());
        return true;
    }
    return ORVMLayoutToggleButtonPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutCheckboxPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVMLayoutToggleButtonPrimitive::copyPropertiesTo(copy);
    // Written straight to the field, as going through setValue would also update the copy's view.
    // The cast needs a copy of this class, which makeEmptyCopy provides.
    static_cast<ORVMLayoutCheckboxPrimitive&>(copy).m_value = m_value;
}
