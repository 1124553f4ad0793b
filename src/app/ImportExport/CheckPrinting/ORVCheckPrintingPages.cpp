#include "ImportExport/CheckPrinting/ORVCheckPrintingPages.h"

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutPageBreakPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "platform/KeyValueCoding.h"

#include <QFile>

#include <algorithm>

namespace {

const QString checkPrintingLayoutResource = QStringLiteral(":/checkprinting/ORVCheckPrintingPlacementPanel.layout");

// Replaces, anywhere below the container, every child whose identifier is a mirror id by a fresh
// copy of the source.
void checkPagesReplaceMirrors(ORVCLayoutPrimitive* primitive, const QStringList& mirrorIDs, const ORVCLayoutPrimitivePtr& source)
{
    auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive);
    if (!container)
        return;
    for (const ORVCLayoutPrimitivePtr& child : container->primitives()) {
        if (child != source && mirrorIDs.contains(child->identifier())) {
            ORVCLayoutPrimitivePtr replacement = source->copy();
            replacement->setIdentifier(child->identifier());
            container->replacePrimitive(child, replacement);
        } else {
            checkPagesReplaceMirrors(child.get(), mirrorIDs, source);
        }
    }
}

ORVCLayoutPrimitivePtr checkPagesShared(ORVCLayoutPrimitive* primitive, ORVCLayoutPrimitive* within)
{
    auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(within);
    if (!container || !primitive)
        return nullptr;
    for (const ORVCLayoutPrimitivePtr& child : container->primitives()) {
        if (child.get() == primitive)
            return child;
        if (ORVCLayoutPrimitivePtr found = checkPagesShared(primitive, child.get()))
            return found;
    }
    return nullptr;
}

// A copied cell keeps its frame, but its copied primitive has not been measured against it: each
// field is given its cell's size again, so that it lays out and draws at the cell's size.
void checkPagesConstrainCells(ORVCLayoutPrimitive* primitive)
{
    if (auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(primitive)) {
        for (const ORVMLayoutPlacementPanelCellPtr& cell : panel->cells()) {
            if (!cell->primitive)
                continue;
            const QRectF frame = cell->frame();
            cell->primitive->setConstrainingFrameSize(
                QSizeF(std::max(0.0, frame.width() - 2 * ORVMLayoutPlacementPanelCellContentPadding), frame.height()));
        }
        return;
    }
    if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive)) {
        for (const ORVCLayoutPrimitivePtr& child : container->primitives())
            checkPagesConstrainCells(child.get());
    }
}

// The check info as the fields show it: the labels' text layout breaks lines at line separators
// only, so the blocks' line breaks become separators.
QVariantMap checkPagesDisplayedInfo(const QVariantMap& info)
{
    QVariantMap shown = info;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            it.value() = it.value().toString().replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    }
    return shown;
}

} // namespace

std::optional<ORVCheckPrintingPages::Primitives> ORVCheckPrintingPages::parseBundledLayout(orv::Error* error)
{
    QFile file(checkPrintingLayoutResource);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = orv::Error::make(QStringLiteral("NSCocoaErrorDomain"), 260, QStringLiteral("The check layout could not be read."));
        return std::nullopt;
    }
    return parseLayout(file.readAll(), error);
}

std::optional<ORVCheckPrintingPages::Primitives> ORVCheckPrintingPages::parseLayout(const QByteArray& xml, orv::Error* error)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    return reader.parseData(xml, QStringLiteral("ORVCheckPrintingPlacementPanel.layout"), error);
}

ORVCLayoutPrimitivePtr ORVCheckPrintingPages::primitiveFor(const Primitives& primitives, const QString& identifier)
{
    return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives.value(identifier)));
}

std::shared_ptr<ORVMLayoutPlacementPanelPrimitive> ORVCheckPrintingPages::panelInRoot(const Primitives& primitives,
                                                                                      const ORVCheckPrintingConfiguration& configuration,
                                                                                      const QString& panelID)
{
    const ORVCLayoutPrimitivePtr root = primitiveFor(primitives, configuration.primitiveID);
    if (!root)
        return nullptr;
    if (root->identifier() == panelID)
        return std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(root);
    return std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(checkPagesShared(root->primitiveWithIdentifier(panelID), root.get()));
}

ORVCLayoutPrimitivePtr ORVCheckPrintingPages::templateWithMirrors(const ORVCLayoutPrimitivePtr& printTemplate,
                                                                  const ORVCheckPrintingConfiguration& configuration)
{
    for (const ORVCheckPrintingPanelConfiguration& panel : configuration.panelConfigurations) {
        if (panel.mirrorIDs.isEmpty())
            continue;
        const ORVCLayoutPrimitivePtr source = checkPagesShared(printTemplate->primitiveWithIdentifier(panel.panelID), printTemplate.get());
        if (source)
            checkPagesReplaceMirrors(printTemplate.get(), panel.mirrorIDs, source);
    }
    return printTemplate;
}

ORVCLayoutPrimitivePtr ORVCheckPrintingPages::pagesForChecks(const Primitives& primitives, const ORVCheckPrintingConfiguration& configuration,
                                                             const QList<QVariantMap>& checks, double topMargin, double pageWidth)
{
    const ORVCLayoutPrimitivePtr found = primitiveFor(primitives, configuration.templatePrimitiveID);
    if (!found)
        return nullptr;
    const ORVCLayoutPrimitivePtr printTemplate = templateWithMirrors(found->copy(), configuration);
    const int perPage = configuration.checksPerPage();
    QList<ORVCLayoutPrimitivePtr> pages;
    for (int i = 0; i < checks.size(); ++i) {
        if (i % perPage == 0) {
            if (i != 0)
                pages.append(std::make_shared<ORVCLayoutPageBreakPrimitive>());
            pages.append(ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(pageWidth, topMargin)));
        }
        ORVCLayoutPrimitivePtr check = printTemplate->copy();
        check->setRepresentedObject(checkPagesDisplayedInfo(checks.at(i)));
        checkPagesConstrainCells(check.get());
        pages.append(check);
    }
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives(pages);
    return stack;
}
