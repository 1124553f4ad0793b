#pragma once
// The badge of a register row ("line-item-status"): a small coloured tag for a line item that came
// in recently through an import ("NEW", "MATCH", "X-MATCH") or whose transaction is a balance
// adjustment ("ADJ"). The kind is the label's value read as a number (kinds above 4 show as
// "NEW"). In a selected row the badge draws the light "selected" picture with text in the kind's
// colour; otherwise the kind's picture with white text.

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QIcon>

class ORVLineItemStatusPrimitive : public ORVMLayoutLabelPrimitive {
public:
    ORVLineItemStatusPrimitive();
    QString className() const override { return QStringLiteral("ORVLineItemStatusPrimitive"); }

    quint64 kindValue() const;
    void setKindValue(quint64 kind);

    // The text, colour and picture names of a kind (kinds above 4 as kind 1).
    static QString textForKind(quint64 kind);
    static QColor colorForKind(quint64 kind);
    static QString imageNameForKind(quint64 kind, bool selected);
    // The pictures by name, loaded once each.
    static QIcon imageForStatusNew();
    static QIcon imageForStatusNewSelected();
    static QIcon imageForStatusMatch();
    static QIcon imageForStatusMatchSelected();
    static QIcon imageForStatusCrossMatch();
    static QIcon imageForStatusCrossMatchSelected();
    static QIcon imageForStatusAdjustment();
    static QIcon imageForStatusAdjustmentSelected();
    // Registers the five pictures as named images (rounded tags in the kinds' colours).
    static void registerStatusImages();

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    ORVCLayoutRect textFrameForContentRect(const ORVCLayoutRect& content) override;
    QColor textColorForHighlightStyle(qint32 style) const override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;

protected:
    std::optional<QString> textForValue(const QVariant& value) const override;
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVLineItemStatusPrimitive>(); }

private:
    static QIcon imageForKind(quint64 kind, bool selected);
};

// "line-item-status": a label whose built object is a badge.
class ORVLineItemStatusPrimitiveBuilder : public ORVMLayoutXMLLabelBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};
