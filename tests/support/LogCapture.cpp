/*
 * Routes Qt messages to the one capture held in an atomic pointer, appending each under that
 * capture's mutex instead of passing it to the previous handler.
 */
#include "support/LogCapture.h"

#include <atomic>

namespace orvtest {

namespace {
std::atomic<LogCapture*> activeCapture{nullptr};
}

LogCapture::LogCapture()
{
    // Set before the handler is installed, so the first message it receives already finds this
    // capture.
    activeCapture.store(this);
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    activeCapture.store(nullptr);
}

void LogCapture::handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (LogCapture* capture = activeCapture.load()) {
        QMutexLocker lock(&capture->m_mutex);
        capture->m_lines.append(message);
    }
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

bool LogCapture::contains(const QString& fragment) const
{
    const QStringList all = lines();
    return std::any_of(all.begin(), all.end(), [&](const QString& line) { return line.contains(fragment); });
}

} // namespace orvtest
