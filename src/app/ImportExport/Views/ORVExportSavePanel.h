#pragma once
// The save panel of the exports: the program's own file dialog (so that it can carry an accessory
// widget below its file list) asking for one file. The extension of the allowed type is appended
// when the typed name has none.
#include <QFileDialog>
#include <QPointer>

class ORVExportSavePanel : public QFileDialog {
    Q_OBJECT
public:
    explicit ORVExportSavePanel(QWidget* parent = nullptr);

    // The widget shown below the file list (owned by the panel); null removes the current one.
    void setAccessoryView(QWidget* accessory);
    QWidget* accessoryView() const { return m_accessory; }
    // The file type allowed, as a name filter ("*.csv") and the extension appended to names without one.
    void setAllowedExtension(const QString& extension, const QString& description);
    QString allowedExtension() const { return defaultSuffix(); }

private:
    QPointer<QWidget> m_accessory;
};
