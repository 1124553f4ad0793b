#pragma once
// The spinning busy indicator of the "activity" element: twelve spokes fading round the centre,
// turning one step every 80 ms while shown. The widget set's busy progress bar drew a solid bar
// (a filled square at the indicator's size) in place of a spinner.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QBasicTimer>
#include <QWidget>

class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMActivityIndicator : public QWidget {
public:
    static constexpr int spokeCount = 12;

    explicit ORVMActivityIndicator(QWidget* parent = nullptr);
    // The spoke drawn darkest, 0 to spokeCount - 1.
    int phase() const { return m_phase; }
    bool isAnimating() const { return m_timer.isActive(); }
    // Turns by one spoke (the timer's step).
    void advance();
    QSize sizeHint() const override { return QSize(24, 24); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
    int m_phase = 0;
};
