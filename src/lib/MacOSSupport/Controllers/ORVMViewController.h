#pragma once
// The base of view controllers: a QObject that owns its root widget, made lazily by `loadView`
// the first time `view()` is asked, so controllers are made and given their represented object
// before any widget exists, and tests drive their logic without showing anything. The root widget
// is tied to the controller in the action chain; appear and disappear hooks follow its show and
// hide events.

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class ORV_MACOS_SUPPORT_EXPORT ORVMViewController : public QObject, public ORVMResponder {
    Q_OBJECT
public:
    explicit ORVMViewController(QObject* parent = nullptr);
    ~ORVMViewController() override;

    // The root widget, loaded on first use.
    QWidget* view();
    bool isViewLoaded() const { return !m_view.isNull(); }
    // Replaces the root widget (the controller owns it from now on).
    void setView(QWidget* view);

    const QVariant& representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object);

    ORVMViewController* parentViewController() const { return m_parentController; }
    const QList<ORVMViewController*>& childViewControllers() const { return m_children; }
    // The child is owned by this controller until it is removed.
    void addChildViewController(ORVMViewController* child);
    void removeFromParentViewController();

    bool isViewVisible() const { return m_appeared; }

protected:
    // Makes the root widget; the base makes an empty QWidget.
    virtual QWidget* loadView();
    virtual void viewDidLoad() {}
    virtual void representedObjectDidChange() {}
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear() {}
    virtual void viewDidDisappear() {}
    // Told while the controller still has its parent, before it leaves it (not when the
    // controller itself is being destroyed).
    virtual void willRemoveFromParentViewController() {}

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void adoptView(QWidget* view);

    QPointer<QWidget> m_view;
    QVariant m_representedObject;
    ORVMViewController* m_parentController = nullptr;
    QList<ORVMViewController*> m_children;
    bool m_appeared = false;
};
