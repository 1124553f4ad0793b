#include "lib/Layout/Support/LayoutTestSupport.h"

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
    log.append(QStringLiteral("insert-view %1 at %2 frame %3")
                   .arg(nameOf(view->primitive()))
                   .arg(index)
                   .arg(view->frame().description()));
}

void RecordingHost::viewRemoved(ORVCLayoutNativeView* view)
{
    log.append(QStringLiteral("remove-view ") + nameOf(view->primitive()));
}

} // namespace LayoutTest
