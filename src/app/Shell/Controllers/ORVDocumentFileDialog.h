#pragma once
// The file panel of Tallora documents (save and open): document packages are listed as
// documents, chosen whole by Return, a double click or the panel's button, and never entered;
// ordinary folders are places to go. Saving onto an existing document asks before replacing it.
// An open panel can list the packages of other extensions as its documents instead (an earlier
// version's documents, for an upgrade), chosen whole in the same way.
// The decisions are ORVDocumentPanelModel's; its alerts go through the environment's sheet
// presenter and the folder used last is kept in the environment's user defaults.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include <QFileDialog>
#include <QUrl>

class ORVDocumentFileDialog : public QFileDialog {
    Q_OBJECT
public:
    enum class Kind {
        Save,
        Open
    };
    ORVDocumentFileDialog(const ORVApplicationEnvironment& environment, Kind kind, QWidget* parent = nullptr);
    ~ORVDocumentFileDialog() override;

    // The document chosen once the panel was accepted.
    QUrl chosenURL() const { return m_chosen; }
    // The name typed in the panel's name field.
    QString typedName() const;
    void setTypedName(const QString& name);
    // A line above the panel's places and files saying why it asks ("messageLine"); none by default.
    void setMessage(const QString& message);
    QString message() const;
    // (Open panels) The packages the panel chooses: folders with these extensions (lower case,
    // without the dot), shown under the filter's name; the program's own documents by default.
    // A panel for other packages leaves the folder used last for the program's documents alone.
    void setPackageExtensions(const QStringList& extensions, const QString& filterName);
    QStringList packageExtensions() const { return m_packageExtensions; }
    // The title of the button that takes the chosen item ("Open", "Save" by default).
    void setAcceptTitle(const QString& title);

    // Takes the typed name (or the item selected in the list): a document is chosen (asking
    // before replacing one), a folder is entered, anything else is refused with an alert.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseForSaving();
    void chooseForOpening();
    // A package entered by a double click or Return goes back to its folder and is chosen.
    void onDirectoryEntered(const QString& path);
    void finishWith(const QString& path);
    void keepAcceptTitle();
    void refuse(const QString& message);
    // Whether the path names a package this panel chooses.
    bool isChoosablePackage(const QString& path) const;

    ORVApplicationEnvironment m_environment;
    Kind m_kind;
    QStringList m_packageExtensions; // empty: the program's own documents
    QUrl m_chosen;
    QString m_current;
    QString m_acceptTitle; // the button's title (the dialog's label reads back whatever it shows)
    bool m_asking = false;
};
