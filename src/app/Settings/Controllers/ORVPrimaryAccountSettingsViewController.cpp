/*
 * Runs the page that lists accounts and lets a click hide or show each one. The rows live in the
 * presenter: a refresh reads them there, and the table source hands them to the table. A click on
 * a row's control comes back as a command carrying that row's object, which is matched to a row
 * number, and the presenter flips the flag. Success is not drawn here, as the list waits for the
 * document's change notice, while a failure is presented and the rows are read again. Icons are
 * tinted by a static function that the presenter calls.
 */
#include "Settings/Controllers/ORVPrimaryAccountSettingsViewController.h"

#include "Settings/Controllers/ORVSettingsTableSources.h"
#include "Settings/ORVSettingsActions.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Images/ORVFCGImageRefCreateTemplateImageWithColor.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QWidget>

namespace {

// The sidebar's icon tint (the palette's text colour without it).
inline const QString accountSettingsIconTintColorName = QStringLiteral("source-list-icon-tint-color");
// Serves twice: as the icon kind asked of the factory and as the edge length that is multiplied by
// the screen scale.
constexpr int accountSettingsIconSize = 36;

} // namespace

// The page's answers to its table, held by the page (the table holds them weakly).
class ORVPrimaryAccountSettingsTableSource
    : public ORVSettingsRowsTableSource<ORVPrimaryAccountSettingsViewController,
                                        &ORVPrimaryAccountSettingsViewController::orderedPrimaryAccounts> {
public:
    using ORVSettingsRowsTableSource::ORVSettingsRowsTableSource;

    // Rows are never selected; only the hidden-state control takes clicks.
    std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override { return false; }
    // Tracking is granted by identifier, so a click elsewhere in a row, or one with no primitive
    // under it, is refused.
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive* primitive,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        return primitive && primitive->identifier() == ORVPrimaryAccountSettingsViewController::hiddenStateButtonIdentifier;
    }
};

// The table source points back at this page, and the page holds the owning reference, so the
// source is made here and not shared between pages.
ORVPrimaryAccountSettingsViewController::ORVPrimaryAccountSettingsViewController(QObject* parent) : ORVSettingsPage(parent)
{
    setTableSource(std::make_shared<ORVPrimaryAccountSettingsTableSource>(this));
    m_presenter.setIconMaker(&ORVPrimaryAccountSettingsViewController::tintedIconForAccountClass);
    registerActions();
}

ORVPrimaryAccountSettingsViewController::~ORVPrimaryAccountSettingsViewController() = default;

// Picks the class picture, or the fallback, and recolours its shape. An image that is still empty
// after the fallback is returned as a null image.
QImage ORVPrimaryAccountSettingsViewController::tintedIconForAccountClass(quint64 accountClass)
{
    const qreal scale = qApp ? qApp->devicePixelRatio() : 1.0;
    // The size is asked for in pixels, with fractions cut off: at scale 2 it is 72 by 72, at 1.25
    // it is 45 by 45.
    const QSize pixels(int(accountSettingsIconSize * scale), int(accountSettingsIconSize * scale));
    QIcon icon = ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(accountSettingsIconSize, accountClass);
    if (icon.isNull())
        // A class without an icon of its own shows the fallback picture.
        icon = ORVMAssets::imageNamed(ORVDisplayableItemFallbackImageName);
    const QImage shape = icon.pixmap(pixels).toImage();
    if (shape.isNull())
        return {};
    const std::optional<QColor> tint = ORVMAssets::colorNamed(accountSettingsIconTintColorName);
    QImage tinted = ORVFCGImageRefCreateTemplateImageWithColor(shape, tint.value_or(QApplication::palette().color(QPalette::Text)));
    tinted.setDevicePixelRatio(scale);
    return tinted;
}

void ORVPrimaryAccountSettingsViewController::registerIconTintColor()
{
    ORVMAssets::registerColorUnlessNamed(accountSettingsIconTintColorName, QColor(0x4f, 0x6d, 0x8f));
}

// Rows are compared by value and not by pointer, so a command still finds its row when the list
// holds another, equal object. A row that is no longer listed is ignored.
void ORVPrimaryAccountSettingsViewController::toggleHiddenFlag(const ORVMRepresentedObjectCommand& command)
{
    // The control's command carries its row's object; a control outside the rows carries none.
    const auto shown = std::dynamic_pointer_cast<ORVPrimaryAccountSettingsViewInfo>(orv::objectFromVariant(command.representedObject));
    if (!shown)
        return;
    for (qsizetype row = 0; row < orderedPrimaryAccounts().size(); ++row)
        if (*orderedPrimaryAccounts().at(row) == *shown) {
            // Returning at once limits a click to one flip and ends the loop before the rows are
            // looked at again.
            toggleHiddenFlagOfRow(row);
            return;
        }
}

void ORVPrimaryAccountSettingsViewController::toggleHiddenFlagOfRow(qsizetype row)
{
    orv::Error error;
    // Two outcomes stay silent: success, and a refusal that sets no error.
    if (!m_presenter.toggleHiddenFlag(row, &error) && !error.isNull()) {
        presentError(ORVDocumentAccess::worded(error));
        setNeedsRefreshDataForViewIncludeChildren(false, false);
    }
    // Otherwise the document's change notice after the commit refreshes the list.
}

// Reads with the current search text. A failure is presented here and not passed on, so the caller
// goes on to reload the table either way.
void ORVPrimaryAccountSettingsViewController::readRows()
{
    orv::Error error;
    if (!m_presenter.refresh(searchString(), &error))
        presentError(ORVDocumentAccess::worded(error));
}

// One heading line, then one line per listed row in list order, such as "row: Savings | 10.00 |
// hidden" for an inactive account.
QStringList ORVPrimaryAccountSettingsViewController::snapshotLines() const
{
    QStringList lines{QStringLiteral("settings: Accounts")};
    for (const auto& row : orderedPrimaryAccounts())
        lines << QStringLiteral("row: %1 | %2 | %3")
                     .arg(row->fullName(), row->valueForKey(QStringLiteral("balanceText")).toString(),
                          row->active() ? QStringLiteral("shown") : QStringLiteral("hidden"));
    return lines;
}

void ORVPrimaryAccountSettingsViewController::registerActions()
{
    namespace A = ORVSettingsActions;
    addAction(A::toggleHiddenFlag, [this](const ORVMRepresentedObjectCommand& command) { toggleHiddenFlag(command); });
    // Find validates as enabled whatever the page's state, because it needs neither a row nor a
    // selection.
    addAction(
        A::findInSelection, [this](QObject*) { findInSelection(); }, [](const ORVMValidationItem&) { return true; });
}
