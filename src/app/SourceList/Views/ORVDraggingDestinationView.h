#pragma once
// A view that takes displayable items dragged onto it (and nothing else): while a drag hovers it
// draws a rounded 4-point frame in the focus colour where its delegate says the item would land,
// and hands the drop to the delegate. An empty frame means "no drop here".
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>

class QMimeData;
class ORVDraggingDestinationView;

// What the view knows of a drag: where the pointer is (in the view) and what is dragged.
struct ORVDraggingInfo {
    QPoint location;
    const QMimeData* data = nullptr;
};

class ORVDraggingDestinationViewDelegate {
public:
    virtual ~ORVDraggingDestinationViewDelegate() = default;
    virtual bool dragViewPerformDragOperation(ORVDraggingDestinationView* view, const ORVDraggingInfo& info) = 0;
    // Where the drop would land, in the view's coordinates; none for the whole view.
    virtual std::optional<QRect> dragViewDragFrameForDraggingInfo(ORVDraggingDestinationView*, const ORVDraggingInfo&)
    {
        return std::nullopt;
    }
};

class ORVDraggingDestinationView : public QWidget {
    Q_OBJECT
public:
    explicit ORVDraggingDestinationView(QWidget* parent = nullptr);

    ORVDraggingDestinationViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVDraggingDestinationViewDelegate* delegate) { m_delegate = delegate; }

    QRect dragFrameForDraggingInfo(const ORVDraggingInfo& info);
    // Shows the frame (true: a copy would be accepted) or removes it (false: refused here).
    bool updateDropFrameForDraggingInfo(const ORVDraggingInfo& info);
    // The frame's view while it is shown, else null.
    QWidget* shownDropFrame() const;

    static QStringList acceptedTypes();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void removeDropFrame();

    ORVDraggingDestinationViewDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_dropFrameView;
};
