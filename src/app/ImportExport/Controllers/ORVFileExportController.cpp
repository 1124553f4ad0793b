/*
 * Lets the user save tabular data to a file: it shows a save panel with a choice of format and of
 * sections, then has the delegate write each ticked section. Opening the panel asks the delegate
 * for its types and builds the accessory; a change of format rebuilds the section boxes; accepting
 * leads through saveToFile to writeSections. The check boxes themselves hold the selection, so
 * what gets written is read back from them. The controller must be owned by a shared_ptr, because
 * the sheet's completion keeps it alive until the panel is answered.
 */
#include "ImportExport/Public/ORVFileExportController.h"

#include "ImportExport/Public/ORVFileExportSectionNames.h"
#include "ImportExport/Views/ORVExportSavePanel.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Progress/ORVMProgressAlert.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// Uses its own translation context, so these texts are looked up apart from those of the assistant
// steps.
QString fileExportControllerText(const char* text)
{
    return QCoreApplication::translate("ORVFileExportController", text);
}

// Each section row of the accessory takes this many pixels (set once, when the panel opens).
constexpr int fileExportControllerSectionRowHeight = 40;

} // namespace

// The object goes straight into a shared_ptr because beginExportWithSavePanelForWindow calls
// shared_from_this, which needs such an owner. The delegate is passed as a plain pointer and is
// not owned here.
std::shared_ptr<ORVFileExportController> ORVFileExportController::make(ORVFileExportControllerDelegate* delegate)
{
    return std::shared_ptr<ORVFileExportController>(new ORVFileExportController(delegate));
}

ORVFileExportController::ORVFileExportController(ORVFileExportControllerDelegate* delegate) : m_delegate(delegate) {}

// The controller's last owner is the sheet's completion, which goes while the panel is still
// inside its own accept (the file dialog goes on using itself after telling it is finished, and its
// button is still handling the click): the panel is deleted once that is over, never here.
ORVFileExportController::~ORVFileExportController()
{
    if (m_savePanel)
        m_savePanel->deleteLater();
}

// Goes by the tick and not by visibility, so the hidden box of a single section counts. The order
// is that in which the delegate listed the sections.
QVariantList ORVFileExportController::selectedSectionIDs() const
{
    QVariantList identifiers;
    for (QCheckBox* box : m_sectionViews) {
        if (box->isChecked())
            identifiers.append(box->property("sectionID"));
    }
    return identifiers;
}

ORVExportSavePanel* ORVFileExportController::savePanel() const
{
    return m_savePanel;
}

QComboBox* ORVFileExportController::exportTypePopUp() const
{
    return m_popUp;
}

QLabel* ORVFileExportController::sectionTitleField() const
{
    return m_sectionTitleField;
}

// Turns a suggestion into a bare file name that cannot point into another folder. "../Q1/Report"
// first becomes ".. Q1 Report", and dropping the leading dots and spaces leaves "Q1 Report".
// Nothing usable, as in "...", gives nullopt and the panel gets no preset name.
std::optional<QString> ORVFileExportController::plainFileName(const QString& suggestion)
{
    QString plain;
    plain.reserve(suggestion.size());
    for (const QChar character : suggestion) {
        const bool separator = character == QLatin1Char('/') || character == QLatin1Char('\\');
        const bool control = character.category() == QChar::Other_Control || character.category() == QChar::Other_Format;
        plain.append(separator || control || character.isSpace() ? QLatin1Char(' ') : character);
    }
    plain = plain.simplified();
    // Runs after simplified(), since a separator turned into a space can sit between dots. A
    // leading dot would also make the file hidden on macOS.
    while (plain.startsWith(QLatin1Char('.')) || plain.startsWith(QLatin1Char(' ')))
        plain.remove(0, 1);
    if (plain.isEmpty())
        return std::nullopt;
    return plain;
}

void ORVFileExportController::beginExportWithSavePanelForWindow(QWidget* window, const std::optional<QString>& fileName,
                                                                Completion completion)
{
    // Asked anew at each opening, so the list can differ from one export to the next.
    m_supportedExportTypes = m_delegate ? m_delegate->fileExportControllerSupportedExportTypes(this) : QList<qint64>();
    if (m_savePanel)
        m_savePanel->deleteLater();
    m_savePanel = new ORVExportSavePanel(window);
    if (const std::optional<QString> plain = fileName ? plainFileName(*fileName) : std::nullopt)
        m_savePanel->selectFile(*plain);

    auto* stack = new QWidget;
    stack->setObjectName(QStringLiteral("exportAccessory"));
    m_stackLayout = new QVBoxLayout(stack);
    m_stackLayout->setContentsMargins(20, 8, 20, 8);
    m_stackView = stack;
    // The boxes, title and pop-up belonged to the previous accessory, so these members are cleared
    // before anything looks at them.
    m_sectionViews.clear();
    m_sectionTitleField = nullptr;
    m_popUp = nullptr;

    // One type or none leaves nothing to choose, so no pop-up is made: the single type is used, or
    // comma separated when the list is empty.
    if (m_supportedExportTypes.size() < 2)
        m_selectedExportType = m_supportedExportTypes.isEmpty() ? ORVFileExportTypeCommaSeparated : m_supportedExportTypes.last();
    else
        buildFormatRow();
    // Needs m_selectedExportType, which the branch above has just settled.
    refreshAllowedTypesInSavePanel();

    // Room for the sections of the type shown first; a later change of format keeps it, and the
    // rows never shrink below what their text needs.
    const qsizetype sections = m_delegate ? m_delegate->fileExportControllerSectionIDsForType(this, m_selectedExportType).size() : 0;
    // Three sections, for example, reserve 120 pixels; layoutSectionsInAccessoryView can raise
    // this but not lower it.
    stack->setMinimumSize(200, int(sections * fileExportControllerSectionRowHeight));
    layoutSectionsInAccessoryView();
    m_savePanel->setAccessoryView(stack);

    auto self = shared_from_this();
    QPointer<QWidget> sheetWindow = window;
    // The captured self keeps the controller alive while the panel is open, even if the caller
    // drops its own reference. The window is held weakly because it may be destroyed in the
    // meantime.
    ORVMSheetPresenter::shared().presentSheet(window, m_savePanel, [self, sheetWindow, completion](int response) {
        const QStringList chosen = self->m_savePanel ? self->m_savePanel->selectedFiles() : QStringList();
        // Cancelling is not an error: the completion gets nullopt, the same value as after a
        // successful save.
        if (response != NSModalResponseOK || chosen.isEmpty()) {
            if (completion)
                completion(*self, std::nullopt);
            return;
        }
        self->saveToFile(sheetWindow, chosen.first(), completion);
    });
}

void ORVFileExportController::buildFormatRow()
{
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(fileExportControllerText("Format:"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_popUp = new QComboBox;
    m_popUp->setObjectName(QStringLiteral("exportTypePopUp"));
    label->setBuddy(m_popUp);
    for (qint64 type : std::as_const(m_supportedExportTypes)) {
        if (type == ORVFileExportTypeTabDelimited)
            m_popUp->addItem(fileExportControllerText("Tab Delimited"), type);
        else if (type == ORVFileExportTypeCommaSeparated)
            m_popUp->addItem(fileExportControllerText("CSV"), type);
        else
            m_popUp->addItem(QString(), type);
    }
    // The first item added becomes the current one, so the delegate's first type is the preset. It
    // is read before the signal is connected, so filling the pop-up does not rebuild a half-made
    // accessory.
    m_selectedExportType = m_popUp->currentData().toLongLong();
    connect(m_popUp, &QComboBox::currentIndexChanged, this, [this] { exportTypePopUpChanged(); });
    row->addWidget(label);
    row->addSpacing(8);
    row->addWidget(m_popUp);
    row->addStretch();
    // Index 0 keeps the format row above the section title and boxes.
    m_stackLayout->insertLayout(0, row);
}

void ORVFileExportController::exportTypePopUpChanged()
{
    if (!m_popUp)
        return;
    m_selectedExportType = m_popUp->currentData().toLongLong();
    refreshAllowedTypesInSavePanel();
    layoutSectionsInAccessoryView();
}

void ORVFileExportController::refreshAllowedTypesInSavePanel()
{
    if (!m_savePanel)
        return;
    if (m_selectedExportType == ORVFileExportTypeCommaSeparated)
        m_savePanel->setAllowedExtension(QStringLiteral("csv"), fileExportControllerText("CSV text"));
    else if (m_selectedExportType == ORVFileExportTypeTabDelimited)
        m_savePanel->setAllowedExtension(QStringLiteral("txt"), fileExportControllerText("Tab-delimited text"));
    else {
        // Another type has no known extension, so the filter and suffix of the format chosen
        // before must not linger.
        m_savePanel->setNameFilter(QString());
        m_savePanel->setDefaultSuffix(QString());
    }
}

QString ORVFileExportController::nameForSectionID(const QVariant& sectionID)
{
    // Naming sections is an optional second interface of the delegate. Without it, or with a null
    // delegate, for which the cast gives null, the identifier's own text is used.
    if (const auto* names = dynamic_cast<const ORVFileExportSectionNames*>(m_delegate))
        return names->fileExportControllerNameForSectionID(this, sectionID);
    return sectionID.toString();
}

// Rebuilds the boxes for the current type. The new ones all start ticked, so a box the user had
// cleared is ticked again after a change of format.
void ORVFileExportController::layoutSectionsInAccessoryView()
{
    if (!m_stackLayout)
        return;
    for (QCheckBox* box : std::as_const(m_sectionViews))
        delete box;
    m_sectionViews.clear();
    const QVariantList identifiers =
        m_delegate ? m_delegate->fileExportControllerSectionIDsForType(this, m_selectedExportType) : QVariantList();
    // A choice makes sense only from two sections up. A single one gets a ticked but hidden box,
    // so selectedSectionIDs still returns it.
    const bool showSections = identifiers.size() >= 2;
    if (showSections && !m_sectionTitleField) {
        m_sectionTitleField = new QLabel(fileExportControllerText("Include in export:"));
        m_sectionTitleField->setObjectName(QStringLiteral("sectionTitleField"));
        m_stackLayout->addWidget(m_sectionTitleField);
    } else if (!showSections && m_sectionTitleField) {
        delete m_sectionTitleField;
        m_sectionTitleField = nullptr;
    }
    for (const QVariant& identifier : identifiers) {
        auto* box = new QCheckBox(nameForSectionID(identifier));
        box->setChecked(true);
        // Carries the delegate's identifier on the box, where selectedSectionIDs reads it back.
        box->setProperty("sectionID", identifier);
        if (showSections) {
            auto* indented = new QHBoxLayout;
            indented->setContentsMargins(40, 0, 0, 0);
            indented->addWidget(box);
            m_stackLayout->addLayout(indented);
        } else {
            box->setParent(m_stackView); // kept for the written sections, never shown
            box->hide();
        }
        m_sectionViews.append(box);
    }
    // Never shorter than its rows need (the format row, the title and the boxes).
    if (m_stackView)
        m_stackView->setMinimumHeight(qMax(m_stackView->minimumHeight(), m_stackLayout->sizeHint().height()));
}

void ORVFileExportController::saveToFile(QWidget* window, const QString& path, const Completion& completion)
{
    auto* alert = new ORVMProgressAlert(nullptr, window);
    alert->setMessageText(fileExportControllerText("Exporting..."));
    if (window)
        alert->beginSheetModalForWindow(window, [](int) {});
    else
        alert->runModal([](int) {});
    // Writing is done within this call, between showing and dismissing the alert. The completion
    // comes last, so the progress alert has been dismissed by the time the caller reacts.
    const std::optional<orv::Error> error = writeSections(path);
    alert->dismissAlert(NSModalResponseOK);
    alert->deleteLater();
    if (completion)
        completion(*this, error);
}

std::optional<orv::Error> ORVFileExportController::writeSections(const QString& path)
{
    QString text;
    if (m_selectedExportType == ORVFileExportTypeCommaSeparated || m_selectedExportType == ORVFileExportTypeTabDelimited) {
        ORVFTabularDataWriter writer(m_selectedExportType == ORVFileExportTypeCommaSeparated ? ORVFTabularDelimiterComma
                                                                                             : ORVFTabularDelimiterTab);
        // The ticked sections go one after another into a single writer, so they end up in one
        // text. A null delegate yields no boxes, and then this loop has nothing to do.
        for (const QVariant& identifier : selectedSectionIDs())
            m_delegate->fileExportControllerWriteSection(this, identifier, m_selectedExportType, writer);
        text = writer.string().value_or(QString());
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open, write or commit leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        orv::Error error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError);
        // Both values go in through one arg() call, so a path that itself contains "%2" is not
        // expanded.
        error.setUserInfoValue(orv::NSLocalizedDescriptionKey,
                               fileExportControllerText("The file \"%1\" could not be saved: %2").arg(path, file.errorString()));
        return error;
    }
    return std::nullopt;
}
