#pragma once
// A push button whose title wraps over as many lines as it needs (word wrapping), drawn 4 points
// in from its left edge, so that a long choice reads in full in a narrow column.
#include <QPushButton>

class ORVTitleWrapButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int TitleInset = 4;

    explicit ORVTitleWrapButton(const QString& title, QWidget* parent = nullptr);

    // The rectangle the wrapped title takes in `frame` (moved 4 points right and narrowed by 4).
    QRect titleRect(const QRect& frame) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The frame inside the button's bevel that the title is drawn in.
    QRect contentFrame(const QRect& bounds) const;
};
