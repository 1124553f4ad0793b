#pragma once
// The workspace: the content area of a document window, one or more panes (presenter containers)
// side by side in a splitter, each with its own history. The main pane is the first that holds the
// keyboard focus, else the first; the source list's choices always show there. A page link with Alt
// held opens the item in the next pane (reused), else in a new pane when the screen has room for
// another 682 points, else in the asking pane's neighbour of reference. Items dropped on a pane
// show there; dropped on a pane's edge they open a new pane beside it. The panes' items and widths
// are kept in the window's UI state under "displayableItemStates".
#include "SourceList/Controllers/ORVDisplayableItemPresenterContainerViewController.h"
#include "SourceList/Views/ORVDraggingDestinationView.h"

#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "Shell/Public/ORVViewController.h"

#include <QPointer>
#include <QSizeF>
#include <QSplitter>

#include <functional>
#include <optional>

class ORVDisplayableItemLayoutViewControllerDelegate {
public:
    virtual ~ORVDisplayableItemLayoutViewControllerDelegate() = default;
    // Told before panes are added: the width the panes will need (panes after the addition × 682
    // points) and a height of 0.
    virtual void displayableItemLayoutViewControllerWillRequireMinimumSize(const QSizeF& size) = 0;
};

inline const QString ORVDisplayableItemStatesKey = QStringLiteral("displayableItemStates");

class ORVDisplayableItemLayoutViewController : public ORVViewController,
                                               public ORVDisplayableItemResponder,
                                               public ORVDraggingDestinationViewDelegate,
                                               public ORVMUIStateParticipant {
    Q_OBJECT
    Q_PROPERTY(ORVDisplayableItem selectedDisplayableItem READ selectedDisplayableItem NOTIFY selectedDisplayableItemChanged)
public:
    using Pane = ORVDisplayableItemPresenterContainerViewController;
    // The available width of the screen a window is on; none when it is on no screen.
    using ScreenWidthSource = std::function<std::optional<double>(QWidget* window)>;
    static constexpr double paneWidth = 682;
    static constexpr int gutterWidth = 20;

    explicit ORVDisplayableItemLayoutViewController(QObject* parent = nullptr);
    ~ORVDisplayableItemLayoutViewController() override;

    // The content of a child window: a workspace showing the item (a QVariant holding an
    // ORVDisplayableItem), titled with the shown item's name; none for anything else.
    static ORVViewController* makeChildWindowContent(const QVariant& item);
    // The content of a child window brought back from its saved state (the saved states of the
    // window's view controllers by name): a workspace with no pane filled yet, whose own state in
    // there names the items its panes show once the window's state is restored; none when no item
    // in it can be read (nothing would be shown).
    static ORVViewController* makeRestoredChildWindowContent(const QVariantMap& controllerStates);

    ORVDisplayableItemLayoutViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVDisplayableItemLayoutViewControllerDelegate* delegate) { m_delegate = delegate; }
    void setScreenWidthSource(ScreenWidthSource source) { m_screenWidthSource = std::move(source); }

    QSplitter* splitView() const { return m_splitter; }
    QList<Pane*> panes() const { return m_panes; }
    Pane* mainContentViewController() const;
    ORVDisplayableItem selectedDisplayableItem() const;
    // The item's name as the workspace shows it (a child window's title, the snapshot lines).
    QString displayNameForItem(const ORVDisplayableItem& item);
    // Another pane fits on the window's screen (always when the workspace is in no shown window).
    bool canAddWorkspace() const;

    bool supportsSourceListBarItem() const { return m_supportsSourceListBarItem; }
    void setSupportsSourceListBarItem(bool supports);
    bool supressShowNextTo() const { return m_supressShowNextTo; }
    void updateDisplayableItemCloseWidgets();

    // ---- Requests ----
    // A choice of the source list: always the main pane, Alt or not.
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override;
    std::optional<bool> openWorkspaceForDisplayableItem(const ORVDisplayableItem& item, const ORVDisplayableItem& after) override;
    std::optional<bool> removePresenterFromContainer(QObject* container) override;
    // Handed to the document of the workspace's window.
    std::optional<bool> openChildWindowForDisplayableItem(const ORVDisplayableItem& item) override;

    // ---- Drops ----
    Pane* contentViewControllerContainingPoint(const QPoint& point) const;
    static bool pointInLeftGutterOfDropFrame(const QPoint& point, const QRect& frame);
    static bool pointInRightGutterOfDropFrame(const QPoint& point, const QRect& frame);
    std::optional<QRect> dragViewDragFrameForDraggingInfo(ORVDraggingDestinationView* view, const ORVDraggingInfo& info) override;
    bool dragViewPerformDragOperation(ORVDraggingDestinationView* view, const ORVDraggingInfo& info) override;

    // ---- UI state ----
    void orvEncodeUIStateProperties(QVariantMap& properties) const override;
    void orvRestoreUIStateProperties(const QVariantMap& properties) override;

signals:
    void selectedDisplayableItemChanged();
    void mainContentViewControllerChanged();
    void panesChanged();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    Pane* insertNewPane(int index);
    // The application's focus notice, dropped before the panes go: closing the window while they
    // are destroyed moves the focus and would call back into a half-destroyed workspace.
    QMetaObject::Connection m_focusChangedConnection;
    void removePane(Pane* pane);
    void tellDelegateOfPaneCount(qsizetype count);
    QRect pageAreaOf(Pane* pane) const;
    void noteMainPaneMayHaveChanged();
    // What the panes show, for the window snapshot's text.
    void updateSnapshotLines();

    ORVDisplayableItemLayoutViewControllerDelegate* m_delegate = nullptr;
    ScreenWidthSource m_screenWidthSource;
    QPointer<QSplitter> m_splitter;
    QList<Pane*> m_panes;
    bool m_supportsSourceListBarItem = false;
    bool m_supressShowNextTo = false;
    QPointer<Pane> m_lastMainPane;
};
