/*
 * Makes a main window on first demand and keeps a content controller's view as its central widget.
 * Window and content may arrive in either order: window() installs content that was set earlier,
 * and setContentViewController installs into a window that already exists. The destructor takes
 * them apart in a fixed order, window first and content controller after.
 */
#include "MacOSSupport/Controllers/ORVMWindowController.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMWindow.h"

#include <QMainWindow>

ORVMWindowController::ORVMWindowController(QObject* parent) : QObject(parent) {}

ORVMWindowController::~ORVMWindowController()
{
    if (m_window) {
        ORVMActionRouter::setResponderForWidget(m_window, nullptr);
        // The content view belongs to its controller, which goes with this one.
        if (m_content && m_content->isViewLoaded())
            m_content->view()->setParent(nullptr);
        delete m_window.data();
    }
    delete m_content.data();
}

QMainWindow* ORVMWindowController::window()
{
    if (!m_window) {
        m_window = loadWindow();
        ORVMActionRouter::setResponderForWidget(m_window, this);
        if (m_content)
            m_window->setCentralWidget(m_content->view());
        // Runs once the window is stored and filled, so an override can call window() and find the
        // content in place.
        windowDidLoad();
    }
    return m_window;
}

void ORVMWindowController::setContentViewController(ORVMViewController* controller)
{
    if (controller == m_content)
        return;
    if (m_content) {
        // isViewLoaded is asked before view(), which would otherwise load a widget merely to
        // compare it.
        if (m_window && m_content->isViewLoaded() && m_window->centralWidget() == m_content->view())
            (void)m_window->takeCentralWidget(); // the old controller keeps its view
        delete m_content.data();
    }
    m_content = controller;
    if (controller) {
        controller->setParent(this);
        // Without a window the view stays unloaded until window() needs it.
        if (m_window)
            m_window->setCentralWidget(controller->view());
    }
}

void ORVMWindowController::showWindow()
{
    QMainWindow* shown = window();
    shown->show();
    shown->raise();
    shown->activateWindow();
}

void ORVMWindowController::close()
{
    // A window that was never loaded is not made just to be closed.
    if (m_window)
        m_window->close();
}

QMainWindow* ORVMWindowController::loadWindow()
{
    // The window that lets popovers block clicks outside them.
    return new ORVMWindow;
}
