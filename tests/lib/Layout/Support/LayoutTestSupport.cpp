#include "lib/Layout/Support/LayoutTestSupport.h"

#include "Layout/Containers/ORVCLayoutSpanMapPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "Layout/Styles/ORVCLayoutTextMetrics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>

namespace LayoutTest {

QString bundledFontPath()
{
    return QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

QString bundledFontFamily()
{
    return QStringLiteral("DejaVu Sans");
}

bool pinBundledFont()
{
    if (!QFile::exists(bundledFontPath()) || QFontDatabase::addApplicationFont(bundledFontPath()) < 0)
        return false;
    ORVCLayoutFontCache& cache = ORVCLayoutFontCache::sharedFontCache();
    cache.setSystemFontName(bundledFontFamily());
    cache.setSystemFontSize(13);
    return true;
}

QString outputPath(const QString& fileName)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/layout-output");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + fileName;
}

std::shared_ptr<Box> Box::make(const QString& identifier, QSizeF size, bool withView)
{
    auto box = std::make_shared<Box>();
    box->setIdentifier(identifier);
    box->m_size = size;
    if (withView)
        box->setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
    return box;
}

std::shared_ptr<Box> Box::text(const QString& identifier, const QString& text)
{
    auto box = make(identifier, QSizeF(0, 0));
    box->m_text = text;
    return box;
}

void Box::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    ++measurements;
    if (rigid)
        constraint = QSizeF(1e9, 1e9);
    if (m_text.isEmpty()) {
        ORVCLayoutPrimitive::calculateContentSizeMetrics(metrics, constraint);
        return;
    }
    const QFont font = style() ? style()->font() : ORVCLayoutXMLStyle().font();
    metrics = ORVCLayoutTextMetrics::measureText(m_text, font, constraint.width());
}

void Box::drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options)
{
    drawnRects.append(dirtyRect);
    if (!painter || !shouldDrawContentWithOptions(options))
        return;
    const ORVCLayoutRect content = contentRect();
    if (style() && style()->fillColor())
        painter->fillRect(content.toQRectF(), *style()->fillColor());
    if (!m_text.isEmpty()) {
        const QFont font = style() ? style()->font() : ORVCLayoutXMLStyle().font();
        painter->setFont(font);
        painter->setPen(style() && style()->textColor() ? *style()->textColor() : QColor(Qt::black));
        painter->drawText(QPointF(content.x, content.y + contentSizeMetrics().topBaseline), m_text);
    }
}

ORVCLayoutNativeViewPtr Box::useNSViewFromCache()
{
    return std::make_shared<ORVCLayoutNativeView>();
}

QVariant Box::valueForKey(const QString& key) const
{
    if (key == QLatin1String("text"))
        return m_text;
    if (key == QLatin1String("caption"))
        return caption;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool Box::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("text"))
        setText(value.toString());
    else if (key == QLatin1String("caption"))
        caption = value;
    else
        return ORVCLayoutPrimitive::setValueForKey(value, key, error);
    return true;
}

void Box::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    auto& target = static_cast<Box&>(copy);
    target.m_size = m_size;
    target.m_text = m_text;
    target.rigid = rigid;
}

QString nameOf(const ORVCLayoutPrimitive* primitive)
{
    if (!primitive)
        return QStringLiteral("nil");
    return primitive->identifier().isEmpty() ? primitive->className() : primitive->identifier();
}

namespace {

void outlineInto(ORVCLayoutPrimitive& primitive, int depth, QStringList& lines)
{
    QString line = QString(depth * 2, QLatin1Char(' ')) + primitive.className();
    if (!primitive.identifier().isEmpty())
        line += QStringLiteral(" #") + primitive.identifier();
    const ORVCLayoutInsetMetrics insets = primitive.insetMetrics();
    if (!insets.isZero())
        line += QStringLiteral(" inset(l%1 t%2 r%3 b%4)")
                    .arg(insets.leftOffset)
                    .arg(insets.topOffset)
                    .arg(insets.rightOffset)
                    .arg(insets.bottomOffset);
    if (primitive.horizontalAligment())
        line += QStringLiteral(" h%1").arg(primitive.horizontalAligment());
    if (primitive.verticalAligment())
        line += QStringLiteral(" v%1").arg(primitive.verticalAligment());
    if (auto* spacer = dynamic_cast<ORVCLayoutSpacerPrimitive*>(&primitive))
        line += QStringLiteral(" size %1x%2").arg(spacer->size().width()).arg(spacer->size().height());
    if (auto* sw = dynamic_cast<ORVCLayoutSwitchPrimitive*>(&primitive))
        line +=
            QStringLiteral(" behaviour %1%2").arg(sw->switchBehavior()).arg(sw->useLargestSize() ? QStringLiteral(" largest") : QString());
    if (auto* span = dynamic_cast<ORVCLayoutSpanPrimitive*>(&primitive); span && span->maxLineCount())
        line += QStringLiteral(" maxlines %1").arg(span->maxLineCount());
    if (auto* stack = dynamic_cast<ORVCLayoutStackPrimitive*>(&primitive); stack && stack->greedyWidth())
        line += QStringLiteral(" greedy");
    if (auto* vertical = dynamic_cast<ORVCLayoutVerticalContainerPrimitive*>(&primitive)) {
        if (vertical->floatHeader())
            line += QStringLiteral(" float-header");
        if (vertical->stackIndexColors())
            line += QStringLiteral(" alternating");
    }
    if (auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(&primitive)) {
        line += QStringLiteral(" group %1 pad %2/%3 min %4")
                    .arg(row->columnGroup() ? row->columnGroup()->identifier() : QStringLiteral("none"))
                    .arg(row->topPadding())
                    .arg(row->bottomPadding())
                    .arg(row->minHeight());
        for (const auto& cell : row->rowCells())
            line += QStringLiteral(" cell[%1+%2]").arg(cell->columnRange().location).arg(cell->columnRange().length);
        for (const auto& separator : row->rowCellSeparators())
            line += QStringLiteral(" sep@%1w%2").arg(separator->columnIndex()).arg(separator->width());
    }
    if (!primitive.layoutBindings().isEmpty())
        line += QStringLiteral(" bound(%1)").arg(primitive.layoutBindings().keys().join(QLatin1Char(',')));
    lines.append(line);
    const auto part = [&](const QString& name, const ORVCLayoutPrimitivePtr& child) {
        if (!child)
            return;
        lines.append(QString((depth + 1) * 2, QLatin1Char(' ')) + name + QLatin1Char(':'));
        outlineInto(*child, depth + 2, lines);
    };
    if (auto* vertical = dynamic_cast<ORVCLayoutVerticalContainerPrimitive*>(&primitive)) {
        part(QStringLiteral("header"), vertical->headerPrimitive());
        part(QStringLiteral("footer"), vertical->footerPrimitive());
        part(QStringLiteral("separator"), vertical->separatorPrimitive());
    }
    if (auto* map = dynamic_cast<ORVCLayoutStackMapPrimitive*>(&primitive))
        part(QStringLiteral("template"), map->templatePrimitive());
    if (auto* map = dynamic_cast<ORVCLayoutSpanMapPrimitive*>(&primitive))
        part(QStringLiteral("template"), map->templatePrimitive());
    if (auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(&primitive))
        for (const auto& child : container->primitives())
            outlineInto(*child, depth + 1, lines);
}

} // namespace

QString outline(ORVCLayoutPrimitive& root)
{
    QStringList lines;
    outlineInto(root, 0, lines);
    return lines.join(QLatin1Char('\n'));
}

QStringList viewOrder(const ORVCLayoutRootHost& host)
{
    QStringList names;
    for (const ORVCLayoutNativeViewPtr& view : host.subviews())
        names.append(nameOf(view->primitive()));
    return names;
}

void RecordingHost::removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive)
{
    log.append(QStringLiteral("remove-from-layout ") + nameOf(primitive));
    ORVCLayoutRootHost::removePrimitiveFromLayout(primitive);
}

void RecordingHost::primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive)
{
    log.append(QStringLiteral("needs-add ") + nameOf(primitive));
    ORVCLayoutRootHost::primitiveNeedsViewAdded(primitive);
}

void RecordingHost::primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    log.append(QStringLiteral("needs-prune ") + nameOf(primitive));
    ORVCLayoutRootHost::primitiveNeedsViewPruning(primitive);
}

void RecordingHost::cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive)
{
    log.append(QStringLiteral("cancel-prune ") + nameOf(primitive));
    ORVCLayoutRootHost::cancelPrimitiveNeedsViewPruning(primitive);
}

void RecordingHost::primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive)
{
    log.append(QStringLiteral("needs-remove ") + nameOf(primitive));
    ORVCLayoutRootHost::primitiveNeedsViewRemoved(primitive);
}

QStringList RecordingHost::take()
{
    return std::exchange(log, {});
}

void RecordingHost::viewInserted(ORVCLayoutNativeView* view, qsizetype index)
{
    log.append(QStringLiteral("insert-view %1 at %2 frame %3").arg(nameOf(view->primitive())).arg(index).arg(view->frame().description()));
}

void RecordingHost::viewRemoved(ORVCLayoutNativeView* view)
{
    log.append(QStringLiteral("remove-view ") + nameOf(view->primitive()));
}

} // namespace LayoutTest
