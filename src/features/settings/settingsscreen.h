#pragma once

#include "core/api/poscallslot.h"

#include <QJsonObject>
#include <QWidget>

#include <memory>
#include <optional>

class AuthProvider;
class MarketplaceLinkCard;
class PosApi;
class PosFormField;
class PosImageLoader;
class PosPrimaryButton;
class PosPrinterService;
class PosPageContext;
class PosSpinner;
class PosSwitch;
class PrinterSettingsCard;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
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
//
// The page opens on its spinner and builds the form card by card while the read is on its way:
// one pass makes a card and fills it with what the read brought, the next places it in the form
// and lays it out, and the ones after paint it off screen a band at a time, so that its first frame
// finds its fonts, glyphs and icons ready. The page is on screen at once, and neither a card nor
// the form's first showing (hidden until the read ends anyway) holds the window for a frame. It
// counts as loading until both the read and the form are done; a card does not exist before its
// step.
class SettingsScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsScreen(PosPageContext *pageContext, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading || !m_formReady; }
    bool isSaving() const { return m_saving; }
    // A read has succeeded since the page opened.
    bool hasRead() const { return m_read; }

    // The steps behind the controls.
    void load();
    void save();
    void openAbout();

    // The record as the form holds it now.
    StoreSettingsRecord record() const;

private:
    // The form's frame, then one card a step: made, placed and laid out, then painted band by
    // band.
    void buildForm();
    void buildCard(int step);
    void layOut(int step);
    void paintOnce(int step, QWidget *card, int top);
    void finishForm();
    QWidget *buildMarginCard();
    QWidget *buildOperatingCard();
    // Puts the read's values on the card of a step.
    void fillCard(int step, const QJsonObject &values);
    void followRights();
    void render();

    PosApi *m_api;
    AuthProvider *m_auth;
    PosPrinterService *m_printer;
    PosImageLoader *m_images;

    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_failure = nullptr;
    StoreProfileCard *m_profile = nullptr;
    MarketplaceLinkCard *m_link = nullptr;
    PrinterSettingsCard *m_printers = nullptr;
    PosFormField *m_margin = nullptr;
    QLabel *m_example = nullptr;
    PosSwitch *m_autoPrice = nullptr;
    PosSwitch *m_returns = nullptr;
    PosSwitch *m_pinLock = nullptr;
    PosFormField *m_timeout = nullptr;
    PosFormField *m_header = nullptr;
    PosFormField *m_footer = nullptr;
    PosPrimaryButton *m_save = nullptr;
    QWidget *m_aboutTile = nullptr;

    bool m_formReady = false;
    // The steps whose cards exist.
    int m_cardsMade = 0;
    // The card made in this pass, until it joins the form in the next.
    std::unique_ptr<QWidget> m_unplacedCard;
    // What a read brought while the form was being made, for the cards still to come.
    std::optional<QJsonObject> m_readValues;
    bool m_loading = true;
    bool m_saving = false;
    bool m_read = false;
    bool m_readFailed = false;
    PosCallSlot m_load; // only the latest reading is applied
};
