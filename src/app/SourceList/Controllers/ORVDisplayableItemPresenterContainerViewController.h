#pragma once
// One pane of the workspace. It shows one displayable item at a time in a page made by the
// presenter registry and keeps the pages visited in the pane as a browser-like history (pages and a
// selected index; showing a new item drops the pages ahead). Above the page sits the bar: the
// source-list button and back/forward, the page's own bar items, the overflow pull-down for items
// that do not fit and the close button while the pane has siblings. A focus frame shows which of
// several panes holds the keyboard focus. Leaving a page commits its edits first; a modal
// presentation (ORVDisplayableItemPresenterContainerModalController) lives on a page of the
// history. The pane is also the data source of its drag grip.
#include "SourceList/Public/ORVDisplayableItemPresenterContainerModalController.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Views/ORVDisplayableItemBarView.h"
#include "SourceList/Views/ORVDisplayableItemDragWidget.h"
#include "SourceList/Views/ORVWorkspaceFocusFrameView.h"

#include "Shell/Public/ORVViewController.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>

#include <functional>

class ORVBarButton;
class ORVDisplayableItemBarItem;
class ORVDisplayableItemContentViewController;
class ORVMSheetPresenter;

// The frame of one page of the history: its represented object is the page's content controller,
// which it holds as its child and lays out over its whole area.
class ORVDisplayableItemViewController : public ORVViewController {
    Q_OBJECT
public:
    explicit ORVDisplayableItemViewController(QObject* parent = nullptr);

    ORVViewController* contentViewController() const { return m_content; }
    void setContentViewController(ORVViewController* content);

protected:
    QWidget* loadView() override;

private:
    QPointer<ORVViewController> m_content;
};

class ORVDisplayableItemPresenterContainerViewController : public ORVViewController,
                                                           public ORVDisplayableItemResponder,
                                                           public ORVDisplayableItemDragWidgetDataSource {
    Q_OBJECT
    Q_PROPERTY(ORVDisplayableItem selectedDisplayableItem READ selectedDisplayableItem NOTIFY selectedDisplayableItemChanged)
    Q_PROPERTY(bool canNavigateForward READ canNavigateForward NOTIFY navigationStateChanged)
    Q_PROPERTY(bool canNavigateBackward READ canNavigateBackward NOTIFY navigationStateChanged)
public:
    using Completion = std::function<void(bool done)>;

    explicit ORVDisplayableItemPresenterContainerViewController(QObject* parent = nullptr);
    ~ORVDisplayableItemPresenterContainerViewController() override;

    // ---- History ----
    // The content controllers of the visited pages, oldest first.
    QList<ORVViewController*> pages() const;
    int selectedIndex() const { return m_selectedIndex; }
    ORVViewController* selectedDisplayableItemViewController() const;
    ORVDisplayableItem selectedDisplayableItem() const;
    // A page ahead (or behind), else the shown page's own history.
    bool canNavigateForward() const;
    bool canNavigateBackward() const;

    // Shows the item: in a neighbouring pane when `openWorkspace` and the workspace takes it (the
    // completion is then not called); as a reload of the shown page when the item equals it; else
    // as a new page after committing the shown one. The completion hears whether the item shows
    // here (false: the page refused to commit, the user stayed in a modal presentation, or no
    // page is registered for the type; the pane is then unchanged).
    void navigateForwardToDisplayableItem(const ORVDisplayableItem& item, bool openWorkspace, Completion completion);
    // The request from a page or the source list: a neighbouring pane while Alt is held.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override;
    std::optional<bool> presentDisplayableItemModally(const ORVDisplayableItem& item, QObject* modalHandler,
                                                      const std::function<void(qint64)>& completion) override;

    void navigateForward();
    void navigateBackward();
    // 0 backward, 1 forward, anything else nothing.
    void takeNavigationDirection(int direction);
    // Selects page `index`; with `truncating` the pages after it are dropped. Pages change at once
    // (there is no page animation).
    void navigateToIndex(int index, bool truncating, bool animated);
    // Keeps `count` pages before the shown one.
    void pruneNavigationHistoryToSize(int count);
    void removeItemPresenter();
    void openChildWindow();

    // Asks the shown page to commit its edits; true at once without a page.
    void commitEditingWithCompletionHandler(Completion completion);

    // ---- Pane flags ----
    bool hasSiblings() const { return m_hasSiblings; }
    void setHasSiblings(bool hasSiblings);
    bool supportsSourceListBarItem() const { return m_supportsSourceListBarItem; }
    void setSupportsSourceListBarItem(bool supports);

    // ---- Modal presentation ----
    ORVDisplayableItemPresenterContainerModalController* modalPresentationController() const { return m_modalPresentationController; }
    void setModalPresentationController(ORVDisplayableItemPresenterContainerModalController* controller);
    QWidget* modalPanel() const { return m_modalPanel; }
    QLabel* modalPresentationTitleTextField() const { return m_modalTitle; }
    QLabel* modalPresentationMessageTextField() const { return m_modalMessage; }
    // Fills the panel: the buttons stand right to left in list order, under the message.
    void showModalPanel(const QString& title, const QString& message, const QList<QWidget*>& buttons);
    void clearModalPanel();
    // Where alerts of the pane go: its document's environment, else the shared presenter.
    ORVMSheetPresenter& sheetPresenter();

    // ---- Editing ----
    void objectDidBeginEditing(ORVMAssistantEditor* editor) override;
    void objectDidEndEditing(ORVMAssistantEditor* editor) override;
    const QSet<ORVMAssistantEditor*>& registeredEditors() const { return m_registeredEditors; }
    // Swiping between pages is not offered; the switch only records that no editor is open.
    bool isSwipeEnabled() const { return m_registeredEditors.isEmpty(); }
    void calculationEnvironmentWillBecomeInvalid() override;

    // ---- Views ----
    QStackedWidget* contentView() const { return m_pageStack; }
    ORVDisplayableItemBarView* controlStack() const { return m_bar; }
    QWidget* closeContainerButton() const;
    QWidget* sourceListButton() const;
    QWidget* forwardBackNavigationView() const;
    QToolButton* detachedBarItemPopUp() const { return m_overflow; }
    QMenu* overflowMenu() const { return m_overflowMenu; }
    ORVWorkspaceFocusFrameView* focusIndicator() const { return m_focusIndicator; }
    ORVDisplayableItemDragWidget* dragWidget() const { return m_dragWidget; }
    const QList<ORVDisplayableItemBarItem*>& allBarItems() const { return m_allBarItems; }
    bool isShowingFocusFrame() const;
    void updateFocusIndicator();
    // Rebuilds the bar for a page (null before any page).
    void updateControlsForDisplayableItemViewController(ORVViewController* page);
    void buildButtonBarOverflowMenuWithDetachedViews(const QList<QWidget*>& detached);

    // ---- Drag data ----
    QStringList dragTypesForDisplayableItemDragWidget(ORVDisplayableItemDragWidget* widget) override;
    QImage dragImageForDisplayableItemDragWidget(ORVDisplayableItemDragWidget* widget, QPointF* anchorPoint) override;
    QByteArray provideDataForType(const QString& type) override;
    // The drag image's size and anchor for an icon and a measured name (icon left, name after a
    // 2-point gap, both centred on the image's height).
    static QSize dragImageSize(const QSizeF& iconSize, const QSizeF& textSize);
    static QPointF dragImageAnchor(const QSizeF& iconSize, const QSize& imageSize);

    // Tests replace the keyboard state a request reads (Alt asks for a neighbouring pane).
    static void setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source);

signals:
    void selectedDisplayableItemChanged();
    void navigationStateChanged();
    void barRebuilt();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A page with a history of its own steps within it first; true when it did.
    bool stepWithinSelectedContent(bool forward);
    QWidget* buildModalPanel(QWidget* view);
    ORVDisplayableItemContentViewController* contentOf(ORVViewController* page) const;
    void showNewPage(const ORVDisplayableItem& item, const Completion& completion);
    void askToLeaveModalPresentation(const std::function<void(bool proceed)>& then);
    void startObservingDisplayableItemViewController(ORVViewController* page);
    void stopObservingDisplayableItemViewController(ORVViewController* page);
    void selectPage(int index);
    void dropPages(int from, int to);
    void noteHistoryChanged();
    void observeBarItems(const QList<ORVDisplayableItemBarItem*>& items);
    QString exportText(qint64 exportType) const;

    QList<ORVDisplayableItemViewController*> m_frames;
    int m_selectedIndex = -1;
    QPointer<ORVViewController> m_observedViewController;
    QList<ORVDisplayableItemBarItem*> m_allBarItems;
    QList<QMetaObject::Connection> m_hiddenObservations;
    QSet<ORVMAssistantEditor*> m_registeredEditors;
    QPointer<ORVDisplayableItemPresenterContainerModalController> m_modalPresentationController;
    // Dropped first on destruction, so a focus move while the pane's widgets go never reaches it.
    QMetaObject::Connection m_focusChangedConnection;
    bool m_hasSiblings = false;
    bool m_supportsSourceListBarItem = false;
    QImage m_focusIndicatorImage;
    QColor m_focusIndicatorColor;
    ORVDisplayableItem m_shownItem;
    bool m_couldGoForward = false;
    bool m_couldGoBackward = false;

    QPointer<QStackedWidget> m_pageStack;
    QPointer<ORVDisplayableItemBarView> m_bar;
    QPointer<ORVBarButton> m_sourceListButton;
    QPointer<QWidget> m_backForward;
    QPointer<QToolButton> m_overflow;
    QPointer<QMenu> m_overflowMenu;
    QPointer<ORVBarButton> m_closeButton;
    QPointer<ORVWorkspaceFocusFrameView> m_focusIndicator;
    QPointer<ORVDisplayableItemDragWidget> m_dragWidget;
    QPointer<QWidget> m_modalPanel;
    QPointer<QLabel> m_modalTitle;
    QPointer<QLabel> m_modalMessage;
    QPointer<QWidget> m_modalButtonRow;
};
