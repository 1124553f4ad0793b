#pragma once
// The push button of a bar item: its title in upper case at 10 points, medium weight; flat, with
// its border drawn only while the mouse is over it (or it is pressed), sized to fit its title.
#include <QPushButton>

class ORVBarButton : public QPushButton {
    Q_OBJECT
public:
    explicit ORVBarButton(const QString& title, QWidget* parent = nullptr);

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_hovered = false;
};
