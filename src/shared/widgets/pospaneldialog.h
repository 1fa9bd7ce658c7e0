#pragma once

#include "core/theme/postint.h"
#include "shared/widgets/posmodaloverlay.h"

#include <QSize>

class PosElevationEffect;
class PosIconButton;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// A large dialog over the window on the one modal layer (barrier of black at 54 %): a card at
// most `maxSize` (less in a small window) with a header band (an icon, the title cut with an
// ellipsis, the dialog's own header actions, then a close button "إغلاق") and a body filling
// the rest. The detail views and the service hubs are built on it.
//
// Its close button answers with closeResult() (yes unless the owner sets another, such as
// whether anything changed); Escape and a tap beside the card answer none, as for every
// overlay. While busy, neither the close button nor a dismissal closes it.
//
//     auto *hub = new PosPanelDialog(window(), QStringLiteral("backup"), QStringLiteral("..."));
//     hub->body()->addWidget(content);
//     connect(hub, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result r) {
//         if (r == PosModalOverlay::Result::yes) reload();
//     });
//     hub->open();
class PosPanelDialog : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 180;
    static constexpr qreal barrierOpacity = 0.54;
    static constexpr int radius = 18;
    static constexpr int defaultWindowMargin = 16;
    static constexpr qreal startScale = 0.94;
    static inline const QSize defaultMaxSize{960, 740};

    PosPanelDialog(QWidget *window,
                   const QString &iconName,
                   const QString &title,
                   QSize maxSize = defaultMaxSize);
    ~PosPanelDialog() override;

    QString title() const;
    void setTitle(const QString &title);
    // A second line under the title; hidden while empty.
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;
    // The header band's colour (the brand's green by default), deepened along the band.
    void setHeaderTint(const PosTint &tint);
    // The least space kept between the card and the window's edges (16 by default).
    void setWindowMargin(int margin);
    // The column under the header band that holds the dialog's content.
    QVBoxLayout *body() const { return m_body; }
    QWidget *card() const { return m_card; }
    QSize maxSize() const { return m_maxSize; }

    // `content` in a frameless scroll area through which the card's colour shows.
    static QScrollArea *scrollable(QWidget *content);

    // Puts `action` in the header band, before the close button and after earlier actions.
    void addHeaderAction(QWidget *action);

    // What the close button answers.
    void setCloseResult(Result result) { m_closeResult = result; }
    Result closeResult() const { return m_closeResult; }
    // Runs the close button: finishes with closeResult() unless busy.
    void close();

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;

private:
    void placeCard();
    void paintHeader();

    QSize m_maxSize;
    QString m_iconName;
    QWidget *m_card;
    QWidget *m_header;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QHBoxLayout *m_headerRow;
    PosIconButton *m_close;
    QVBoxLayout *m_body;
    PosElevationEffect *m_effect;
    Result m_closeResult = Result::yes;
    int m_windowMargin = defaultWindowMargin;
};
