#pragma once
// A view that shows web pages, as the application needs one: load a URL, know while it loads and
// how far, decide each navigation (the view asks its policy before it goes anywhere), hear the
// links the user follows. The program registers the web engine's view with one call from its main
// function; without one (a build without the engine, the application's tests) views are made by
// whatever maker the tests register, or are blank pages that say web pages cannot be shown.
#include <QUrl>
#include <QWidget>

#include <functional>

struct ORVPageNavigation {
    QUrl url;
    bool userActivatedLink = false; // a link the user clicked
    bool mainFrame = true;
};

class ORVPageView : public QWidget {
    Q_OBJECT
public:
    // Answers whether the navigation may go ahead (none: every navigation goes ahead).
    using NavigationPolicy = std::function<bool(const ORVPageNavigation& navigation)>;
    using Maker = std::function<ORVPageView*(QWidget* parent)>;

    explicit ORVPageView(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void load(const QUrl& url) = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;
    virtual bool isLoading() const = 0;
    void setNavigationPolicy(NavigationPolicy policy) { m_navigationPolicy = std::move(policy); }
    // The policy's answer (true without one); implementations ask it for every navigation.
    bool allowsNavigation(const ORVPageNavigation& navigation) const { return !m_navigationPolicy || m_navigationPolicy(navigation); }

    // A new page view from the registered maker, else a blank page.
    static ORVPageView* make(QWidget* parent = nullptr);
    static void registerMaker(Maker maker);
    static bool hasMaker();

signals:
    void loadingChanged(bool loading);
    void loadProgress(int percent);
    void urlChanged(const QUrl& url);

private:
    NavigationPolicy m_navigationPolicy;
};
