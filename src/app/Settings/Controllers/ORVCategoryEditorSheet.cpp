/*
 * Builds the dialog that edits one category, moving values from a model it refers to into widgets
 * and back. The constructor lays out the form, adds a picture column if the model has a picture
 * choice, fills the parent menu and then loads the model's values. Confirming runs the store step
 * before the dialog is accepted, while cancelling skips it. Pictures take another path: drops and
 * clears go to the model's picture choice, and the well is redrawn from that object's change
 * signal. The sheet keeps a plain reference to the model, so the model must outlive it.
 */
#include "Settings/Controllers/ORVCategoryEditorSheet.h"

#include "Settings/Controllers/ORVTaxCodesWindowController.h"
#include "Settings/Presenters/ORVCategoryEditorModel.h"
#include "Settings/Presenters/ORVCategoryPictureChoice.h"
#include "Settings/Views/ORVCategoryImageView.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Texts are looked up under this fixed context name. A translation filed under another context is
// not found, and the source text is then shown as it stands.
QString sheetText(const char* text)
{
    return QCoreApplication::translate("ORVCategoryEditorController", text);
}

// A parent-menu entry: the category's own name in the menu's font and, small and grey, whether it
// is taxable, indented by its depth. "None" is drawn plainly. (A name in 14 points stood out of a
// menu whose other entries, and every other menu, are in the application's font.)
class ORVCategoryParentItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The test is whether the role was set, not what it holds: a non-taxable category stores
        // false, which is still a valid value and gets the custom drawing.
        if (!index.data(ORVCategoryEditorSheet::TaxableRole).isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style draws the background and selection from a copy whose text is emptied. If the
        // text stayed in, the name would be painted twice, once by the style and once below.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        QStyle* style = background.widget ? background.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);

        const bool selected = option.state & QStyle::State_Selected;
        // The area starts at the row's indentation, e.g. 38 from the left at depth 2 (6 + 16 × 2),
        // and stops 4 short of the right edge.
        const QRect area = option.rect.adjusted(indentation(index), 0, -4, 0);
        // The painter is shared with the view's other rows, so the font and pen set below have to
        // be undone by the restore at the end.
        painter->save();
        const QFont nameFont = this->nameFont(option.font);
        painter->setFont(nameFont);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QString name = index.data(Qt::DisplayRole).toString();
        painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, name);
        // The width is measured in the font the name was drawn in, so the state text starts right
        // where the name ends. The gap between them is the space that begins each state text.
        const int nameWidth = QFontMetrics(nameFont).horizontalAdvance(name);
        painter->setFont(stateFont(option.font));
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : QColor(Qt::gray));
        painter->drawText(area.adjusted(nameWidth, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, stateText(index));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!index.data(ORVCategoryEditorSheet::TaxableRole).isValid())
            return size;
        const QFontMetrics nameMetrics(nameFont(option.font));
        // Must add up the same parts that paint() places one after another, or the state text
        // would be cut. At depth 2, with a name 80 wide and a state text 60 wide, that is 38 + 80
        // + 60 + 8 = 186; the 8 covers the 4 that paint() leaves free at the right and a little
        // more.
        const int width = indentation(index) + nameMetrics.horizontalAdvance(index.data(Qt::DisplayRole).toString())
            + QFontMetrics(stateFont(option.font)).horizontalAdvance(stateText(index)) + 8;
        return {std::max(size.width(), width), std::max(size.height(), nameMetrics.height() + 6)};
    }

private:
    static QFont nameFont(QFont font) { return font; }
    static QFont stateFont(QFont font)
    {
        // Two points smaller than the name but not below 7: 13 gives 11, and 8 gives 7 rather than
        // 6. A font sized in pixels reports a point size of -1, which the lower bound also turns
        // into the valid size 7.
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
        return font;
    }
    // A row without a depth reads as 0 and is indented by 6.
    static int indentation(const QModelIndex& index) { return 6 + 16 * index.data(ORVCategoryEditorSheet::DepthRole).toInt(); }
    static QString stateText(const QModelIndex& index)
    {
        return index.data(ORVCategoryEditorSheet::TaxableRole).toBool() ? sheetText(" Taxable") : sheetText(" Non-Taxable");
    }
};

// The picture browser: 50 × 50 items 5 points apart and 5 points from the edges (the grid cell
// holds an item and the gap after it, so the view's own margin is on the leading sides), three to
// a row in the 172 points of pictures. The vertical scroll bar comes on top of those 172 points:
// inside them it would leave room for two columns only.
class ORVCategoryImageBrowserView : public QListView {
public:
    // The leading margin and three cells take 5 + 3 × 55 = 170 of these 172 points. Changing the
    // grid size or the margin means working this sum out again, or the third column is lost.
    static constexpr int picturesWidth = 172;
    // Holds the margin and four rows (5 + 4 × 55 = 225), with the top of a fifth row showing in
    // the remaining 27 points.
    static constexpr int picturesHeight = 252;

    ORVCategoryImageBrowserView()
    {
        setViewMode(QListView::IconMode);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setIconSize(QSize(40, 40));
        setGridSize(QSize(55, 55));
        setUniformItemSizes(true);
        setViewportMargins(5, 5, 0, 0);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar is shown even when there is nothing to scroll, so its width can be added once to
        // the fixed size below and the number of columns doesn't depend on how many pictures there
        // are.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setFrameShape(QFrame::NoFrame);
        setFixedSize(picturesWidth + verticalScrollBar()->sizeHint().width(), picturesHeight);
    }
};

// The room the browser's popover takes beside the sheet's content: its frame and arrow.
constexpr int imageBrowserPopoverRoom = 24;

} // namespace

// The order at the end matters: the widgets exist first, then the parent menu gets its entries,
// and only then are the model's values loaded, since selecting the parent searches those entries.
ORVCategoryEditorSheet::ORVCategoryEditorSheet(ORVCategoryEditorModel& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("ORVCategoryEditorWindow"));
    setWindowTitle(model.selectedCategory() ? sheetText("Edit Category") : sheetText("New Category"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    m_parent = new QComboBox(this);
    m_parent->setObjectName(QStringLiteral("parentCategory"));
    m_parent->setItemDelegate(new ORVCategoryParentItemDelegate(m_parent));
    m_parent->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_parent->setMinimumContentsLength(18);

    m_income = new QRadioButton(sheetText("Income"), this);
    m_expense = new QRadioButton(sheetText("Expense"), this);
    // The group is exclusive, so checking one kind unchecks the other and storeIntoModel() needs
    // to read just the expense button.
    auto* kinds = new QButtonGroup(this);
    kinds->addButton(m_income);
    kinds->addButton(m_expense);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(m_income);
    kindRow->addWidget(m_expense);
    kindRow->addStretch();

    m_taxable = new QCheckBox(sheetText("Taxable"), this);
    m_taxCode = new QLineEdit(this);
    m_taxCode->setObjectName(QStringLiteral("taxCode"));
    m_taxCodes = new QPushButton(sheetText("Tax Codes\u2026"), this);
    // In a dialog, push buttons take over as the default button when focused. With that off,
    // Return keeps pressing the save button. The picture button is set the same way.
    m_taxCodes->setAutoDefault(false);
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(m_taxCode, 1);
    taxRow->addWidget(m_taxCodes);
    connect(m_taxCodes, &QPushButton::clicked, this, [this] {
        // The callback is handed to a shared controller and could run after this sheet is gone, so
        // it holds a guarded pointer to the field and not the sheet itself.
        const QPointer<QLineEdit> field(m_taxCode);
        ORVTaxCodesWindowController::shared().showWindowChoosingWith(this, [field](const QString& code) {
            // The field is disabled while Taxable is off, so a code chosen then is ignored.
            if (!field || !field->isEnabled())
                return;
            field->setText(code);
            // setText() resets the field's modified flag, so it is set again to make a chosen code
            // count as an edit, like a typed one.
            field->setModified(true);
            field->window()->activateWindow();
            field->setFocus();
        });
    });
    connect(m_taxable, &QCheckBox::toggled, m_taxCode, &QWidget::setEnabled);
    connect(m_taxable, &QCheckBox::toggled, m_taxCodes, &QWidget::setEnabled);

    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("note"));
    // Tab moves on to the next field instead of putting a tab character into the note.
    m_note->setTabChangesFocus(true);
    // The note stays between three and five lines high in its own font: with a line spacing of 16
    // that is 60 to 92, the 12 being room around the text.
    const int noteLine = QFontMetrics(m_note->font()).lineSpacing();
    m_note->setMinimumHeight(noteLine * 3 + 12);
    m_note->setMaximumHeight(noteLine * 5 + 12);

    auto* form = new QFormLayout;
    form->addRow(sheetText("Name:"), m_name);
    form->addRow(sheetText("Parent:"), m_parent);
    form->addRow(sheetText("Type:"), kindRow);
    form->addRow(QString(), m_taxable);
    form->addRow(sheetText("Tax code:"), taxRow);
    form->addRow(sheetText("Note:"), m_note);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    m_save = buttons->addButton(model.titleForSaveButton(), QDialogButtonBox::AcceptRole);
    m_save->setDefault(true);
    // The values are stored before accept(), because whoever reacts to the accepted dialog may
    // read the model at once.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        storeIntoModel();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The picture sits at the top right, beside the fields and the buttons, so that its browser
    // opens to the right of everything rather than over it.
    auto* fields = new QVBoxLayout;
    if (!m_model.explanation.isEmpty()) {
        auto* explanation = new QLabel(m_model.explanation, this);
        explanation->setObjectName(QStringLiteral("explanation"));
        explanation->setWordWrap(true);
        fields->addWidget(explanation);
    }
    fields->addLayout(form);
    fields->addWidget(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    // Without a picture choice the column's widgets and the spacer stay null, which
    // editCategoryImage() and setImageBrowserRoom() check for. The spacer starts with no width and
    // is owned by the layout; the member merely refers to it.
    if (m_model.pictures) {
        layout->addLayout(makePictureColumn());
        m_imageBrowserRoom = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
        layout->addSpacerItem(m_imageBrowserRoom);
    }

    fillParentMenu();
    loadFromModel();
    m_name->setFocus();
}

// Needs a model with a picture choice, whose pointer is used here without a test; the constructor
// makes that check.
QLayout* ORVCategoryEditorSheet::makePictureColumn()
{
    ORVCategoryPictureChoice* pictures = m_model.pictures.get();
    m_imageWell = new ORVCategoryImageView(this);
    m_imageWell->setObjectName(QStringLiteral("imageWell"));
    m_imageWell->setFixedSize(56, 56);
    m_imageWell->setAlignment(Qt::AlignCenter);
    m_imageWell->setCanBecomeKeyView(true);
    m_imageWell->setToolTip(sheetText("Drop a picture file here; Delete clears it."));
    m_imageButton = new QPushButton(sheetText("Choose Picture\u2026"), this);
    m_imageButton->setObjectName(QStringLiteral("editCategoryImage"));
    m_imageButton->setAutoDefault(false);
    m_imageMessage = new QLabel(this);
    m_imageMessage->setObjectName(QStringLiteral("imageMessage"));
    m_imageMessage->setWordWrap(true);
    // The message wraps at the button's width, so a long failure text makes the column taller and
    // not wider.
    m_imageMessage->setMaximumWidth(m_imageButton->sizeHint().width());
    m_imageMessage->setVisible(false);

    m_imageBrowser = new ORVCategoryImageBrowserView;
    m_imageBrowser->setObjectName(QStringLiteral("imageBrowserView"));
    m_imageBrowser->setModel(pictures);
    // Has to follow setModel(), which gives the view a selection model of its own. The selection
    // used here belongs to the picture choice, so a click in the browser reaches that object
    // directly and needs no handler in the sheet.
    m_imageBrowser->setSelectionModel(pictures->browserSelection());
    m_imageBrowserController = new ORVMViewController(this);
    m_imageBrowserController->setView(m_imageBrowser);

    connect(m_imageButton, &QPushButton::clicked, this, &ORVCategoryEditorSheet::editCategoryImage);
    // The image is passed on with an empty ID. The failure text is read after the call, and an
    // empty one hides a message left by an earlier drop.
    connect(m_imageWell, &ORVCategoryImageView::imageDropped, this, [this, pictures](const QImage& image) {
        pictures->setCategoryImage({image, QString()});
        m_imageMessage->setText(pictures->storeFailure());
        m_imageMessage->setVisible(!pictures->storeFailure().isEmpty());
    });
    connect(m_imageWell, &ORVCategoryImageView::dropRefused, this, [this](const QString& reason) {
        m_imageMessage->setText(reason);
        m_imageMessage->setVisible(true);
    });
    connect(m_imageWell, &ORVCategoryImageView::imageCleared, this, [this, pictures] {
        m_imageMessage->setVisible(false);
        pictures->setCategoryImage({});
    });
    // The one place that fills the well, whichever way the picture changed. Taking the first
    // selected index is valid only because hasSelection() was checked.
    connect(pictures, &ORVCategoryPictureChoice::categoryImageChanged, this, [this](const ORVCategoryPicture& picture) {
        m_imageWell->setImage(picture.image);
        if (m_imageBrowser->selectionModel()->hasSelection())
            m_imageBrowser->scrollTo(m_imageBrowser->selectionModel()->selectedIndexes().first(), QAbstractItemView::EnsureVisible);
    });
    // Called after the connections above, so that a change signalled during the preparation
    // already reaches the well.
    pictures->prepare(m_model.shownImageID);

    auto* column = new QVBoxLayout;
    column->addWidget(m_imageWell, 0, Qt::AlignHCenter);
    column->addWidget(m_imageButton, 0, Qt::AlignHCenter);
    column->addWidget(m_imageMessage);
    column->addStretch();
    return column;
}

void ORVCategoryEditorSheet::editCategoryImage()
{
    if (!m_imageBrowser)
        return;
    // The popover is made on first use and kept, so its close handler is connected just once.
    if (!m_imagePopover) {
        m_imagePopover = new ORVMPopover(this);
        m_imagePopover->setBehavior(ORVMPopover::Behavior::Transient);
        m_imagePopover->setContentViewController(m_imageBrowserController);
        m_imagePopover->setContentSize(m_imageBrowser->size());
        // The sheet gave the browser room while it was open; it takes it back afterwards.
        connect(m_imagePopover, &ORVMPopover::willClose, this, [this] { setImageBrowserRoom(0); });
    }
    // The popover lies inside the sheet's window: the sheet widens to hold it beside the well,
    // past the fields, instead of having it cover them.
    setImageBrowserRoom(imageBrowserPopoverRoom + m_imageBrowser->width());
    // Beside the well, past the button under it, so that nothing of the column is covered.
    const QRect well(m_imageWell->mapTo(this, QPoint()), m_imageWell->size());
    const QRect button(m_imageButton->mapTo(this, QPoint()), m_imageButton->size());
    // The button may be wider than the well centred above it. With right edges at 400 and 430, the
    // anchor runs to 430 at the well's height and the popover opens clear of both.
    const int right = std::max(well.right(), button.right());
    m_imagePopover->showRelativeToRect(QRect(QPoint(well.left(), well.top()), QPoint(right, well.bottom())), this, Qt::RightEdge);
    m_imageBrowser->setFocus();
}

void ORVCategoryEditorSheet::setImageBrowserRoom(int room)
{
    // Asking for the width already held does nothing, so a repeated close cannot narrow the sheet
    // twice.
    if (!m_imageBrowserRoom || m_imageBrowserRoom->sizeHint().width() == room)
        return;
    // Worked out before the spacer changes, as its size hint is the record of the room held now.
    // Opening from 0 to 211 gives +211 and closing gives -211, applied to the width the sheet has
    // at that time, so resizing by the user in between is kept.
    const int change = room - m_imageBrowserRoom->sizeHint().width();
    m_imageBrowserRoom->changeSize(room, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer's new size counts only after its layout is invalidated. Activating it at once
    // brings the new minimum width into force before the resize; on closing, the old one could
    // hold the sheet wide.
    layout()->invalidate();
    layout()->activate();
    resize(width() + change, std::max(height(), m_imageBrowser->height() + imageBrowserPopoverRoom));
}

void ORVCategoryEditorSheet::fillParentMenu()
{
    // The ID passed to addItem() is stored under Qt::UserRole, the same value as ParentIdRole.
    // "None" is row 0 with an empty ID, and loadFromModel() relies on that place.
    m_parent->addItem(sheetText("None"), QString());
    const QList<ORVCategoryEditorModel::ParentChoice> choices = m_model.parentChoices();
    if (!choices.isEmpty())
        m_parent->insertSeparator(m_parent->count());
    for (const ORVCategoryEditorModel::ParentChoice& choice : choices) {
        m_parent->addItem(choice.name, choice.uniqueId);
        // The separator counts as a row too, so with "None" and a separator the first category is
        // row 2. The row is therefore taken from the count after adding.
        const int row = m_parent->count() - 1;
        m_parent->setItemData(row, choice.depth, DepthRole);
        m_parent->setItemData(row, choice.taxable, TaxableRole);
    }
}

void ORVCategoryEditorSheet::loadFromModel()
{
    m_name->setText(m_model.name);
    m_name->selectAll();
    // findData() returns -1 for an ID the menu doesn't hold, and the lower bound below turns that
    // into row 0, "None".
    const int parentRow = m_model.parentCategoryID.isEmpty() ? 0 : m_parent->findData(m_model.parentCategoryID);
    m_parent->setCurrentIndex(std::max(0, parentRow));
    (m_model.expense ? m_expense : m_income)->setChecked(true);
    m_taxable->setChecked(m_model.taxable);
    // Set by hand because toggled is emitted only on a change: the box starts unchecked, so
    // loading a non-taxable category emits nothing and the tax controls would stay enabled.
    m_taxCode->setEnabled(m_model.taxable);
    m_taxCodes->setEnabled(m_model.taxable);
    m_taxCode->setText(m_model.taxCode);
    m_note->setPlainText(m_model.note);
}

void ORVCategoryEditorSheet::storeIntoModel()
{
    m_model.name = m_name->text();
    m_model.parentCategoryID = m_parent->currentData().toString();
    m_model.expense = m_expense->isChecked();
    m_model.taxable = m_taxable->isChecked();
    // Spaces around the code are cut off, while the name is stored as typed. The code is stored
    // even with Taxable off, since a disabled field keeps its text.
    m_model.taxCode = m_taxCode->text().trimmed();
    m_model.note = m_note->toPlainText();
    if (m_model.pictures)
        m_model.chosenImageID = m_model.pictures->categoryImage().imageID;
}
