#pragma once
// A call made once after a delay on the main thread's event loop; starting it again puts off a
// pending call. The window's reminder recount uses one; tests give it a call they fire by hand.
#include <QTimer>

#include <functional>

class ORVDelayedCall {
public:
    virtual ~ORVDelayedCall() = default;
    // Replaces any pending call.
    virtual void start(int milliseconds, std::function<void()> call) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// The timer-driven call.
class ORVTimerDelayedCall final : public ORVDelayedCall {
public:
    ORVTimerDelayedCall()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (const auto call = m_call)
                call();
        });
    }
    void start(int milliseconds, std::function<void()> call) override
    {
        m_call = std::move(call);
        m_timer.start(milliseconds);
    }
    void cancel() override { m_timer.stop(); }
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_call;
};
