#pragma once
// What the layout tests share: the pinned font, a box primitive that measures a canonical size or
// a text and draws its fill, a host that records every request and view change, and page hosts.

#include "Layout/Host/ORVCLayoutRootHost.h"
#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QImage>
#include <QStringList>

#include <ostream>

// Readable strings in test failures.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace LayoutTest {

QString bundledFontPath();
QString bundledFontFamily();
// Loads the bundled font and makes it the engine's system font at 13 points.
bool pinBundledFont();
// Where tests write images for a person to look at (the build folder).
QString outputPath(const QString& fileName);

// A leaf that measures a fixed canonical size, or its text in its style's font (at 72 dpi),
// draws its fill colour and text, and may own a native view.
class Box : public ORVCLayoutPrimitive {
public:
    static std::shared_ptr<Box> make(const QString& identifier, QSizeF size, bool withView = false);
    static std::shared_ptr<Box> text(const QString& identifier, const QString& text);
    QString className() const override { return QStringLiteral("Box"); }

    QSizeF canonicalSize() const override { return m_size; }
    void setCanonicalSize(QSizeF size)
    {
        m_size = size;
        setNeedsResizing(true);
    }
    QString text() const { return m_text; }
    void setText(const QString& text)
    {
        m_text = text;
        setNeedsResizing(true);
    }
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint) override;
    void drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options) override;
    ORVCLayoutNativeViewPtr useNSViewFromCache() override;
    // "text" and "caption" (any value) by key, for bindings and layout files.
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QVariant caption;
    // The dirty rectangles it was drawn with.
    QList<ORVCLayoutRect> drawnRects;
    // Number of measurements it made.
    int measurements = 0;
    // Measures its canonical size whatever the constraint.
    bool rigid = false;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<Box>(); }
    void copyPropertiesTo(ORVCLayoutPrimitive& copy) const override;

private:
    QSizeF m_size{0, 0};
    QString m_text;
};

// A host that records, in order, the requests that reach it and what happens to its views.
class RecordingHost : public ORVCLayoutRootHost {
public:
    static std::shared_ptr<RecordingHost> make() { return std::make_shared<RecordingHost>(); }
    QStringList log;
    QList<ORVCLayoutRect> scrolledTo;

    void removePrimitiveFromLayout(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewAdded(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void cancelPrimitiveNeedsViewPruning(ORVCLayoutPrimitive* primitive) override;
    void primitiveNeedsViewRemoved(ORVCLayoutPrimitive* primitive) override;
    // The log since the last call, then cleared.
    QStringList take();

protected:
    void scrollRectToVisible(const ORVCLayoutRect& rect) override { scrolledTo.append(rect); }
    void viewInserted(ORVCLayoutNativeView* view, qsizetype index) override;
    void viewRemoved(ORVCLayoutNativeView* view) override;
};

QString nameOf(const ORVCLayoutPrimitive* primitive);
// The tree below a primitive, one line per primitive with its class, id and layout facts.
QString outline(ORVCLayoutPrimitive& root);
// The identifiers of the host's views, back to front.
QStringList viewOrder(const ORVCLayoutRootHost& host);

} // namespace LayoutTest
