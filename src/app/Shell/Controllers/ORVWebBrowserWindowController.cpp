/*
 * Builds a dialog around one browser view controller and turns its ways of closing into an end
 * code. The dialog is made on first use by window(), which setBrowserViewController and beginSheet
 * both call, so the boxes exist before the browser's widgets go into them. Back and forward clicks
 * pass to the browser, whose navigationStateChanged signal comes back to enable or disable the two
 * buttons. Done, Cancel, Escape and the close button meet in endWindow, where m_isSheet decides
 * between finishing a sheet and hiding a plain window.
 */
#include "Shell/Controllers/ORVWebBrowserWindowController.h"

#include "Shell/Controllers/ORVWebBrowserViewController.h"
#include "Shell/Public/ORVPageView.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// Escape and the window's close button cancel as the Cancel button does.
class ORVWebBrowserWindowDialog : public QDialog {
public:
    std::function<void()> cancel;
    // QDialog sends both Escape and a close request here. Its own reject would finish with
    // QDialog::Rejected (0), which is neither of the two codes a sheet's completion expects, so
    // the callback takes its place once it is set.
    void reject() override
    {
        if (cancel)
            cancel();
        else
            QDialog::reject();
    }
};

} // namespace

ORVWebBrowserWindowController::ORVWebBrowserWindowController(QObject* parent) : QObject(parent) {}

ORVWebBrowserWindowController::~ORVWebBrowserWindowController()
{
    // The browser (and with it the page in the window) goes first, then the window.
    if (m_browserViewController) {
        // The delegate is cleared first, so that it hears nothing from a browser being torn down.
        m_browserViewController->setDelegate(nullptr);
        delete m_browserViewController;
    }
    // The dialog has no parent, so nothing else here deletes it. Its cancel callback holds `this`,
    // so it must not outlive this object.
    delete m_window;
}

QDialog* ORVWebBrowserWindowController::window()
{
    if (m_window)
        return m_window;
    auto* dialog = new ORVWebBrowserWindowDialog;
    dialog->cancel = [this] { cancelWindow(); };
    m_window = dialog;
    m_window->setObjectName(QStringLiteral("web-browser-window"));
    m_window->setWindowTitle(tr("Web Browser"));
    m_window->resize(900, 680);
    auto* column = new QVBoxLayout(m_window);
    m_barBox = new QWidget(m_window);
    auto* bar = new QHBoxLayout(m_barBox);
    bar->setContentsMargins(0, 0, 0, 0);
    m_backButton = new QToolButton(m_barBox);
    m_backButton->setObjectName(QStringLiteral("web-browser-back"));
    m_backButton->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowBack));
    m_backButton->setToolTip(tr("Back"));
    m_backButton->setAccessibleName(tr("Back"));
    m_forwardButton = new QToolButton(m_barBox);
    m_forwardButton->setObjectName(QStringLiteral("web-browser-forward"));
    m_forwardButton->setIcon(QApplication::style()->standardIcon(QStyle::SP_ArrowForward));
    m_forwardButton->setToolTip(tr("Forward"));
    m_forwardButton->setAccessibleName(tr("Forward"));
    connect(m_backButton, &QToolButton::clicked, this, &ORVWebBrowserWindowController::goBack);
    connect(m_forwardButton, &QToolButton::clicked, this, &ORVWebBrowserWindowController::goForward);
    bar->addWidget(m_backButton);
    bar->addWidget(m_forwardButton);
    column->addWidget(m_barBox);
    // Stays empty until setBrowserViewController adds the page; the stretch of 1 below gives it
    // the spare height.
    m_mainContentBox = new QWidget(m_window);
    m_mainContentBox->setObjectName(QStringLiteral("web-browser-content"));
    auto* content = new QVBoxLayout(m_mainContentBox);
    content->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_mainContentBox, 1);
    auto* buttons = new QDialogButtonBox(m_window);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    // Push buttons in a dialog are auto-default unless told otherwise, which makes a focused one
    // the button Enter presses.
    cancel->setAutoDefault(false);
    done->setAutoDefault(false);
    // The buttons' own clicks are connected rather than the box's accepted and rejected signals,
    // so each one ends with this class's code and not QDialog's.
    connect(done, &QPushButton::clicked, this, &ORVWebBrowserWindowController::doneWithWindow);
    connect(cancel, &QPushButton::clicked, this, &ORVWebBrowserWindowController::cancelWindow);
    column->addWidget(buttons);
    updateNavigationButtons();
    return m_window;
}

void ORVWebBrowserWindowController::setBrowserViewController(ORVWebBrowserViewController* controller)
{
    // Makes m_barBox and m_mainContentBox, which are null until the window is built.
    window();
    // Setting the same controller again must stop here, or the code below would delete it and then
    // go on using it.
    if (m_browserViewController == controller)
        return;
    if (m_browserViewController) {
        m_browserViewController->disconnect(this);
        delete m_browserViewController;
    }
    m_browserViewController = controller;
    if (!controller)
        return;
    controller->setParent(this);
    // The bar already holds back and forward, so the order becomes back, forward, reload, address,
    // open. Only the address stretches.
    auto* bar = static_cast<QHBoxLayout*>(m_barBox->layout());
    bar->addWidget(controller->reloadButton());
    bar->addWidget(controller->urlBarView(), 1);
    bar->addWidget(controller->openInBrowserButton());
    m_mainContentBox->layout()->addWidget(controller->view());
    connect(controller, &ORVWebBrowserViewController::navigationStateChanged, this,
            &ORVWebBrowserWindowController::updateNavigationButtons);
    updateNavigationButtons();
}

ORVPageView* ORVWebBrowserWindowController::webView() const
{
    return m_browserViewController ? m_browserViewController->webView() : nullptr;
}

void ORVWebBrowserWindowController::beginSheet(ORVMSheetPresenter& presenter, QWidget* parent, ORVMSheetCompletion completion)
{
    // Set before presenting, so that a Done or Cancel coming at any time from here on finishes the
    // sheet instead of just hiding the dialog.
    m_isSheet = true;
    presenter.presentSheet(parent, window(), [this, completion = std::move(completion)](int code) {
        // Reset before the caller's completion runs; a completion that begins the sheet again then
        // keeps the flag it has just set.
        m_isSheet = false;
        if (completion)
            completion(code);
    });
}

void ORVWebBrowserWindowController::goBack()
{
    if (m_browserViewController)
        m_browserViewController->navigateBackward();
}

void ORVWebBrowserWindowController::goForward()
{
    if (m_browserViewController)
        m_browserViewController->navigateForward();
}

void ORVWebBrowserWindowController::doneWithWindow()
{
    endWindow(ORVWebBrowserWindowDoneCode);
}

void ORVWebBrowserWindowController::cancelWindow()
{
    endWindow(ORVWebBrowserWindowCancelCode);
}

// For a sheet, Done runs endWindow(-1000), then QDialog::done(-1000), and that code is the one
// meant for the completion given to beginSheet. Without a window there is nothing to end.
void ORVWebBrowserWindowController::endWindow(int code)
{
    if (!m_window)
        return;
    if (m_isSheet) {
        // Cleared before done(), so a second call made while the sheet is finishing only hides the
        // window and does not finish it twice.
        m_isSheet = false;
        m_window->done(code);
        return;
    }
    // Hidden, not deleted: window() returns the same dialog later, with its browser still in it.
    m_window->hide();
}

void ORVWebBrowserWindowController::updateNavigationButtons()
{
    // The buttons exist only once window() has made them; with no browser set, both are disabled.
    if (!m_backButton)
        return;
    m_backButton->setEnabled(m_browserViewController && m_browserViewController->canNavigateBackward());
    m_forwardButton->setEnabled(m_browserViewController && m_browserViewController->canNavigateForward());
}
