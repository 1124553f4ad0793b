#include "MacOSSupport/Controls/ORVMLayoutToggleButtonPrimitive.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Layout/ORVMLayoutControlCommand.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Support/ORVMLayoutFonts.h"

#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <cmath>
#include <memory>

namespace {

// What the size hint of a look depends on, the application's font and style included, since a
// widget's font resolves against the one and its metrics come from the other. Compared field by
// field: a key spelt out as text (the fonts' descriptions among it) cost more to make than most
// buttons cost to lay out, and rows ask at every measurement.
struct ORVMLayoutToggleButtonLookKey {
    int kind = 0;
    QFont font;
    QFont applicationFont;
    QString styleName;
    bool flat = false;
    bool checkable = false;
    qint64 image = 0;
    bool trailingImage = false;
    QString title;
    bool operator==(const ORVMLayoutToggleButtonLookKey&) const = default;
};

size_t qHash(const ORVMLayoutToggleButtonLookKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.kind, key.font, key.applicationFont, key.styleName, key.flat, key.checkable, key.image, key.trailingImage,
                      key.title);
}

// One widget of each kind, kept for measuring, and the sizes measured so far. The widgets go while
// the application object goes away, since widgets must not outlive it.
struct ORVMLayoutToggleButtonMeasurer {
    std::unique_ptr<QCheckBox> checkBox;
    std::unique_ptr<QRadioButton> radioButton;
    std::unique_ptr<QPushButton> pushButton;
    QHash<ORVMLayoutToggleButtonLookKey, QSizeF> sizes;
};

ORVMLayoutToggleButtonMeasurer& ORVMLayoutToggleButtonMeasurerShared()
{
    static auto* measurer = [] {
        qAddPostRoutine([] {
            ORVMLayoutToggleButtonMeasurer& shared = ORVMLayoutToggleButtonMeasurerShared();
            shared.checkBox.reset();
            shared.radioButton.reset();
            shared.pushButton.reset();
            shared.sizes.clear();
        });
        return new ORVMLayoutToggleButtonMeasurer;
    }();
    return *measurer;
}

constexpr qsizetype ORVMLayoutToggleButtonMaximumCachedLooks = 512;

ORVMLayoutToggleButtonLookKey ORVMLayoutToggleButtonLookKeyFor(const ORVMLayoutToggleButtonPrimitive::ButtonLook& look)
{
    const QStyle* style = QApplication::style();
    return {int(look.kind),
            look.font,
            QApplication::font(),
            style ? style->name() : QString(),
            look.flat,
            look.checkable,
            look.image.isNull() ? qint64(0) : look.image.cacheKey(),
            look.trailingImage,
            look.title};
}

QAbstractButton* ORVMLayoutToggleButtonMeasuringWidget(const ORVMLayoutToggleButtonPrimitive::ButtonLook& look)
{
    ORVMLayoutToggleButtonMeasurer& measurer = ORVMLayoutToggleButtonMeasurerShared();
    switch (look.kind) {
    case ORVMLayoutToggleButtonPrimitive::ButtonKind::CheckBox:
        if (!measurer.checkBox)
            measurer.checkBox = std::make_unique<QCheckBox>();
        return measurer.checkBox.get();
    case ORVMLayoutToggleButtonPrimitive::ButtonKind::RadioButton:
        if (!measurer.radioButton)
            measurer.radioButton = std::make_unique<QRadioButton>();
        return measurer.radioButton.get();
    case ORVMLayoutToggleButtonPrimitive::ButtonKind::PushButton:
        break;
    }
    if (!measurer.pushButton)
        measurer.pushButton = std::make_unique<QPushButton>();
    QPushButton* button = measurer.pushButton.get();
    button->setFlat(look.flat);
    button->setCheckable(look.checkable);
    return button;
}

} // namespace

QSizeF ORVMLayoutToggleButtonPrimitive::sizeHintForLook(const ButtonLook& look)
{
    ORVMLayoutToggleButtonMeasurer& measurer = ORVMLayoutToggleButtonMeasurerShared();
    const ORVMLayoutToggleButtonLookKey key = ORVMLayoutToggleButtonLookKeyFor(look);
    if (const auto found = measurer.sizes.constFind(key); found != measurer.sizes.constEnd())
        return *found;
    QAbstractButton* widget = ORVMLayoutToggleButtonMeasuringWidget(look);
    widget->setFont(look.font);
    widget->setText(look.title);
    widget->setIcon(look.image);
    widget->setLayoutDirection(look.trailingImage ? Qt::RightToLeft : Qt::LeftToRight);
    const QSizeF size = look.kind == ButtonKind::PushButton && look.flat ? borderlessSizeFor(look, widget->iconSize()) : widget->sizeHint();
    if (measurer.sizes.size() >= ORVMLayoutToggleButtonMaximumCachedLooks)
        measurer.sizes.clear();
    measurer.sizes.insert(key, size);
    return size;
}

QSizeF ORVMLayoutToggleButtonPrimitive::borderlessSizeFor(const ButtonLook& look, QSize iconSize)
{
    // A borderless button has no bezel: it is as large as its title and image, with a little room
    // around them for the press highlight. (The widget set's push-button hint keeps its bezel's
    // margins even when flat, which made a row with a borderless button taller than its template.)
    constexpr double horizontalRoom = borderlessHorizontalRoom;
    constexpr double verticalRoom = 2;
    const QFontMetricsF metrics(look.font);
    double width = look.title.isEmpty() ? 0 : metrics.horizontalAdvance(look.title);
    double height = look.title.isEmpty() ? 0 : metrics.height();
    if (!look.image.isNull()) {
        width += iconSize.width() + (look.title.isEmpty() ? 0 : 4);
        height = std::max(height, double(iconSize.height()));
    }
    return QSizeF(std::ceil(width + horizontalRoom), std::ceil(height + verticalRoom));
}

qsizetype ORVMLayoutToggleButtonPrimitive::cachedLookCount()
{
    return ORVMLayoutToggleButtonMeasurerShared().sizes.size();
}

ORVMLayoutToggleButtonPrimitive::ORVMLayoutToggleButtonPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

void ORVMLayoutToggleButtonPrimitive::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateNativeView();
}

void ORVMLayoutToggleButtonPrimitive::setText(const std::optional<QString>& text)
{
    // The same title again (a bound row shows another line item with the same mark) leaves the
    // widget and the size as they are: configuring the widget again would repaint it for nothing.
    if (text == m_text)
        return;
    if (m_replacementEngine)
        m_replacementEngine->markNeedsUpdate();
    m_text = text;
    updateNativeView();
    setNeedsResizing(true);
}

QFont ORVMLayoutToggleButtonPrimitive::font() const
{
    return ORVMLayoutControlFont(m_font, style());
}

void ORVMLayoutToggleButtonPrimitive::setFont(const std::optional<QFont>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutToggleButtonPrimitive::setTextReplacementEnabled(bool enabled)
{
    if (enabled && !m_replacementEngine)
        m_replacementEngine.emplace();
    else if (!enabled)
        m_replacementEngine.reset();
}

QString ORVMLayoutToggleButtonPrimitive::buttonTitle()
{
    const QString title = m_text.value_or(QString());
    return m_replacementEngine ? m_replacementEngine->stringFromReplacementString(title) : title;
}

QAbstractButton* ORVMLayoutToggleButtonPrimitive::shownButton() const
{
    const ORVCLayoutNativeViewPtr view = viewInfo() ? viewInfo()->nativeView() : ORVCLayoutNativeViewPtr();
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? qobject_cast<QAbstractButton*>(widgetView->widget()) : nullptr;
}

void ORVMLayoutToggleButtonPrimitive::updateNativeView()
{
    if (QAbstractButton* widget = shownButton())
        configureWidget(widget);
}

void ORVMLayoutToggleButtonPrimitive::configureWidget(QAbstractButton* widget)
{
    widget->setEnabled(m_enabled);
    widget->setText(buttonTitle());
    widget->setFont(font());
}

bool ORVMLayoutToggleButtonPrimitive::sendButtonAction(QObject* sender, QWidget* widget)
{
    const ORVMCommand command = orvmLayoutControlCommand(*this, sender);
    if (auto* owner = dynamic_cast<ORVMResponder*>(primitiveOwner().get()); owner && owner->performAction(buttonAction, command))
        return true;
    return ORVMActionRouter::sendAction(buttonAction, nullptr, command, widget);
}

QVariant ORVMLayoutToggleButtonPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("enabled"))
        return m_enabled;
    if (key == QLatin1String("text"))
        return m_text ? QVariant(*m_text) : QVariant();
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutToggleButtonPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const bool nil = !value.isValid() || value.isNull();
    if (ORVCLayoutTextReplacementEngine::possibleReplacementEngineKey(key)) {
        if (m_replacementEngine && m_replacementEngine->setReplacementObject(value, key)) {
            updateNativeView();
            setNeedsResizing(true);
        }
        return true;
    }
    if (key == QLatin1String("enabled")) {
        // No value is the default: enabled.
        setEnabled(nil || value.toBool());
        return true;
    }
    if (key == QLatin1String("text")) {
        setText(nil ? std::nullopt : std::optional<QString>(value.toString()));
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutToggleButtonPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& button = static_cast<ORVMLayoutToggleButtonPrimitive&>(copy);
    button.buttonAction = buttonAction;
    button.m_enabled = m_enabled;
    button.m_text = m_text;
    button.m_font = m_font;
    button.m_replacementEngine = m_replacementEngine;
}
