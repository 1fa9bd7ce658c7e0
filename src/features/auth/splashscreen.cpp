/*
 * Plays a timed start screen from one SplashTimeline: artwork above, and below it a panel with a
 * status line, a bar and a percentage. The constructor starts separate clocks: m_progress drives
 * the bar and the percentage, m_stepTimer moves the status lines, and a single shot starts the
 * picture cross-fade. The artwork and the bar keep no progress of their own; they read the
 * SplashScreen or its animation whenever they paint. The end of m_progress leads to finish(),
 * which sets the last line and emits finished() after a pause.
 */
#include "features/auth/splashscreen.h"

#include "core/theme/postheme.h"

#include "core/theme/posicons.h"
#include "core/window/poswindow.h"
#include "features/auth/authlook.h"
#include "shared/widgets/posthemedsheet.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// The brand green of the artwork and its badge, the same in both modes.
const QColor splashGreen = AuthLook::green();
// paintBadge() measures this text before drawing it, so the badge grows with a longer title.
const QString productTitle = QStringLiteral("لونيث للكاشير");

// The upper area: the first picture (or a gradient), the second fading in over it, the
// badge and the shade along the bottom.
class SplashArt final : public QWidget
{
public:
    SplashArt(const SplashScreen *splash, const QVariantAnimation *cross, QWidget *parent)
        : QWidget(parent)
        , m_splash(splash)
        , m_cross(cross)
        , m_logo(AuthLook::splashLogo())
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Decoding the picture is the costliest step before the first frame, so that frame
        // shows the gradient the picture itself is painted on, and the picture follows.
        if (!m_firstRequested) {
            // Set before the timer is armed, so paints that come before the picture do not request
            // it again.
            m_firstRequested = true;
            // A zero timer runs once control is back in the event loop, after this paint; with the
            // widget as its context it is dropped if the widget is gone by then.
            QTimer::singleShot(0, this, [this] {
                m_first = AuthLook::picture(QStringLiteral("image1.png"));
                update();
            });
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        // A picture that cannot be loaded also leaves m_first null, and the gradient then stays
        // for good.
        if (m_first.isNull()) {
            QLinearGradient gradient(area.topLeft(), area.bottomRight());
            gradient.setColorAt(0, splashGreen);
            gradient.setColorAt(1, AuthLook::blue());
            painter.fillRect(area, gradient);
        } else {
            AuthLook::paintCover(&painter, area, m_first);
        }
        // The animation keeps its end value after it stops, so the second picture stays at full
        // strength once the fade is over.
        if (m_splash->showsSecondImage())
            AuthLook::paintCover(&painter, area, second(), m_cross->currentValue().toReal());

        // The shade covers the lowest 100 px only: transparent at its top, 0.65 of the shadow
        // colour at the bottom edge.
        QLinearGradient shade(0, area.bottom() - 100, 0, area.bottom());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, PosTheme::withOpacity(PosTheme::colors().shadow, 0.65));
        painter.fillRect(QRectF(0, area.bottom() - 100, area.width(), 100), shade);

        // Painted last, so the pictures and the shade lie beneath the badge.
        paintBadge(&painter);
    }

private:
    // Read when the cross-fade begins, not before the first frame.
    const QPixmap &second()
    {
        // The flag marks the attempt, not its success: if no picture is found, later paints do not
        // search again on every frame of the fade.
        if (!m_secondLoaded) {
            m_second = AuthLook::firstPicture(
                {QStringLiteral("image2.png"), QStringLiteral("splash_screen.png")});
            m_secondLoaded = true;
        }
        return m_second;
    }

    void paintBadge(QPainter *painter) const
    {
        const QFont titleFont = AuthLook::font(14, QFont::Black);
        const int textWidth = QFontMetrics(titleFont).horizontalAdvance(productTitle);
        const int logoHeight = 28;
        // The width follows the logo's proportions at 28 px height: a logo of 200 × 100 becomes 28
        // × 56 / 28 = 56 px wide. A null logo has no height to divide by, so it gets a 28 px
        // square for the icon that replaces it.
        const int logoWidth = m_logo.isNull()
                                  ? logoHeight
                                  : qRound(m_logo.deviceIndependentSize().width() * logoHeight
                                           / m_logo.deviceIndependentSize().height());
        const QMargins padding(10, 8, 10, 8);
        // With a 56 px logo the plate is 10 + 56 + 8 + text + 10 wide and 8 + 28 + 8 = 44 high;
        // the 8 in the middle is the gap between logo and title.
        const QSize plateSize(padding.left() + logoWidth + 8 + textWidth + padding.right(),
                              padding.top() + logoHeight + padding.bottom());
        // Fixed to the physical top-right corner, as the artwork is.
        const QRectF plate(
            width() - 18 - plateSize.width(), 18, plateSize.width(), plateSize.height());

        // Six overlapping rounded shapes, the largest first, imitate a blur. The factor (7 - i) /
        // 3.5 makes the outermost about 0.006 opaque and the innermost about 0.034; together the
        // six add up to 0.12, reached only where all of them overlap.
        for (int i = 6; i >= 1; --i) {
            // A soft shadow: black at 0.12, moved 4 down, spread over 12 px.
            QPainterPath path;
            path.addRoundedRect(plate.translated(0, 4).adjusted(-i, -i, i, i), 14 + i, 14 + i);
            painter->fillPath(
                path, PosTheme::withOpacity(PosTheme::colors().shadow, 0.12 / 6.0 * (7 - i) / 3.5));
        }
        QPainterPath platePath;
        platePath.addRoundedRect(plate, 14, 14);
        painter->fillPath(platePath, PosTheme::withOpacity(PosTheme::colors().onBrand, 0.92));

        // Reading order from the right: the logo, then the title.
        const QRectF logoRect(plate.right() - padding.right() - logoWidth,
                              plate.top() + padding.top(),
                              logoWidth,
                              logoHeight);
        // The device pixel ratio is passed along so the substitute icon is drawn sharp on scaled
        // displays.
        if (m_logo.isNull())
            painter->drawPixmap(logoRect.toRect(),
                                PosIcons::pixmap(QString::fromLatin1(PosIcons::pointOfSale),
                                                 splashGreen,
                                                 logoHeight,
                                                 devicePixelRatioF()));
        else
            painter->drawPixmap(logoRect, m_logo, m_logo.rect());
        // Starts at the left padding and is exactly as wide as the measured text, which leaves the
        // 8 px gap before the logo.
        const QRectF textRect(
            plate.left() + padding.left(), plate.top(), textWidth, plate.height());
        painter->setFont(titleFont);
        painter->setPen(splashGreen);
        painter->drawText(textRect, Qt::AlignCenter, productTitle);
    }

    const SplashScreen *m_splash;
    const QVariantAnimation *m_cross;
    QPixmap m_first;
    bool m_firstRequested = false;
    QPixmap m_second;
    bool m_secondLoaded = false;
    QPixmap m_logo;
};

// The 10 px bar: a pale track (dim in dark), filled from the right with a blue-to-green
// gradient.
class SplashBar final : public QWidget
{
public:
    SplashBar(const SplashScreen *splash, QWidget *parent)
        : QWidget(parent)
        , m_splash(splash)
    {
        setFixedHeight(10);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = rect();
        // Half the height turns both ends into semicircles: 5 px for the 10 px bar.
        const qreal radius = track.height() / 2;
        QPainterPath trackPath;
        trackPath.addRoundedRect(track, radius, radius);
        painter.fillPath(trackPath, PosTheme::colors().signInTrack);

        // On a track of 300 px the fill is 9 px at progress 0, because of the minimum share, and
        // 150 px at 0.5.
        const qreal fillWidth = track.width() * SplashScreen::barShare(m_splash->progress());
        // Anchored to the right edge, so growing moves the left edge leftwards whatever the layout
        // direction is.
        const QRectF fill(track.right() - fillWidth, track.top(), fillWidth, track.height());
        // The gradient spans the fill and not the whole track, so both of its colours show at any
        // progress.
        QLinearGradient gradient(fill.topLeft(), fill.topRight());
        gradient.setColorAt(0, PosTheme::colors().signInBarBlue);
        gradient.setColorAt(1, PosTheme::colors().signInBarGreen);
        // A fill narrower than the bar is high cannot have the track's full rounding; the clip
        // keeps its corners inside the track's end.
        painter.setClipPath(trackPath);
        QPainterPath fillPath;
        fillPath.addRoundedRect(fill, radius, radius);
        painter.fillPath(fillPath, gradient);
    }

private:
    const SplashScreen *m_splash;
};

} // namespace

// One status line; a new text cross-fades over the old one.
class SplashStatusLine final : public QWidget
{
public:
    SplashStatusLine(int fadeMs, QWidget *parent)
        : QWidget(parent)
        , m_fade(new QVariantAnimation(this))
    {
        setFont(AuthLook::font(13, QFont::Bold));
        // Fixed from the font, so a change of text never shifts the rest of the panel.
        setFixedHeight(QFontMetrics(font()).height() + 4);
        m_fade->setStartValue(0.0);
        m_fade->setEndValue(1.0);
        m_fade->setDuration(fadeMs);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }

    void setText(const QString &text)
    {
        // Setting the same text again must not restart the fade. This happens with the default
        // times: the last line is reached by the step timer, and finish() sets it once more.
        if (text == m_text)
            return;
        // Only one earlier text is kept: if a fade is still running, the line that was fading out
        // disappears at once and the newer one takes its place.
        m_previous = m_text;
        m_text = text;
        // start() does nothing on a running animation, so it is stopped first to begin again from
        // 0.
        m_fade->stop();
        m_fade->start();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Outside a fade t is 1, which draws the resting line at full opacity.
        const qreal t = m_fade->state() == QAbstractAnimation::Running
                            ? m_fade->currentValue().toReal()
                            : 1.0;
        painter.setPen(PosTheme::colors().signInStatus);
        // The first text has no predecessor, so it only fades in.
        if (t < 1.0 && !m_previous.isEmpty()) {
            painter.setOpacity(1.0 - t);
            painter.drawText(rect(), Qt::AlignCenter, m_previous);
        }
        painter.setOpacity(t);
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QVariantAnimation *m_fade;
    QString m_text;
    // The line fading out; empty until a second text is set.
    QString m_previous;
};

SplashScreen::SplashScreen(QWidget *parent)
    : SplashScreen(SplashTimeline(), parent)
{}

// Both animations are made in the initialiser list because the artwork takes a pointer to
// m_imageCross and the bar reads m_progress through progress() when it paints.
SplashScreen::SplashScreen(const SplashTimeline &timeline, QWidget *parent)
    : QWidget(parent)
    , m_timeline(timeline)
    , m_progress(new QVariantAnimation(this))
    , m_imageCross(new QVariantAnimation(this))
    , m_stepTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, splashGreen);
    setPalette(background);
    AuthLook::makeWindowDragArea(this);

    m_art = new SplashArt(this, m_imageCross, this);

    // The artwork above keeps its colours in both modes; the panel is white, or the dark card.
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("splashPanel"));
    AuthLook::fillWith(panel, &PosColors::signInPage);

    auto *title = new QLabel(QStringLiteral("LUNETH POS"), panel);
    title->setFont(AuthLook::font(17, QFont::Black));
    PosThemedSheet::apply(title, QStringLiteral("color:%1;"), {&PosColors::signInBlueText});
    auto *subtitle = new QLabel(QStringLiteral("لونيث للكاشير — نظام نقاط البيع"), panel);
    subtitle->setFont(AuthLook::font(11, QFont::DemiBold));
    PosThemedSheet::apply(subtitle, QStringLiteral("color:%1;"), {&PosColors::signInSubtitle});
    m_statusLine = new SplashStatusLine(m_timeline.lineFadeMs, panel);
    // Shows step 0 at once; the step timer's first tick, one stepMs later, already moves on to
    // step 1.
    m_statusLine->setText(stepText(0));
    m_bar = new SplashBar(this, panel);
    m_percent = new QLabel(percentText(0), panel);
    m_percent->setFont(AuthLook::font(12, QFont::Black));
    PosThemedSheet::apply(m_percent, QStringLiteral("color:%1;"), {&PosColors::brandText});

    // Latin texts would otherwise align to their own direction, away from the Arabic lines.
    for (QLabel *label : {title, subtitle, m_percent})
        label->setAlignment(
            Qt::AlignAbsolute | Qt::AlignVCenter
            | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));

    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(18, 12, 18, 14);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(title);
    panelLayout->addSpacing(2);
    panelLayout->addWidget(subtitle);
    panelLayout->addSpacing(6);
    panelLayout->addWidget(m_statusLine);
    panelLayout->addSpacing(8);
    panelLayout->addWidget(m_bar);
    panelLayout->addSpacing(4);
    panelLayout->addWidget(m_percent);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch gives all spare height to the artwork, while the panel keeps the height its
    // texts need.
    layout->addWidget(m_art, 1);
    layout->addWidget(panel);

    // 1. The splash belongs to the compact window.
    QTimer::singleShot(0, this, [this] { PosWindow::showCompactAuth(window()); });

    // 2. The bar.
    m_progress->setStartValue(0.0);
    // The value is the progress itself and runs evenly with the default easing: 1600 of 3200 ms is
    // 0.5, shown as 50%.
    m_progress->setEndValue(1.0);
    m_progress->setDuration(m_timeline.progressMs);
    // The bar needs only a repaint, since it asks progress() itself; the label has to be handed
    // its new text.
    connect(m_progress, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_bar->update();
        m_percent->setText(percentText(value.toReal()));
    });
    connect(m_progress, &QVariantAnimation::finished, this, &SplashScreen::finish);
    m_progress->start();

    // 3. The status lines.
    m_stepTimer->setInterval(m_timeline.stepMs);
    connect(m_stepTimer, &QTimer::timeout, this, &SplashScreen::advanceStep);
    m_stepTimer->start();

    // 4. The second picture.
    m_imageCross->setStartValue(0.0);
    m_imageCross->setEndValue(1.0);
    m_imageCross->setDuration(m_timeline.imageCrossMs);
    connect(m_imageCross, &QVariantAnimation::valueChanged, m_art, [this] { m_art->update(); });
    // By default the fade runs from 1400 to 2050 ms, so it is over before the bar fills at 3200
    // ms.
    QTimer::singleShot(m_timeline.secondImageMs, this, &SplashScreen::showSecondImage);
}

// The timer and the animations are children: they stop with the splash.
SplashScreen::~SplashScreen() = default;

QString SplashScreen::stepText(int step)
{
    // lastStep must stay the last index of this list, so adding or removing a line means changing
    // both.
    static const QStringList lines = {
        QStringLiteral("جاري تحضير التطبيق..."),
        QStringLiteral("جاري تحميل المنتجات..."),
        QStringLiteral("جاري تحميل بيانات المتجر..."),
        QStringLiteral("جاري التحقق من الصلاحيات..."),
        QStringLiteral("جاري تجهيز نقطة البيع..."),
        QStringLiteral("جاري مزامنة الإعدادات..."),
        QStringLiteral("اكتمل التحميل."),
    };
    // A step below 0 gives the first line and one above lastStep gives the last, never an empty
    // text.
    return lines.value(qBound(0, step, lastStep));
}

qreal SplashScreen::barShare(qreal progress)
{
    // 0.01 is drawn as 0.03, so the bar is never empty; 0.4 stays as it is. The percentage does
    // not use this minimum and still starts at 0%.
    return qBound<qreal>(0.03, progress, 1.0);
}

QString SplashScreen::percentText(qreal progress)
{
    // std::round rounds halves away from zero.
    const long percent = std::lround(qBound<qreal>(0, progress * 100, 100));
    // For example, a progress of 0.125 is 12.5 and is shown as 13%.
    return QString::number(percent) + QLatin1Char('%');
}

qreal SplashScreen::progress() const
{
    return m_progress->currentValue().toReal();
}

void SplashScreen::advanceStep()
{
    // By default the last line appears after 6 × 450 = 2700 ms, 500 ms before the bar is full.
    setStep(qMin(m_step + 1, lastStep));
    // True only once the step is lastStep, after which the timer has nothing left to do.
    if (m_step > 5)
        m_stepTimer->stop();
}

void SplashScreen::showSecondImage()
{
    // With a timeline whose second picture is due only after the bar has filled, that picture is
    // not shown at all.
    if (m_finished)
        return;
    // The artwork checks this flag on each paint before it loads or draws the second picture, so
    // it has to be set before the repaint.
    m_showSecondImage = true;
    m_imageCross->start();
    m_art->update();
}

void SplashScreen::finish()
{
    if (m_finished)
        return;
    // Set before the pause, so isFinished() is true for pauseMs before finished() is emitted.
    m_finished = true;
    // Jumps to the last line even if the steps are slower than the bar. A step timer still running
    // then finds the step at its limit and stops on its next tick.
    setStep(lastStep);
    // With the splash as context, the signal is dropped if the splash is destroyed during the
    // pause.
    QTimer::singleShot(m_timeline.pauseMs, this, &SplashScreen::finished);
}

void SplashScreen::setStep(int step)
{
    // Every change of the step goes through here, which keeps statusText() and the line on screen
    // the same.
    m_step = step;
    m_statusLine->setText(stepText(m_step));
}
