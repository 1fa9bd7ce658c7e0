#pragma once

#include "core/services/medicationinstructionjob.h"
#include "shared/widgets/posmodaloverlay.h"

#include <QJsonObject>
#include <QPointer>

#include <functional>
#include <optional>

class PosApi;
class PosFilledButton;
class PosOutlinedButton;
class PosPrinterService;
class PosPageContext;
class PosSpinner;
class QBoxLayout;
class QLabel;
class QListView;
class QStackedWidget;
class QTimer;
class SaleItemsModel;

// One stored sale in a sheet from the bottom of the window (top corners of 18): invoice
// number, total and sold items, with a reprint and a preview of its medication label. The
// sale is read once; a tap outside or Escape closes it. A reprint started here runs to its
// end after the sheet has gone, showing nothing more.
class SaleDetailSheet : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 250;
    static constexpr qreal barrierOpacity = 0.54;
    static constexpr int radius = 18;
    static constexpr int maxItemsHeight = 180;
    static constexpr int maxWidth = 640;

    SaleDetailSheet(QWidget *window, PosPageContext *pageContext, qint64 saleId);
    ~SaleDetailSheet() override;

    qint64 saleId() const { return m_saleId; }
    bool isLoading() const { return m_loading; }
    bool isPrinting() const { return m_printing; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QJsonObject> &data() const { return m_data; }
    // The message bar's text while it shows; empty otherwise.
    QString message() const;

    // The label job of the shown sale: none without a sale or without instruction-bearing
    // items. `malformed` is set when the answer has a value of the wrong kind.
    struct LabelJob
    {
        std::optional<MedicationInstructionJob> job;
        bool malformed = false;
    };
    LabelJob labelJob() const;
    static LabelJob labelJobOf(const QJsonObject &sale, const QString &signedInStore);

    void reprintMedication();
    void preview();

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;

private:
    void load();
    void render();
    void showMessage(const QString &text);
    void finishReprint(const QString &message);
    void place();

    PosApi *m_api;
    PosPrinterService *m_printer;
    PosPageContext *m_pageContext;
    qint64 m_saleId;
    std::optional<QJsonObject> m_data;
    bool m_loading = true;
    bool m_printing = false;
    std::optional<QString> m_error;
    qreal m_progress = 0;

    QWidget *m_sheet;
    QStackedWidget *m_states;
    QLabel *m_errorLabel;
    QLabel *m_title;
    QLabel *m_total;
    QListView *m_items;
    SaleItemsModel *m_model;
    PosFilledButton *m_reprint;
    PosOutlinedButton *m_preview;
    QBoxLayout *m_buttons;
    QLabel *m_messageBar;
    QTimer *m_messageTimer;
};

// Opens the sheet of sale `saleId` over the window of `context`; `closed` runs once when it
// closes, while `receiver` lives.
SaleDetailSheet *showSaleDetailSheet(QWidget *context,
                                     PosPageContext *pageContext,
                                     qint64 saleId,
                                     const QObject *receiver = nullptr,
                                     std::function<void()> closed = {});
