/*
 * Turns a parsed layout and a list of check infos into one vertical run of printable pages. A
 * layout is parsed into primitives keyed by identifier, and pagesForChecks copies the configured
 * template, fills its mirror panels from their source panels, then copies the result once per
 * check with that check's values attached. The tree helpers share one pattern: they recurse
 * through containers by dynamic cast and ignore whatever is neither a container nor the kind they
 * seek. Whether a MICR font is installed decides both the font of the MICR field and the
 * characters put in it, so the two choices have to agree.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingPages.h"

#include "Layout/Containers/ORVCLayoutContainerPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "Layout/Primitives/ORVCLayoutPageBreakPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "platform/KeyValueCoding.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QFontDatabase>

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
        // The source is never swapped for a copy of itself, even if its own identifier is listed.
        // A replaced child is not searched further, so the fresh copy is left as it is.
        if (child != source && mirrorIDs.contains(child->identifier())) {
            ORVCLayoutPrimitivePtr replacement = source->copy();
            // The copy arrives with the source's identifier. Restoring the mirror's own keeps
            // identifiers distinct, so later lookups by panel identifier still tell the two apart.
            replacement->setIdentifier(child->identifier());
            container->replacePrimitive(child, replacement);
        } else {
            checkPagesReplaceMirrors(child.get(), mirrorIDs, source);
        }
    }
}

// Finds the owning shared pointer for a raw one by comparing addresses depth first, because
// primitiveWithIdentifier gives a pointer that can't be shared directly. Only descendants are
// compared: if the primitive is the starting container itself, the result is null, and callers
// must handle that case.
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

// Readies a template copy's panels for paper: they draw without editing marks, and their fields
// are measured against their cells.
void checkPagesPrepareForPrinting(ORVCLayoutPrimitive* primitive)
{
    // The walk ends at a panel; its cells are handled by measureFields, not by this recursion.
    if (auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(primitive)) {
        panel->isPrinting = true;
        ORVCheckPrintingPages::measureFields(panel);
        return;
    }
    if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive)) {
        for (const ORVCLayoutPrimitivePtr& child : container->primitives())
            checkPagesPrepareForPrinting(child.get());
    }
}

// Gives the MICR fields of the panels below the primitive the family, at their own sizes.
void checkPagesSetMICRFamily(ORVCLayoutPrimitive* primitive, const QString& family)
{
    if (auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(primitive)) {
        const ORVMLayoutPlacementPanelCellPtr cell = panel->cellWithIdentifier(ORVCheckPrintingCellIDs::micr);
        // A panel without a MICR cell, or whose cell holds something other than a label, is left
        // untouched.
        if (auto* label = cell ? dynamic_cast<ORVMLayoutLabelPrimitive*>(cell->primitive.get()) : nullptr) {
            QFont font = label->font();
            font.setFamily(family);
            label->setFont(font);
        }
        return;
    }
    if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive)) {
        for (const ORVCLayoutPrimitivePtr& child : container->primitives())
            checkPagesSetMICRFamily(child.get(), family);
    }
}

// The check info as the fields show it: the labels' text layout breaks lines at line separators
// only, so the blocks' line breaks become separators.
QVariantMap checkPagesDisplayedInfo(const QVariantMap& info, bool inMICRFont)
{
    QVariantMap shown = info;
    // Without this test, insert would add an empty MICR entry to an info that has none.
    if (shown.contains(QStringLiteral("micr")))
        shown.insert(QStringLiteral("micr"),
                     ORVCheckPrintingPages::displayedMICRLine(shown.value(QStringLiteral("micr")).toString(), inMICRFont));
    // Works on the local copy, so the caller's map keeps its line breaks. Only string values are
    // converted; numbers, dates and other types pass through unchanged. "A\nB" becomes A, U+2028,
    // B.
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            it.value() = it.value().toString().replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    }
    return shown;
}

} // namespace

const QString ORVCheckPrintingPages::micrFontFamilyDefault = QStringLiteral("ORVCheckPrintingMICRFontFamily");

// Returns the family named in the user defaults only if the font database lists it, ignoring case.
// An empty result means "no MICR font" to the callers, which then fall back to Unicode symbols.
QString ORVCheckPrintingPages::installedMICRFontFamily()
{
    const QString family = orv::UserDefaults::standard().stringForKey(micrFontFamilyDefault);
    if (family.isEmpty() || !QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return QString();
    return family;
}

// With the MICR font the line keeps its letters. Otherwise lowercase a and c become symbols any
// font with those code points can draw: "a123a 45c" turns into U+2446, 123, U+2446, space, 45,
// U+2448. Other characters stay as they are.
QString ORVCheckPrintingPages::displayedMICRLine(const QString& line, bool inMICRFont)
{
    if (inMICRFont)
        return line;
    QString shown = line;
    shown.replace(QLatin1Char('a'), QChar(0x2446)); // OCR branch bank identification: the transit symbol
    shown.replace(QLatin1Char('c'), QChar(0x2448)); // OCR customer account number: the on-us symbol
    return shown;
}

void ORVCheckPrintingPages::measureFields(ORVCLayoutPrimitive* primitive)
{
    if (auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(primitive)) {
        for (const ORVMLayoutPlacementPanelCellPtr& cell : panel->cells()) {
            if (!cell->primitive)
                continue;
            const QRectF frame = cell->frame();
            // The padding is taken from both sides of the width but not from the height. Clamping
            // at zero keeps a cell narrower than its two paddings from yielding a negative width:
            // 3 wide with a padding of 2 would otherwise give -1.
            cell->primitive->setConstrainingFrameSize(
                QSizeF(std::max(0.0, frame.width() - 2 * ORVMLayoutPlacementPanelCellContentPadding), frame.height()));
        }
        return;
    }
    if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(primitive)) {
        for (const ORVCLayoutPrimitivePtr& child : container->primitives())
            measureFields(child.get());
    }
}

// Gives other callers the same text conversion that pagesForChecks applies, looking the font up
// anew on each call.
QVariantMap ORVCheckPrintingPages::displayedCheckInfo(const QVariantMap& info)
{
    return checkPagesDisplayedInfo(info, !installedMICRFontFamily().isEmpty());
}

std::optional<ORVCheckPrintingPages::Primitives> ORVCheckPrintingPages::parseBundledLayout(orv::Error* error)
{
    QFile file(checkPrintingLayoutResource);
    if (!file.open(QIODevice::ReadOnly)) {
        // The error pointer is optional; a caller passing null still learns of the failure from
        // the empty optional.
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
    // An object that isn't a layout primitive comes out of the cast as null, so callers test the
    // result before use.
    return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives.value(identifier)));
}

std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>
ORVCheckPrintingPages::panelInRoot(const Primitives& primitives, const ORVCheckPrintingConfiguration& configuration, const QString& panelID)
{
    const ORVCLayoutPrimitivePtr root = primitiveFor(primitives, configuration.primitiveID);
    if (!root)
        return nullptr;
    // The root needs its own test because checkPagesShared never matches the container it starts
    // from. In both branches a match that isn't a placement panel gives null.
    if (root->identifier() == panelID)
        return std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(root);
    return std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(
        checkPagesShared(root->primitiveWithIdentifier(panelID), root.get()));
}

// Changes the given tree in place and returns the same pointer, so pass a copy if the parsed
// template must stay intact. The template must not be null.
ORVCLayoutPrimitivePtr ORVCheckPrintingPages::templateWithMirrors(const ORVCLayoutPrimitivePtr& printTemplate,
                                                                  const ORVCheckPrintingConfiguration& configuration)
{
    for (const ORVCheckPrintingPanelConfiguration& panel : configuration.panelConfigurations) {
        if (panel.mirrorIDs.isEmpty())
            continue;
        // Looked up anew for each configuration, so a later panel sees the replacements made for
        // earlier ones. A panel that is missing, or is the template root itself, gives null and
        // its mirrors stay as they were.
        const ORVCLayoutPrimitivePtr source = checkPagesShared(printTemplate->primitiveWithIdentifier(panel.panelID), printTemplate.get());
        if (source)
            checkPagesReplaceMirrors(printTemplate.get(), panel.mirrorIDs, source);
    }
    return printTemplate;
}

// Returns null if the template isn't found, and an empty stack if there are no checks.
ORVCLayoutPrimitivePtr ORVCheckPrintingPages::pagesForChecks(const Primitives& primitives,
                                                             const ORVCheckPrintingConfiguration& configuration,
                                                             const QList<QVariantMap>& checks, double topMargin, double pageWidth)
{
    const ORVCLayoutPrimitivePtr found = primitiveFor(primitives, configuration.templatePrimitiveID);
    if (!found)
        return nullptr;
    const ORVCLayoutPrimitivePtr printTemplate = templateWithMirrors(found->copy(), configuration);
    // Read once, so the font set on the template and the text of each check rest on the same
    // answer. Setting the family before the loop lets the per-check copies start from it.
    const QString micrFamily = installedMICRFontFamily();
    if (!micrFamily.isEmpty())
        checkPagesSetMICRFamily(printTemplate.get(), micrFamily);
    // Must not be zero, as the loop takes the check index modulo this value.
    const int perPage = configuration.checksPerPage();
    QList<ORVCLayoutPrimitivePtr> pages;
    for (int i = 0; i < checks.size(); ++i) {
        // Each page opens with a spacer for the top margin, and a page break precedes it except on
        // the first. With 3 per page and 7 checks, spacers come before checks 0, 3 and 6 and
        // breaks before 3 and 6, giving 12 entries in the stack. No break follows the last check.
        if (i % perPage == 0) {
            if (i != 0)
                pages.append(std::make_shared<ORVCLayoutPageBreakPrimitive>());
            pages.append(ORVCLayoutSpacerPrimitive::primitiveWithSize(QSizeF(pageWidth, topMargin)));
        }
        // Each check needs its own copy, since the represented object and the printing flag are
        // set on the tree itself.
        ORVCLayoutPrimitivePtr check = printTemplate->copy();
        check->setRepresentedObject(checkPagesDisplayedInfo(checks.at(i), !micrFamily.isEmpty()));
        checkPagesPrepareForPrinting(check.get());
        pages.append(check);
    }
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    stack->setPrimitives(pages);
    return stack;
}
