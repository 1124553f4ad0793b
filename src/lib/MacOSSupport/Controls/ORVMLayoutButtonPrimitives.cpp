#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>
#include <QProgressBar>

namespace {
ORVMLayoutViewPool& ORVMLayoutButtonPrimitivesRadioPool()
{
    static ORVMLayoutViewPool pool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutRadioButtonWidget); });
    return pool;
}

template <typename Widget>
Widget* ORVMLayoutButtonPrimitivesWidget(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? dynamic_cast<Widget*>(widgetView->widget()) : nullptr;
}

template <typename Widget>
Widget* ORVMLayoutButtonPrimitivesLoaded(const ORVCLayoutPrimitive& primitive)
{
    return primitive.viewInfo() ? ORVMLayoutButtonPrimitivesWidget<Widget>(primitive.viewInfo()->nativeView()) : nullptr;
}

// The border styles in the nearest look of the widget set: "none" is flat, the two toggling
// styles are checkable.
void ORVMLayoutButtonPrimitivesApplyBorder(QPushButton* widget, const QString& borderStyle)
{
    widget->setFlat(borderStyle == QLatin1String("none"));
    widget->setCheckable(borderStyle == QLatin1String("inline") || borderStyle == QLatin1String("disclosure"));
}

// The owner when it takes the action, else the action chain from the widget.
bool ORVMLayoutButtonPrimitivesSend(ORVCLayoutPrimitive& primitive, const QString& action, QObject* sender, QWidget* widget)
{
    if (auto* owner = dynamic_cast<ORVMResponder*>(primitive.primitiveOwner().get()); owner && owner->performAction(action, sender))
        return true;
    return ORVMActionRouter::sendAction(action, nullptr, sender, widget);
}
} // namespace

ORVMLayoutButtonWidget::ORVMLayoutButtonWidget(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (button)
            (void)button->buttonClicked(this);
    });
}

ORVMLayoutRadioButtonWidget::ORVMLayoutRadioButtonWidget(QWidget* parent) : QRadioButton(parent)
{
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (radio)
            radio->buttonClicked(this);
    });
}

// ---- button ----

ORVMLayoutButtonPrimitive::ORVMLayoutButtonPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

std::shared_ptr<ORVMLayoutButtonPrimitive> ORVMLayoutButtonPrimitive::buttonWithTitle(const QString& title, const QString& action)
{
    auto button = std::make_shared<ORVMLayoutButtonPrimitive>();
    button->borderStyle = QStringLiteral("normal");
    button->setText(title);
    button->buttonAction = action;
    return button;
}

ORVMLayoutButtonWidget* ORVMLayoutButtonPrimitive::buttonWidget() const
{
    return ORVMLayoutButtonPrimitivesLoaded<ORVMLayoutButtonWidget>(*this);
}

void ORVMLayoutButtonPrimitive::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (QPushButton* widget = buttonWidget())
        widget->setEnabled(enabled);
}

void ORVMLayoutButtonPrimitive::setState(qint64 state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (QPushButton* widget = buttonWidget())
        widget->setChecked(state != 0);
}

void ORVMLayoutButtonPrimitive::setText(const std::optional<QString>& text)
{
    m_text = text;
    if (QPushButton* widget = buttonWidget())
        widget->setText(m_text.value_or(QString()));
    setNeedsResizing(true);
}

QFont ORVMLayoutButtonPrimitive::font() const
{
    return style() ? style()->font() : QApplication::font();
}

QSizeF ORVMLayoutButtonPrimitive::buttonSizeFor(const QString& borderStyle, const QIcon& image, const std::optional<QString>& title,
                                                const QFont& font, const QString& imagePosition)
{
    QPushButton scratch;
    scratch.setFont(font);
    ORVMLayoutButtonPrimitivesApplyBorder(&scratch, borderStyle);
    if (title)
        scratch.setText(*title);
    scratch.setIcon(image);
    if (imagePosition == QLatin1String("trailing"))
        scratch.setLayoutDirection(Qt::RightToLeft);
    return QSizeF(scratch.sizeHint());
}

void ORVMLayoutButtonPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF fitted = buttonSizeFor(borderStyle, image, m_text, font(), imagePosition);
    // A minimum size wins over the offered size.
    metrics.size = QSizeF(std::max(std::min(constraint.width(), fitted.width()), minimumSize.width()),
                          std::max(std::min(constraint.height(), fitted.height()), minimumSize.height()));
    metrics.topBaseline = metrics.size.height();
    metrics.bottomBaseline = metrics.size.height();
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutButtonPrimitive::configureWidget(QPushButton* widget) const
{
    widget->setText(m_text.value_or(QString()));
    widget->setIcon(image);
    ORVMLayoutButtonPrimitivesApplyBorder(widget, borderStyle);
    widget->setLayoutDirection(imagePosition == QLatin1String("trailing") ? Qt::RightToLeft : Qt::LeftToRight);
    widget->setChecked(m_state != 0);
    widget->setEnabled(m_enabled);
    widget->setFont(font());
    if (style()) {
        if (const std::optional<QColor> color = style()->textColor()) {
            QPalette palette = widget->palette();
            palette.setColor(QPalette::ButtonText, *color);
            widget->setPalette(palette);
        }
    }
}

ORVCLayoutNativeViewPtr ORVMLayoutButtonPrimitive::useNSViewFromCache()
{
    auto* widget = new ORVMLayoutButtonWidget;
    configureWidget(widget);
    widget->button = this;
    return std::make_shared<ORVMLayoutWidgetView>(widget);
}

void ORVMLayoutButtonPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    // Not pooled: the view and its widget go away; only the link back is cut.
    if (auto* widget = ORVMLayoutButtonPrimitivesWidget<ORVMLayoutButtonWidget>(view))
        widget->button = nullptr;
}

bool ORVMLayoutButtonPrimitive::buttonClicked(QObject* sender)
{
    if (!buttonAction.isEmpty() && ORVMLayoutButtonPrimitivesSend(*this, buttonAction, sender, buttonWidget()))
        return true;
    ORVMBeep();
    return false;
}

void ORVMLayoutButtonPrimitive::setNilValueForKey(const QString& key)
{
    if (key == QLatin1String("state"))
        setState(0);
    else if (key == QLatin1String("enabled"))
        setEnabled(true);
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

QVariant ORVMLayoutButtonPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("state"))
        return m_state;
    if (key == QLatin1String("enabled"))
        return m_enabled;
    if (key == QLatin1String("text"))
        return m_text ? QVariant(*m_text) : QVariant();
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutButtonPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const bool nil = !value.isValid() || value.isNull();
    if (key == QLatin1String("state") || key == QLatin1String("enabled")) {
        if (nil)
            setNilValueForKey(key);
        else if (key == QLatin1String("state"))
            setState(value.toLongLong());
        else
            setEnabled(value.toBool());
        return true;
    }
    if (key == QLatin1String("text")) {
        setText(nil ? std::nullopt : std::optional<QString>(value.toString()));
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutButtonPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& button = static_cast<ORVMLayoutButtonPrimitive&>(copy);
    button.buttonAction = buttonAction;
    button.response = response;
    button.m_text = m_text;
    button.image = image;
    button.borderStyle = borderStyle;
    button.textAlignment = textAlignment;
    button.imagePosition = imagePosition;
    button.minimumSize = minimumSize;
    button.m_state = m_state;
    button.m_enabled = m_enabled;
}

// ---- radio button ----

ORVMLayoutRadioButtonPrimitive::ORVMLayoutRadioButtonPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVMLayoutRadioButtonWidget* ORVMLayoutRadioButtonPrimitive::radioWidget() const
{
    return ORVMLayoutButtonPrimitivesLoaded<ORVMLayoutRadioButtonWidget>(*this);
}

void ORVMLayoutRadioButtonPrimitive::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateNativeView();
}

void ORVMLayoutRadioButtonPrimitive::setText(const std::optional<QString>& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_replacementEngine)
        m_replacementEngine->markNeedsUpdate();
    updateNativeView();
    setNeedsResizing(true);
}

QFont ORVMLayoutRadioButtonPrimitive::font() const
{
    return m_font.value_or(style() ? style()->font() : QApplication::font());
}

void ORVMLayoutRadioButtonPrimitive::setFont(const std::optional<QFont>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutRadioButtonPrimitive::setSelectedValue(const QVariant& value)
{
    m_selectedValue = value;
    updateNativeView();
}

void ORVMLayoutRadioButtonPrimitive::setValue(const QVariant& value)
{
    if (value == m_value && value.isValid() == m_value.isValid())
        return;
    m_value = value;
    updateNativeView();
}

bool ORVMLayoutRadioButtonPrimitive::isOn() const
{
    return m_value.isValid() && !m_value.isNull() && m_value == m_selectedValue;
}

void ORVMLayoutRadioButtonPrimitive::setTextReplacementEnabled(bool enabled)
{
    if (enabled && !m_replacementEngine)
        m_replacementEngine.emplace();
    else if (!enabled)
        m_replacementEngine.reset();
}

QString ORVMLayoutRadioButtonPrimitive::buttonTitle()
{
    const QString title = m_text.value_or(QString());
    return m_replacementEngine ? m_replacementEngine->stringFromReplacementString(title) : title;
}

void ORVMLayoutRadioButtonPrimitive::buttonClicked(QObject* sender)
{
    setValue(m_selectedValue);
    orv::Error error;
    (void)updateBoundLayoutProperty(QStringLiteral("value"), m_selectedValue, &error);
    // A radio button that is clicked while on stays on.
    updateNativeView();
    if (!buttonAction.isEmpty())
        (void)ORVMLayoutButtonPrimitivesSend(*this, buttonAction, sender, radioWidget());
}

QSizeF ORVMLayoutRadioButtonPrimitive::radioButtonSizeForText(const QString& title, const QFont& font)
{
    QRadioButton scratch;
    scratch.setFont(font);
    scratch.setText(title);
    return QSizeF(scratch.sizeHint());
}

void ORVMLayoutRadioButtonPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF fitted = radioButtonSizeForText(buttonTitle(), font());
    metrics.size = QSizeF(std::min(constraint.width(), fitted.width()), std::min(constraint.height(), fitted.height()));
    metrics.topBaseline = 14.0;
    metrics.bottomBaseline = 14.0;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutRadioButtonPrimitive::updateNativeView()
{
    if (ORVMLayoutRadioButtonWidget* widget = radioWidget())
        configureWidget(widget);
}

void ORVMLayoutRadioButtonPrimitive::configureWidget(ORVMLayoutRadioButtonWidget* widget)
{
    widget->setEnabled(m_enabled);
    widget->setText(buttonTitle());
    widget->setFont(font());
    widget->setChecked(isOn());
}

ORVCLayoutNativeViewPtr ORVMLayoutRadioButtonPrimitive::useNSViewFromCache()
{
    std::shared_ptr<ORVMLayoutWidgetView> view = ORVMLayoutButtonPrimitivesRadioPool().take();
    if (auto* widget = dynamic_cast<ORVMLayoutRadioButtonWidget*>(view->widget())) {
        configureWidget(widget);
        widget->radio = this;
    }
    return view;
}

void ORVMLayoutRadioButtonPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widget = ORVMLayoutButtonPrimitivesWidget<ORVMLayoutRadioButtonWidget>(view);
    if (!widget)
        return;
    widget->radio = nullptr;
    ORVMLayoutButtonPrimitivesRadioPool().give(view);
}

QVariant ORVMLayoutRadioButtonPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("value"))
        return m_value;
    if (key == QLatin1String("selectedValue"))
        return m_selectedValue;
    if (key == QLatin1String("enabled"))
        return m_enabled;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutRadioButtonPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (ORVCLayoutTextReplacementEngine::possibleReplacementEngineKey(key)) {
        if (m_replacementEngine && m_replacementEngine->setReplacementObject(value, key)) {
            updateNativeView();
            setNeedsResizing(true);
        }
        return true;
    }
    if (key == QLatin1String("value")) {
        setValue(value);
        return true;
    }
    if (key == QLatin1String("selectedValue")) {
        setSelectedValue(value);
        return true;
    }
    if (key == QLatin1String("enabled")) {
        setEnabled(!value.isValid() || value.toBool());
        return true;
    }
    if (key == QLatin1String("text")) {
        setText(value.isValid() && !value.isNull() ? std::optional<QString>(value.toString()) : std::nullopt);
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutRadioButtonPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& radio = static_cast<ORVMLayoutRadioButtonPrimitive&>(copy);
    radio.buttonAction = buttonAction;
    radio.m_enabled = m_enabled;
    radio.m_text = m_text;
    radio.m_font = m_font;
    radio.m_selectedValue = m_selectedValue;
    radio.m_value = m_value;
    radio.m_replacementEngine = m_replacementEngine;
}

// ---- activity ----

ORVMLayoutActivityPrimitive::ORVMLayoutActivityPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVCLayoutNativeViewPtr ORVMLayoutActivityPrimitive::useNSViewFromCache()
{
    // A range of 0..0 is the widget set's busy indicator, animated while shown.
    auto* indicator = new QProgressBar;
    indicator->setRange(0, 0);
    indicator->setTextVisible(false);
    return std::make_shared<ORVMLayoutWidgetView>(indicator);
}

QVariant ORVMLayoutActivityPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("large"))
        return large;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutActivityPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("large")) {
        large = value.toBool();
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutActivityPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    static_cast<ORVMLayoutActivityPrimitive&>(copy).large = large;
}
