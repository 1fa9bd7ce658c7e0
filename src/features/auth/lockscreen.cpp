/*
 * Shows two role buttons under a picture and turns a click into a signed-in session. A click goes
 * through askPin(), which opens a PinDialog; its PIN goes to signIn(), which asks the provider
 * and, on success, greets the employee and switches the window to the workspace. The provider's
 * changed() signal leads to render(), which sets the buttons, busy bar and server notice from the
 * provider's state. A veil on top fades the page in and has to be sized and raised by hand.
 */
#include "features/auth/lockscreen.h"

#include "core/theme/postheme.h"

#include "core/utils/posoneline.h"
#include "core/window/poswindow.h"
#include "features/auth/authlook.h"
#include "features/auth/pindialog.h"
#include "features/auth/rolebutton.h"
#include "shared/widgets/poscurves.h"
#include "shared/widgets/posthemedsheet.h"
#include "state/authprovider.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// The upper part: a picture, a shade towards the bottom and the product's name.
class LockArt final : public QWidget
{
public:
    explicit LockArt(QWidget *parent)
        : QWidget(parent)
        , m_picture(AuthLook::firstPicture({QStringLiteral("image2.png"),
                                            QStringLiteral("splash_screen.png"),
                                            QStringLiteral("image1.png")}))
    {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A floating-point rectangle, so bottom() is the true lower edge rather than one pixel
        // above it as with QRect.
        const QRectF area = rect();
        AuthLook::paintCover(&painter, area, m_picture);
        QLinearGradient shade(area.topLeft(), area.bottomLeft());
        shade.setColorAt(0, Qt::transparent);
        shade.setColorAt(1, PosTheme::withOpacity(PosTheme::colors().shadow, 0.65));
        painter.fillRect(area, shade);

        const QFont titleFont = AuthLook::font(26, QFont::Black);
        const int textHeight = QFontMetrics(titleFont).height();
        painter.setFont(titleFont);
        painter.setPen(PosTheme::colors().onBrand);
        // The title ends 12 pixels above the lower edge: with an area 300 high and text 40 high it
        // starts at 300 - 12 - 40 = 248.
        painter.drawText(QRectF(0, area.bottom() - 12 - textHeight, area.width(), textHeight),
                         Qt::AlignCenter,
                         QStringLiteral("لونيث للكاشير"));
    }

private:
    QPixmap m_picture;
};

// The entrance: the content fades in over the page, which is the same as a veil of the page's
// colour over it fading out; a veil keeps the content free of graphics effects.
class EntranceVeil final : public QWidget
{
public:
    EntranceVeil(const QVariantAnimation *enter, QWidget *parent)
        : QWidget(parent)
        , m_enter(enter)
    {
        // The veil lies over the whole screen; without this it would swallow clicks on the role
        // buttons, even after it has faded out.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The animation's value is how much of the page shows: at 0.25 the veil is painted with
        // opacity 0.75, and from 1 on nothing is painted.
        const qreal shown = m_enter->currentValue().toReal();
        if (shown >= 1.0)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), PosTheme::withOpacity(PosTheme::colors().signInPage, 1.0 - shown));
    }

private:
    // Not owned; it is the screen's own m_enter, which also triggers the repaints.
    const QVariantAnimation *m_enter;
};

} // namespace

LockScreen::LockScreen(AuthProvider *auth, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
    , m_enter(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("lockScreen"));
    // White, or the dark card: the picture above keeps its own colours in both modes.
    AuthLook::fillWith(this, &PosColors::signInPage);
    AuthLook::makeWindowDragArea(this);

    auto *art = new LockArt(this);

    auto *lower = new QWidget(this);
    auto *heading = new QLabel(QStringLiteral("تسجيل الدخول بـ PIN"), lower);
    heading->setFont(AuthLook::font(17, QFont::Black));
    PosThemedSheet::apply(heading, QStringLiteral("color:%1;"), {&PosColors::signInBlueText});

    m_cashier = new RoleButton(QStringLiteral("كاشير"),
                               QStringLiteral("Cashier"),
                               AuthLook::cashierGreen(),
                               QStringLiteral("point_of_sale"),
                               lower);
    m_cashier->setObjectName(QStringLiteral("cashierButton"));
    m_owner = new RoleButton(QStringLiteral("مالك"),
                             QStringLiteral("Owner / Manager"),
                             AuthLook::signInBlue(),
                             QStringLiteral("storefront"),
                             lower);
    m_owner->setObjectName(QStringLiteral("ownerButton"));

    // Said while a stored sign-in waits for the server to answer.
    m_serverNotice = new QLabel(AuthProvider::serverUnreachableText(), lower);
    m_serverNotice->setObjectName(QStringLiteral("lockServerNotice"));
    m_serverNotice->setWordWrap(true);
    m_serverNotice->setAlignment(Qt::AlignCenter);
    m_serverNotice->setFont(AuthLook::font(12, QFont::Bold));
    PosThemedSheet::apply(m_serverNotice, QStringLiteral("color:%1;"), {&PosColors::accent});
    m_serverNotice->hide();

    m_busyBar = new QProgressBar(lower);
    m_busyBar->setObjectName(QStringLiteral("lockBusyBar"));
    // An equal minimum and maximum of 0 make Qt show a moving busy indicator instead of a
    // percentage.
    m_busyBar->setRange(0, 0);
    m_busyBar->setTextVisible(false);
    m_busyBar->setFixedHeight(3);
    PosThemedSheet::apply(m_busyBar,
                          QStringLiteral("QProgressBar{border:none;background:%1;}"
                                         "QProgressBar::chunk{background:%2;}"),
                          {&PosColors::signInTrack, &PosColors::signInBarBlue});

    // The buttons carry room for their shadows: the gaps below are what is left of 12 and 10.
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(12, 14, 12, 12);
    lowerLayout->setSpacing(0);
    lowerLayout->addWidget(heading);
    // These 8 pixels and the 4 of room above the button's body make up the 12.
    lowerLayout->addSpacing(8);
    lowerLayout->addWidget(m_cashier);
    lowerLayout->addSpacing(0);
    lowerLayout->addWidget(m_owner);
    lowerLayout->addStretch(1);
    lowerLayout->addWidget(m_serverNotice);
    lowerLayout->addWidget(m_busyBar);
    // The same 8 as the buttons' side room, so the heading lines up with their bodies, 12 + 8 = 20
    // pixels from the edge.
    heading->setContentsMargins(8, 0, 8, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch factors share the height 5 to 4, as far as the size hints allow: 900 pixels give
    // 500 to the picture and 400 to the controls.
    layout->addWidget(art, 5);
    layout->addWidget(lower, 4);

    // Left out of the layout because it has to overlap both parts; resizeEvent() and render() give
    // it its geometry.
    m_veil = new EntranceVeil(m_enter, this);
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    m_enter->setDuration(450);
    m_enter->setEasingCurve(PosCurves::easeOutCubic());
    connect(m_enter, &QVariantAnimation::valueChanged, m_veil, [this] { m_veil->update(); });
    m_enter->start();

    connect(m_cashier, &QAbstractButton::clicked, this, [this] {
        // The colour is read at the click, so the dialog gets the one of the theme mode then in
        // force.
        askPin(QStringLiteral("cashier"), QStringLiteral("دخول الكاشير"), AuthLook::cashierGreen());
    });
    connect(m_owner, &QAbstractButton::clicked, this, [this] {
        // The owner button signs in with the role string "admin", not "owner".
        askPin(QStringLiteral("admin"), QStringLiteral("دخول المالك"), AuthLook::signInBlue());
    });
    connect(m_auth, &AuthProvider::changed, this, &LockScreen::render);
    // changed() only reports later changes, so the state the provider already has is applied here.
    // It needs every widget above, the veil included, to exist.
    render();

    // window() is looked up when the timer fires, not during construction, so the caller can first
    // place this screen in its window. Bound to this screen, the call is dropped if the screen
    // goes first.
    QTimer::singleShot(0, this, [this] { PosWindow::showCompactAuth(window()); });
}

// m_dialog is null while no dialog is open, and deleting null does nothing.
LockScreen::~LockScreen()
{
    // The dialog lives on the window, not on this screen.
    delete m_dialog;
}

void LockScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Keeps the veil over the full area, since no layout does so.
    m_veil->setGeometry(rect());
}

void LockScreen::render()
{
    const bool busy = m_auth->busy();
    m_cashier->setEnabled(!busy);
    m_owner->setEnabled(!busy);
    m_busyBar->setVisible(busy);
    m_serverNotice->setVisible(m_auth->storedSignInWaiting());
    m_veil->setGeometry(rect());
    // Back on top of its siblings, so the fade covers all of the content.
    m_veil->raise();
}

void LockScreen::askPin(const QString &role, const QString &dialogTitle, const QColor &color)
{
    // One dialog at a time, and none while the provider is busy. The QPointer turns null by itself
    // if the dialog is destroyed, so a stale pointer cannot block the next click.
    if (m_dialog || m_auth->busy())
        return;
    m_dialog = new PinDialog(dialogTitle, color, window());
    connect(m_dialog, &PinDialog::submitted, this, [this, role](const std::optional<QString> &pin) {
        // The dialog is closing and deletes itself, so it is let go before signing in; the buttons
        // can then open a new one. No value means it was cancelled, and nothing more happens.
        m_dialog = nullptr;
        if (pin)
            signIn(*pin, role);
    });
    m_dialog->open();
}

void LockScreen::signIn(const QString &pin, const QString &role)
{
    // Passing this screen as the context ties the callback to its lifetime, which the captured
    // pointer relies on.
    m_auth->loginWithPinRole(pin, role, this, [this](bool signedIn) {
        if (signedIn) {
            const QJsonValue name = m_auth->employee().value(QStringLiteral("name"));
            // The name comes from JSON and may be a number: 15 is greeted as "15". Any other type,
            // or a missing name, leaves just the greeting.
            const QString shown = name.isString()   ? name.toString()
                                  : name.isDouble() ? QString::number(name.toDouble())
                                                    : QString();
            AuthLook::notify(
                this, AuthLook::Outcome::success, QStringLiteral("مرحباً ") + posOneLine(shown));
            PosWindow::showWorkspace(window());
            return;
        }
        // A failure without a message stays silent; the screen remains as it is for another try.
        if (!m_auth->errorMessage().isEmpty())
            AuthLook::notify(this, AuthLook::Outcome::error, m_auth->errorMessage());
    });
}
