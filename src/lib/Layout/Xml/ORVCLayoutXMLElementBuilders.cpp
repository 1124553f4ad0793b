#include "Layout/Xml/ORVCLayoutXMLElementBuilders.h"

#include "Layout/Xml/ORVCLayoutXMLBinderBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLColumnBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLColumnGroupBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLContainerElementBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLHelpItemBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLImportFileBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLInlineStyleBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLNewlineBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveHolderBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveReferenceBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLPropertyBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLRowBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLRowCellBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLRowCellSeparatorBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLStyleBuilder.h"
#include "Layout/Xml/ORVCLayoutXMLSwitchBuilder.h"

namespace ORVCLayoutXMLElementBuilders {

QHash<QString, ORVCLayoutXMLBuilderFactory> libraryElements()
{
    using Container = ORVCLayoutXMLContainerElementBuilder;
    using Holder = ORVCLayoutXMLPrimitiveHolderBuilder;
    using Inline = ORVCLayoutXMLInlineStyleBuilder;
    const auto container = [](Container::Kind kind) {
        return [kind] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<Container>(kind)); };
    };
    const auto holder = [](Holder::Part part) {
        return [part] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<Holder>(part)); };
    };
    const auto inlineStyle = [](Inline::Kind kind) {
        return [kind] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<Inline>(kind)); };
    };
    const auto plain = []<typename Builder>(Builder*) {
        return [] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<Builder>()); };
    };
    return {
        {QStringLiteral("column_group"), plain(static_cast<ORVCLayoutXMLColumnGroupBuilder*>(nullptr))},
        {QStringLiteral("column"), plain(static_cast<ORVCLayoutXMLColumnBuilder*>(nullptr))},
        {QStringLiteral("foreach"), container(Container::Kind::StackMap)},
        {QStringLiteral("foreach-stack"), container(Container::Kind::StackMap)},
        {QStringLiteral("foreach-span"), container(Container::Kind::SpanMap)},
        {QStringLiteral("template"), holder(Holder::Part::Template)},
        {QStringLiteral("separator"), holder(Holder::Part::Separator)},
        {QStringLiteral("header"), holder(Holder::Part::Header)},
        {QStringLiteral("footer"), holder(Holder::Part::Footer)},
        {QStringLiteral("row"), plain(static_cast<ORVCLayoutXMLRowBuilder*>(nullptr))},
        {QStringLiteral("cell"), plain(static_cast<ORVCLayoutXMLRowCellBuilder*>(nullptr))},
        {QStringLiteral("cell-separator"), plain(static_cast<ORVCLayoutXMLRowCellSeparatorBuilder*>(nullptr))},
        {QStringLiteral("stack"), container(Container::Kind::Stack)},
        {QStringLiteral("bind"),
         [] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<ORVCLayoutXMLBinderBuilder>(false)); }},
        {QStringLiteral("bind-text"),
         [] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<ORVCLayoutXMLBinderBuilder>(true)); }},
        {QStringLiteral("property"), plain(static_cast<ORVCLayoutXMLPropertyBuilder*>(nullptr))},
        {QStringLiteral("style"), plain(static_cast<ORVCLayoutXMLStyleBuilder*>(nullptr))},
        {QStringLiteral("spacer"), container(Container::Kind::Spacer)},
        {QStringLiteral("page-break"), container(Container::Kind::PageBreak)},
        {QStringLiteral("switch"),
         [] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<ORVCLayoutXMLSwitchBuilder>(false)); }},
        {QStringLiteral("if"),
         [] { return std::unique_ptr<ORVCLayoutXMLObjectBuilder>(std::make_unique<ORVCLayoutXMLSwitchBuilder>(true)); }},
        {QStringLiteral("import"), plain(static_cast<ORVCLayoutXMLImportFileBuilder*>(nullptr))},
        {QStringLiteral("primitiveref"), plain(static_cast<ORVCLayoutXMLPrimitiveReferenceBuilder*>(nullptr))},
        {QStringLiteral("span"), container(Container::Kind::Span)},
        {QStringLiteral("dynamic-row"), container(Container::Kind::DynamicRow)},
        {QStringLiteral("help-item"), plain(static_cast<ORVCLayoutXMLHelpItemBuilder*>(nullptr))},
        {QStringLiteral("newline"), plain(static_cast<ORVCLayoutXMLNewlineBuilder*>(nullptr))},
        {QStringLiteral("bold"), inlineStyle(Inline::Kind::Bold)},
        {QStringLiteral("italic"), inlineStyle(Inline::Kind::Italic)},
        {QStringLiteral("apply"), inlineStyle(Inline::Kind::Apply)},
    };
}

} // namespace ORVCLayoutXMLElementBuilders
