#pragma once
// The main document window's document view: the source list as a collapsible sidebar beside the
// workspace. The two are kept in step: a selection in the list shows in the workspace (several rows
// as one multiple-selection item, reused while the same rows stay selected in the same order), and
// what the workspace shows is selected in the list (without calling back) and titles this
// controller. While the sidebar is collapsed the first pane offers the source list in a popover.
// The view is never wider than the screen's available width; the sidebar collapses once when the
// panes need the room. The sidebar's state is kept in the window's UI state.
#include "SourceList/Controllers/ORVDisplayableItemLayoutViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListViewController.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVViewController.h"

#include <QPointer>
#include <QSplitter>

#include <functional>
#include <optional>

inline const QString ORVDocumentMainViewControllerSupportsSidebarKey = QStringLiteral("ORVDocumentMainViewControllerSupportsSidebarKey");
inline const QString ORVDocumentMainViewControllerSidebarCollapsedKey = QStringLiteral("ORVDocumentMainViewControllerSidebarCollapsedKey");

class ORVDocumentMainViewController : public ORVViewController,
                                      public ORVDocumentSourceListViewControllerDelegate,
                                      public ORVDisplayableItemLayoutViewControllerDelegate,
                                      public ORVMPopoverDelegate,
                                      public ORVMUIStateParticipant {
    Q_OBJECT
public:
    using ScreenWidthSource = ORVDisplayableItemLayoutViewController::ScreenWidthSource;

    explicit ORVDocumentMainViewController(const ORVApplicationEnvironment& environment, QObject* parent = nullptr);
    ~ORVDocumentMainViewController() override;

    ORVDisplayableItemLayoutViewController* contentViewController() const { return m_workspace; }
    ORVDocumentSourceListViewController* sourceListController() const { return m_sourceList; }
    QSplitter* splitView() const { return m_splitter; }
    // The workspace's and this controller's screen width (tests hand in a screen of their own).
    void setScreenWidthSource(ScreenWidthSource source);

    // Shows the item in the workspace and, when asked, reveals it in the source list.
    void showDisplayableItem(const ORVDisplayableItem& item, bool expandSourceList);
    // The same for the window controller, which carries items as QVariants.
    Q_INVOKABLE void showDisplayableItem(const QVariant& item, bool expandSourceList);
    void sourceListViewControllerDidSelectItems(ORVDocumentSourceListViewController* controller,
                                                const QList<ORVDisplayableItem>& items) override;
    void displayableItemLayoutViewControllerWillRequireMinimumSize(const QSizeF& size) override;

    Q_INVOKABLE bool supportsSidebar() const { return m_supportsSidebar; }
    Q_INVOKABLE void setSupportsSidebar(bool supports);
    bool isSidebarCollapsed() const;
    void setSidebarCollapsed(bool collapsed);
    // The source list's narrowest width.
    int sourceListMinimumWidth() const;

    // A second source list in a transient popover on the anchor's leading edge; one at a time.
    void showSourceListInPopover(QWidget* anchor);
    bool isSourceListPopoverActive() const { return m_sourceListPopoverActive; }
    ORVDocumentSourceListViewController* popoverSourceList() const { return m_popoverSourceList; }
    void popoverDidClose(ORVMPopover* popover) override;
    void showDisplayableItemEditor();
    // The view's widest width: the available width of its window's screen.
    void updateMaxSize();

    void orvEncodeUIStateProperties(QVariantMap& properties) const override;
    void orvRestoreUIStateProperties(const QVariantMap& properties) override;

signals:
    void titleChanged(const QString& title);

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void workspaceSelectionDidChange();
    void showListSelectionInEmptyWorkspace();
    void sidebarCollapsedDidChange();
    QList<ORVDisplayableItem> itemsShownByWorkspace() const;
    std::optional<double> screenWidth() const;
    // The window's arrangement changed: its document stores it soon.
    void invalidateRestorableState();

    ORVApplicationEnvironment m_environment;
    QPointer<ORVDisplayableItemLayoutViewController> m_workspace;
    QPointer<ORVDocumentSourceListViewController> m_sourceList;
    QPointer<ORVDocumentSourceListViewController> m_popoverSourceList;
    QPointer<ORVMPopoverViewController> m_popover;
    QPointer<QSplitter> m_splitter;
    ScreenWidthSource m_screenWidthSource;
    QMetaObject::Connection m_screenConnection;
    bool m_supportsSidebar = true;
    bool m_sourceListPopoverActive = false;
    bool m_lastCollapsed = false;
    int m_expandedSidebarWidth = 240;
};
