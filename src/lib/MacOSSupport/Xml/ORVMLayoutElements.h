#pragma once
// The layout elements that need widgets, registered with the layout reader's builder registry:
// "panel", "label", "line", "placeholder", "graphic", "table" and the controls ("checkbox",
// "button", "radio", "activity", "textfield") and the placement panels ("placement-panel",
// "placement-cell"). The application calls
// `initializeMacLayout` once at launch, before it reads any layout file.

#include "MacOSSupport/Controls/ORVMLayoutMenuBuilders.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include "Layout/Xml/ORVCLayoutXMLContainerElementBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

#include <optional>

namespace ORVMLayoutElements {
ORV_MACOS_SUPPORT_EXPORT void initializeMacLayout();
// Reads "top:left:bottom:right" (four numbers; a part that is no number counts as 0); empty
// without the attribute or with any other number of parts.
ORV_MACOS_SUPPORT_TESTS_EXPORT std::optional<QMarginsF> readEdgeInsetsValue(const QString& name, const ORVCLayoutXMLAttributes& attributes);
} // namespace ORVMLayoutElements

class ORVMLayoutXMLPanelBuilder : public ORVCLayoutXMLContainerElementBuilder {
public:
    ORVMLayoutXMLPanelBuilder() : ORVCLayoutXMLContainerElementBuilder(Kind::Stack) {}
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};

class ORV_MACOS_SUPPORT_EXPORT ORVMLayoutXMLLabelBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    void checkPointCharactersForStartElement(const QString& element) override;
    bool addAttributedString(const ORVCLayoutAttributedText& text) override;
    void builtObjectFinishedForElement(const QString& element) override;
    // "bind-text": the label fills "$[field]" from the key path (and "#[field]" through the formatter's).
    bool bindTextObjectValue(const QString& field, const QString& keyPath, const QString& formatterKeyPath) override;

private:
    void checkPointCharacters();
    // Plain text until a styled run arrives; then runs.
    std::optional<QString> m_text;
    std::optional<ORVCLayoutAttributedText> m_runs;
};

class ORVMLayoutXMLLineBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyStyleToBuiltObject(const ORVCLayoutXMLStylePtr& style) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};

class ORVPLayoutXMLPlaceholderBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};

// "table": a table with a widget of its own; "template", "header", "footer" and "separator"
// children describe its rows; a "menu" child becomes the menu of its rows (the table keeps it);
// "use-alternating-colors" as for stacks.
class ORVCLayoutXMLTableBuilder : public ORVCLayoutXMLPrimitiveBuilder, public ORVMLayoutMenuTaking {
public:
    bool addMenu(QMenu* menu) override;
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    bool addTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    bool addSeparatorPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
};

class ORVMLayoutXMLGraphicBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
};
