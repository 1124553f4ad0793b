/*
 * Connects element names in layout files with builders, and holds the builders that turn panel,
 * label, line, placeholder, table and graphic elements into primitives. A factory registered by
 * initializeMacLayout makes the builder, and makeBuiltObjectForElement supplies a new primitive
 * wrapped in a QVariant. The other overrides fetch that primitive back through a checked cast and
 * set it up from attributes, style or child elements; when the cast fails they leave it alone. A
 * label also gathers text while its children are read and hands it over only when the element is
 * finished, so its calls must come in document order.
 */
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutMenuBuilders.h"
#include "MacOSSupport/Controls/ORVMLayoutXMLButtonBuilders.h"
#include "MacOSSupport/Controls/ORVMLayoutXMLCheckboxBuilder.h"
#include "MacOSSupport/Controls/ORVMLayoutXMLDateFieldBuilder.h"
#include "MacOSSupport/Controls/ORVMLayoutXMLMenuButtonBuilder.h"
#include "MacOSSupport/Controls/ORVMLayoutXMLPopUpButtonBuilder.h"
#include "MacOSSupport/Controls/ORVMLayoutXMLSearchFieldBuilder.h"
#include "MacOSSupport/Controls/ORVMLayoutXMLTextFieldBuilder.h"
#include "MacOSSupport/Placement/ORVMLayoutXMLPlacementPanelBuilders.h"
#include "MacOSSupport/Primitives/ORVMLayoutGraphicPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLinePrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutXMLTextViewBuilder.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QIcon>
#include <QMarginsF>

namespace {
// The builder's primitive as the type the caller expects, or null when the builder has none or it
// is of another type. The cast is a run-time check, so callers test the result before they use it.
template <typename Primitive>
std::shared_ptr<Primitive> ORVMLayoutElementsBuilt(const ORVCLayoutXMLObjectBuilder& builder)
{
    return std::dynamic_pointer_cast<Primitive>(builder.builtPrimitive());
}
} // namespace

// Each name is paired with a factory rather than a ready builder, because builders can hold state
// for one element: a label builder collects text in its members, and two labels sharing one would
// mix their texts.
void ORVMLayoutElements::initializeMacLayout()
{
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("panel"), [] { return std::make_unique<ORVMLayoutXMLPanelBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("label"), [] { return std::make_unique<ORVMLayoutXMLLabelBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("line"), [] { return std::make_unique<ORVMLayoutXMLLineBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("placeholder"),
                                                     [] { return std::make_unique<ORVPLayoutXMLPlaceholderBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("graphic"),
                                                     [] { return std::make_unique<ORVMLayoutXMLGraphicBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("table"), [] { return std::make_unique<ORVCLayoutXMLTableBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("checkbox"),
                                                     [] { return std::make_unique<ORVMLayoutXMLCheckboxBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("button"),
                                                     [] { return std::make_unique<ORVMLayoutXMLButtonBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("radio"),
                                                     [] { return std::make_unique<ORVMLayoutXMLRadioButtonBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("activity"),
                                                     [] { return std::make_unique<ORVMLayoutXMLActivityBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("textfield"),
                                                     [] { return std::make_unique<ORVMLayoutXMLTextFieldBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("datefield"),
                                                     [] { return std::make_unique<ORVMLayoutXMLDateFieldBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("popup"),
                                                     [] { return std::make_unique<ORVMLayoutXMLPopUpButtonBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("menu"), [] { return std::make_unique<ORVMLayoutMenuBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("menu-item"),
                                                     [] { return std::make_unique<ORVMLayoutMenuItemBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("menu-separator"),
                                                     [] { return std::make_unique<ORVMLayoutMenuSeparatorBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("menu-button"),
                                                     [] { return std::make_unique<ORVMLayoutXMLMenuButtonBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("searchfield"),
                                                     [] { return std::make_unique<ORVMLayoutXMLSearchFieldBuilder>(); });
    // The placement elements are registered by a function of their own, so their names are kept
    // there and not in this list.
    ORVMLayoutPlacementElements::registerElements();
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("styled-label"),
                                                     [] { return std::make_unique<ORVMLayoutXMLTextViewBuilder>(); });
}

// An empty result means that no usable insets were given, which is not the same as insets of zero.
// For "1:2:3:4" the parts are top 1, left 2, bottom 3 and right 4, so the margins come out as left
// 2, top 1, right 4, bottom 3.
std::optional<QMarginsF> ORVMLayoutElements::readEdgeInsetsValue(const QString& name, const ORVCLayoutXMLAttributes& attributes)
{
    if (!attributes.contains(name))
        return std::nullopt;
    const QStringList parts = attributes.value(name).split(QLatin1Char(':'));
    // The split keeps empty parts, so "1::3:4" still has four and its left inset reads as 0, while
    // "1:2:3" has three and is refused. The indexing below relies on this count.
    if (parts.size() != 4)
        return std::nullopt;
    const auto number = [](const QString& text) { return ORVCLayoutXMLObjectBuilder::leadingNumber(text); };
    // Written top:left:bottom:right; QMarginsF takes left, top, right, bottom.
    return QMarginsF(number(parts[1]), number(parts[0]), number(parts[3]), number(parts[2]));
}

// ---- panel ----

QVariant ORVMLayoutXMLPanelBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    // The shared pointer travels inside a QVariant, and ORVMLayoutElementsBuilt later finds it by
    // its concrete type. A builder that made another type here would have its attributes silently
    // skipped.
    return orv::variantFromObject(std::make_shared<ORVMLayoutPanelPrimitive>());
}

// The container's own attributes are applied first, whether or not the built object is a panel.
// The three switches below are written on each call, so a missing attribute sets the default
// instead of keeping an earlier value; only buttonAction stays as it was when absent.
void ORVMLayoutXMLPanelBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutXMLContainerElementBuilder::applyAttributesToBuiltObject(attributes);
    const auto panel = ORVMLayoutElementsBuilt<ORVMLayoutPanelPrimitive>(*this);
    if (!panel)
        return;
    if (attributes.contains(QStringLiteral("buttonAction")))
        panel->buttonAction = attributes.value(QStringLiteral("buttonAction"));
    panel->useStackIndexColor = readBool(QStringLiteral("useStackIndexColor"), attributes).value_or(true);
    // An explicit value wins. Without one the hover background follows the presence of
    // buttonAction, even an empty one: a panel with just buttonAction gets it, and
    // showsHoverBackground set to false takes it away again.
    panel->showsHoverBackground =
        readBool(QStringLiteral("showsHoverBackground"), attributes).value_or(attributes.contains(QStringLiteral("buttonAction")));
    panel->drawsStroke = readBool(QStringLiteral("drawsStroke"), attributes).value_or(false);
}

// ---- label ----

QVariant ORVMLayoutXMLLabelBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutLabelPrimitive>());
}

void ORVMLayoutXMLLabelBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto label = ORVMLayoutElementsBuilt<ORVMLayoutLabelPrimitive>(*this);
    if (!label)
        return;
    // Negative counts are raised to 0 first, since converting a double such as -2 to an unsigned
    // type is undefined in C++. Fractions are cut off, so -2 gives 0 and 2.7 gives 2; minlines
    // below is treated the same way.
    if (const std::optional<double> lines = readNumber(QStringLiteral("maxlines"), attributes))
        label->setMaxLineCount(quint64(std::max(0.0, *lines)));
    if (const std::optional<double> lines = readNumber(QStringLiteral("minlines"), attributes))
        label->setMinLineCount(quint64(std::max(0.0, *lines)));
    // Set without a presence check, so unlike the line counts a missing attribute overwrites the
    // placeholder, with an empty text.
    label->setPlaceholder(attributes.value(QStringLiteral("placeholder")));
}

// Moves the characters read so far into the store in use: m_runs once a styled run has arrived,
// m_text before that. It runs at a child's start, when a styled run arrives and at the label's
// end, which keeps plain and styled text in reading order.
void ORVMLayoutXMLLabelBuilder::checkPointCharacters()
{
    const QString pending = characters().value_or(QString());
    if (m_runs) {
        // No run is added for empty text, as when two styled children follow each other directly.
        if (!pending.isEmpty())
            m_runs->append(attributedStringFromString(pending));
    } else {
        m_text = m_text.value_or(QString()) + pending;
    }
    // Without this the next checkpoint would add the same characters a second time.
    clearCharacters();
}

void ORVMLayoutXMLLabelBuilder::checkPointCharactersForStartElement(const QString&)
{
    // The text before a child has to be stored now, ahead of whatever the child adds.
    checkPointCharacters();
}

// Take "Total ", a styled "5" and then " due". The first checkpoint leaves "Total " in m_text,
// this call makes it the first run and appends "5" as the second, and the checkpoint at the end of
// the label adds " due" as the third. The run is accepted without looking at the primitive, since
// only the builder's members change here.
bool ORVMLayoutXMLLabelBuilder::addAttributedString(const ORVCLayoutAttributedText& text)
{
    checkPointCharacters();
    // The change from plain text to runs happens once per builder and is not undone. The earlier
    // text must become the first run before the new one is appended, or it would be missing from
    // the label.
    if (!m_runs) {
        m_runs = ORVCLayoutAttributedText();
        if (m_text && !m_text->isEmpty())
            m_runs->append(attributedStringFromString(*m_text));
        // From here on m_runs holds the whole text, so only one of the two stores is in use at a
        // time.
        m_text.reset();
    }
    m_runs->append(text);
    return true;
}

void ORVMLayoutXMLLabelBuilder::builtObjectFinishedForElement(const QString& element)
{
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
    // Text after the last child is still pending here, as is the text of a label without children,
    // so it must be stored before the value is set.
    checkPointCharacters();
    const auto label = ORVMLayoutElementsBuilt<ORVMLayoutLabelPrimitive>(*this);
    if (!label)
        return;
    // The value is attributed text if a styled run ever arrived, otherwise a plain string, which
    // is empty for a label without text.
    if (m_runs)
        label->setValue(QVariant::fromValue(*m_runs));
    else
        label->setValue(m_text.value_or(QString()));
}

// The property keys come from the replacement engine's own functions instead of being spelled out
// here, so they cannot drift from the engine's naming. An empty formatterKeyPath binds no
// formatter, and false means that there was no label to bind.
bool ORVMLayoutXMLLabelBuilder::bindTextObjectValue(const QString& field, const QString& keyPath, const QString& formatterKeyPath)
{
    const auto label = ORVMLayoutElementsBuilt<ORVMLayoutLabelPrimitive>(*this);
    if (!label)
        return false;
    label->setTextReplacementEnabled(true);
    label->bindLayoutProperty(ORVCLayoutTextReplacementEngine::replacementValueKeyForFieldName(field), keyPath);
    if (!formatterKeyPath.isEmpty())
        label->bindLayoutProperty(ORVCLayoutTextReplacementEngine::replacementFormatterKeyForFieldName(field), formatterKeyPath);
    return true;
}

// ---- line ----

QVariant ORVMLayoutXMLLineBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutLinePrimitive>());
}

void ORVMLayoutXMLLineBuilder::applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style)
{
    // The base class has to deal with the style first: applyLineStyle is passed no style and can
    // only work from what is already in place.
    ORVCLayoutXMLPrimitiveBuilder::applyStyleToBuiltObject(style);
    if (const auto line = ORVMLayoutElementsBuilt<ORVMLayoutLinePrimitive>(*this))
        line->applyLineStyle();
}

void ORVMLayoutXMLLineBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto line = ORVMLayoutElementsBuilt<ORVMLayoutLinePrimitive>(*this);
    if (!line)
        return;
    // The direction comes first because the default for the dynamic length below depends on it.
    if (const std::optional<bool> vertical = readBool(QStringLiteral("vertical"), attributes))
        line->setVertical(*vertical);
    if (const std::optional<double> width = readNumber(QStringLiteral("width"), attributes))
        line->setWidth(*width);
    if (const std::optional<double> length = readNumber(QStringLiteral("length"), attributes))
        line->setLength(*length);
    // A line that is not vertical gets a dynamic length by default, even when a length was given.
    // The "dynamic" attribute is read last so that it can override this: a horizontal line with it
    // set to false ends up without a dynamic length, and a vertical line without the attribute
    // keeps its current setting.
    if (!line->isVertical())
        line->setDynamicLength(true);
    if (const std::optional<bool> dynamic = readBool(QStringLiteral("dynamic"), attributes))
        line->setDynamicLength(*dynamic);
}

// ---- placeholder ----

QVariant ORVPLayoutXMLPlaceholderBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutPlaceholderPrimitive>());
}

void ORVPLayoutXMLPlaceholderBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto placeholder = ORVMLayoutElementsBuilt<ORVMLayoutPlaceholderPrimitive>(*this);
    if (!placeholder)
        return;
    // When no maxSize can be read, the placeholder keeps the limit it already has.
    if (const std::optional<QSizeF> size = readSize(QStringLiteral("maxSize"), attributes))
        placeholder->setMaxSize(*size);
}

// ---- table ----

QVariant ORVCLayoutXMLTableBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutTablePrimitive>());
}

void ORVCLayoutXMLTableBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto table = ORVMLayoutElementsBuilt<ORVMLayoutTablePrimitive>(*this);
    if (!table)
        return;
    // There are three cases: true gives the table the alternating row colours that containers use,
    // false clears its stack index colours, and no value leaves them alone. The optional type is
    // spelled out because a list and std::nullopt have no common type for the conditional.
    if (const std::optional<bool> alternating = readBool(QStringLiteral("use-alternating-colors"), attributes))
        table->setStackIndexColors(*alternating ? std::optional<QList<QColor>>(ORVCLayoutXMLContainerElementBuilder::alternatingRowColors())
                                                : std::nullopt);
    // "greedy-width" means nothing to a table; it is read by nobody and stops nothing.
}

// The answer tells whether a table took the menu. On false nothing here has adopted it, so it
// remains the caller's concern.
bool ORVCLayoutXMLTableBuilder::addMenu(QMenu* menu)
{
    const auto table = ORVMLayoutElementsBuilt<ORVMLayoutTablePrimitive>(*this);
    if (table)
        table->adoptContextualMenu(menu);
    return bool(table);
}

// The primitive is passed on as it comes, and the answer says only whether there was a table to
// receive it. The header, footer and separator methods below follow the same rule.
bool ORVCLayoutXMLTableBuilder::addTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const auto table = ORVMLayoutElementsBuilt<ORVMLayoutTablePrimitive>(*this);
    if (table)
        table->setTemplatePrimitive(primitive);
    return bool(table);
}

bool ORVCLayoutXMLTableBuilder::addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const auto table = ORVMLayoutElementsBuilt<ORVMLayoutTablePrimitive>(*this);
    if (table)
        table->setHeaderPrimitive(primitive);
    return bool(table);
}

bool ORVCLayoutXMLTableBuilder::addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const auto table = ORVMLayoutElementsBuilt<ORVMLayoutTablePrimitive>(*this);
    if (table)
        table->setFooterPrimitive(primitive);
    return bool(table);
}

bool ORVCLayoutXMLTableBuilder::addSeparatorPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const auto table = ORVMLayoutElementsBuilt<ORVMLayoutTablePrimitive>(*this);
    if (table)
        table->setSeparatorPrimitive(primitive);
    return bool(table);
}

// ---- graphic ----

QVariant ORVMLayoutXMLGraphicBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutGraphicPrimitive>());
}

void ORVMLayoutXMLGraphicBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto graphic = ORVMLayoutElementsBuilt<ORVMLayoutGraphicPrimitive>(*this);
    if (!graphic)
        return;
    QString name = attributes.value(QStringLiteral("image-name"));
    // The older imageName counts only when image-name is missing or empty, so image-name wins if
    // both are filled in.
    if (name.isEmpty() && attributes.contains(QStringLiteral("imageName"))) {
        _ORVFDebugLog(QStringLiteral("graphic attribute imageName is deprecated please use image-name"));
        name = attributes.value(QStringLiteral("imageName"));
    }
    if (!name.isEmpty()) {
        const QIcon icon = ORVMAssets::imageNamed(name);
        // An icon that lists no sizes, such as a null QIcon, leaves the graphic's image untouched.
        // Otherwise the first listed size is rendered, which need not be the largest.
        const QList<QSize> sizes = icon.availableSizes();
        if (!sizes.isEmpty())
            graphic->setImage(icon.pixmap(sizes.first()).toImage(), name);
    }
    // This does not depend on the image: the size is applied even when no name was given or no
    // image was found.
    if (const std::optional<QSizeF> size = readSize(QStringLiteral("imageSize"), attributes))
        graphic->setImageSize(*size);
    const std::optional<double> top = readNumber(QStringLiteral("topBaselineDescent"), attributes);
    const std::optional<double> bottom = readNumber(QStringLiteral("bottomBaselineDescent"), attributes);
    if (top || bottom) {
        graphic->topBaselineDescent = top.value_or(*bottom);
        graphic->bottomBaselineDescent = bottom.value_or(*top);
    }
    // Without the attribute the graphic keeps its own setting, unlike a panel's switches, which
    // fall back to fixed defaults.
    if (const std::optional<bool> highlights = readBool(QStringLiteral("highlights"), attributes))
        graphic->setHighlights(*highlights);
}
