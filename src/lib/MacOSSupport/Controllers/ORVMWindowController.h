#pragma once
// The base of window controllers: a QObject that owns its QMainWindow (made lazily by
// `loadWindow`), shows a content view controller in it and ends the action chain, before its
// document and the application delegate.

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QObject>
#include <QPointer>

class QMainWindow;
#include "MacOSSupport/Controllers/ORVMViewController.h"

class ORV_MACOS_SUPPORT_EXPORT ORVMWindowController : public QObject, public ORVMResponder {
    Q_OBJECT
public:
    explicit ORVMWindowController(QObject* parent = nullptr);
    ~ORVMWindowController() override;

    QMainWindow* window();
    bool isWindowLoaded() const { return !m_window.isNull(); }

    // The content view controller (owned by this controller); its view becomes the central widget.
    ORVMViewController* contentViewController() const { return m_content; }
    void setContentViewController(ORVMViewController* controller);

    // The document in the chain after this controller; not owned (the document owns its windows
    // and clears this before it goes away).
    ORVMResponder* document() const { return m_document; }
    void setDocument(ORVMResponder* document) { m_document = document; }

    void showWindow();
    void close();

protected:
    // Makes the window; the base makes an ORVMWindow (a QMainWindow that popovers can block).
    virtual QMainWindow* loadWindow();
    virtual void windowDidLoad() {}

private:
    QPointer<QMainWindow> m_window;
    QPointer<ORVMViewController> m_content;
    ORVMResponder* m_document = nullptr;
};
