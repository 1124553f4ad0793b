#pragma once
// Check styles: where each field of a check sits on the paper. A style names the primitives that
// make it up in the check layout (the editor's root primitive, the print template, the placement
// panels) and, per panel, the cells with their default frames and flags. Styles come from the
// bundled property list "ORVCheckPrintingConfigurations"; lengths are points in memory and inch
// texts ("1.5:0.25") in the list and in the stored settings.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The field ids that have meanings of their own.
namespace ORVCheckPrintingCellIDs {
inline const QString micr = QStringLiteral("micr");
inline const QString number = QStringLiteral("number");
inline const QString payerAddress = QStringLiteral("payer-address");
} // namespace ORVCheckPrintingCellIDs

struct ORVCheckPrintingCellConfiguration {
    QString cellID;
    QString name;
    QRectF frame;
    bool optional = false;
    bool hidden = false;
    bool fontLocked = false;

    // A cell of the id whose frame is read from inches ("x:y:width:height").
    static ORVCheckPrintingCellConfiguration cellConfigurationWithID(const QString& cellID, const QString& frameString);
    // "<name> (<id>) {{x, y}, {width, height}}".
    QString description() const;
};

struct ORVCheckPrintingPanelConfiguration {
    QString panelID;
    QSizeF size;
    QList<ORVCheckPrintingCellConfiguration> cells;
    // The panels that repeat this panel's content and size; empty when none.
    QStringList mirrorIDs;
};

struct ORVCheckPrintingConfiguration {
    // Arrangements of the panels.
    enum Arrangement : int {
        Stacked = 1,
        SideBySide = 2
    };

    QString name;
    QString primitiveID;
    QString checkPanelID;
    QString templatePrimitiveID;
    int index = 0;
    int style = 0;
    QList<ORVCheckPrintingPanelConfiguration> panelConfigurations;

    // The panel that is the check itself; null when the style has none.
    const ORVCheckPrintingPanelConfiguration* checkPanelConfiguration() const;
    // Checks on one sheet of paper: the check panel and its mirrors; 1 without panels.
    int checksPerPage() const;

    // The styles of a list (the root dictionary of the property list), ordered by index, then name.
    // With `requiresPreprintedStock` the "micr" and "number" cells are left out.
    static QList<ORVCheckPrintingConfiguration> configurationsFromPropertyList(const QVariant& list, bool requiresPreprintedStock);
    // The bundled list; empty when it cannot be read.
    static QList<ORVCheckPrintingConfiguration> bundledConfigurations(bool requiresPreprintedStock);
    // The default style: the first of index 0, else the first style; none for an empty list.
    static std::optional<int> defaultConfigurationIndex(const QList<ORVCheckPrintingConfiguration>& configurations);
};

// Inch texts and points, both ways (72 points to the inch, rounded to whole points).
struct ORVCheckPrintingInchTexts {
    // "width:height" in inches; the zero size unless the text has exactly two parts.
    static QSizeF sizeFromString(const QString& text);
    static QString stringFromSize(const QSizeF& size);
    // "x:y:width:height" in inches; the zero rect unless the text has exactly four parts.
    static QRectF frameFromString(const QString& text);
    static QString stringFromFrame(const QRectF& frame);
};

// Lengths in points shown as inches with eighths (1 3/8"), other fractions in 72nds (10/72").
class ORVCheckPrintingFractionalInchesFormatter {
public:
    // A number of points (truncated to whole points); the empty text for anything else.
    QString stringForObjectValue(const QVariant& points) const;
    static QString stringFromPoints(qint64 points);
};
