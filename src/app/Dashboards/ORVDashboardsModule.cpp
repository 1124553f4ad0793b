/*
 * Puts the dashboards' parts into registries that the rest of the program looks them up in:
 * pictures, layout element builders, presenter factories and the goal assistant's steps. The three
 * pictures are painted here in code, one call for each kind, and handed over as finished icons.
 */
#include "Dashboards/ORVDashboardsModule.h"

#include "Dashboards/Controllers/ORVDashboardPresenterFactories.h"
#include "Dashboards/Controllers/ORVGoalAssistantActions.h"
#include "Dashboards/Presenters/ORVAdvisorRecommendationLayoutInfo.h"
#include "Dashboards/Views/ORVGoalOverviewGraphPrimitive.h"

#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Layout/Xml/ORVCLayoutXMLObjectBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The pictures of the upcoming scheduled transactions: a round badge in the kind's colour with an
// arrow out (expense), an arrow in (income) or two opposed arrows (transfer).
enum class DashboardsPictureKind {
    Expense,
    Income,
    Transfer
};

// Shaft and head both take the painter's current pen, so the caller sets it first. The two points
// must differ, as their distance is a divisor. From (16, 8) to (16, 24) the direction is (0, 1),
// the head's base lies at y 19.5 and its corners at x 12.5 and 19.5.
void dashboardsDrawArrow(QPainter& painter, QPointF from, QPointF to)
{
    painter.drawLine(from, to);
    const QPointF direction = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF normal(-direction.y(), direction.x());
    const QPointF back = to - direction * 4.5;
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(back + normal * 3.5);
    head.lineTo(back - normal * 3.5);
    head.closeSubpath();
    painter.fillPath(head, painter.pen().color());
}

QIcon dashboardsScheduledPicture(DashboardsPictureKind kind)
{
    // Indexed by the kind's integer value, so the colours must stay in the order of the
    // enumerators.
    const QColor colors[] = {QColor(0xc6, 0x28, 0x28), QColor(0x2e, 0x9e, 0x4f), QColor(0x1f, 0x6f, 0xc5)};
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors[int(kind)]);
    painter.drawEllipse(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    switch (kind) {
    case DashboardsPictureKind::Expense:
        dashboardsDrawArrow(painter, QPointF(16, 8), QPointF(16, 24));
        break;
    case DashboardsPictureKind::Income:
        dashboardsDrawArrow(painter, QPointF(16, 24), QPointF(16, 8));
        break;
    case DashboardsPictureKind::Transfer:
        // The heads reach 3.5 to each side of their shafts, so the upper one ends at y 15.5 and
        // the lower one starts at 16.5 without touching.
        dashboardsDrawArrow(painter, QPointF(8, 12), QPointF(24, 12));
        dashboardsDrawArrow(painter, QPointF(24, 20), QPointF(8, 20));
        break;
    }
    // Painting must end before the pixmap is handed on, since the painter still holds it until
    // then.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

void ORVDashboardsModule::registerModule(ORVApplicationEnvironment& environment)
{
    // Painting a QPixmap needs a running QGuiApplication, so registration has to come after the
    // application object is made.
    ORVMAssets::registerImage(ORVDashboardPictures::scheduledExpense, dashboardsScheduledPicture(DashboardsPictureKind::Expense));
    ORVMAssets::registerImage(ORVDashboardPictures::scheduledIncome, dashboardsScheduledPicture(DashboardsPictureKind::Income));
    ORVMAssets::registerImage(ORVDashboardPictures::scheduledTransfer, dashboardsScheduledPicture(DashboardsPictureKind::Transfer));
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(ORVGoalOverviewGraphPrimitive::elementName,
                                                     [] { return std::make_unique<ORVLayoutXMLGoalOverviewGraphBuilder>(); });
    // The advisor's "recommendation" element of the recommendations file.
    ORVAdvisorRecommendationLayoutInfoBuilder::registerBuilders();
    ORVDashboardPresenterFactories::registerPresenterFactories(environment);
    // The goal setup assistant's steps, made by the class names its process gives, and its actions.
    ORVGoalAssistantActions::registerGoalAssistant();
}
