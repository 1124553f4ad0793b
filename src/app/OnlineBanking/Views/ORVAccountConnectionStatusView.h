#pragma once
// An account's connection as the status screen shows it: a cloud (with a warning sign after a
// failed download) beside the sentence telling how the account downloads and from which
// institution, and under it the last download's result in its colour. Plain widgets: the step
// fills them. Every text is plain text (server words reach the result line).
#include <QColor>
#include <QIcon>
#include <QWidget>

class QLabel;

class ORVAccountConnectionStatusView : public QWidget {
    Q_OBJECT
public:
    explicit ORVAccountConnectionStatusView(QWidget* parent = nullptr);

    void setConnectionMessage(const QString& text);
    // An empty text hides the result line.
    void setStatus(const QString& text, bool reportsError, const QIcon& image);

    QLabel* connectionLabel() const { return m_connection; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* imageLabel() const { return m_image; }
    bool statusShownAsError() const { return m_statusIsError; }

private:
    QLabel* m_image = nullptr;
    QLabel* m_connection = nullptr;
    QLabel* m_status = nullptr;
    bool m_statusIsError = false;
};
