/*
 * Makes a controller's root widget on first demand, ties it to the action router and turns its
 * show and hide events into paired hooks. Both view() and setView() hand the widget to adoptView,
 * which installs the event filter those hooks depend on. Parent and child controllers are linked
 * twice, by their own pointers and by QObject ownership, and the two links are changed together.
 */
#include "MacOSSupport/Controllers/ORVMViewController.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QEvent>

ORVMViewController::ORVMViewController(QObject* parent) : QObject(parent) {}

ORVMViewController::~ORVMViewController()
{
    removeFromParentViewController();
    // The children are deleted later by the QObject destructor, when m_children no longer exists;
    // a null parent makes their own removeFromParentViewController return before touching it.
    for (ORVMViewController* child : std::as_const(m_children))
        child->m_parentController = nullptr;
    if (m_view) {
        ORVMActionRouter::setResponderForWidget(m_view, nullptr);
        // Without the filter, a hide event sent while the widget is deleted cannot call the hooks.
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
}

QWidget* ORVMViewController::view()
{
    if (!m_view) {
        // The widget is stored before viewDidLoad runs, so an override may call view() without
        // loading a second one.
        adoptView(loadView());
        viewDidLoad();
    }
    return m_view;
}

void ORVMViewController::setView(QWidget* view)
{
    if (view == m_view)
        return;
    if (m_view) {
        ORVMActionRouter::setResponderForWidget(m_view, nullptr);
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
    adoptView(view);
}

void ORVMViewController::adoptView(QWidget* view)
{
    m_view = view;
    m_appeared = false;
    if (!view)
        return;
    ORVMActionRouter::setResponderForWidget(view, this);
    view->installEventFilter(this);
}

QWidget* ORVMViewController::loadView()
{
    return new QWidget;
}

void ORVMViewController::setRepresentedObject(const QVariant& object)
{
    m_representedObject = object;
    representedObjectDidChange();
}

void ORVMViewController::addChildViewController(ORVMViewController* child)
{
    if (!child || child == this || child->m_parentController == this)
        return;
    // Must precede setParent, since leaving the old parent also clears the QObject parent.
    child->removeFromParentViewController();
    child->m_parentController = this;
    child->setParent(this);
    m_children.append(child);
}

void ORVMViewController::removeFromParentViewController()
{
    if (!m_parentController)
        return;
    willRemoveFromParentViewController(); // the base's own (empty) hook while destroying
    m_parentController->m_children.removeAll(this);
    m_parentController = nullptr;
    setParent(nullptr);
}

bool ORVMViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view) {
        // Show and hide reach the root widget when it or a window above it changes visibility;
        // the flag keeps the hooks paired.
        if (event->type() == QEvent::Show && !m_appeared) {
            viewWillAppear();
            m_appeared = true;
            viewDidAppear();
        } else if (event->type() == QEvent::Hide && m_appeared) {
            viewWillDisappear();
            // Cleared between the two hooks: isViewVisible() is still true in viewWillDisappear
            // and false in viewDidDisappear.
            m_appeared = false;
            viewDidDisappear();
        }
    }
    return QObject::eventFilter(watched, event);
}
