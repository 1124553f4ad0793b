/*
 * Builds the preferences window on first request and keeps its controls in step with the user
 * defaults and the document controller. A click writes a setting through a setter, which then
 * reads the values back into the controls; changes made elsewhere arrive through the defaults
 * notification. The autosave delay is shown separately, because it is read from the document
 * controller. Panes are measured once while loading, and showPane resizes the window to the chosen
 * one and fixes it there. Control signals are picked so that showing a value does not write it.
 */
#include "Shell/Controllers/ORVPreferencesWindowController.h"
#include "Shell/Views/ORVKeptBackgroundToolBar.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationSettings.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

QString preferencesText(const char* text)
{
    return QCoreApplication::translate("ORVPreferencesWindowController", text);
}

// The Import item's picture: a tray with an arrow coming down into it.
QIcon preferencesImportIcon(const QPalette& palette)
{
    // Drawn at 64 pixels for a toolbar that shows icons at 32, which leaves detail for dense
    // screens. The colour is taken from the palette when the icon is made.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette.color(QPalette::WindowText), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(QPointF(32, 8), QPointF(32, 38));
    // The arrow's tip at y 39 lies just below the end of the shaft at 38, so the round strokes
    // join without a gap.
    painter.drawPolyline(QPolygonF({QPointF(20, 27), QPointF(32, 39), QPointF(44, 27)}));
    painter.drawPolyline(QPolygonF({QPointF(10, 36), QPointF(10, 54), QPointF(54, 54), QPointF(54, 36)}));
    return QIcon(pixmap);
}

QString preferencesMinutes(int minutes)
{
    return minutes == 1 ? preferencesText("1 minute") : preferencesText("%1 minutes").arg(minutes);
}

// The General item's picture: a gear.
QIcon preferencesGeneralIcon(const QPalette& palette)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves the origin to the middle of the picture, so that each rotation below turns about the
    // gear's centre.
    painter.translate(32, 32);
    const QColor ink = palette.color(QPalette::WindowText);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // Eight teeth at steps of 45 degrees make the full 360. A tooth reaches from 28 to 14 units
    // from the centre and the disc has radius 19, so they overlap and no gap shows.
    for (int tooth = 0; tooth < 8; ++tooth) {
        painter.drawRoundedRect(QRectF(-5, -28, 10, 14), 2, 2);
        painter.rotate(45);
    }
    painter.drawEllipse(QPointF(0, 0), 19, 19);
    // Clear mode erases to transparent instead of painting, so the toolbar's background shows
    // through the hole.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawEllipse(QPointF(0, 0), 8, 8);
    return QIcon(pixmap);
}

// A paragraph of explanation under a control, in the smaller secondary text.
QLabel* preferencesNote(const QString& text, QWidget* parent)
{
    auto* note = new QLabel(text, parent);
    note->setWordWrap(true);
    QFont font = note->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    note->setFont(font);
    QPalette palette = note->palette();
    // Fading the theme's own text colour keeps the note readable on light and dark backgrounds
    // alike, which a fixed grey might not.
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.7);
    palette.setColor(QPalette::WindowText, color);
    note->setPalette(palette);
    return note;
}

// The width every pane is laid out at.
constexpr int PreferencesPaneWidth = 520;
// The autosave slider's range in minutes.
constexpr int PreferencesAutosaveMinimum = 1;
constexpr int PreferencesAutosaveMaximum = 30;

} // namespace

ORVPreferencesWindowController::ORVPreferencesWindowController(ORVApplicationEnvironment environment,
                                                               ORVDocumentController* documentController, QObject* parent)
    : QObject(parent), m_environment(std::move(environment)), m_documentController(documentController),
      m_urlOpener([](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      m_updateCheck([] { ORVMActionRouter::sendAction(ORVShellActions::checkForVersionUpdate, ORVMActionRouter::applicationDelegate()); })
{
    // Listens only to this environment's defaults object. Passing this as the owner is what lets
    // the destructor remove the observer again.
    m_environment.notificationCenter().addObserver(
        orv::UserDefaults::DidChangeNotification, &m_environment.userDefaults(), [this](const orv::Notification&) { refreshControls(); },
        this);
}

ORVPreferencesWindowController::~ORVPreferencesWindowController()
{
    // The observer's callback captures this, so it has to be gone before the controller is. The
    // window has no parent and is deleted here; a null pointer is harmless.
    m_environment.notificationCenter().removeObserversOwnedBy(this);
    delete m_window.data();
}

ORVPreferencesWindowController* ORVPreferencesWindowController::sharedPreferences()
{
    // Without an application delegate there is no shared controller, so callers must be ready for
    // null.
    ORVApplicationDelegate* delegate = ORVApplicationDelegate::sharedAppDelegate();
    return delegate ? delegate->preferencesWindowController() : nullptr;
}

QString ORVPreferencesWindowController::paneTitle(int tag)
{
    switch (tag) {
    case Import:
        return preferencesText("Import Preferences");
    case Advanced:
        return preferencesText("Advanced Preferences");
    // Any other tag counts as General, the same fallback showPane uses, so title and pane agree.
    default:
        return preferencesText("General Preferences");
    }
}

QMainWindow* ORVPreferencesWindowController::window()
{
    if (!m_window)
        loadWindow();
    return m_window;
}

void ORVPreferencesWindowController::showWindow()
{
    QMainWindow* shown = window();
    // The delay may have changed since the window was last shown.
    refreshAutosaveControls();
    // On the screen of the window the user works in, title bar and all.
    const QWidget* active = QApplication::activeWindow();
    // With this window itself active there is no other window to place it by, so null is passed.
    orvmPlaceWindowOnScreen(shown, active != shown ? active : nullptr);
    shown->show();
    shown->raise();
    shown->activateWindow();
}

// ---- Building ----

void ORVPreferencesWindowController::loadWindow()
{
    // m_window is set before anything else, so the window() call inside showPane at the end of
    // loading finds it and does not start loading again.
    m_window = new QMainWindow(nullptr);
    m_window->setObjectName(QStringLiteral("preferences-window"));
    // Closing hides the window. The controls are held as plain pointers into it and are used again
    // at the next refresh.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->setUnifiedTitleAndToolBarOnMac(true);

    m_toolbar = new ORVKeptBackgroundToolBar(preferencesText("Preferences"), m_window);
    m_toolbar->setObjectName(QStringLiteral("PreferencesToolbar"));
    // The toolbar stays at the top with a fixed height, because showPane adds ToolbarHeight to the
    // pane's height to get the window's.
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->toggleViewAction()->setEnabled(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setFixedHeight(ToolbarHeight);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    // A main window's standard context menu offers to hide its toolbars, which would take away the
    // way to change panes.
    m_window->setContextMenuPolicy(Qt::NoContextMenu);

    m_paneActions = new QActionGroup(m_window);
    m_paneActions->setExclusive(true);
    const QStyle* style = m_window->style();
    // The identifier becomes the action's object name and the tag its data, which showPane
    // compares. The Import item's object name differs from its label, so look it up by the exact
    // string.
    const struct {
        const char* identifier;
        QString label;
        int tag;
        QIcon icon;
        QKeySequence shortcut;
    } items[] = {
        {"General Preferences Toolbar Item", preferencesText("General"), General, preferencesGeneralIcon(m_window->palette()),
         QKeySequence(Qt::CTRL | Qt::Key_1)},
        {"Appearance Preferences Toolbar Item", preferencesText("Import"), Import, preferencesImportIcon(m_window->palette()),
         QKeySequence(Qt::CTRL | Qt::Key_2)},
        {"Advanced Preferences Toolbar Item", preferencesText("Advanced"), Advanced, style->standardIcon(QStyle::SP_FileDialogDetailedView),
         QKeySequence(Qt::CTRL | Qt::Key_3)},
    };
    for (const auto& item : items) {
        QAction* action = m_toolbar->addAction(item.icon, item.label);
        action->setObjectName(QString::fromLatin1(item.identifier));
        action->setCheckable(true);
        action->setData(item.tag);
        action->setShortcut(item.shortcut);
        action->setToolTip(paneTitle(item.tag));
        m_paneActions->addAction(action);
        const int tag = item.tag;
        // triggered comes from a click or shortcut but not from setChecked, so showPane can check
        // an action without calling itself again.
        connect(action, &QAction::triggered, this, [this, tag] { showPane(tag); });
    }
    // Takes up the spare width, which keeps the pane buttons together at the leading edge.
    auto* flexibleSpace = new QWidget(m_toolbar);
    flexibleSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(flexibleSpace);

    m_stack = new QStackedWidget(m_window);
    m_emptyView = new QWidget(m_stack);
    m_emptyView->setObjectName(QStringLiteral("preferences-empty"));
    // These calls also fill m_switchBoxes and the control pointers, so they must come before the
    // refresh calls below, which use them without a null check.
    m_generalView = makeGeneralPane();
    m_displayView = makeImportPane();
    m_advancedView = makeAdvancedPane();
    for (QWidget* pane : {m_emptyView, m_generalView, m_displayView, m_advancedView}) {
        // Each pane keeps the size it was laid out at; the stack must not hold the window at the
        // tallest one.
        QSize size(PreferencesPaneWidth, 0);
        // The empty view has no layout and is recorded as 520 by 0. A pane whose layout needs more
        // than 520 gets that width, and its height is then worked out for it. Wrapped text makes
        // heightForWidth matter: if it gives 410 and the size hint 380, 410 is kept. A layout
        // without such a height returns -1, and the hint wins.
        if (const QLayout* layout = pane->layout()) {
            size.setWidth(std::max(PreferencesPaneWidth, layout->minimumSize().width()));
            size.setHeight(std::max(layout->heightForWidth(size.width()), layout->sizeHint().height()));
        }
        m_paneSizes.insert(pane, size);
        pane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        m_stack->addWidget(pane);
    }
    m_window->setCentralWidget(m_stack);
    // Escape and the desktop's close key close it, as they do other windows of settings.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(key, m_window);
        connect(close, &QShortcut::activated, m_window, &QWidget::close);
    }
    refreshControls();
    refreshAutosaveControls();

    // The first pane is shown at once; later switches resize with an animation.
    const int duration = m_animationDuration;
    // A duration of 0 sends showPane down its direct path, so the pane is in place before loading
    // returns. The real duration is put back afterwards.
    m_animationDuration = 0;
    // Checking the action does not emit triggered, so the pane still has to be shown by the
    // explicit call below.
    m_paneActions->actions().constFirst()->setChecked(true);
    m_window->resize(paneSize(m_generalView) + QSize(0, ToolbarHeight));
    showPane(General);
    m_animationDuration = duration;
}

QSize ORVPreferencesWindowController::paneSize(QWidget* pane) const
{
    return m_paneSizes.value(pane);
}

// The name is both the object name and the key of the defaults switch. A master is the name of
// another switch that must be on for this box to be enabled; an empty one means no such condition.
// The box has no parent until its layout is put into a pane.
QCheckBox* ORVPreferencesWindowController::makeSwitchBox(const QString& name, const QString& title, const QString& master)
{
    auto* box = new QCheckBox(title);
    box->setObjectName(name);
    m_switchBoxes.push_back({box, name, master});
    // clicked is sent for the user's clicks only. With toggled, the setChecked calls in
    // refreshControls would write settings back.
    connect(box, &QCheckBox::clicked, this, [this, name](bool on) { setSwitchValue(name, on); });
    return box;
}

QWidget* ORVPreferencesWindowController::makeGeneralPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("preferences-general"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(8);

    layout->addWidget(
        makeSwitchBox(QStringLiteral("orvDocumentAutorefreshEnabled"), preferencesText("Refresh open documents automatically")));
    // The indents mirror the masters passed to makeSwitchBox: 24 pixels for boxes under the
    // refresh switch, and 24 more for cloud sync, which depends on the transaction download. Keep
    // the two in step when moving a box.
    auto* dependants = new QVBoxLayout;
    dependants->setContentsMargins(24, 0, 0, 0);
    dependants->addWidget(makeSwitchBox(QStringLiteral("orvDocumentDownloadTransactionData"),
                                        preferencesText("Download transactions from connected accounts"),
                                        QStringLiteral("orvDocumentAutorefreshEnabled")));
    auto* cloud = new QVBoxLayout;
    cloud->setContentsMargins(24, 0, 0, 0);
    cloud->addWidget(makeSwitchBox(QStringLiteral("orvDocumentCloudSync"), preferencesText("Sync documents with the cloud"),
                                   QStringLiteral("orvDocumentDownloadTransactionData")));
    dependants->addLayout(cloud);
    dependants->addWidget(makeSwitchBox(QStringLiteral("orvDownloadSecurityPrices"), preferencesText("Download security prices"),
                                        QStringLiteral("orvDocumentAutorefreshEnabled")));
    // Until now the boxes in the nested layouts had no parent; joining the pane's layout makes
    // them children of the pane.
    layout->addLayout(dependants);
    layout->addSpacing(12);

    m_autosaveCheckbox = new QCheckBox(preferencesText("Save documents automatically"), pane);
    m_autosaveCheckbox->setObjectName(QStringLiteral("autosavingDelayCheckbox"));
    connect(m_autosaveCheckbox, &QCheckBox::clicked, this, &ORVPreferencesWindowController::autosaveCheckboxDidChange);
    layout->addWidget(m_autosaveCheckbox);
    auto* autosaveRow = new QHBoxLayout;
    autosaveRow->setContentsMargins(24, 0, 0, 0);
    autosaveRow->addWidget(new QLabel(preferencesText("Every:"), pane));
    m_autosaveSlider = new QSlider(Qt::Horizontal, pane);
    m_autosaveSlider->setObjectName(QStringLiteral("autosavingDelaySlider"));
    m_autosaveSlider->setRange(PreferencesAutosaveMinimum, PreferencesAutosaveMaximum);
    m_autosaveSlider->setAccessibleName(preferencesText("Minutes between automatic saves"));
    connect(m_autosaveSlider, &QSlider::valueChanged, this, [this](int minutes) {
        // Only the user's moves set the delay; showing the delay moves the slider too.
        if (m_autosaveSlider->isSliderDown() || m_autosaveSlider->hasFocus())
            autosaveSliderDidChange(minutes);
    });
    // Sets the delay once more when a drag ends, so that it matches where the handle was let go.
    connect(m_autosaveSlider, &QSlider::sliderReleased, this, [this] { autosaveSliderDidChange(m_autosaveSlider->value()); });
    autosaveRow->addWidget(m_autosaveSlider, 1);
    m_autosaveLabel = new QLabel(pane);
    m_autosaveLabel->setObjectName(QStringLiteral("autosavingDelayLabel"));
    // Reserves room for the text of 30 minutes plus 8 pixels, so the slider beside it does not
    // change length as the number changes.
    m_autosaveLabel->setMinimumWidth(m_autosaveLabel->fontMetrics().horizontalAdvance(preferencesMinutes(PreferencesAutosaveMaximum)) + 8);
    autosaveRow->addWidget(m_autosaveLabel);
    layout->addLayout(autosaveRow);
    layout->addSpacing(12);

    m_updatesBox = new QCheckBox(preferencesText("Check for new versions automatically"), pane);
    m_updatesBox->setObjectName(QStringLiteral("alwaysCheckForUpdates"));
    connect(m_updatesBox, &QCheckBox::clicked, this, &ORVPreferencesWindowController::checkForUpdate);
    layout->addWidget(m_updatesBox);
    layout->addStretch(1);
    return pane;
}

QWidget* ORVPreferencesWindowController::makeImportPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("preferences-import"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(8);
    layout->addWidget(makeSwitchBox(QStringLiteral("orvCleanImportedTransactions"), preferencesText("Clean up imported transactions")));
    auto* dependants = new QVBoxLayout;
    dependants->setContentsMargins(24, 0, 0, 0);
    // The three boxes below share this master and are disabled together when it is off. The boxes
    // after them name no master and stay enabled.
    const QString master = QStringLiteral("orvCleanImportedTransactions");
    dependants->addWidget(makeSwitchBox(QStringLiteral("orvApplyImportRules"), preferencesText("Apply import rules"), master));
    dependants->addWidget(
        makeSwitchBox(QStringLiteral("orvUseImportedBankCategories"), preferencesText("Use the categories the bank sends"), master));
    dependants->addWidget(
        makeSwitchBox(QStringLiteral("orvAutoMatchTransfers"), preferencesText("Match transfers between accounts"), master));
    layout->addLayout(dependants);
    layout->addSpacing(12);
    layout->addWidget(makeSwitchBox(QStringLiteral("orvPrefersImportRuleCreation"),
                                    preferencesText("Offer to make an import rule when I change a transaction")));
    layout->addWidget(makeSwitchBox(QStringLiteral("orvImportPendingTransactions"), preferencesText("Import pending transactions")));
    layout->addWidget(preferencesNote(preferencesText("Pending transactions are replaced by the bank's final ones when they "
                                                      "are cleared."),
                                      pane));
    layout->addStretch(1);
    return pane;
}

QWidget* ORVPreferencesWindowController::makeAdvancedPane()
{
    auto* pane = new QWidget;
    pane->setObjectName(QStringLiteral("preferences-advanced"));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(8);

    // This box and the one for keeping bank connections have setters of their own instead of an
    // entry in m_switchBoxes, so refreshControls has to name them one by one.
    m_logConnectivityBox = new QCheckBox(preferencesText("Log connections to banks"), pane);
    m_logConnectivityBox->setObjectName(QStringLiteral("logConnectivity"));
    connect(m_logConnectivityBox, &QCheckBox::clicked, this, &ORVPreferencesWindowController::setLogConnectivity);
    layout->addWidget(m_logConnectivityBox);
    layout->addWidget(preferencesNote(preferencesText("The logs hold what Tallora and your banks said to each other. Support may "
                                                      "ask for them when a connection fails."),
                                      pane));
    auto* logButtons = new QHBoxLayout;
    auto* showLogs = new QPushButton(preferencesText("Show Log Files"), pane);
    showLogs->setObjectName(QStringLiteral("showConnectionLogFiles"));
    connect(showLogs, &QPushButton::clicked, this, &ORVPreferencesWindowController::showConnectionLogFiles);
    auto* deleteLogs = new QPushButton(preferencesText("Delete Log Files"), pane);
    deleteLogs->setObjectName(QStringLiteral("deleteLogFiles"));
    connect(deleteLogs, &QPushButton::clicked, this, &ORVPreferencesWindowController::deleteLogFiles);
    logButtons->addWidget(showLogs);
    logButtons->addWidget(deleteLogs);
    logButtons->addStretch(1);
    layout->addLayout(logButtons);
    // Room for two lines of what Show Log Files could not do (the pane keeps one size).
    m_logFilesNote = preferencesNote(QString(), pane);
    m_logFilesNote->setObjectName(QStringLiteral("logFilesNote"));
    m_logFilesNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The pane is measured only once, while this label is still empty, so its height is set here.
    // With a line spacing of 15 pixels it is 34.
    m_logFilesNote->setFixedHeight(2 * QFontMetrics(m_logFilesNote->font()).lineSpacing() + 4);
    m_logFilesNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_logFilesNote);

    m_preserveItemsBox = new QCheckBox(preferencesText("Keep bank connections no account took up until the next launch"), pane);
    m_preserveItemsBox->setObjectName(QStringLiteral("preserveFailedDirectAccessAccounts"));
    connect(m_preserveItemsBox, &QCheckBox::clicked, this, &ORVPreferencesWindowController::setPreserveFailedDirectAccessAccounts);
    layout->addWidget(m_preserveItemsBox);
    layout->addWidget(
        makeSwitchBox(QStringLiteral("orvAllowBetaDirectAccessSites"), preferencesText("Offer banks whose connection is in testing")));
    layout->addSpacing(12);

    auto* resetRow = new QHBoxLayout;
    auto* reset = new QPushButton(preferencesText("Reset Warnings"), pane);
    reset->setObjectName(QStringLiteral("resetAlertDialogs"));
    connect(reset, &QPushButton::clicked, this, &ORVPreferencesWindowController::resetAlertDialogs);
    resetRow->addWidget(reset);
    resetRow->addStretch(1);
    layout->addLayout(resetRow);
    layout->addWidget(preferencesNote(preferencesText("Warnings you asked not to see again will show again."), pane));
    layout->addStretch(1);
    return pane;
}

// ---- Panes ----

void ORVPreferencesWindowController::showPane(int tag)
{
    // If this call makes the window, loading has already shown General; a request for another pane
    // then carries on from there.
    QMainWindow* shown = window();
    // isHidden stays false for a toolbar in a window not yet shown, while isVisible would be false
    // too and leave the toolbar out of the height.
    const bool toolbarVisible = m_toolbar && !m_toolbar->isHidden();
    const QRect oldFrame = shown->geometry();
    QWidget* pane = tag == Import ? m_displayView : tag == Advanced ? m_advancedView : m_generalView;
    // Choosing the current pane again stops here, before the size limits are lifted, so the window
    // stays fixed.
    if (pane == m_currentView)
        return;
    m_currentView = pane;
    shown->setWindowTitle(paneTitle(tag));
    // The tag is worked out from the pane and not taken from the argument, so an unknown tag
    // checks General, the pane it led to. The exclusive group unchecks the others.
    for (QAction* action : m_paneActions->actions())
        if (action->data().toInt() == (pane == m_displayView ? Import : pane == m_advancedView ? Advanced : General))
            action->setChecked(true);
    // The blank page stands in while the window changes size, so no pane is seen squeezed or
    // stretched.
    m_stack->setCurrentWidget(m_emptyView);
    // Free to change size while it switches; each pane then fixes it (the pane's own size).
    shown->setMinimumSize(0, 0);
    shown->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // The window's top edge stays where it is; the window grows or shrinks at the bottom.
    const QSize size = paneSize(pane);
    // The geometry leaves out the title bar, so the height is that of the pane plus the toolbar. A
    // pane 400 high needs 400 plus ToolbarHeight.
    const int height = size.height() + (toolbarVisible ? ToolbarHeight : 0);
    // A taller pane may not push the bottom edge off the screen.
    const QRect frame = orvmGeometryOnScreen(shown, QRect(oldFrame.x(), oldFrame.y(), size.width(), height));
    // A hidden window is set to its final size at once, since nobody would see the animation.
    if (m_animationDuration <= 0 || !shown->isVisible()) {
        shown->setGeometry(frame);
        finishPaneSwitch(pane);
        return;
    }
    auto* animation = new QPropertyAnimation(shown, "geometry", shown);
    animation->setDuration(m_animationDuration);
    animation->setStartValue(oldFrame);
    animation->setEndValue(frame);
    const QPointer<QWidget> target(pane);
    // Another pane may have been chosen while this animation ran. Its end then must not bring the
    // old pane back, so the target is compared with m_currentView. The guarded pointer covers a
    // pane deleted meanwhile.
    connect(animation, &QPropertyAnimation::finished, this, [this, target] {
        if (target && target == m_currentView)
            finishPaneSwitch(target);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ORVPreferencesWindowController::finishPaneSwitch(QWidget* pane)
{
    // Called once the window has its final geometry, because the size it has now is the one that
    // gets fixed. The next showPane lifts the limits again.
    m_stack->setCurrentWidget(pane);
    // A pane is laid out at one size: the window keeps it rather than squeezing the pane.
    if (m_window)
        m_window->setFixedSize(m_window->size());
}

// ---- What the controls show ----

void ORVPreferencesWindowController::refreshControls()
{
    // Defaults can change before the window was ever made. There are no controls to update then,
    // and loadWindow refreshes them itself.
    if (!m_window)
        return;
    for (const SwitchBox& entry : m_switchBoxes) {
        entry.box->setChecked(switchValue(entry.name));
        // A dependant cannot change while its master is off: it reads off whatever it holds.
        entry.box->setEnabled(entry.master.isEmpty() || switchValue(entry.master));
    }
    m_logConnectivityBox->setChecked(logConnectivity());
    m_preserveItemsBox->setChecked(preserveFailedDirectAccessAccounts());
    m_updatesBox->setChecked(alwaysCheckForUpdates());
}

void ORVPreferencesWindowController::refreshAutosaveControls()
{
    if (!m_window)
        return;
    // A delay of 0 means off: the box is unchecked, the slider rests disabled at 1 and the label
    // says so.
    const int minutes = autosavingDelay();
    m_autosaveCheckbox->setChecked(minutes > 0);
    // A slider with the keyboard focus would take setValue for a move by the user. A delay of 45
    // minutes is clamped to 30 on the slider while the label still says 45; without the blocker
    // that 30 could be saved as the new delay.
    const QSignalBlocker blocker(m_autosaveSlider);
    m_autosaveSlider->setValue(std::clamp(minutes, PreferencesAutosaveMinimum, PreferencesAutosaveMaximum));
    m_autosaveSlider->setEnabled(minutes > 0);
    m_autosaveLabel->setText(minutes > 0 ? preferencesMinutes(minutes) : preferencesText("Off"));
}

bool ORVPreferencesWindowController::switchValue(const QString& name) const
{
    // A name with no defaults switch reads as off.
    const ORVDefaultsSwitch* entry = orvDefaultsSwitchNamed(name);
    return entry && entry->read(m_environment.userDefaults());
}

void ORVPreferencesWindowController::setSwitchValue(const QString& name, bool value)
{
    if (const ORVDefaultsSwitch* entry = orvDefaultsSwitchNamed(name))
        entry->write(m_environment.userDefaults(), value);
    // Refreshes the other boxes too, since this switch may be the master of some. It also runs
    // when the name is unknown, which sets the clicked box back to off.
    refreshControls();
}

bool ORVPreferencesWindowController::logConnectivity() const
{
    return orvLogsConnectivity(m_environment.userDefaults());
}

void ORVPreferencesWindowController::setLogConnectivity(bool log)
{
    orvSetLogsConnectivity(m_environment.userDefaults(), log);
    refreshControls();
}

bool ORVPreferencesWindowController::preserveFailedDirectAccessAccounts() const
{
    return m_environment.userDefaults().boolForKey(ORVBankServicesPreserveItemsDefault);
}

void ORVPreferencesWindowController::setPreserveFailedDirectAccessAccounts(bool preserve)
{
    m_environment.userDefaults().setBool(preserve, ORVBankServicesPreserveItemsDefault);
    refreshControls();
}

bool ORVPreferencesWindowController::alwaysCheckForUpdates() const
{
    return orvAlwaysCheckForVersionUpdates(m_environment.userDefaults());
}

bool ORVPreferencesWindowController::appStoreChannel() const
{
    return orvApplicationChannel(m_environment.userDefaults()) == 1;
}

int ORVPreferencesWindowController::autosavingDelay() const
{
    const int seconds = m_documentController ? m_documentController->autosavingDelay() : 0;
    // The controller counts in seconds and the window in whole minutes, rounded down: 150 seconds
    // give 2, and anything under 60 gives 0, which the window shows as off.
    return seconds > 0 ? seconds / 60 : 0;
}

void ORVPreferencesWindowController::setAutosavingDelay(std::optional<double> minutes)
{
    // Whole minutes only: 2.7 becomes 2 and is stored as 120 seconds. No value, zero, a negative
    // number or a fraction below 1 all give 0, which turns autosaving off.
    const qint64 seconds = minutes && *minutes > 0 ? qint64(std::floor(*minutes)) * 60 : 0;
    // The controller is told first, because the refresh at the end reads the delay back from it
    // and not from the defaults.
    if (m_documentController)
        m_documentController->setAutosavingDelay(int(seconds));
    m_environment.userDefaults().setInteger(seconds, ORVAutosavingDelayDefaultsKey);
    refreshAutosaveControls();
}

// ---- Actions ----

void ORVPreferencesWindowController::checkForUpdate(bool on)
{
    m_environment.userDefaults().setBool(on, ORVAlwaysCheckForUpdatesDefault);
    // The choice is stored either way, but only turning it on starts a check straight away. An
    // empty m_updateCheck is skipped.
    if (on && m_updateCheck)
        m_updateCheck();
}

void ORVPreferencesWindowController::resetAlertDialogs()
{
    orvRemoveWarningDialogSettings(m_environment.userDefaults());
}

void ORVPreferencesWindowController::showConnectionLogFiles()
{
    const QString path = orvDirectAccessLogFilePath(m_environment.userDefaults());
    // An empty path has to stay empty here, as absolutePath would turn it into the current
    // directory and open an unrelated folder.
    const QString folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    QString note;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        note = preferencesText("Tallora has written no log files yet. Turn on \"Log connections to banks\" and connect again.");
    else if (!m_urlOpener(QUrl::fromLocalFile(folder)))
        note = preferencesText("No file manager is set up on this computer to show the folder. The log files are in %1.").arg(folder);
    // On success the note is empty, which clears a message left from an earlier try. The label is
    // null while the window has not been made.
    if (m_logFilesNote)
        m_logFilesNote->setText(note);
}

void ORVPreferencesWindowController::deleteLogFiles()
{
    // A listed file that does not exist does no harm, since remove just returns false for it.
    for (const QString& path : orvConnectivityLogFilePaths(m_environment.userDefaults()))
        QFile::remove(path);
}

void ORVPreferencesWindowController::autosaveSliderDidChange(int minutes)
{
    // The slider counts in minutes, so 5 ends up as 300 seconds.
    setAutosavingDelay(minutes);
}

void ORVPreferencesWindowController::autosaveCheckboxDidChange(bool on)
{
    // Turning autosave on starts at 1 minute, the slider's lowest value, and does not bring back
    // an earlier delay. Turning it off passes no value, which is stored as 0.
    setAutosavingDelay(on ? std::optional<double>(1) : std::nullopt);
}
