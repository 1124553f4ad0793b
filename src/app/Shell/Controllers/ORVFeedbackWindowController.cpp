/*
 * Builds and drives a small feedback window whose stacked pages are picked by an integer style.
 * The style can be set before or after the window exists: loadWindow ends in selectPage, and
 * setWindowStyle calls it for a window already made. The page buttons hand a link to m_urlOpener,
 * and its bool result decides what happens next. On failure showNote reveals a label under the
 * pages, which stays until another page is selected.
 */
#include "Shell/Controllers/ORVFeedbackWindowController.h"

#include "Shell/Public/ORVWindowMinimumHeight.h"

#include "Shell/Views/ORVTitleWrapButton.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A free function has no class context of its own, so translations are looked up under the
// controller's name. Changing that name here loses them.
QString feedbackWindowText(const char* text)
{
    return QCoreApplication::translate("ORVFeedbackWindowController", text);
}

} // namespace

ORVFeedbackWindowController::ORVFeedbackWindowController(QObject* parent)
    : QObject(parent), m_urlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{
}

// The window has no parent widget to delete it. If it is already gone the pointer is null, and
// deleting null does nothing.
ORVFeedbackWindowController::~ORVFeedbackWindowController()
{
    delete m_window.data();
}

ORVFeedbackWindowController& ORVFeedbackWindowController::sharedFeedbackWindowController()
{
    // Made once on the main thread and kept until the application object goes (its window with it).
    static QPointer<ORVFeedbackWindowController> shared;
    if (!shared)
        shared = new ORVFeedbackWindowController(QCoreApplication::instance());
    return *shared;
}

QUrl ORVFeedbackWindowController::supportPageURL()
{
    return QUrl(QStringLiteral("https://www.tallora.app/support/"));
}

QUrl ORVFeedbackWindowController::feedbackMailURL()
{
    return QUrl(QStringLiteral("mailto:feedback@tallora.app?subject=Tallora%207%20Feedback"));
}

QWidget* ORVFeedbackWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

// The page is made without a parent; adding it to the stack in loadWindow gives it one. offersHelp
// decides only whether the support button is there, while the mail button is on each page.
QWidget* ORVFeedbackWindowController::makePage(const QString& heading, const QString& text, bool offersHelp)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* title = new QLabel(heading, page);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    // Scaled from the label's own font, so the heading follows the desktop's text size: 10 points
    // become 13.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    layout->addWidget(title);
    auto* body = new QLabel(text, page);
    body->setWordWrap(true);
    layout->addWidget(body);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (offersHelp) {
        auto* help = new ORVTitleWrapButton(feedbackWindowText("Visit the Support Page"), page);
        help->setObjectName(QStringLiteral("feedback-help"));
        connect(help, &QPushButton::clicked, this, &ORVFeedbackWindowController::showHelp);
        buttons->addWidget(help);
    }
    auto* mail = new ORVTitleWrapButton(feedbackWindowText("Write to Us"), page);
    mail->setObjectName(QStringLiteral("feedback-mail"));
    mail->setDefault(true);
    connect(mail, &QPushButton::clicked, this, &ORVFeedbackWindowController::sendEmail);
    buttons->addWidget(mail);
    layout->addLayout(buttons);
    return page;
}

void ORVFeedbackWindowController::loadWindow()
{
    m_window = new QWidget(nullptr, Qt::Window);
    m_window->setObjectName(QStringLiteral("feedback-window"));
    m_window->setWindowTitle(feedbackWindowText("Feedback"));
    // Closing must only hide the window, because m_contentView and m_note are plain pointers into
    // it and would dangle if it were deleted.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    m_contentView = new QStackedWidget(m_window);
    // The order of these calls is the meaning of the style: the stack numbers pages from 0 as they
    // are added, and selectPage uses the style as that index.
    m_contentView->addWidget(makePage(feedbackWindowText("Tell Us What You Think"),
                                      feedbackWindowText("Tallora gets better with every note from the people who use it. Tell us "
                                                         "what works for you, what gets in your way and what you would like to see "
                                                         "next. If something is not working, the support page may already have the "
                                                         "answer."),
                                      true));
    m_contentView->addWidget(makePage(feedbackWindowText("Thank You!"),
                                      feedbackWindowText("We are glad Tallora works well for you. If you have a moment, tell us what "
                                                         "you like most and what we could still do better."),
                                      false));
    m_contentView->addWidget(makePage(feedbackWindowText("We Are Sorry to Hear That"),
                                      feedbackWindowText("We are sorry Tallora did not meet your expectations. The support page may "
                                                         "already answer your question; otherwise write to us and tell us what went "
                                                         "wrong, and we will get back to you."),
                                      true));
    layout->addWidget(m_contentView);
    // Where the window says what it could not open (a desktop without a browser or mail program).
    m_note = new QLabel(m_window);
    m_note->setObjectName(QStringLiteral("feedback-note"));
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setContentsMargins(20, 0, 20, 16);
    // Hidden explicitly, since note() and selectPage() take the hidden state to mean that there is
    // nothing to say.
    m_note->hide();
    layout->addWidget(m_note);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), m_window);
    connect(close, &QShortcut::activated, m_window, &QWidget::close);
    orvmFitMinimumWidthToTitle(m_window, 0);
    orvFitMinimumHeightToWrappedText(m_window);
    m_window->resize(480, 240);
    // Comes last because it needs the filled stack. It applies a style set before the window was
    // made and emits pageSelected for it.
    selectPage();
}

void ORVFeedbackWindowController::setWindowStyle(int style)
{
    // Setting the same style again changes nothing: no signal is sent and a note on show stays.
    if (style == m_windowStyle)
        return;
    m_windowStyle = style;
    if (m_window)
        selectPage();
}

void ORVFeedbackWindowController::selectPage()
{
    // A style outside the stack is kept in m_windowStyle but leaves the page as it is and sends no
    // signal. With three pages, 2 is the last index accepted.
    if (!m_contentView || m_windowStyle < 0 || m_windowStyle >= m_contentView->count())
        return;
    m_contentView->setCurrentIndex(m_windowStyle);
    // The note belongs to what was tried on the earlier page. isHidden is asked rather than
    // isVisible, which is also false for a shown note while the window itself is closed. The
    // minimum height is fitted again once the note no longer takes up room.
    if (m_note && !m_note->isHidden()) {
        m_note->hide();
        orvFitMinimumHeightToWrappedText(m_window);
    }
    emit pageSelected(m_windowStyle);
}

void ORVFeedbackWindowController::showWindow()
{
    QWidget* shown = window();
    const QWidget* active = QApplication::activeWindow();
    // The active window serves as the reference for placing, unless it is this very window, which
    // cannot be placed relative to itself.
    orvmPlaceWindowOnScreen(shown, active != shown ? active : nullptr);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ORVFeedbackWindowController::showHelp()
{
    if (m_urlOpener(supportPageURL()))
        return;
    showNote(feedbackWindowText("No web browser is set up on this computer to open the support page. You find it at %1.")
                 .arg(supportPageURL().toString()));
}

void ORVFeedbackWindowController::sendEmail()
{
    // The path of a mailto link is the bare address without the subject, so that is what the note
    // shows.
    if (!m_urlOpener(feedbackMailURL())) {
        // The window stays, with the address to write to from elsewhere.
        showNote(feedbackWindowText("No mail program is set up on this computer. Write to us at %1.").arg(feedbackMailURL().path()));
        return;
    }
    // Sending can be asked for before the window was ever made; then there is nothing to close.
    if (m_window)
        m_window->close();
}

QString ORVFeedbackWindowController::note() const
{
    return m_note && !m_note->isHidden() ? m_note->text() : QString();
}

void ORVFeedbackWindowController::showNote(const QString& text)
{
    // Makes the window if needed, since m_note does not exist before loadWindow has run.
    window();
    m_note->setText(text);
    m_note->show();
    orvFitMinimumHeightToWrappedText(m_window);
}
