#pragma once
// The picture a category sheet chooses: the built-in pictures followed by the document's own, the
// picture chosen now, and which stored pictures go when the sheet is confirmed or cancelled. A
// dropped picture is stored in the document at once under a new id and goes again on cancel; a
// user picture cleared from the well goes on confirm when no other active category uses it, and
// choosing it again rescues it; the generic picture stands for no picture chosen. The browser's
// list model and selection live here and follow the chosen picture. Main thread.

#include <QAbstractListModel>
#include <QImage>
#include <QItemSelectionModel>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingDataStore;

// A picture and the id it is known by: a built-in picture's file name without extension, a user
// picture's id in the document's store; none for the generic picture and one just dropped.
struct ORVCategoryPicture {
    QImage image;
    QString imageID;

    bool isNull() const { return image.isNull(); }
    bool operator==(const ORVCategoryPicture& other) const
    {
        return imageID == other.imageID && image.cacheKey() == other.image.cacheKey();
    }
};

namespace ORVCategoryPictures {
// The built-in pictures but the generic one, in the order of their file names (made once).
const QList<ORVCategoryPicture>& applicationCategoryImages();
// The pictures of the document's store in its listing order, each with its id; files that do not
// read as pictures are left out.
QList<ORVCategoryPicture> loadUserCategoryImages(ORVCAccountingDataStore& dataStore);
const ORVCategoryPicture& genericCategoryImage();
} // namespace ORVCategoryPictures

class ORVCategoryPictureChoice : public QAbstractListModel {
    Q_OBJECT
public:
    // `editedCategoryID` is the category the sheet edits (empty while one is created): its own use
    // of a picture does not keep a cleared picture.
    ORVCategoryPictureChoice(std::shared_ptr<ORVCAccountingContext> context, QString editedCategoryID, QObject* parent = nullptr);

    // The browser's items: the built-in pictures, then the user pictures.
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const QList<ORVCategoryPicture>& orderedCategoryImages() const { return m_ordered; }
    QItemSelectionModel* browserSelection() const { return m_selection; }

    // The first listed picture of the id; the generic picture for none or an unknown id.
    ORVCategoryPicture imageForID(const QString& imageID) const;

    // Before the sheet shows: the user pictures read again, nothing marked, then the picture of
    // the id shown (the generic picture for none).
    void prepare(const QString& shownImageID);
    const ORVCategoryPicture& categoryImage() const { return m_categoryImage; }
    // The well's or the browser's choice: a picture without id that is not the generic one was
    // dropped and is stored now; a null picture clears the well (the generic picture follows from
    // the event loop).
    void setCategoryImage(const ORVCategoryPicture& picture);

    const QSet<QString>& categoryImagesToDeleteOnConfirm() const { return m_deleteOnConfirm; }
    const QSet<QString>& categoryImagesToDeleteOnCancel() const { return m_deleteOnCancel; }
    // Removes the marked pictures from the store: on confirm only once the sheet's changes were
    // applied without error, so a category never points at a picture that is gone.
    void deleteImagesMarkedOnConfirm();
    void deleteImagesMarkedOnCancel();
    // Why the last dropped picture could not be stored; empty when it was.
    const QString& storeFailure() const { return m_storeFailure; }

signals:
    void categoryImageChanged(const ORVCategoryPicture& picture);

private:
    void rebuildOrdered();
    void browserSelectionChanged();
    void selectRowOf(const ORVCategoryPicture& picture);
    bool usedByAnotherActiveCategory(const QString& imageID) const;
    void deleteImages(const QSet<QString>& ids);
    ORVCAccountingDataStore* dataStore() const;

    std::shared_ptr<ORVCAccountingContext> m_context;
    QString m_editedCategoryID;
    QList<ORVCategoryPicture> m_userImages;
    QList<ORVCategoryPicture> m_ordered;
    ORVCategoryPicture m_categoryImage;
    QSet<QString> m_deleteOnConfirm;
    QSet<QString> m_deleteOnCancel;
    QItemSelectionModel* m_selection = nullptr;
    bool m_deselectionInProgress = false;
    bool m_followingChoice = false;
    QString m_storeFailure;
};
