#pragma once
// A tool bar that keeps the picture of its bar. The style's bar (a gradient with a light and a
// dark line along its edge) is costly to draw on the raster engine: each pixel of a one-pixel line
// is a span of its own, and a line as wide as a window is handed to a pool of threads, which the
// painting thread wakes and waits for. The bar is drawn at every paint of the tool bar (the first
// paint of every window, every hover over one of its buttons), so it is drawn once for each look
// (the style, the size, the pixel ratio, the colours and what the style is told of the bar) into a
// picture kept in the pixmap cache, and the picture is painted from then on.
//
// A bar drawn as a window of its own, or while its overflowing items may be shown expanded, is
// drawn by the tool bar itself.
//
// A tool bar makes its buttons without keyboard focus; these are in the window's Tab order (Update,
// Pay and Post, a settings window's panes, are reached from the keyboard like any button).
#include <QPixmap>
#include <QToolBar>

class QStyleOptionToolBar;

class ORVKeptBackgroundToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ORVKeptBackgroundToolBar(const QString& title, QWidget* parent = nullptr);

    // The picture of the bar for this look, drawn on first use.
    QPixmap barPicture(const QStyleOptionToolBar& option);
    // The cache key of the bar's look; the same for every tool bar that looks the same.
    QString barPictureKey(const QStyleOptionToolBar& option) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void actionEvent(QActionEvent* event) override;

private:
    // Whether the bar is drawn as the tool bar draws it (see above).
    bool drawsBarItself() const;
};
