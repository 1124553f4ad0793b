#include "MacOSSupport/Controls/ORVMLayoutCheckboxPrimitive.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include <QApplication>

namespace {
ORVMLayoutViewPool& ORVMLayoutCheckboxPool()
{
    static ORVMLayoutViewPool pool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutCheckboxWidget); });
    return pool;
}

Qt::CheckState ORVMLayoutCheckboxCheckState(qint64 value)
{
    if (value == ORVMLayoutCheckboxPrimitive::mixedState)
        return Qt::PartiallyChecked;
    return value == ORVMLayoutCheckboxPrimitive::offState ? Qt::Unchecked : Qt::Checked;
}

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
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_checkbox)
            m_checkbox->buttonClicked(this);
    });
}

ORVMLayoutCheckboxPrimitive::ORVMLayoutCheckboxPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVMLayoutCheckboxWidget* ORVMLayoutCheckboxPrimitive::checkboxWidget() const
{
    const ORVCLayoutNativeViewPtr& view = viewInfo() ? viewInfo()->nativeView() : ORVCLayoutNativeViewPtr();
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? dynamic_cast<ORVMLayoutCheckboxWidget*>(widgetView->widget()) : nullptr;
}

void ORVMLayoutCheckboxPrimitive::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateNativeView();
}

void ORVMLayoutCheckboxPrimitive::setText(const std::optional<QString>& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_replacementEngine)
        m_replacementEngine->markNeedsUpdate();
    updateNativeView();
    setNeedsResizing(true);
}

QFont ORVMLayoutCheckboxPrimitive::font() const
{
    return m_font.value_or(QApplication::font());
}

void ORVMLayoutCheckboxPrimitive::setFont(const std::optional<QFont>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutCheckboxPrimitive::setValue(qint64 value)
{
    if (value == m_value)
        return;
    m_value = value;
    updateNativeView();
}

void ORVMLayoutCheckboxPrimitive::setTextReplacementEnabled(bool enabled)
{
    if (enabled && !m_replacementEngine)
        m_replacementEngine.emplace();
    else if (!enabled)
        m_replacementEngine.reset();
}

QString ORVMLayoutCheckboxPrimitive::buttonTitle()
{
    const QString title = m_text.value_or(QString());
    return m_replacementEngine ? m_replacementEngine->stringFromReplacementString(title) : title;
}

void ORVMLayoutCheckboxPrimitive::buttonClicked(ORVMLayoutCheckboxWidget* widget)
{
    setValue(ORVMLayoutCheckboxValue(widget->checkState()));
    // A refusing binding shows the model's value again through the binding itself; the check box
    // keeps the user's state meanwhile.
    orv::Error error;
    (void)updateBoundLayoutProperty(QStringLiteral("value"), m_value, &error);
    if (buttonAction.isEmpty())
        return;
    // The owner first, then the chain from the widget; an action nobody takes is dropped quietly.
    if (auto* owner = dynamic_cast<ORVMResponder*>(primitiveOwner().get()); owner && owner->performAction(buttonAction, widget))
        return;
    (void)ORVMActionRouter::sendAction(buttonAction, nullptr, widget, widget);
}

QSizeF ORVMLayoutCheckboxPrimitive::checkboxSizeForText(const QString& title, const QFont& font)
{
    QCheckBox scratch;
    scratch.setFont(font);
    scratch.setText(title);
    return QSizeF(scratch.sizeHint());
}

void ORVMLayoutCheckboxPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF natural = checkboxSizeForText(buttonTitle(), font());
    metrics.size = QSizeF(std::min(natural.width(), constraint.width()), std::min(natural.height(), constraint.height()));
    // Fixed baselines keep rows of check boxes aligned whatever their font.
    metrics.topBaseline = 14.0;
    metrics.bottomBaseline = 14.0;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutCheckboxPrimitive::updateNativeView()
{
    if (ORVMLayoutCheckboxWidget* widget = checkboxWidget())
        configureWidget(widget);
}

void ORVMLayoutCheckboxPrimitive::configureWidget(ORVMLayoutCheckboxWidget* widget)
{
    widget->setEnabled(m_enabled);
    widget->setText(buttonTitle());
    widget->setFont(font());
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
    if (key == QLatin1String("enabled"))
        return m_enabled;
    if (key == QLatin1String("text"))
        return m_text ? QVariant(*m_text) : QVariant();
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutCheckboxPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (ORVCLayoutTextReplacementEngine::possibleReplacementEngineKey(key)) {
        if (m_replacementEngine && m_replacementEngine->setReplacementObject(value, key)) {
            updateNativeView();
            setNeedsResizing(true);
        }
        return true;
    }
    if (key == QLatin1String("value")) {
        if (!value.isValid() || value.isNull())
            setNilValueForKey(key);
        else
            setValue(value.toLongLong());
        return true;
    }
    if (key == QLatin1String("enabled")) {
        setEnabled(value.toBool());
        return true;
    }
    if (key == QLatin1String("text")) {
        setText(value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt);
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutCheckboxPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& checkbox = static_cast<ORVMLayoutCheckboxPrimitive&>(copy);
    checkbox.buttonAction = buttonAction;
    checkbox.m_enabled = m_enabled;
    checkbox.m_text = m_text;
    checkbox.m_font = m_font;
    checkbox.m_value = m_value;
    checkbox.m_replacementEngine = m_replacementEngine;
}
