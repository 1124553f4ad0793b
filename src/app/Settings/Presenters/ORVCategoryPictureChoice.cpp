/*
 * Keeps one chosen picture in step with a list selection and with two sets of picture ids awaiting
 * deletion. A choice from the browser or from prepare goes through setCategoryImage, which stores,
 * marks or rescues pictures, then selects the matching row and emits the signal. Moving the
 * selection would call back into browserSelectionChanged, so m_followingChoice mutes that slot
 * while this class moves it. Run prepare before each showing: it reads the user pictures and
 * empties both sets, which the two delete methods use up when the sheet ends.
 */
#include "Settings/Presenters/ORVCategoryPictureChoice.h"

#include "Settings/Public/ORVCAccountingAccountBase_Display.h"
#include "Shell/Public/ORVCategoryImageStore.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

const QList<ORVCategoryPicture>& ORVCategoryPictures::applicationCategoryImages()
{
    // The list is built once because pictures are compared by QImage cache key: loading the same
    // file again would give an image with another key, and the comparisons would fail.
    static const QList<ORVCategoryPicture> pictures = [] {
        QList<ORVCategoryPicture> list;
        for (const QString& name : builtInCategoryImageNames()) {
            // The prefix test also leaves out names that merely begin with the generic picture's
            // name.
            if (name.startsWith(ORVGenericCategoryImageName))
                continue;
            const QImage image = builtInCategoryImageNamed(name);
            if (!image.isNull())
                list.append({image, name});
        }
        return list;
    }();
    return pictures;
}

QList<ORVCategoryPicture> ORVCategoryPictures::loadUserCategoryImages(ORVCAccountingDataStore& dataStore)
{
    QList<ORVCategoryPicture> pictures;
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(dataStore, [&](const QUrl& fileURL, bool*) {
        // Only the last suffix is cut off: "a.b.png" gives the id "a.b".
        const QString imageID = QFileInfo(fileURL.toLocalFile()).completeBaseName();
        const QImage image = ORVCategoryImageStore::categoryImageForID(dataStore, imageID);
        if (!image.isNull())
            pictures.append({image, imageID});
    });
    return pictures;
}

const ORVCategoryPicture& ORVCategoryPictures::genericCategoryImage()
{
    // This one shared image must be used wherever the generic picture is meant. Its id is empty
    // like that of a dropped picture, and only its cache key tells the two apart.
    static const ORVCategoryPicture generic{builtInCategoryImageNamed(ORVGenericCategoryImageName), QString()};
    return generic;
}

ORVCategoryPictureChoice::ORVCategoryPictureChoice(std::shared_ptr<ORVCAccountingContext> context, QString editedCategoryID,
                                                   QObject* parent)
    : QAbstractListModel(parent), m_context(std::move(context)), m_editedCategoryID(std::move(editedCategoryID)),
      m_selection(new QItemSelectionModel(this, this))
{
    // No user pictures are read yet, so the list holds just the built-in ones until prepare runs.
    rebuildOrdered();
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, [this] { browserSelectionChanged(); });
}

int ORVCategoryPictureChoice::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_ordered.size());
}

QVariant ORVCategoryPictureChoice::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_ordered.size())
        return {};
    const ORVCategoryPicture& picture = m_ordered.at(index.row());
    switch (role) {
    case Qt::DecorationRole:
        return QPixmap::fromImage(picture.image);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return picture.imageID;
    case Qt::UserRole:
        return picture.imageID;
    default:
        return {};
    }
}

ORVCAccountingDataStore* ORVCategoryPictureChoice::dataStore() const
{
    return m_context ? m_context->dataStore().get() : nullptr;
}

void ORVCategoryPictureChoice::rebuildOrdered()
{
    // The reset makes the selection model drop its selection, so the row has to be selected again
    // afterwards; setCategoryImage does this at its end.
    beginResetModel();
    m_ordered = ORVCategoryPictures::applicationCategoryImages();
    m_ordered.append(m_userImages);
    endResetModel();
}

ORVCategoryPicture ORVCategoryPictureChoice::imageForID(const QString& imageID) const
{
    if (!imageID.isEmpty())
        for (const ORVCategoryPicture& picture : m_ordered)
            if (picture.imageID == imageID)
                return picture;
    return ORVCategoryPictures::genericCategoryImage();
}

void ORVCategoryPictureChoice::prepare(const QString& shownImageID)
{
    // The user pictures must be read and listed before imageForID below, or the id of a user
    // picture would not be found and the generic picture would be shown.
    m_userImages = dataStore() ? ORVCategoryPictures::loadUserCategoryImages(*dataStore()) : QList<ORVCategoryPicture>();
    m_deleteOnConfirm.clear();
    m_deleteOnCancel.clear();
    m_followingChoice = true;
    rebuildOrdered();
    m_selection->clearSelection();
    m_followingChoice = false;
    // Emptied first, so the call below sees no former picture and can't mark the one from the last
    // showing for deletion.
    m_categoryImage = {};
    setCategoryImage(imageForID(shownImageID));
}

void ORVCategoryPictureChoice::setCategoryImage(const ORVCategoryPicture& picture)
{
    // The former picture is kept because the clearing branch decides by it what to mark for
    // deletion.
    const ORVCategoryPicture old = m_categoryImage;
    m_categoryImage = picture;
    const bool generic = picture.image.cacheKey() == ORVCategoryPictures::genericCategoryImage().image.cacheKey();
    if (!picture.isNull()) {
        if (picture.imageID.isEmpty() && !generic) {
            // A dropped picture: stored at once, and removed again should the sheet be cancelled.
            const QString imageID = orvfGenerateUniqueId();
            // The image returned by the store replaces the dropped one in both the list and the
            // choice, so their cache keys agree and selectRowOf finds the row.
            const QImage stored = dataStore() ? ORVCategoryImageStore::addCategoryImage(*dataStore(), picture.image, imageID) : QImage();
            if (stored.isNull()) {
                m_storeFailure =
                    QCoreApplication::translate("ORVCategoryEditorController", "The picture could not be kept in the document.");
                // After a failed store the choice is null, so the selection is cleared and
                // listeners receive a null picture.
                m_categoryImage = {};
            } else {
                m_storeFailure.clear();
                // The new picture becomes the last row: with 40 built-in and 2 user pictures it
                // gets row 42.
                m_userImages.append({stored, imageID});
                m_followingChoice = true;
                rebuildOrdered();
                m_followingChoice = false;
                // An id can be in both sets: a picture dropped and then cleared goes however the
                // sheet ends. Choosing it again takes it out of the confirm set only, so
                // cancelling still removes it.
                m_deleteOnCancel.insert(imageID);
                m_categoryImage = {stored, imageID};
            }
        }
        // Choosing a picture again rescues it from deletion.
        if (!m_categoryImage.imageID.isEmpty())
            m_deleteOnConfirm.remove(m_categoryImage.imageID);
    } else if (!old.isNull() && !m_deselectionInProgress) {
        // The well was cleared: a user picture nobody else uses goes on confirm, and the well
        // shows the generic picture once this change has been seen.
        if (!old.imageID.isEmpty() && !usedByAnotherActiveCategory(old.imageID)
            && !ORVCategoryPictures::applicationCategoryImages().contains(old))
            m_deleteOnConfirm.insert(old.imageID);
        // The zero timer runs after this call has emitted the null picture. The null test inside
        // keeps a picture chosen in the meantime from being replaced.
        if (!ORVCategoryPictures::genericCategoryImage().isNull()) {
            QTimer::singleShot(0, this, [this] {
                if (m_categoryImage.isNull())
                    setCategoryImage(ORVCategoryPictures::genericCategoryImage());
            });
        }
    }
    // The member is used, not the argument, because a dropped picture has received its id or been
    // emptied above.
    selectRowOf(m_categoryImage);
    emit categoryImageChanged(m_categoryImage);
}

void ORVCategoryPictureChoice::selectRowOf(const ORVCategoryPicture& picture)
{
    // A null picture and the generic one have no row, so they clear the selection.
    const int row = picture.isNull() || picture.imageID.isEmpty() ? -1 : int(m_ordered.indexOf(picture));
    const QModelIndexList selected = m_selection->selectedIndexes();
    if (row >= 0 && selected.size() == 1 && selected.first().row() == row)
        return;
    m_followingChoice = true;
    if (row >= 0)
        m_selection->select(index(row), QItemSelectionModel::ClearAndSelect);
    else
        m_selection->clearSelection();
    // The current index follows with NoUpdate, so moving it leaves the selection just made alone.
    m_selection->setCurrentIndex(row >= 0 ? index(row) : QModelIndex(), QItemSelectionModel::NoUpdate);
    m_followingChoice = false;
}

void ORVCategoryPictureChoice::browserSelectionChanged()
{
    if (m_followingChoice)
        return;
    const QModelIndexList selected = m_selection->selectedIndexes();
    if (!selected.isEmpty()) {
        setCategoryImage(m_ordered.value(selected.first().row()));
        return;
    }
    // Deselecting the item chooses the generic picture and marks nothing.
    m_deselectionInProgress = true;
    // The generic picture normally takes the branch for non-null pictures, which marks nothing.
    // The flag covers a null generic image, which would otherwise mark the former picture for
    // deletion.
    setCategoryImage(ORVCategoryPictures::genericCategoryImage());
    m_deselectionInProgress = false;
}

bool ORVCategoryPictureChoice::usedByAnotherActiveCategory(const QString& imageID) const
{
    // Without a context no use can be found, but there is no store either, so deleteImages does
    // nothing.
    if (!m_context)
        return false;
    for (const auto& category : m_context->orderedActiveCategories())
        if (category && category->uniqueId() != m_editedCategoryID && category->imageID() == imageID)
            return true;
    return false;
}

void ORVCategoryPictureChoice::deleteImages(const QSet<QString>& ids)
{
    if (ORVCAccountingDataStore* store = dataStore())
        for (const QString& imageID : ids)
            ORVCategoryImageStore::removeCategoryImageForID(*store, imageID);
}

void ORVCategoryPictureChoice::deleteImagesMarkedOnConfirm()
{
    deleteImages(m_deleteOnConfirm);
    // Only this set is emptied. Ids in the cancel set stay until prepare or the cancel method, so
    // a new showing needs prepare first, or a cancel could remove pictures that were confirmed.
    m_deleteOnConfirm.clear();
}

void ORVCategoryPictureChoice::deleteImagesMarkedOnCancel()
{
    deleteImages(m_deleteOnCancel);
    m_deleteOnCancel.clear();
}
