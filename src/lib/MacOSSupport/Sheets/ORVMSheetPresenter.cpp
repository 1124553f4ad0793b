#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
std::shared_ptr<ORVMSheetPresenter>& ORVMSheetPresenterShared()
{
    static std::shared_ptr<ORVMSheetPresenter> presenter = std::make_shared<ORVMWidgetSheetPresenter>();
    return presenter;
}

QMessageBox::Icon ORVMSheetPresenterIcon(ORVMAlert::Style style)
{
    switch (style) {
    case ORVMAlert::Style::Informational:
        return QMessageBox::Information;
    case ORVMAlert::Style::Critical:
        return QMessageBox::Critical;
    case ORVMAlert::Style::Warning:
        break;
    }
    return QMessageBox::Warning;
}
} // namespace

ORVMSheetPresenter::~ORVMSheetPresenter() = default;

ORVMSheetPresenter& ORVMSheetPresenter::shared()
{
    return *ORVMSheetPresenterShared();
}

std::shared_ptr<ORVMSheetPresenter> ORVMSheetPresenter::setShared(std::shared_ptr<ORVMSheetPresenter> presenter)
{
    std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenterShared();
    ORVMSheetPresenterShared() = presenter ? std::move(presenter) : std::make_shared<ORVMWidgetSheetPresenter>();
    return previous;
}

void ORVMWidgetSheetPresenter::presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion)
{
    auto* box = new QMessageBox(ORVMSheetPresenterIcon(alert.style), QString(), alert.messageText, QMessageBox::NoButton, window);
    box->setInformativeText(alert.informativeText);
    // Alerts carry names from outside (payees, files, bank data): never read as markup.
    box->setTextFormat(Qt::PlainText);
    if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    const QStringList titles = alert.buttons.isEmpty() ? QStringList{QMessageBox::tr("OK")} : alert.buttons;
    QList<QAbstractButton*> buttons;
    for (qsizetype index = 0; index < titles.size(); ++index) {
        // The first button is the default; a button titled "Cancel" answers Escape, as on the platform.
        const auto role = index == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole;
        QAbstractButton* button = box->addButton(titles.at(index), role);
        buttons.append(button);
        const QKeySequence key = alert.keyEquivalents.value(index);
        if (key.isEmpty()) {
            if (index == 0)
                box->setDefaultButton(qobject_cast<QPushButton*>(button));
            if (titles.at(index) == QMessageBox::tr("Cancel"))
                box->setEscapeButton(button);
        } else if (key == QKeySequence(Qt::Key_Return) || key == QKeySequence(Qt::Key_Enter)) {
            box->setDefaultButton(qobject_cast<QPushButton*>(button));
        } else if (key == QKeySequence(Qt::Key_Escape)) {
            box->setEscapeButton(button);
        } else {
            button->setShortcut(key);
        }
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, completion](int) {
        const qsizetype index = buttons.indexOf(box->clickedButton());
        if (completion)
            completion(NSAlertFirstButtonReturn + int(index < 0 ? 0 : index));
    });
    box->open();
    // A message box takes its size as it shows; then it hangs from its window's top.
    orvmPlaceSheetOverParent(box, window);
}

void ORVMWidgetSheetPresenter::presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion)
{
    if (window && sheet->parentWidget() != window)
        sheet->setParent(window, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(
        sheet, &QDialog::finished, sheet,
        [completion](int result) {
            if (completion)
                completion(result == QDialog::Accepted ? NSModalResponseOK : result);
        },
        Qt::SingleShotConnection);
    // Texts are set by now: the sheet takes the size they need, its title included.
    orvmFitWindowToContent(sheet);
    // Placed before it shows (its title bar estimated), and again once the real one is known.
    orvmPlaceSheetOverParent(sheet, window);
    // QDialog::open() makes any dialog window-modal, which without a window blocks nothing: a
    // sheet of no window is shown application-modal as set above.
    if (window)
        sheet->open();
    else
        sheet->show();
    orvmPlaceSheetOverParent(sheet, window);
}
