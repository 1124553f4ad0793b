#pragma once
// A count drawn as a small red badge at the top right of a toolbar button (the number of upcoming
// reminders over Post): nothing for 0, "..." above 999. The view lies over the button and lets
// every click through.
#include <QWidget>

class ORVBadgedButtonView : public QWidget {
    Q_OBJECT
public:
    explicit ORVBadgedButtonView(QWidget* parent = nullptr);

    qint64 badgeCount() const { return m_badgeCount; }
    void setBadgeCount(qint64 count);

    // The badge's text for a count ("" for 0) and its rectangle in a view of the given size, for a
    // text of the given size (top-down coordinates).
    static QString badgeText(qint64 count);
    static QRect badgeRect(const QSize& viewSize, const QSize& textSize);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 m_badgeCount = 0;
};
