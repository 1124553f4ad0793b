/*
 * Picks one of three stacked pages for a document's toolbar area and fills it. Apart from progress
 * changes, which can fill the progress page directly, notices end in updateStatusView, which reads
 * the live progress and the state kept here (reachability, errors, board contents) and shows the
 * first case that applies. Observation starts in viewWillAppear, and stopObserving is the one
 * place that undoes it. Handlers whose notice makes kept state stale renew it before they call
 * updateStatusView, because that method does not reload it. Clicks leave as routed actions, some
 * answered by this controller and others by whoever takes them.
 */
#include "Shell/Controllers/ORVDocumentStatusViewController.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDesktopPrograms.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefresher.h"
#include "Shell/Presenters/ORVDocumentStatusBoardSummary.h"
#include "Shell/Public/ORVMainThread.h"
#include "Shell/Views/ORVDocumentStatusInfoLayout.h"
#include "Shell/Views/ORVToolbarImages.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Network/ORVFReachability.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <mutex>

namespace {

// Dynamic property that pageControl searches by. Tags are unique only within a page: 2 is Dismiss
// on the messages page and the image button on the information page.
const char* const ORVDocumentStatusViewTagProperty = "tag";

// The status board's service kinds that make the last refresh worth naming: direct access, OFX.
constexpr qint64 ORVDocumentStatusViewRefreshingServiceKinds = 2 | 4;
constexpr int ORVDocumentStatusViewImageSide = 26;

// The information page's designed frames, shared by every status view (the label one line high).
struct ORVDocumentStatusViewDesign {
    QRect buttonFrame;
    QRect labelFrame;
};

// The frames are computed once, from the font of the first call; later calls get the same
// reference whatever font they pass.
const ORVDocumentStatusViewDesign& ORVDocumentStatusViewDesignFor(const QFont& font)
{
    static const ORVDocumentStatusViewDesign design = [&] {
        // A line as a wrapped label draws it: the font's height (its ascent and descent), which
        // may be more than its line spacing; with the spacing the last line's descent was cut.
        const int lineHeight = QFontMetrics(font).height();
        const int height = ORVDocumentStatusViewSize.height();
        ORVDocumentStatusViewDesign made;
        // Centred vertically: with a 44 high area and a 26 pixel image, y is (44 - 26) / 2 = 9, so
        // the frame is (4, 9, 26, 26).
        made.buttonFrame =
            QRect(4, (height - ORVDocumentStatusViewImageSide) / 2, ORVDocumentStatusViewImageSide, ORVDocumentStatusViewImageSide);
        // The label starts 4 pixels after the image (4 + 26 + 4 = 34) and is 360 - 38 = 322 wide,
        // which leaves 4 pixels at the right edge. With a line height of 16 its y is 14.
        made.labelFrame = QRect(34, (height - lineHeight) / 2, ORVDocumentStatusViewSize.width() - 38, lineHeight);
        return made;
    }();
    return design;
}

QToolButton* ORVDocumentStatusViewButton(QWidget* parent, int tag, const QString& title)
{
    auto* button = new QToolButton(parent);
    button->setProperty(ORVDocumentStatusViewTagProperty, tag);
    button->setText(title);
    button->setAutoRaise(true);
    // Reachable with the Tab key, but a click does not take the keyboard focus from the view the
    // user works in.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel* ORVDocumentStatusViewLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setProperty(ORVDocumentStatusViewTagProperty, 1);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Texts from the board and from status errors are shown literally; with Qt's automatic format,
    // something that looks like markup would be rendered as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The board summary is made even for a null document and is never reset, so the other methods use
// m_board without a null check, while m_document is a QPointer that has to be tested.
ORVDocumentStatusViewController::ORVDocumentStatusViewController(ORVDocument* document, QObject* parent)
    : ORVViewController(parent), m_document(document), m_board(std::make_unique<ORVDocumentStatusBoardSummary>(document))
{
    addStatusActions();
}

ORVDocumentStatusViewController::~ORVDocumentStatusViewController()
{
    *m_alive = false;
    // The alive flag is cleared first, so a reachability block that checks it from here on returns
    // without touching the controller. The board still exists at this point, which stopObserving
    // needs.
    stopObserving();
}

void ORVDocumentStatusViewController::addStatusActions()
{
    using namespace ORVDocumentStatusViewActions;
    // The controller only emits a signal here, as it does not own the sheet. The second block
    // validates the action, which is off while the document has no board.
    addAction(
        showStatusBoardWindow, [this](QObject*) { emit statusBoardWindowRequested(); },
        [this](const ORVMValidationItem&) { return m_board->hasBoard(); });
    addAction(dismissStatusBoardMessage, [this](QObject*) {
        // The board's change notice then refreshes the view.
        (void)m_board->markFirstUnreadMessageRead();
    });
    addAction(launchNetworkAssistant, [](QObject*) { ORVDesktopPrograms::launchFirstInstalled(ORVDesktopPrograms::networkSettings()); });
    // The document-status assistant is presented by the window, which knows the assistants; it
    // answers this action when it has one.
}

QStackedWidget* ORVDocumentStatusViewController::statusView()
{
    // The cast holds because loadView returns the QStackedWidget it builds.
    return static_cast<QStackedWidget*>(view());
}

QWidget* ORVDocumentStatusViewController::selectedPage() const
{
    // Does not load the view: before loadView has run the answer is null.
    return m_statusView ? m_statusView->currentWidget() : nullptr;
}

QWidget* ORVDocumentStatusViewController::pageControl(const QString& page, int tag) const
{
    if (!m_statusView)
        return nullptr;
    // The stack reparents its pages, so each is a direct child and is found by its object name; an
    // unknown name gives null.
    QWidget* pageWidget = m_statusView->findChild<QWidget*>(page, Qt::FindDirectChildrenOnly);
    if (!pageWidget)
        return nullptr;
    // Searches the page at any depth and returns the first match. A child without the property
    // reads as 0, so tag 0 would match an untagged widget; the tags in use start at 1.
    for (QWidget* child : pageWidget->findChildren<QWidget*>())
        if (child->property(ORVDocumentStatusViewTagProperty).toInt() == tag)
            return child;
    return nullptr;
}

QWidget* ORVDocumentStatusViewController::loadView()
{
    using namespace ORVDocumentStatusViewActions;
    m_statusView = new QStackedWidget;
    m_statusView->setObjectName(QStringLiteral("ORVDocumentStatusView"));
    // The fixed size is also the page rectangle that showStatusViewMessage passes to the layout,
    // so the information page needs no relayout on resize.
    m_statusView->setFixedSize(ORVDocumentStatusViewSize);

    m_progressPage = new QWidget;
    m_progressPage->setObjectName(ORVDocumentProgressTabViewItem);
    auto* progressLayout = new QVBoxLayout(m_progressPage);
    progressLayout->setContentsMargins(12, 4, 12, 6);
    progressLayout->setSpacing(2);
    m_progressLabel = new QLabel(m_progressPage);
    m_progressLabel->setAlignment(Qt::AlignCenter);
    m_progressBar = new QProgressBar(m_progressPage);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(8);
    progressLayout->addWidget(m_progressLabel);
    progressLayout->addWidget(m_progressBar);

    m_messagesPage = new QWidget;
    m_messagesPage->setObjectName(ORVDocumentMessagesTabViewItem);
    auto* messagesLayout = new QHBoxLayout(m_messagesPage);
    messagesLayout->setContentsMargins(10, 2, 6, 2);
    messagesLayout->setSpacing(4);
    m_messageLabel = ORVDocumentStatusViewLabel(m_messagesPage);
    m_messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long title must not push the buttons out: the label's width hint is ignored and its
    // stretch of 1 gives it whatever the visible buttons leave.
    m_messageLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_dismissButton = ORVDocumentStatusViewButton(m_messagesPage, 2, tr("Dismiss"));
    m_readButton = ORVDocumentStatusViewButton(m_messagesPage, 3, tr("Read More"));
    // Both buttons of this page name the controller as the target, since addStatusActions
    // registers their actions here.
    connect(m_dismissButton, &QToolButton::clicked, this,
            [this] { ORVMActionRouter::sendAction(dismissStatusBoardMessage, this, ORVMCommand(m_dismissButton)); });
    connect(m_readButton, &QToolButton::clicked, this,
            [this] { ORVMActionRouter::sendAction(showStatusBoardWindow, this, ORVMCommand(m_readButton)); });
    messagesLayout->addWidget(m_messageLabel, 1);
    messagesLayout->addWidget(m_dismissButton);
    messagesLayout->addWidget(m_readButton);

    // The information page is laid out by hand (see showStatusViewMessage).
    m_infoPage = new QWidget;
    m_infoPage->setObjectName(ORVDocumentInfoTabViewItem);
    m_infoLabel = ORVDocumentStatusViewLabel(m_infoPage);
    m_infoButton = ORVDocumentStatusViewButton(m_infoPage, 2, QString());
    m_infoButton->setIconSize(QSize(ORVDocumentStatusViewImageSide, ORVDocumentStatusViewImageSide));
    m_infoButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_infoButton->hide();
    // The action depends on the message shown, so it is read at click time. It is sent without a
    // target because the taker may be elsewhere: resolveDocumentErrors, for one, is not registered
    // by this controller.
    connect(m_infoButton, &QToolButton::clicked, this, [this] {
        if (!m_infoAction.isEmpty())
            ORVMActionRouter::sendAction(m_infoAction, nullptr, ORVMCommand(m_infoButton), m_infoButton);
    });

    // A click on the area itself (its text, not one of its buttons) opens the status board.
    m_statusView->installEventFilter(this);
    m_statusView->setCursor(Qt::PointingHandCursor);
    m_statusView->setToolTip(tr("Click to see the status board"));

    // The stack takes ownership of the pages. It makes the first one added current, which would be
    // the progress page, so the initial page has to be selected explicitly afterwards.
    m_statusView->addWidget(m_progressPage);
    m_statusView->addWidget(m_messagesPage);
    m_statusView->addWidget(m_infoPage);
    // What shows before the first fill: an empty information page.
    m_statusView->setCurrentWidget(m_infoPage);
    return m_statusView;
}

bool ORVDocumentStatusViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The presses and releases the pages' labels leave come up to the area; its buttons keep theirs.
    if (watched == m_statusView && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        // Only the left button counts; others pass on unhandled. The press is consumed as well,
        // but the action waits for the release and needs it inside the area, so dragging out
        // before letting go cancels the click.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonRelease && m_statusView->rect().contains(mouse->position().toPoint()))
            ORVMActionRouter::sendAction(ORVDocumentStatusViewActions::showStatusBoardWindow, this, ORVMCommand(m_statusView));
        return true;
    }
    return ORVViewController::eventFilter(watched, event);
}

// ---- What is shown ----

bool ORVDocumentStatusViewController::isUserActionableStatusError(const ORVDocumentStatusError& statusError)
{
    return ORVDocumentStatusError::isUserActionableStatusError(statusError);
}

ORVDocumentStatusErrorRef ORVDocumentStatusViewController::userActionableStatusError() const
{
    // The list keeps the status's order, so the first match has the highest precedence. Null
    // entries are skipped, and null is returned when the user can act on none of the errors.
    for (const ORVDocumentStatusErrorRef& statusError : m_documentStatusErrors)
        if (statusError && isUserActionableStatusError(*statusError))
            return statusError;
    return nullptr;
}

qsizetype ORVDocumentStatusViewController::unreadImportantMessageCount() const
{
    return m_board->unreadMessageCount();
}

void ORVDocumentStatusViewController::updateStatusView()
{
    // Notices can arrive before the view is loaded; nothing is lost by returning, as
    // viewWillAppear fills the page again.
    if (!m_statusView)
        return;
    // Asks the indicator itself rather than a notice's argument, so the choice follows the
    // progress as it is now. Each case below returns, so a later one shows only when all the
    // earlier ones fail.
    if (m_document && m_document->progressIndicator()->visible()) {
        updateProgressPage();
        m_statusView->setCurrentWidget(m_progressPage);
        return;
    }
    const QIcon warning = ORVToolbarImages::image(ORVToolbarImages::statusWarning);
    if (!m_networkReachable) {
        showStatusViewMessage(tr("Tallora is not connected to the Internet"), warning,
                              ORVDocumentStatusViewActions::launchNetworkAssistant);
        return;
    }
    if (const auto unread = m_board->firstUnreadMessage()) {
        showMessagesPage(*unread);
        return;
    }
    if (const ORVDocumentStatusErrorRef statusError = userActionableStatusError()) {
        // Whether the button can be pressed is settled in showStatusViewMessage: with no taker for
        // the action, the message still shows but the button is off.
        showStatusViewMessage(statusError->statusMessage(), warning, ORVDocumentStatusViewActions::resolveDocumentErrors);
        return;
    }
    // What the refresh the user asked for found: nothing to update.
    if (m_document && !m_document->refresher().refreshNote().isEmpty()) {
        showStatusViewMessage(m_document->refresher().refreshNote(), QIcon(), QString());
        return;
    }
    // No unread message is left at this point, so the count is about messages already read. With a
    // count of 0 no image is passed, and the information line stands alone.
    const qsizetype important = m_board->importantMessageCount();
    if (important > 0)
        showStatusViewMessage(informationText(), informationImageWithCount(important, m_infoPage->palette(), m_infoPage->font()),
                              ORVDocumentStatusViewActions::showStatusBoardWindow);
    else
        showStatusViewMessage(informationText(), QIcon(), QString());
}

void ORVDocumentStatusViewController::showMessagesPage(const ORVDocumentStatusBoardMessage& message)
{
    // The wrapped label may not have room for the whole title, so the tooltip repeats it.
    m_messageLabel->setText(message.title);
    m_messageLabel->setToolTip(message.title);
    // Both buttons are set on each call because the page is reused; otherwise a button would keep
    // the state of the previous message.
    m_readButton->setVisible(message.hasPage);
    m_dismissButton->setVisible(message.optional);
    m_statusView->setCurrentWidget(m_messagesPage);
}

void ORVDocumentStatusViewController::updateProgressPage()
{
    if (!m_document)
        return;
    const auto indicator = m_document->progressIndicator();
    // A missing message clears the label, so the text of an earlier task does not stay.
    m_progressLabel->setText(indicator->message().value_or(QString()));
    if (indicator->indeterminate()) {
        // An empty range is how QProgressBar shows a busy bar without a known end.
        m_progressBar->setRange(0, 0);
    } else {
        // The bar counts in thousandths: a normalized value of 0.4567 becomes 456.7 and is rounded
        // to 457. The range is set again each time because an indeterminate phase may have emptied
        // it.
        m_progressBar->setRange(0, 1000);
        m_progressBar->setValue(static_cast<int>(std::lround(indicator->normalizedValue() * 1000)));
    }
}

QString ORVDocumentStatusViewController::informationText() const
{
    if (!m_document)
        return tr("Welcome to Tallora");
    // The mask 2 | 4 limits the refresh date to those service kinds. When the board has no such
    // date, the line falls back to the opening date, and then to the welcome text.
    if (const auto updated = m_board->lastAccountRefreshDate(ORVDocumentStatusViewRefreshingServiceKinds))
        return tr("Last update: %1").arg(formattedStatusDate(*updated));
    if (const std::optional<orv::Date> opened = m_document->lastDocumentOpenDate())
        return tr("Last opened: %1").arg(formattedStatusDate(*opened));
    return tr("Welcome to Tallora");
}

QString ORVDocumentStatusViewController::formattedStatusDate(orv::Date date)
{
    static std::once_flag made;
    static ORVFDateFormatter* formatter = nullptr;
    // Threads that arrive together wait until one of them has made and configured the formatter,
    // so none sees it half set up.
    std::call_once(made, [] {
        formatter = new ORVFDateFormatter; // shared for the process's life
        formatter->setDateStyle(orv::DateFormatter::Style::Short);
        formatter->setTimeStyle(orv::DateFormatter::Style::Short);
        formatter->setDoesRelativeDateFormatting(true);
    });
    return formatter->stringFromDate(date);
}

QIcon ORVDocumentStatusViewController::informationImageWithCount(qsizetype count, const QPalette& palette, const QFont& font)
{
    const QSize size(ORVDocumentStatusViewImageSide, ORVDocumentStatusViewImageSide);
    QPixmap image = ORVToolbarImages::image(ORVToolbarImages::statusInformation).pixmap(size);
    // An icon may hand out a pixmap smaller than asked for; scaling gives the exact side that the
    // centring below and the button's frame count on.
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    QFont small = font;
    // The count is drawn at 85% of the font's size, but never below 6 points: 13 becomes 11.05,
    // while 6.5 would be 5.525 and becomes 6. A font set in pixels reports -1 and also ends at 6.
    small.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    painter.setFont(small);
    painter.setPen(palette.color(QPalette::WindowText));
    const QString text = QString::number(count);
    const QFontMetrics metrics(small);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    // Only the top left corner places the text, because it is aligned there. For a count 7 wide
    // and 14 high, x is 13 - 3 + 1 = 11 and y is 13 - 7 = 6. The rectangle's full image size keeps
    // it from narrowing the text.
    const QRect rect(image.width() / 2 - textWidth / 2 + 1, image.height() / 2 - textHeight / 2, image.width(), image.height());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, text);
    // Painting has to end before the pixmap is handed to the icon, since a pixmap should not be
    // copied while a painter is active on it.
    painter.end();
    return QIcon(image);
}

void ORVDocumentStatusViewController::showStatusViewMessage(const QString& message, const QIcon& buttonImage, const QString& action)
{
    // Unlike updateStatusView, this method loads the view when needed, because the label and
    // button used below are made in loadView.
    if (!m_statusView)
        view();
    const ORVDocumentStatusViewDesign& design = ORVDocumentStatusViewDesignFor(m_infoLabel->font());
    const int imageWidth = buttonImage.isNull() ? 0 : ORVDocumentStatusViewImageSide;
    const QString text = message;
    m_infoLabel->setText(text);
    // Measures the text wrapped at the designed width of 322. The rectangle's height of 0 is no
    // limit: the result grows with the number of lines.
    const QRect measured =
        QFontMetrics(m_infoLabel->font()).boundingRect(QRect(0, 0, design.labelFrame.width(), 0), Qt::TextWordWrap, text);
    ORVDocumentStatusInfoLayoutInput input;
    input.page = QRect(QPoint(0, 0), m_statusView->size());
    input.labelFrame = design.labelFrame;
    input.buttonFrame = design.buttonFrame;
    input.imageWidth = imageWidth;
    // Empty text is passed as zero size, so the font's metrics add no height for it.
    input.measuredText = text.isEmpty() ? QSize(0, 0) : measured.size();
    const ORVDocumentStatusInfoLayout layout = orvLayoutDocumentStatusInfo(input);

    // The label's extra width is the designed gap between image and text.
    const int gap = imageWidth > 0 ? std::max(0, layout.label.width() - input.measuredText.width()) : 0;
    // With an image, a label 110 wide around text measured at 106 gets a left margin of 4, so the
    // text starts clear of the image. Without an image the margin is 0.
    m_infoLabel->setContentsMargins(gap, 0, 0, 0);
    m_infoLabel->setGeometry(layout.label);
    // The tooltip appears only when the text is cut off, for example 48 pixels of text in a label
    // 44 high; otherwise an earlier one is cleared.
    m_infoLabel->setToolTip(layout.label.height() < input.measuredText.height() ? text : QString());
    m_infoButton->setVisible(layout.buttonVisible);
    if (layout.buttonVisible) {
        m_infoButton->setIcon(buttonImage);
        m_infoButton->setGeometry(layout.button);
        m_infoAction = action;
        // On only when someone takes the action (the document-status assistant needs its resources).
        m_infoButton->setEnabled(!action.isEmpty() && ORVMActionRouter::validateAction(action, nullptr, nullptr, m_infoButton));
    } else {
        // Clears the action of the previous message, so the click handler has nothing stale to
        // send.
        m_infoAction.clear();
    }
    m_statusView->setCurrentWidget(m_infoPage);
}

// ---- Observation ----

std::shared_ptr<ORVFReachability> ORVDocumentStatusViewController::reachability() const
{
    // A watcher given through setReachability wins over the application delegate's. The result may
    // be null, which viewWillAppear allows for.
    if (m_reachability)
        return m_reachability;
    ORVApplicationDelegate* delegate = ORVApplicationDelegate::sharedAppDelegate();
    return delegate ? delegate->reachability() : nullptr;
}

void ORVDocumentStatusViewController::viewWillAppear()
{
    ORVViewController::viewWillAppear();
    // Drops whatever is still registered, so appearing twice in a row does not deliver each notice
    // twice.
    stopObserving();
    if (!m_document)
        return;
    orv::NotificationCenter& center = orv::NotificationCenter::defaultCenter();
    const std::shared_ptr<bool> alive = m_alive;
    if (const auto watcher = reachability()) {
        // Read directly because the notification reports only later changes. Without a watcher the
        // flag keeps its last value, which is false at first.
        m_networkReachable = watcher->currentReachabilityStatus() != ORVFReachability::NotReachable;
        ORVFReachability* sender = watcher.get();
        m_observations.append(
            {&center, center.addObserver(kReachabilityChangedNotification, sender, [this, alive, sender](const orv::Notification&) {
                 if (*alive)
                     connectivityDidChange(sender->currentReachabilityStatus() != ORVFReachability::NotReachable);
             })});
    }
    const auto status = m_document->documentStatus();
    // Errors and board are read before the first fill at the end of this method, as
    // updateStatusView works from these kept copies.
    m_documentStatusErrors = status->orderedStatusErrors();
    m_board->reload();
    m_board->observeImportantMessages([this] { statusBoardImportantMessagesDidChange(); });
    // Status notices come through the document's own centre, reachability through the default one;
    // that is why each token is stored with its centre. Naming the status as sender leaves out
    // notices from others.
    orv::NotificationCenter& documentCenter = m_document->environment().notificationCenter();
    m_observations.append({&documentCenter,
                           documentCenter.addObserver(ORVDocumentStatusDidChangeNotification, status.get(),
                                                      [this](const orv::Notification&) { documentStatusDidChange(); })});
    // The connections are kept because the controller outlives its time on screen: Qt would break
    // them by itself only when one of the two objects is destroyed. A signal emitted on another
    // thread is queued to the controller's thread.
    m_connections.append(connect(m_document, &ORVDocument::documentDidChange, this, &ORVDocumentStatusViewController::documentDidChange));
    m_connections.append(
        connect(m_document, &ORVDocument::progressVisibilityChanged, this, &ORVDocumentStatusViewController::progressVisibilityDidChange));
    m_connections.append(connect(m_document, &ORVDocument::documentRefreshEnded, this, [this] { updateStatusView(); }));
    // Progress text and value matter only while their page is current; updateStatusView fills the
    // page afresh when it selects it later.
    m_connections.append(connect(m_document, &ORVDocument::progressDisplayChanged, this, [this] {
        if (m_statusView && m_statusView->currentWidget() == m_progressPage)
            updateProgressPage();
    }));
    // Filled when it appears, so a window opened offline or with an error says so at once.
    updateStatusView();
}

void ORVDocumentStatusViewController::viewWillDisappear()
{
    // Observation ends before the state is emptied, so no notice can refill it or redraw the view
    // from half-cleared data. The base class comes last here, the reverse of viewWillAppear.
    stopObserving();
    m_board->clear();
    m_documentStatusErrors.clear();
    ORVViewController::viewWillDisappear();
}

// May be called repeatedly, by viewWillAppear, viewWillDisappear and the destructor: the lists are
// emptied, so a second call finds no token or connection to release.
void ORVDocumentStatusViewController::stopObserving()
{
    for (const auto& [center, token] : std::as_const(m_observations))
        center->removeObserver(token);
    m_observations.clear();
    m_board->stopObserving();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

void ORVDocumentStatusViewController::connectivityDidChange(bool reachable)
{
    if (QThread::currentThread() != qApp->thread()) {
        // The controller may be gone by the time the main thread runs the block, so a guarded
        // pointer is captured instead of this. The repeated call then passes the thread test and
        // goes on below.
        const QPointer<ORVDocumentStatusViewController> self(this);
        orvDispatchToMainThread([self, reachable] {
            if (self)
                self->connectivityDidChange(reachable);
        });
        return;
    }
    m_networkReachable = reachable;
    updateStatusView();
}

void ORVDocumentStatusViewController::statusBoardImportantMessagesDidChange()
{
    // The board answers from what it last read, so without this reload the view would be chosen
    // from the old messages.
    m_board->reload();
    updateStatusView();
}

void ORVDocumentStatusViewController::documentDidChange()
{
    // Errors and board contents are not read again here; they have their own notices. What can
    // differ is what is asked of the document directly, such as the refresh note or the opening
    // date.
    updateStatusView();
}

void ORVDocumentStatusViewController::documentStatusDidChange()
{
    // Replaces the whole list instead of merging, so solved errors disappear. Once the document is
    // gone the list is empty.
    m_documentStatusErrors = m_document ? m_document->documentStatus()->orderedStatusErrors() : ORVDocumentStatusErrorList();
    updateStatusView();
}

void ORVDocumentStatusViewController::progressVisibilityDidChange(bool visible)
{
    // Selects the page directly instead of through updateStatusView, which asks the live indicator
    // and would pass over a refresh that has already ended.
    if (visible && m_statusView) {
        updateProgressPage();
        m_statusView->setCurrentWidget(m_progressPage);
        // Already hidden again (its hiding notice may have been handled first): the page goes
        // back once the events of now are handled, so it is never left showing.
        if (m_document && !m_document->progressIndicator()->visible())
            QMetaObject::invokeMethod(
                this, [this] { updateStatusView(); }, Qt::QueuedConnection);
        return;
    }
    // When progress is hidden, the usual order decides which page replaces it.
    updateStatusView();
}
