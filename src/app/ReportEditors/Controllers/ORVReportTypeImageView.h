#pragma once
// A report kind's icon in a thin frame of the disabled text colour, as the report-setup
// assistant's type list shows it. The list's delegate paints with the same function.
#include <QIcon>
#include <QWidget>

class ORVReportTypeImageView : public QWidget {
    Q_OBJECT
public:
    explicit ORVReportTypeImageView(QWidget* parent = nullptr);

    void setIcon(const QIcon& icon);
    const QIcon& icon() const { return m_icon; }
    QSize sizeHint() const override { return QSize(36, 36); }

    // The icon centred in `rect`, then the frame along the rectangle's inside edge.
    static void paintFramedIcon(QPainter& painter, const QRect& rect, const QIcon& icon, const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
