#pragma once
// The frame drawn over the focused pane: a frame image stretched between its caps and drawn over
// the pane's content (its transparent middle lets the pane show through). Clicks pass through it.
#include <QImage>
#include <QWidget>

class ORVWorkspaceFocusFrameView : public QWidget {
    Q_OBJECT
public:
    explicit ORVWorkspaceFocusFrameView(QWidget* parent = nullptr);

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image);
    void setCap(int cap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    int m_cap = 0;
};
