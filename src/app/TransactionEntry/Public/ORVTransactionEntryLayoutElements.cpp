/*
 * Ties the element names used in layout XML to the builders that make the register's primitives,
 * and puts the pictures those primitives look up by name into the shared image store. The two sort
 * arrows are drawn here in code, while the status and table pictures come from their own classes.
 * Because QPixmap is used, the registration needs a running QGuiApplication.
 */
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "TransactionEntry/Controllers/ORVLineItemTableBuilder.h"
#include "TransactionEntry/Public/ORVLineItemTableImages.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"
#include "TransactionEntry/Views/ORVDatePrimitive.h"
#include "TransactionEntry/Views/ORVLineItemImagePrimitive.h"
#include "TransactionEntry/Views/ORVLineItemRowPrimitive.h"
#include "TransactionEntry/Views/ORVLineItemStatusPrimitive.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// Draws an open arrow of three points on a 12 by 12 pixmap. Y grows downwards, so the upward arrow
// has its tip at y 4 and its ends at y 8, and the downward one swaps these two values.
QIcon ORVTransactionEntryLayoutElementsChevron(bool up)
{
    QPixmap pixmap(12, 12);
    // A new QPixmap has undefined content, so it must be cleared before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(80, 80, 80), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPolygonF chevron =
        up ? QPolygonF({QPointF(2.5, 8), QPointF(6, 4), QPointF(9.5, 8)}) : QPolygonF({QPointF(2.5, 4), QPointF(6, 8), QPointF(9.5, 4)});
    painter.drawPolyline(chevron);
    // The painter must let go of the pixmap before the icon takes a copy of it.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

void ORVTransactionEntryLayoutElements::registerLayoutElements()
{
    // What is registered is a factory, not a builder: each call of the lambda makes a fresh one,
    // so no two elements share a builder's state.
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("line-item-table"),
                                                     [] { return std::make_unique<ORVLineItemTableBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("line-item-status"),
                                                     [] { return std::make_unique<ORVLineItemStatusPrimitiveBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("date"), [] { return std::make_unique<ORVDatePrimitiveBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("line-item-image"),
                                                     [] { return std::make_unique<ORVLineItemImagePrimitiveBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("line-item-row"),
                                                     [] { return std::make_unique<ORVLineItemRowPrimitiveBuilder>(); });
    ORVLineItemStatusPrimitive::registerStatusImages();
    ORVLineItemTableImages::registerImages();
    ORVMAssets::registerImage(ORVLineItemTableSortAscendingImageName, ORVTransactionEntryLayoutElementsChevron(true));
    ORVMAssets::registerImage(ORVLineItemTableSortDescendingImageName, ORVTransactionEntryLayoutElementsChevron(false));
}
