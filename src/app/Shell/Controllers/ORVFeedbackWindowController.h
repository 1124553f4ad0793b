#pragma once
// The window that asks the user for feedback: three pages, one shown at a time, chosen by the
// window's style. Style 0 is the application's feedback command; the document status view's
// rating control shows style 1 for a rating above 3 and style 2 for a rating of 3 or less. From
// it the user opens the maker's support page or writes the maker an e-mail (which closes the
// window). There is no application store to rate in here, so no page offers rating.
//
// The window is made the first time it is needed and only hidden when closed, so the next
// showing reuses it with the new style. Main thread only.
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QLabel;
class QStackedWidget;
class QWidget;

class ORVFeedbackWindowController : public QObject {
    Q_OBJECT
public:
    using URLOpener = std::function<bool(const QUrl& url)>;

    explicit ORVFeedbackWindowController(QObject* parent = nullptr);
    ~ORVFeedbackWindowController() override;

    // The one controller of the process, made on first use and kept while the application runs.
    static ORVFeedbackWindowController& sharedFeedbackWindowController();

    // The window, made at the first request.
    QWidget* window();
    bool isWindowLoaded() const { return !m_window.isNull(); }
    // The pages.
    QStackedWidget* contentView() const { return m_contentView; }

    // The page shown. A new style selects its page at once, also on a window already made.
    int windowStyle() const { return m_windowStyle; }
    void setWindowStyle(int style);
    // Brings the window to the front as the key window.
    void showWindow();

    // Opens the maker's support page; the window stays. A desktop that cannot open it gets the
    // page's address in the window's note.
    void showHelp();
    // Opens a new e-mail to the maker with the fixed subject, then closes the window; a desktop
    // without a mail program keeps the window and says where to write in its note.
    void sendEmail();
    // What the window says it could not open (empty while it says nothing).
    QString note() const;

    static QUrl supportPageURL();
    static QUrl feedbackMailURL();
    // How web pages and mail links open (the desktop's handlers; tests record instead).
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }

signals:
    // A page was selected (at load and at each change of style).
    void pageSelected(int style);

private:
    void loadWindow();
    QWidget* makePage(const QString& heading, const QString& text, bool offersHelp);
    void selectPage();
    void showNote(const QString& text);

    QPointer<QWidget> m_window;
    QStackedWidget* m_contentView = nullptr;
    QLabel* m_note = nullptr;
    int m_windowStyle = 0;
    URLOpener m_urlOpener;
};
