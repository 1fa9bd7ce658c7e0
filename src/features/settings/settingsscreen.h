#pragma once

#include <QWidget>

class AuthProvider;
class MarketplaceLinkCard;
class PosApi;
class PosFormField;
class PosPrimaryButton;
class PosPrinterService;
class PosRegistry;
class PosSpinner;
class PosSwitch;
class PrinterSettingsCard;
class QLabel;
class QStackedWidget;
class StoreProfileCard;
struct StoreSettingsRecord;

// "الإعدادات": the store-wide options kept on the server, each group on its card: the store
// profile, the merchant link, the profit margin, the printers and the operating options,
// then the tile of the About page. Read once when the page opens; administrators edit and
// save, everyone else reads. Of the options the terminal itself applies only the printer
// keys, handed to the printer service after the read, after a save and for a test print.
//
// The saves stay off until a read has succeeded: a form showing only its start values must
// not be written over the store's record. A failed read says so and offers to read again.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsScreen(PosRegistry *registry, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // A read has succeeded since the page opened.
    bool hasRead() const { return m_read; }

    // The steps behind the controls.
    void load();
    void save();
    void openAbout();

    // The record as the form holds it now.
    StoreSettingsRecord record() const;

    StoreProfileCard *profileCard() const { return m_profile; }
    MarketplaceLinkCard *linkCard() const { return m_link; }
    PrinterSettingsCard *printerCard() const { return m_printers; }
    PosFormField *marginField() const { return m_margin; }
    QLabel *marginExample() const { return m_example; }
    PosSwitch *autoPriceSwitch() const { return m_autoPrice; }
    PosSwitch *returnsSwitch() const { return m_returns; }
    PosSwitch *pinLockSwitch() const { return m_pinLock; }
    PosFormField *timeoutField() const { return m_timeout; }
    PosFormField *headerField() const { return m_header; }
    PosFormField *footerField() const { return m_footer; }
    PosPrimaryButton *saveButton() const { return m_save; }
    QWidget *readFailure() const { return m_failure; }
    QWidget *aboutTile() const { return m_aboutTile; }

private:
    QWidget *buildForm();
    QWidget *buildMarginCard();
    QWidget *buildOperatingCard();
    QWidget *buildAboutTile();
    void fill(const StoreSettingsRecord &record);
    void followRights();
    void render();

    PosApi *m_api;
    AuthProvider *m_auth;
    PosPrinterService *m_printer;

    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QWidget *m_failure;
    StoreProfileCard *m_profile;
    MarketplaceLinkCard *m_link;
    PrinterSettingsCard *m_printers;
    PosFormField *m_margin;
    QLabel *m_example;
    PosSwitch *m_autoPrice;
    PosSwitch *m_returns;
    PosSwitch *m_pinLock;
    PosFormField *m_timeout;
    PosFormField *m_header;
    PosFormField *m_footer;
    PosPrimaryButton *m_save;
    QWidget *m_aboutTile;

    bool m_loading = true;
    bool m_saving = false;
    bool m_read = false;
    bool m_readFailed = false;
    int m_loadSerial = 0;
};
