#include "Shell/Controllers/ORVDocumentFileDialog.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentPanelModel.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <tuple>

namespace {

// Packages (the program's documents and the older ones it upgrades) show as documents of their
// type, not as folders.
class ORVDocumentFileDialogIconProvider final : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override
    {
        if (ORVDocumentPanelModel::isKnownPackage(info.filePath()))
            return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        return QFileIconProvider::icon(info);
    }
    QString type(const QFileInfo& info) const override
    {
        if (ORVDocumentPanelModel::isDocumentPackage(info.filePath()))
            return ORVDocumentTypeName;
        if (ORVDocumentPanelModel::isKnownPackage(info.filePath()))
            return QCoreApplication::translate("ORVDocumentFileDialog", "Older Tallora document");
        return QFileIconProvider::type(info);
    }
    using QFileIconProvider::icon;
};

} // namespace

ORVDocumentFileDialog::ORVDocumentFileDialog(const ORVApplicationEnvironment& environment, Kind kind, QWidget* parent)
    : QFileDialog(parent), m_environment(environment), m_kind(kind)
{
    setOption(QFileDialog::DontUseNativeDialog);
    // One provider for every panel, living as long as the program: the panel's views and file
    // model ask it until the last of them is gone.
    static ORVDocumentFileDialogIconProvider* const iconProvider = new ORVDocumentFileDialogIconProvider;
    setIconProvider(iconProvider);
    setNameFilter(tr("Tallora documents (*.%1)").arg(ORVDocumentPackageExtension));
    setDirectory(ORVDocumentPanelModel::initialFolder(m_environment.userDefaults()));
    if (kind == Kind::Save) {
        setWindowTitle(tr("Save Document"));
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setLabelText(QFileDialog::FileName, tr("Save as:"));
        m_acceptTitle = tr("Save");
    } else {
        setWindowTitle(tr("Open Document"));
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        setLabelText(QFileDialog::FileName, tr("Document:"));
        m_acceptTitle = tr("Open");
    }
    setLabelText(QFileDialog::Accept, m_acceptTitle);
    setLabelText(QFileDialog::FileType, tr("Show:"));
    // The detail view gives the name the room that is left; type, size and date show whole.
    if (auto* details = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // The places at the left wide enough for their names ("Computer").
    if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({140, 580});
    connect(this, &QFileDialog::directoryEntered, this, &ORVDocumentFileDialog::onDirectoryEntered);
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& path) { m_current = path; });
    connect(
        this, &QFileDialog::currentChanged, this, [this] { keepAcceptTitle(); }, Qt::QueuedConnection);
    // The file dialog names its button "Open" for a typed name that is a folder; a document is
    // no folder to open, so the button keeps its title (queued: after the dialog's own updates).
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(
            field, &QLineEdit::textChanged, this, [this] { keepAcceptTitle(); }, Qt::QueuedConnection);
    // The dialog also retitles the button when its list catches up with the folder; the button's
    // title is put right before each paint as well.
    if (auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
        for (QAbstractButton* button : box->buttons())
            button->installEventFilter(this);
    }
}

ORVDocumentFileDialog::~ORVDocumentFileDialog() = default;

QString ORVDocumentFileDialog::typedName() const
{
    const auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return field ? field->text() : QString();
}

void ORVDocumentFileDialog::setTypedName(const QString& name)
{
    if (auto* field = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(name);
}

void ORVDocumentFileDialog::accept()
{
    if (m_asking)
        return;
    if (m_kind == Kind::Save)
        chooseForSaving();
    else
        chooseForOpening();
}

void ORVDocumentFileDialog::chooseForSaving()
{
    const QString folder = directory().absolutePath();
    const QString typed = typedName();
    // A typed folder name that is no document goes into the folder, as in any save panel.
    const QString typedPath = QDir::cleanPath(QDir(folder).absoluteFilePath(typed.trimmed()));
    if (!typed.trimmed().isEmpty() && ORVDocumentPanelModel::openAction(typedPath) == ORVDocumentPanelModel::OpenAction::EnterFolder) {
        setDirectory(typedPath);
        setTypedName(QString());
        return;
    }
    const ORVDocumentPanelModel::SaveChoice choice = ORVDocumentPanelModel::saveChoice(folder, typed);
    if (!choice.refusal.isEmpty()) {
        refuse(choice.refusal);
        return;
    }
    if (!choice.replacesDocument) {
        finishWith(choice.url.toLocalFile());
        return;
    }
    const QFileInfo existing(choice.url.toLocalFile());
    ORVMAlert alert =
        ORVMAlert::make(tr("“%1” already exists. Do you want to replace it?").arg(existing.fileName()), {tr("Replace"), tr("Cancel")});
    alert.informativeText = tr("A Tallora document with the same name already exists in “%1”. Replacing it overwrites its "
                               "contents with this document.")
                                .arg(QFileInfo(existing.absolutePath()).fileName());
    m_asking = true;
    const QPointer<ORVDocumentFileDialog> self(this);
    const QString path = choice.url.toLocalFile();
    m_environment.sheetPresenter().presentAlert(this, alert, [self, path](int returnCode) {
        if (!self)
            return;
        self->m_asking = false;
        if (returnCode == NSAlertFirstButtonReturn)
            self->finishWith(path);
    });
}

void ORVDocumentFileDialog::setPackageExtensions(const QStringList& extensions, const QString& filterName)
{
    m_packageExtensions.clear();
    for (const QString& extension : extensions)
        m_packageExtensions << extension.toLower();
    m_packageExtensions.removeDuplicates();
    QStringList patterns;
    for (const QString& extension : m_packageExtensions)
        patterns << QStringLiteral("*.") + extension;
    setNameFilter(QStringLiteral("%1 (%2)").arg(filterName, patterns.join(QLatin1Char(' '))));
}

void ORVDocumentFileDialog::setAcceptTitle(const QString& title)
{
    m_acceptTitle = title;
    setLabelText(QFileDialog::Accept, title);
}

bool ORVDocumentFileDialog::isChoosablePackage(const QString& path) const
{
    return m_packageExtensions.isEmpty() ? ORVDocumentPanelModel::isDocumentPackage(path)
                                         : ORVDocumentPanelModel::isPackageWithExtension(path, m_packageExtensions);
}

void ORVDocumentFileDialog::chooseForOpening()
{
    const QString typed = typedName().trimmed();
    const QString folder = directory().absolutePath();
    QString path = typed.isEmpty() ? m_current : QDir::cleanPath(QDir(folder).absoluteFilePath(typed));
    if (path.isEmpty())
        return;
    const auto action = m_packageExtensions.isEmpty() ? ORVDocumentPanelModel::openAction(path)
                                                      : ORVDocumentPanelModel::openAction(path, m_packageExtensions);
    switch (action) {
    case ORVDocumentPanelModel::OpenAction::OpenDocument:
        finishWith(path);
        return;
    case ORVDocumentPanelModel::OpenAction::EnterFolder:
        setDirectory(path);
        setTypedName(QString());
        return;
    case ORVDocumentPanelModel::OpenAction::Refuse:
        refuse(m_packageExtensions.isEmpty() ? ORVDocumentPanelModel::openRefusal(path)
                                             : ORVDocumentPanelModel::openRefusal(path, m_packageExtensions));
        return;
    }
}

void ORVDocumentFileDialog::onDirectoryEntered(const QString& path)
{
    // Any package the program knows goes back to its folder: the panel's own are chosen, others
    // refused by the choice below.
    if (!ORVDocumentPanelModel::isKnownPackage(path))
        return;
    const QFileInfo package(QDir::cleanPath(path));
    setDirectory(package.absolutePath());
    // An older document is no place to save into, nor a name to save under.
    if (m_kind == Kind::Save && !ORVDocumentPanelModel::isDocumentPackage(path))
        return;
    setTypedName(package.fileName());
    accept();
}

bool ORVDocumentFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton*>(watched))
        keepAcceptTitle();
    return QFileDialog::eventFilter(watched, event);
}

void ORVDocumentFileDialog::keepAcceptTitle()
{
    const QString typed = typedName().trimmed();
    const QString path = typed.isEmpty() ? m_current : QDir(directory().absolutePath()).absoluteFilePath(typed);
    const bool document = isChoosablePackage(path)
        || (m_kind == Kind::Save && !typed.isEmpty()
            && ORVDocumentPanelModel::isDocumentPackage(
                QDir(directory().absolutePath()).absoluteFilePath(ORVDocumentPanelModel::documentFileName(typed))));
    auto* box = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!document || !box)
        return;
    // The dialog may also have switched the button off (a folder is no file to open); a document
    // is one, so the button takes it.
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) != QDialogButtonBox::AcceptRole)
            continue;
        if (button->text() != m_acceptTitle)
            button->setText(m_acceptTitle);
        if (!button->isEnabled())
            button->setEnabled(true);
    }
}

void ORVDocumentFileDialog::finishWith(const QString& path)
{
    m_chosen = QUrl::fromLocalFile(path);
    if (m_packageExtensions.isEmpty())
        ORVDocumentPanelModel::rememberFolder(m_environment.userDefaults(), QFileInfo(path).absolutePath());
    QDialog::done(QDialog::Accepted);
}

void ORVDocumentFileDialog::refuse(const QString& message)
{
    ORVMAlert alert = ORVMAlert::make(message);
    alert.style = ORVMAlert::Style::Critical;
    m_environment.sheetPresenter().presentAlert(this, alert, [](int) {});
}

void ORVDocumentFileDialog::setMessage(const QString& message)
{
    auto* line = findChild<QLabel*>(QStringLiteral("messageLine"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!line && grid) {
        line = new QLabel(this);
        line->setObjectName(QStringLiteral("messageLine"));
        line->setWordWrap(true);
        // The panel's own grid moved down one row, the message on top across every column.
        QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
        while (grid->count() > 0) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
            items.append({grid->takeAt(0), row, column, rowSpan, columnSpan});
        }
        const int columns = grid->columnCount();
        for (const auto& [item, row, column, rowSpan, columnSpan] : items)
            grid->addItem(item, row + 1, column, rowSpan, columnSpan);
        grid->addWidget(line, 0, 0, 1, std::max(1, columns));
    }
    if (line) {
        line->setText(message);
        line->setVisible(!message.isEmpty());
    }
}

QString ORVDocumentFileDialog::message() const
{
    const auto* line = findChild<QLabel*>(QStringLiteral("messageLine"));
    return line ? line->text() : QString();
}
