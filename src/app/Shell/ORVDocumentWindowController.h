#pragma once
// A window of a document. The controller owns its QMainWindow (made on first use) and ends the
// action chain: menu commands are action names looked up in its fixed tables of handlers and
// validators, then handed to the application delegate's table when the window has none.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ORVDocument;
class QAction;
class QMainWindow;
class QMenu;

class ORVDocumentWindowController : public QObject {
    Q_OBJECT
public:
    using ActionHandler = std::function<void()>;
    using ActionValidator = std::function<bool()>;

    ORVDocumentWindowController(ORVDocument* document, QString identifier, QObject* parent = nullptr);
    ~ORVDocumentWindowController() override;

    ORVDocument* document() const { return m_document; }
    QString identifier() const { return m_identifier; }
    // Closing this window closes the document (the main window).
    bool shouldCloseDocument() const { return m_shouldCloseDocument; }
    void setShouldCloseDocument(bool closes) { m_shouldCloseDocument = closes; }

    QMainWindow* window();
    bool isWindowLoaded() const { return bool(m_window); }
    void showWindow();
    // Closes the window without asking (after the document agreed to close).
    void closeWindow();

    // Asks whether the window may close (editors commit first); the block gets the answer once.
    virtual void canCloseWindowCheckBlock(const std::function<void(bool)>& block);

    // ---- Actions ----
    bool performAction(const QString& name);
    bool validateAction(const QString& name) const;
    // A menu item sending the action through this window's chain, validated when its menu shows.
    QAction* addActionItem(QMenu* menu, const QString& title, const QString& action, const QKeySequence& shortcut);

protected:
    // Builds the window's widgets; called once, on first use of window().
    virtual void windowDidLoad(QMainWindow* window) = 0;
    void setActionHandler(const QString& name, ActionHandler handler, ActionValidator validator = {});

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void updateWindowTitle();

    QPointer<ORVDocument> m_document;
    QString m_identifier;
    bool m_shouldCloseDocument = false;
    bool m_closingAgreed = false;
    QMainWindow* m_window = nullptr;
    QHash<QString, ActionHandler> m_handlers;
    QHash<QString, ActionValidator> m_validators;
};
