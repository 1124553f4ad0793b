/*
 * Builds the alert and ties its bar and Cancel button to a shared progress object. Both ways of
 * showing it end in begin, which stores the handler, starts observing and shows the dialog.
 * Changes arrive on the thread that made them and are queued to the alert's own thread. Cancel and
 * dismissAlert both go through done(), whose finished signal leads to alertDidEnd; there
 * m_alertShowing tells a cancellation from a dismissal, observation stops and the handler gets the
 * response.
 */
#include "MacOSSupport/Progress/ORVMProgressAlert.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QVBoxLayout>

#include <cmath>

ORVMProgressAlert::ORVMProgressAlert(std::shared_ptr<ORVMProgress> progress, QWidget* parent)
    : QDialog(parent), m_progress(std::move(progress))
{
    setObjectName(QStringLiteral("ORVMProgressAlert"));
    auto* layout = new QVBoxLayout(this);
    m_messageLabel = new QLabel(this);
    QFont bold = m_messageLabel->font();
    bold.setBold(true);
    m_messageLabel->setFont(bold);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->hide();
    layout->addWidget(m_messageLabel);
    m_informativeLabel = new QLabel(this);
    m_informativeLabel->setWordWrap(true);
    m_informativeLabel->hide();
    layout->addWidget(m_informativeLabel);

    m_progressIndicator = new QProgressBar(this);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setRange(0, BarRange);
    m_progressIndicator->setValue(0);
    m_progressIndicator->resize(300, 10);
    m_progressIndicator->setMinimumWidth(300);
    layout->addWidget(m_progressIndicator);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(QApplication::translate("Localizable", "Cancel"), this);
    // Otherwise Return could press Cancel, as push buttons in a QDialog are auto-default.
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setProperty("tag", ORVMProgressAlertCancelResponse);
    m_cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { done(ORVMProgressAlertCancelResponse); });
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(this, &QDialog::finished, this, &ORVMProgressAlert::alertDidEnd);
}

ORVMProgressAlert::~ORVMProgressAlert()
{
    // The observer holds a bare pointer to this alert, so it must be gone before the members are.
    stopObservingProgress();
}

void ORVMProgressAlert::setMessageText(const QString& text)
{
    m_messageLabel->setText(text);
    m_messageLabel->setVisible(!text.isEmpty());
}

void ORVMProgressAlert::setInformativeText(const QString& text)
{
    m_informativeLabel->setText(text);
    m_informativeLabel->setVisible(!text.isEmpty());
}

void ORVMProgressAlert::begin(ResponseHandler handler)
{
    m_handler = std::move(handler);
    m_alertShowing = true;
    startObservingProgress();
    show();
}

void ORVMProgressAlert::runModal(ResponseHandler handler)
{
    // Without a parent window alertDidEnd leaves the parent as it is.
    m_parentWindow = nullptr;
    setWindowModality(Qt::ApplicationModal);
    begin(std::move(handler));
}

void ORVMProgressAlert::beginSheetModalForWindow(QWidget* window, ResponseHandler handler)
{
    m_parentWindow = window;
    // The Dialog flag keeps the alert a window of its own; a plain child would be embedded in the
    // parent. Changing the parent hides a widget, which begin makes good by showing it afterwards.
    if (window)
        setParent(window->window(), windowFlags() | Qt::Dialog);
    setWindowModality(Qt::WindowModal);
    begin(std::move(handler));
}

void ORVMProgressAlert::alertDidEnd(int response)
{
    // A dismissal clears the flag first, so only the Cancel button cancels the work.
    if (response == ORVMProgressAlertCancelResponse && m_alertShowing && m_progress)
        m_progress->cancel();
    m_alertShowing = false;
    stopObservingProgress();
    // The sheet leaves its window again, so a window that goes first never takes the alert along.
    if (m_parentWindow && parentWidget() == m_parentWindow->window())
        setParent(nullptr, windowFlags());
    m_parentWindow = nullptr;
    // Moved out before the call, so a handler that begins the alert again can store a new one
    // without it being cleared here.
    const ResponseHandler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler)
        handler(response);
}

void ORVMProgressAlert::dismissAlert(int response)
{
    if (!m_alertShowing)
        return;
    m_alertShowing = false;
    done(response);
}

// QDialog sends both Escape and closing the window here. The base method is not called, so the
// alert stays open while Cancel is hidden.
void ORVMProgressAlert::reject()
{
    // Escape is the Cancel button's key: it counts only while the button is offered.
    if (m_cancelButton && !m_cancelButton->isHidden())
        m_cancelButton->click();
}

void ORVMProgressAlert::showFraction(double fraction, bool indeterminate)
{
    if (indeterminate) {
        // An empty range makes QProgressBar show a busy bar; the next known fraction restores the
        // range.
        m_progressIndicator->setRange(0, 0);
        return;
    }
    m_progressIndicator->setRange(0, BarRange);
    // 0.4567 becomes 457 of 1000.
    m_progressIndicator->setValue(int(std::lround(fraction * BarRange)));
}

void ORVMProgressAlert::startObservingProgress()
{
    // A set token means an observer is already registered, so a second call adds none.
    if (!m_progress || m_observation)
        return;
    // Observers hear only later changes, so the present state is shown first.
    showFraction(m_progress->fractionCompleted(), m_progress->isIndeterminate());
    m_cancelButton->setVisible(m_progress->isCancellable());
    // The progress stores this callback; a strong pointer inside it would make the progress keep
    // itself alive.
    const std::weak_ptr<ORVMProgress> weakProgress = m_progress;
    // Runs on the thread of the change; the bar and the button change on the main thread. The
    // alert stops observing before it goes away, and removal waits for a running call.
    m_observation = m_progress->addObserver([this, weakProgress](ORVMProgress::Change change) {
        const std::shared_ptr<ORVMProgress> progress = weakProgress.lock();
        if (!progress)
            return;
        if (change == ORVMProgress::Change::FractionCompleted) {
            const double fraction = progress->fractionCompleted();
            const bool indeterminate = progress->isIndeterminate();
            // The values are read before queueing and travel by copy. With the alert as context,
            // Qt drops calls still queued when it is destroyed.
            QMetaObject::invokeMethod(
                this, [this, fraction, indeterminate] { showFraction(fraction, indeterminate); }, Qt::QueuedConnection);
        } else {
            const bool cancellable = progress->isCancellable();
            QMetaObject::invokeMethod(
                this, [this, cancellable] { m_cancelButton->setVisible(cancellable); }, Qt::QueuedConnection);
        }
    });
}

void ORVMProgressAlert::stopObservingProgress()
{
    if (m_progress && m_observation)
        m_progress->removeObserver(*m_observation);
    m_observation.reset();
}
