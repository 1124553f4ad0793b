#pragma once
// The budget page's bar elements. "budget-bar" fills with the share of the row's budget already
// used, coloured between the under-budget and the over-budget hue by how the row keeps pace with
// the period, with a marker line at today's position and a diamond per bill. "budget-bar-progress"
// stands in the header row: only the marker line, a small triangle pointing towards the middle and
// today's date beside it. Both draw with QPainter into a widget taken from a pool of their own
// class while they are on screen; printing draws them straight into the page.

#include "Budgets/Presenters/ORVBudgetRows.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"
#include "platform/Date.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

// The most transparent colour that looks like `color` over white; the colour's own alpha is ignored.
QColor orvmTransparentEquivalentOnWhiteBackground(const QColor& color);

// One drawn bullet: one or more bills at the same thousandth of the period.
struct ORVBudgetBarBullet {
    bool filled = false; // every bill it stands for is paid
    bool overBudget = false; // at least one of them went over budget
    qint64 count = 0;
};

// The frame both elements draw in, for a widget's bounds at a device pixel ratio.
struct ORVBudgetBarFrame {
    QRectF aligned; // the bounds with every edge on a device pixel
    QRectF bar; // inset 10 points left and right, 4 top and bottom, then half a device pixel
    double scale = 1; // device pixels per point
    double lineWidth = 1;
    static ORVBudgetBarFrame forBounds(const QRectF& bounds, double scale);
};

// Where today's marker stands: m is the fraction clamped to 0..1; outside that range it is not drawn.
struct ORVBudgetBarMarker {
    double position = 0;
    bool visible = false;
    static ORVBudgetBarMarker forFraction(double fraction);
};

using ORVBudgetBarBulletRef = std::shared_ptr<const ORVBudgetBarBulletProtocol>;

class ORVBudgetBarPrimitive : public ORVCLayoutPrimitive {
public:
    ORVBudgetBarPrimitive();
    QString className() const override { return QStringLiteral("ORVBudgetBarPrimitive"); }

    double progressAmount() const { return m_progressAmount; }
    void setProgressAmount(double amount);
    double progressMax() const { return m_progressMax; }
    void setProgressMax(double amount);
    double markerFraction() const { return m_markerFraction; }
    void setMarkerFraction(double fraction);
    bool isIncome() const { return m_income; }
    void setIncome(bool income);
    bool isHeader() const { return m_header; }
    void setHeader(bool header);
    const QList<ORVBudgetBarBulletRef>& transactionBullets() const { return m_bullets; }
    // Kept sorted by position; a new list asks for a new measurement.
    void setTransactionBullets(const QList<ORVBudgetBarBulletRef>& bullets);

    // The filled share of the budget (never below 0, no upper bound).
    double filledFraction() const;
    // The fill's hue fraction before pinning to 0..1, and the fill colour itself.
    double fillHue() const;
    QColor fillColor() const;
    // The fill width in points for a bar width: whole device pixels.
    double fillWidth(double barWidth, double scale) const;
    // The bullets as drawn: bills at the same thousandth of the period merged, with their positions.
    QList<std::pair<ORVBudgetBarBullet, double>> groupedBullets() const;

    // Draws the bar into `bounds` of a paint device at `scale` device pixels per point.
    void drawBar(QPainter* painter, const QRectF& bounds, double scale) const;
    static void drawBullet(QPainter* painter, const ORVBudgetBarBullet& bullet, double position, const QRectF& rect);

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    void setNilValueForKey(const QString& key) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVBudgetBarPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    void redraw();
    double m_progressAmount = 0;
    double m_progressMax = 0;
    double m_markerFraction = 0;
    bool m_income = false;
    bool m_header = false;
    QList<ORVBudgetBarBulletRef> m_bullets;
    QVariant m_boundBullets;
};

// Where the header element puts its parts for one frame.
struct ORVBudgetBarProgressGeometry {
    bool visible = false;
    double markerX = 0;
    double triangleDirection = 0; // -4 points left, +4 right: towards the middle
    qint32 dateAlignment = 0; // 0 left, 2 right
    QRectF dateFrame;
};

class ORVBudgetBarProgressPrimitive : public ORVCLayoutPrimitive {
public:
    ORVBudgetBarProgressPrimitive();
    QString className() const override { return QStringLiteral("ORVBudgetBarProgressPrimitive"); }

    double markerFraction() const { return m_markerFraction; }
    void setMarkerFraction(double fraction);
    const std::optional<orv::Date>& date() const { return m_date; }
    void setDate(const std::optional<orv::Date>& date);

    ORVBudgetBarProgressGeometry geometryForBounds(const QRectF& bounds, double scale) const;
    void drawProgress(QPainter* painter, const QRectF& bounds, double scale) const;

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    void returnNSViewToCache(const ORVCLayoutNativeViewPtr& view) override;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    void setNilValueForKey(const QString& key) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVBudgetBarProgressPrimitive>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    void redraw();
    double m_markerFraction = 0;
    std::optional<orv::Date> m_date;
};

// The pooled widget of either element: it paints its primitive at the widget's device pixel ratio.
class ORVBudgetBarWidget : public QWidget {
public:
    explicit ORVBudgetBarWidget(QWidget* parent = nullptr);
    ORVCLayoutPrimitive* shownPrimitive() const { return m_primitive; }
    void setShownPrimitive(ORVCLayoutPrimitive* primitive);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ORVCLayoutPrimitive* m_primitive = nullptr;
};

// "budget-bar": reads "income" when given.
class ORVBudgetBarPrimitiveBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};

// "budget-bar-progress": reads no attribute of its own.
class ORVBudgetBarProgressPrimitiveBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
};

namespace ORVBudgetBars {
// Registers the two elements and the bars' named colours; before any layout is read.
void registerBarElements();
} // namespace ORVBudgetBars
