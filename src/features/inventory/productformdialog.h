#pragma once

#include "core/api/posjson.h"
#include "core/api/poswriteintent.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posresendcheck.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

class PosApi;
class PosApiError;
class PosBusyButton;
class PosFormField;
class PosFormSection;
class PosIconButton;
class PosImageLoader;
class PosSwitch;
class PosTextButton;
class ProductImageBox;
class QLabel;
class PosScrollColumn;

// The store's own product, new or edited: four titled sections of fields, a sell-price preview
// from the cost and the margin while automatic pricing is on, then the save (create or update)
// followed by the image upload or removal. done(true) only after a completed save.
//
// A created product turns the dialog into the edit of that product, so a retry after a failed
// image step never creates it a second time; a retry with the fields unchanged repeats only
// the image step.
class ProductFormDialog : public PosDialog
{
    Q_OBJECT

public:
    // The entries as the save reads them.
    struct Entries
    {
        QString tradeName, scientificName, barcode, sku;
        QString sellingPrice, averageCost, minStock;
        QString storageUnit, baseUnit, cartonUnit;
        QString unitsPerStorage, packsPerCarton;
        QString quantity, expiry;
        bool autoPricing = true;
        bool isActive = true;
        // Edit mode: the quantity was changed, so the stock is to be replaced.
        bool quantityChanged = false;
    };

    // `product` given: the edit of that store product; none: a new product.
    ProductFormDialog(QWidget *window,
                      PosApi *api,
                      PosImageLoader *images,
                      const std::optional<QJsonObject> &product);

    bool isEdit() const { return m_isEdit; }
    std::optional<qint64> productId() const { return m_productId; }
    bool isSaving() const { return m_saving; }
    QString message() const { return m_message; }
    bool autoPricing() const { return m_autoPricing; }
    bool isActive() const { return m_isActive; }
    bool removesImage() const { return m_removeImage; }
    QString pickedImagePath() const { return m_pickedImagePath; }
    bool showsImage() const;

    PosFormField *field(const QString &key) const; // by body key: "trade_name", "quantity"...

    // The preview's price for a cost and units text at `margin` percent; none while the cost
    // is not above 0 (the price is then left as it is).
    static std::optional<QString>
    sellPreview(const QString &cost, const QString &units, double margin);
    // A number of the product as a field shows it: 12, 12.5.
    static QString numberText(const QJsonValue &value, double fallback = 0);
    // The request body, its keys in the server's order.
    static PosJsonObject saveBody(const Entries &entries, bool edit);
    // The id of a product just created: `data.product.id`, else `data.id`; 0 when none.
    static qint64 createdId(const QJsonObject &answer);

    // The steps behind the buttons, so a test can run them directly.
    void pickImage();
    void setPickedImage(const QString &path);
    void removeImage();
    void save();

signals:
    // Once, as the dialog closes: whether a save completed.
    void done(bool saved);

public slots:
    void confirm() override;

protected:
    void followWindow(const QSize &windowSize) override;

private:
    PosFormField *addField(const QString &key,
                           const QString &label,
                           const QString &hint = {},
                           const QString &helper = {},
                           bool number = false);
    void buildHeader();
    void buildForm();
    PosFormSection *buildIdentitySection();
    PosFormSection *buildUnitsSection();
    PosFormSection *buildPricingSection();
    PosFormSection *buildStockSection();
    void fillStartValues();
    void connectFields();
    void applyMode();
    void setAutoPricing(bool on);
    void recalcSellPreview();
    void refreshImage();
    void refreshBusy();
    bool validate();
    Entries entries() const;
    QString fingerprint() const;

    void saveProduct(const PosJsonObject &body, const QString &fingerprint);
    void
    findCreated(const QString &barcode, const QString &name, const PosResendCheck::Found &found);
    void saveImage(qint64 id);
    void fail(const QString &text);
    static QString failureText(const PosApiError &error);

    PosApi *m_api;
    PosImageLoader *m_images;
    QJsonObject m_product;
    bool m_isEdit = false;
    PosWriteIntent m_createIntent; // the product this dialog creates, across its attempts
    std::optional<qint64> m_productId;

    bool m_saving = false;
    bool m_isActive = true;
    bool m_autoPricing = true;
    bool m_removeImage = false;
    QString m_pickedImagePath;
    QString m_imageUrl;
    QString m_message;
    QString m_quantityAtStart;
    // The entries the server last accepted, while only the image step is still owed.
    std::optional<QString> m_savedEntries;

    QLabel *m_heading = nullptr;
    QLabel *m_subheading = nullptr;
    PosIconButton *m_close = nullptr;
    PosScrollColumn *m_scroll = nullptr;
    QWidget *m_form = nullptr;
    QLabel *m_messageBox = nullptr;
    ProductImageBox *m_imageBox = nullptr;
    PosTextButton *m_pickImage = nullptr;
    PosTextButton *m_removeImageButton = nullptr;
    PosBusyButton *m_saveButton = nullptr;
    PosSwitch *m_autoSwitch = nullptr;
    PosSwitch *m_activeSwitch = nullptr;
    QHash<QString, PosFormField *> m_fields;
};
