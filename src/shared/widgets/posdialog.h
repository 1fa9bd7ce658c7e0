#pragma once

#include "shared/widgets/posmodaloverlay.h"

class PosElevationEffect;
class PosFilledButton;
class PosTextButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A dialog card over the window on the one modal layer: a barrier of black at 54 %, a centred
// card (the theme's card colour at paint, corners of 18) holding the title, the body the
// dialog fills in, and its actions at the end edge in reading order: the cancel text button,
// then the filled confirm button. The card fades and grows in over 180 ms.
//
//     auto *dialog = new PosDialog(window(), QStringLiteral("حذف الصنف"));
//     dialog->body()->addWidget(new QLabel(...));
//     dialog->addCancelButton(QStringLiteral("إلغاء"));     // reject(): Result::no
//     dialog->addConfirmButton(QStringLiteral("حذف"));      // confirm(): accept() by default
//     connect(dialog, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result r) {...});
//     dialog->open();
//
// Subclasses that check before closing override confirm(). While busy the buttons are
// disabled and the dialog cannot be dismissed.
class PosDialog : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 180;
    static constexpr qreal barrierOpacity = 0.54;
    static constexpr int radius = 18;
    static constexpr int padding = 24;
    static constexpr int defaultContentWidth = 320;
    static constexpr qreal startScale = 0.92;

    PosDialog(QWidget *window, const QString &title);
    ~PosDialog() override;

    QString title() const;
    QLabel *titleLabel() const { return m_title; }
    // The column under the title that holds the dialog's own content.
    QVBoxLayout *body() const { return m_body; }
    QWidget *card() const { return m_card; }

    // The width of the body column; the card adds its padding.
    void setContentWidth(int width);
    int contentWidth() const { return m_contentWidth; }
    // Centres the actions instead of placing them at the end edge.
    void setActionsCentered(bool centered);

    // The secondary action: a text button that closes with no.
    PosTextButton *addCancelButton(const QString &text);
    // The main action: a filled button that runs confirm().
    PosFilledButton *addConfirmButton(const QString &text, const QString &iconName = QString());
    // The same with a button of the dialog's own making (one that shows a spinner, say);
    // the dialog takes it over.
    PosFilledButton *addConfirmButton(PosFilledButton *button);
    PosTextButton *cancelButton() const { return m_cancel; }
    PosFilledButton *confirmButton() const { return m_confirm; }

public slots:
    // What the confirm button does: accept() unless a subclass checks first.
    virtual void confirm();

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;
    bool event(QEvent *event) override;

    // Places the card again after its content changed size (an error line appeared).
    void placeCard();

private:
    void refreshActions();

    QWidget *m_card;
    QLabel *m_title;
    QVBoxLayout *m_body;
    QHBoxLayout *m_actions;
    PosTextButton *m_cancel = nullptr;
    PosFilledButton *m_confirm = nullptr;
    PosElevationEffect *m_effect;
    int m_contentWidth = defaultContentWidth;
    bool m_centered = false;
};
