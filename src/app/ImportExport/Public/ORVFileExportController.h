#pragma once
// Saves what a view shows as comma-separated or tab-delimited text. The view (the delegate) names
// the formats it supports and the sections of each; the save panel's accessory offers the format
// (with two or more formats) and a check box per section (with two or more sections), then the
// ticked sections are written, in order, into one tabular writer and saved in UTF-8 through
// QSaveFile, so that a failed write leaves no half file. A progress alert stays up while the
// sections are written. Runs on the main thread.
#include "SourceList/Public/ORVFileExportControllerDelegate.h"

#include "platform/Error.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVExportSavePanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;

class ORVFileExportController : public QObject, public std::enable_shared_from_this<ORVFileExportController> {
    Q_OBJECT
public:
    // Called once: with the error of a failed write, or none (saved or cancelled).
    using Completion = std::function<void(ORVFileExportController& controller, const std::optional<orv::Error>& error)>;

    // The delegate is not owned and must outlive the export.
    static std::shared_ptr<ORVFileExportController> make(ORVFileExportControllerDelegate* delegate);
    ~ORVFileExportController() override;

    ORVFileExportControllerDelegate* delegate() const { return m_delegate; }
    const QList<qint64>& supportedExportTypes() const { return m_supportedExportTypes; }
    qint64 selectedExportType() const { return m_selectedExportType; }
    // The identifiers of the ticked section boxes, in order.
    QVariantList selectedSectionIDs() const;

    // A suggested name made a plain file name: path separators and control characters become
    // spaces, runs of spaces one space, leading dots and spaces go; none when nothing is left. A
    // name from a document ("../Home/Car") thus never points the panel at another folder.
    static std::optional<QString> plainFileName(const QString& suggestion);

    // Shows the save panel as a sheet of the window, the suggestion made a plain file name; the
    // sheet keeps the controller alive, so the caller need not hold it.
    void beginExportWithSavePanelForWindow(QWidget* window, const std::optional<QString>& fileName, Completion completion);

    // The panel and its accessory while the export runs (tests and pictures).
    // (Defined with the panel's classes, so that this header needs only their names.)
    ORVExportSavePanel* savePanel() const;
    QComboBox* exportTypePopUp() const;
    const QList<QCheckBox*>& sectionViews() const { return m_sectionViews; }
    QLabel* sectionTitleField() const;

    // Takes the pop-up's selected type, then refreshes the allowed file type and the sections.
    void exportTypePopUpChanged();
    void refreshAllowedTypesInSavePanel();
    void layoutSectionsInAccessoryView();

private:
    explicit ORVFileExportController(ORVFileExportControllerDelegate* delegate);
    void buildFormatRow();
    void saveToFile(QWidget* window, const QString& path, const Completion& completion);
    std::optional<orv::Error> writeSections(const QString& path);
    QString nameForSectionID(const QVariant& sectionID);

    ORVFileExportControllerDelegate* m_delegate = nullptr;
    QList<qint64> m_supportedExportTypes;
    qint64 m_selectedExportType = ORVFileExportTypeCommaSeparated;
    QPointer<ORVExportSavePanel> m_savePanel;
    QPointer<QWidget> m_stackView;
    QVBoxLayout* m_stackLayout = nullptr;
    QPointer<QComboBox> m_popUp;
    QPointer<QLabel> m_sectionTitleField;
    QList<QCheckBox*> m_sectionViews;
};
