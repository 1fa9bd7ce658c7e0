#pragma once

#include "core/api/poswriteintent.h"
#include "shared/widgets/posfeedback.h"
#include "shared/widgets/posmodaloverlay.h"

#include <QMargins>
#include <QSize>

#include <optional>

class PosElevationEffect;
class PosIconButton;
class PosBusyButton;
class PosSpinner;
class PosTextButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// A form on the modal layer for the screens that save something and tell their opener:
// a card (corners of 18, the page colour) of at most maximumCardSize(), kept windowInsets()
// from the window's edges, holding a header (icon, title, an optional second line and the
// close button), a scrolling body that a spinner replaces while the form loads, and a footer
// with room for a figure, "إلغاء" and the main button.
//
// It answers once, with answered(): true after markSaved(), false from "إلغاء" or the close
// button, none when dismissed (a tap on the barrier, Escape) or when its window goes away.
// While saving (setSaving) nothing dismisses or closes it and its three buttons are disabled,
// so a save that reaches the server is always followed by its answer; the fields stay live.
//
//     auto *form = new MyForm(window());
//     connect(form, &PosFormDialog::answered, this, [this](std::optional<bool> saved) {
//         if (saved.value_or(false)) reload();
//     });
//     form->open();
class PosFormDialog : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr qreal barrierOpacity = 0.54;
    static constexpr int radius = 18;
    static constexpr int transitionMs = 180;
    static constexpr qreal startScale = 0.94;

    PosFormDialog(QWidget *window,
                  const QString &title,
                  const QString &iconName,
                  const QString &saveLabel);
    ~PosFormDialog() override;

    void setMaximumCardSize(const QSize &size);
    QSize maximumCardSize() const { return m_maxSize; }
    // Distance kept from the window's sides (left, right) and from its top and bottom.
    void setWindowInsets(int sides, int topAndBottom);
    QMargins windowInsets() const { return m_insets; }
    // A header band in the brand's green gradient instead of the plain bar.
    void setHeaderBand(bool band);
    // The header's second line; hidden when empty.
    void setSubtitle(const QString &text);
    QString subtitle() const;

    // The scrolling column the form fills in.
    QVBoxLayout *content() const { return m_content; }
    // The footer's start, before the buttons (a total, say).
    QHBoxLayout *footerLead() const { return m_footerLead; }

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    void setSaving(bool saving);
    bool isSaving() const { return isBusy(); }

    // A toast over the window, shown above this form while it is open (toasts otherwise lie
    // under the dialog layer, behind the barrier).
    void notify(const QString &message, PosToastKind kind);

    // The write this form means to make: one idempotency key for every attempt, edits between
    // them included, until the server answers definitely (PosWriteIntent).
    PosWriteIntent *writeIntent() { return &m_intent; }

    // Ends the form after a save: answered(true).
    void markSaved();
    // The answer once it is known: true, false, or none (dismissed or still open).
    std::optional<bool> answer() const;

signals:
    // The main button was pressed (it cannot be while saving).
    void saveRequested();
    // Once, as the form starts closing.
    void answered(std::optional<bool> saved);

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;
    bool event(QEvent *event) override;

private:
    void placeCard();
    void refreshButtons();
    void repaintHeader();
    void reportAnswer();

    QWidget *m_card;
    QWidget *m_header;
    QLabel *m_icon;
    QString m_iconName;
    QLabel *m_title;
    QLabel *m_subtitle;
    PosIconButton *m_close;
    QStackedWidget *m_states;
    PosSpinner *m_spinner;
    QScrollArea *m_scroll;
    QVBoxLayout *m_content;
    QHBoxLayout *m_footerLead;
    PosTextButton *m_cancel;
    PosBusyButton *m_save;
    PosElevationEffect *m_effect;
    QSize m_maxSize{720, 680};
    QMargins m_insets{40, 24, 40, 24};
    bool m_band = false;
    bool m_loading = false;
    bool m_answered = false;
    PosWriteIntent m_intent;
};
