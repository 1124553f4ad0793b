#pragma once
// The application's about window: its name, "Version <short version> (<build>)" and copyright, from
// the build information compiled in from the project. Made by the application delegate on first
// use and kept; closing only hides it.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

// What the about window shows; the build's by default.
struct ORVBuildInformation {
    QString name;
    QString shortVersion;
    QString build;
    QString copyright;
    static ORVBuildInformation current();
};

class ORVAboutBoxWindowController : public QObject {
    Q_OBJECT
public:
    explicit ORVAboutBoxWindowController(ORVBuildInformation information = ORVBuildInformation::current(), QObject* parent = nullptr);
    ~ORVAboutBoxWindowController() override;

    // "Version 7.5 (1200)": not translated.
    static QString versionText(const QString& shortVersion, const QString& build);

    // The window, made at the first request.
    QWidget* window();
    QLabel* appNameLabel() const { return m_appNameLabel; }
    QLabel* appVersionLabel() const { return m_appVersionLabel; }
    QLabel* appCopyrightLabel() const { return m_appCopyrightLabel; }
    // Centres the window on its screen and brings it to the front as the key window.
    void showWindow();

private:
    ORVBuildInformation m_information;
    QPointer<QWidget> m_window;
    QLabel* m_appNameLabel = nullptr;
    QLabel* m_appVersionLabel = nullptr;
    QLabel* m_appCopyrightLabel = nullptr;
};

// A development aid: logs the object's class's own meta-methods (not its bases'), "<n> methods"
// then "Method no #<i>: <signature>" each, and answers the lines.
QStringList orvfDumpMethods(const QObject* object);
