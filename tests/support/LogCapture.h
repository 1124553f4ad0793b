#pragma once
// Collects the lines written to Qt's message handler while it lives (thread-safe).

#include <QMutex>
#include <QStringList>

namespace orvtest {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    bool contains(const QString& fragment) const;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message);
    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace orvtest
