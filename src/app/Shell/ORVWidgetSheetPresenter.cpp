// The shared presenter of the running application: window-modal dialogs opened with open().
#include "ORVSheetPresenter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Picks a package folder as one file: folders of the extension are what the panel chooses.
class ORVWidgetSheetPresenter final : public ORVSheetPresenter {
public:
    void beginAlert(QWidget* window, const QString& message, const QString& informativeText, const QStringList& buttons,
                    std::function<void(int)> completion) override
    {
        auto* box = new QMessageBox(QMessageBox::Warning, QApplication::applicationDisplayName(), message, QMessageBox::NoButton, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->setInformativeText(informativeText);
        QList<QAbstractButton*> made;
        for (const QString& title : buttons)
            made.append(box->addButton(title, made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
        if (!made.isEmpty())
            box->setDefaultButton(qobject_cast<QPushButton*>(made.first()));
        QObject::connect(box, &QMessageBox::finished, box, [box, made, completion] {
            const int index = int(made.indexOf(box->clickedButton()));
            completion(ORVAlertFirstButtonReturn + (index < 0 ? int(made.size()) - 1 : index));
        });
        box->open();
    }

    void beginSavePanel(QWidget* window, const QString& suggestedName, const QString& extension,
                        std::function<void(const QUrl&)> completion) override
    {
        auto* dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(QStringLiteral("%1 (*.%2)").arg(QApplication::applicationDisplayName(), extension));
        dialog->setDefaultSuffix(extension);
        dialog->selectFile(suggestedName);
        dialog->setWindowModality(Qt::WindowModal);
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
            const QStringList files = dialog->selectedFiles();
            completion(result == QDialog::Accepted && !files.isEmpty() ? QUrl::fromLocalFile(files.first()) : QUrl());
        });
        dialog->open();
    }

    void beginOpenPanel(QWidget* window, const QString& extension, std::function<void(const QUrl&)> completion) override
    {
        // A package is a folder: the panel lists folders, and choosing one of the extension opens it
        // instead of entering it.
        auto* dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setWindowModality(Qt::WindowModal);
        const QString suffix = QStringLiteral(".") + extension;
        QObject::connect(dialog, &QFileDialog::directoryEntered, dialog, [dialog, suffix](const QString& path) {
            if (path.endsWith(suffix)) {
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
            const QStringList files = dialog->selectedFiles();
            completion(result == QDialog::Accepted && !files.isEmpty() ? QUrl::fromLocalFile(files.first()) : QUrl());
        });
        dialog->open();
    }

    void presentError(QWidget* window, const QString& message, const QString& informativeText) override
    {
        auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationDisplayName(), message, QMessageBox::Ok, window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::WindowModal);
        box->setInformativeText(informativeText);
        box->open();
    }
};

std::shared_ptr<ORVSheetPresenter>& ORVWidgetSheetPresenterShared()
{
    static std::shared_ptr<ORVSheetPresenter> presenter = std::make_shared<ORVWidgetSheetPresenter>();
    return presenter;
}

} // namespace

ORVSheetPresenter& ORVSheetPresenter::shared()
{
    return *ORVWidgetSheetPresenterShared();
}

void ORVSheetPresenter::setShared(std::shared_ptr<ORVSheetPresenter> presenter)
{
    ORVWidgetSheetPresenterShared() = presenter ? std::move(presenter) : std::make_shared<ORVWidgetSheetPresenter>();
}
