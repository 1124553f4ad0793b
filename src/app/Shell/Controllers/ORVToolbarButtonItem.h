#pragma once
// A toolbar button that validates itself: its action is enabled or disabled by the validator of
// the responder that would take it, asked from the window's focus (so the page the user works in
// has its say); an action nobody takes is off.
#include <QAction>

class ORVToolbarButtonItem : public QAction {
    Q_OBJECT
public:
    ORVToolbarButtonItem(const QString& identifier, const QString& action, const QString& title, QObject* parent);
    QString itemIdentifier() const;
    QString actionName() const;
    // Asks the chain that starts at `from` (the window's focus widget, else the toolbar).
    void validate(QWidget* from);
};
