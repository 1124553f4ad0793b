#pragma once
// The check layout ("ORVCheckPrintingPlacementPanel") and the pages printed from it: one copy of
// the selected style's print template per check, its check info as represented object, a page
// break before every page but the first and the top margin's spacer at the top of every page.
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "platform/Error.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class ORVMLayoutPlacementPanelPrimitive;

struct ORVCheckPrintingPages {
    using Primitives = QHash<QString, QVariant>;

    // The bundled check layout parsed afresh (every print gets its own primitives); none with
    // the parse error.
    static std::optional<Primitives> parseBundledLayout(orv::Error* error);
    static std::optional<Primitives> parseLayout(const QByteArray& xml, orv::Error* error);

    static ORVCLayoutPrimitivePtr primitiveFor(const Primitives& primitives, const QString& identifier);
    // The placement panel of the id inside the style's root primitive.
    static std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>
    panelInRoot(const Primitives& primitives, const ORVCheckPrintingConfiguration& configuration, const QString& panelID);

    // The template with every mirror panel it holds replaced by a copy of its source panel.
    static ORVCLayoutPrimitivePtr templateWithMirrors(const ORVCLayoutPrimitivePtr& printTemplate,
                                                      const ORVCheckPrintingConfiguration& configuration);
    // The user default naming the MICR font family ("ORVCheckPrintingMICRFontFamily").
    static const QString micrFontFamilyDefault;
    // The family the default names when it is installed; empty otherwise.
    static QString installedMICRFontFamily();
    // The MICR line as the field shows it: as stored in a MICR font (its a and c are the transit
    // and on-us symbols); otherwise with the transit and on-us symbols of Unicode's OCR block,
    // readable but not machine-readable.
    static QString displayedMICRLine(const QString& line, bool inMICRFont);
    // The check info as the fields show it: the MICR line as above (in the MICR font when one is
    // installed), and the blocks' line breaks as line separators, where the labels break lines.
    static QVariantMap displayedCheckInfo(const QVariantMap& info);

    // Gives every field of the panels below the primitive its cell's size (less the content
    // padding). A field is measured when its cell's size changes; a cell whose frame is set to what
    // it already was (a parsed layout's defaults, a copied cell) leaves its field at no size.
    static void measureFields(ORVCLayoutPrimitive* primitive);

    // The stack of pages; null when the style's template is missing.
    static ORVCLayoutPrimitivePtr pagesForChecks(const Primitives& primitives, const ORVCheckPrintingConfiguration& configuration,
                                                 const QList<QVariantMap>& checks, double topMargin, double pageWidth);
};
