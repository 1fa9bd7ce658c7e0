/*
 * Assembles the About page as a scrolling column of a brand card, a card with two store buttons
 * and a developer card, and handles the clicks on them. Store buttons, email and phone all go
 * through launch(), which uses m_opening to let one link open at a time, while render() enables or
 * disables them to match. An event filter serves two widgets that have no handling of their own:
 * the store card's content, whose width decides how the buttons are arranged, and the version
 * chip, whose click copies the version.
 */
#include "features/about/aboutscreen.h"

#include "core/storage/posclientconfig.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/openexternalurl.h"
#include "core/utils/postext.h"
#include "features/about/aboutinforow.h"
#include "features/about/aboutstorebutton.h"
#include "features/about/appleglyph.h"
#include "features/about/googleplayglyph.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posiconlabel.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posshadowpainter.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/posthemedsheet.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The brand card: a pale green gradient (its dark counterpart in dark) with a green and an orange
// glow at two corners. Its shadow is painted inside its margins: the version chip on it has a
// shadow effect of its own, and graphics effects do not nest.
class BrandCard : public QWidget
{
public:
    explicit BrandCard(QWidget *parent = nullptr)
        : QWidget(parent)
    {}

    // Whole-pixel margins that hold the shadow. Each side is rounded up, so a reach of 7.2
    // reserves 8 and the shadow's edge is not cut. The painting, the card's layout margins and the
    // indent of the other cards all use this value and must keep doing so to stay aligned.
    static QMargins shadowRoom()
    {
        const QMarginsF reach = PosShadowPainter::reach(PosTheme::shadowMd());
        return QMargins(int(std::ceil(reach.left())),
                        int(std::ceil(reach.top())),
                        int(std::ceil(reach.right())),
                        int(std::ceil(reach.bottom())));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect().marginsRemoved(shadowRoom()));
        // The shadow comes before the clip is set below, as it lies outside the rounded shape and
        // would otherwise be cut away.
        PosShadowPainter::paint(&painter, box, 22, PosTheme::shadowMd());
        QPainterPath shape;
        shape.addRoundedRect(box, 22, 22);
        const PosColors &colors = PosTheme::colors();
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0, colors.greenTint);
        fill.setColorAt(1, colors.card);
        painter.fillPath(shape, fill);
        // Each glow fills a square around a centre close to a corner, so much of it falls outside
        // the card; the clip holds it within the rounded outline.
        painter.setClipPath(shape);
        const auto glow = [&painter](const QPointF &centre, qreal radius, const QColor &color) {
            QRadialGradient gradient(centre, radius);
            QColor inner = color;
            inner.setAlphaF(0.22);
            // The outer stop is the same colour at zero alpha, so the glow fades out without
            // shifting towards another hue. The filled square has sides of twice the radius, 280
            // for a radius of 140, which just encloses the circle.
            QColor outer = color;
            outer.setAlphaF(0);
            gradient.setColorAt(0, inner);
            gradient.setColorAt(1, outer);
            painter.fillRect(
                QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), gradient);
        };
        glow(QPointF(box.right() - 30, box.top() + 30), 140, colors.brand);
        glow(QPointF(box.left() + 30, box.bottom() - 20), 130, colors.accent);
    }
};

// The version chip: dark green, a verified mark, "رقم الإصدار" above the version, a copy mark.
class VersionChip : public QWidget
{
public:
    explicit VersionChip(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("aboutVersionChip"));
        setCursor(Qt::PointingHandCursor);
        auto *effect = new PosElevationEffect(this);
        effect->setShadow(PosTheme::shadowAccent());
        effect->setRadius(14);
        // The widget takes ownership of the effect. Its radius of 14 equals the one in
        // paintEvent(), so that the shadow follows the chip's corners.
        setGraphicsEffect(effect);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 8, 14, 8);
        row->setSpacing(10);
        row->addWidget(mark("verified"));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *caption = new QLabel(QStringLiteral("رقم الإصدار"), this);
        caption->setFont(PosTextStyles::cairo(11, 600));
        auto *version = new QLabel(posIsolateLtr(AboutScreen::versionShown), this);
        version->setObjectName(QStringLiteral("aboutVersionText"));
        version->setFont(PosTextStyles::cairo(16, 900));
        for (QLabel *label : {caption, version}) {
            label->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                     .arg(PosTheme::colors().onBrand.name()));
            // The labels let the mouse through, as do the two marks, so the release arrives at the
            // chip itself. AboutScreen filters the chip alone and compares the position with the
            // chip's own rectangle.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label, 0, Qt::AlignHCenter);
        }
        row->addLayout(texts);
        row->addWidget(mark("content_copy"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 14, 14);
        painter.fillPath(shape, PosTheme::colors().brandDeep);
    }

private:
    QLabel *mark(const char *glyph)
    {
        auto *label = new QLabel(this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setPixmap(PosIcons::pixmap(
            QLatin1String(glyph), PosTheme::colors().onBrand, 18, devicePixelRatioF()));
        return label;
    }
};

// The row is created without a parent; it gets one from the layout the caller adds it to.
QWidget *sectionTitle(const char *icon, const QString &title)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *glyph = new PosIconLabel(QLatin1String(icon), &PosColors::brandText, 20, row);
    layout->addWidget(glyph);
    auto *text = new QLabel(title, row);
    text->setFont(PosTextStyles::cairo(16, 800));

    layout->addWidget(text, 1);
    return row;
}

} // namespace

AboutScreen::AboutScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content takes the width of the viewport, so resizing the dialog reaches the store card
    // and triggers the rearrangement of its buttons. With the horizontal bar off, content wider
    // than the viewport could not be scrolled to sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(buildBrandCard());
    // The white cards line up with the brand card, whose shadow lies inside its margins.
    const QMargins room = BrandCard::shadowRoom();
    // A braced list is evaluated from left to right, so the app card is built first and stands
    // above the developer card.
    for (QWidget *card : {buildAppCard(), buildDeveloperCard()}) {
        auto *holder = new QHBoxLayout;
        holder->setContentsMargins(room.left(), 0, room.right(), 0);
        holder->addWidget(card);
        column->addLayout(holder);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    // Has to follow the card builders, because it uses the store buttons and the email and phone
    // rows they create. It also gives those two rows their first actions.
    render();
}

// Tries the paths in order of preference. A file that is missing or cannot be decoded yields a
// null pixmap and is passed over; when none loads, or the list is empty, the result is null and
// the caller must provide a substitute.
QPixmap AboutScreen::firstLoadable(const QStringList &paths)
{
    for (const QString &path : paths) {
        const QPixmap picture(path);
        if (!picture.isNull())
            return picture;
    }
    return {};
}

QWidget *AboutScreen::buildBrandCard()
{
    auto *card = new BrandCard;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(BrandCard::shadowRoom() + QMargins(24, 28, 24, 28));
    column->setSpacing(10);

    auto *tile = new QLabel(card);
    tile->setFixedSize(108, 108);
    tile->setAlignment(Qt::AlignCenter);
    // The logo keeps its white tile in both modes.
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 28px;")
                            .arg(PosTheme::colors().onBrand.name()));
    m_logo = tile;
    m_logo->setObjectName(QStringLiteral("aboutLogo"));
    const QPixmap picture = firstLoadable({QStringLiteral(":/assets/images/logo.png"),
                                           QStringLiteral(":/assets/images/app_icon_256.png")});
    if (!picture.isNull()) {
        // Scaled in device pixels and then tagged with the ratio: at 1.5 the bounds are 126 × 126
        // pixels, shown as 84 × 84. Without the tag the picture would count as 126 wide and no
        // longer fit the 108 tile. The aspect ratio is kept, so a picture that is not square fills
        // only one side.
        const qreal dpr = devicePixelRatioF();
        QPixmap scaled
            = picture.scaled(QSize(84, 84) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(dpr);
        tile->setPixmap(scaled);
    } else {
        tile->setPixmap(PosIcons::pixmap(
            QStringLiteral("storefront"), PosTheme::colors().brand, 48, devicePixelRatioF()));
    }
    column->addWidget(tile, 0, Qt::AlignHCenter);

    auto *title = new QLabel(QStringLiteral("لونيث للكاشير"), card);
    title->setFont(PosTextStyles::cairo(26, 900));
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *subtitle = new QLabel(QStringLiteral("نظام نقاط البيع للمتاجر"), card);
    subtitle->setFont(PosTextStyles::body(600));
    PosThemedSheet::apply(subtitle, QStringLiteral("color: %1;"), {&PosColors::bodyInk});
    column->addWidget(subtitle, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    m_chip = new VersionChip(card);
    // The chip emits no click signal, so its mouse release is picked up in eventFilter().
    m_chip->installEventFilter(this);
    column->addWidget(m_chip, 0, Qt::AlignHCenter);
    return card;
}

QWidget *AboutScreen::buildAppCard()
{
    const PosClientConfig::AboutLinks links = PosClientConfig::aboutLinks();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(12);
    auto *tile = new PosIconLabel(QStringLiteral("smartphone"), &PosColors::accent, 22, content);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    PosThemedSheet::apply(
        tile, QStringLiteral("background: %1; border-radius: 12px;"), {&PosColors::peachTint});
    head->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new QLabel(QStringLiteral("حمّل تطبيق لونيث"), content);
    title->setFont(PosTextStyles::cairo(16, 800));
    auto *subtitle = new QLabel(QStringLiteral("تطبيق العملاء على متاجر Google و Apple"), content);
    subtitle->setFont(PosTextStyles::smallBody(500));
    subtitle->setProperty("posVariant", QStringLiteral("muted"));
    texts->addWidget(title);
    texts->addWidget(subtitle);
    head->addLayout(texts, 1);
    column->addLayout(head);

    m_play = new AboutStoreButton(QStringLiteral("Google Play"),
                                  QStringLiteral("Android"),
                                  &PosColors::brand,
                                  new GooglePlayGlyph);
    m_play->setObjectName(QStringLiteral("aboutGooglePlay"));
    m_appStore = new AboutStoreButton(QStringLiteral("App Store"),
                                      QStringLiteral("iPhone / iPad"),
                                      &PosColors::inkFixed,
                                      new AppleGlyph(PosTheme::colors().onBrand));
    m_appStore->setObjectName(QStringLiteral("aboutAppStore"));
    // The link is copied into the lambda because `links` is gone once this method returns.
    connect(m_play, &QAbstractButton::clicked, this, [this, link = links.androidListing] {
        launch(link);
    });
    connect(m_appStore, &QAbstractButton::clicked, this, [this, link = links.iosListing] {
        launch(link);
    });
    // Starts stacked; the first resize of the content lets placeStoreButtons() choose the
    // direction for the real width.
    m_storeButtons = new QBoxLayout(QBoxLayout::TopToBottom);
    m_storeButtons->setSpacing(10);
    m_storeButtons->addWidget(m_play);
    m_storeButtons->addWidget(m_appStore);
    column->addLayout(m_storeButtons);

    auto *card = new PosSurface(content, QMargins(18, 18, 18, 18));
    // The content is watched, not the surface around it, so the width compared is the room the
    // buttons really have. The filter goes in after m_storeButtons is set, since a resize makes it
    // use that layout.
    m_appCard = content;
    content->installEventFilter(this);
    return card;
}

QWidget *AboutScreen::buildDeveloperCard()
{
    const PosClientConfig::AboutLinks links = PosClientConfig::aboutLinks();
    // Kept apart from the rows, as render() builds the mail and telephone links anew from them
    // each time the actions are restored.
    m_emailAddress = links.email;
    m_phoneNumber = links.phone;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(sectionTitle("code", QStringLiteral("مطور البرنامج")));
    m_name
        = new AboutInfoRow(QStringLiteral("person"), QStringLiteral("الاسم"), links.developerName);
    m_email = new AboutInfoRow(
        QStringLiteral("email"), QStringLiteral("البريد الإلكتروني"), links.email);
    m_phone = new AboutInfoRow(QStringLiteral("phone"), QStringLiteral("الهاتف"), links.phone);
    m_name->setObjectName(QStringLiteral("aboutDeveloperName"));
    m_email->setObjectName(QStringLiteral("aboutDeveloperEmail"));
    m_phone->setObjectName(QStringLiteral("aboutDeveloperPhone"));
    for (AboutInfoRow *row : {m_name, m_email, m_phone})
        column->addWidget(row);
    return new PosSurface(content, QMargins(18, 16, 18, 12));
}

bool AboutScreen::storeButtonsSideBySide() const
{
    return m_storeButtons->direction() != QBoxLayout::TopToBottom;
}

void AboutScreen::placeStoreButtons(int width)
{
    // A width equal to sideBySideWidth already puts the buttons in one row. Changing the direction
    // alters the content's height and can cause another resize, but the choice depends on width
    // alone, so with the width unchanged the second pass picks the same direction and the layout
    // settles.
    const QBoxLayout::Direction wanted
        = width >= sideBySideWidth ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_storeButtons->direction() != wanted)
        m_storeButtons->setDirection(wanted);
}

bool AboutScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The resize is only observed: it falls through to the base filter, and the content still
    // handles it.
    if (watched == m_appCard && event->type() == QEvent::Resize)
        placeStoreButtons(m_appCard->width());
    // A release counts as a click only with the left button and inside the chip, so dragging away
    // cancels it. The event is consumed either way and goes no further.
    if (watched == m_chip && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton
            && m_chip->rect().contains(mouse->position().toPoint()))
            copyVersion();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Derives the state of the four links from m_opening, so it must run after each change of that
// flag. The name row is left out and stays inert.
void AboutScreen::render()
{
    m_play->setEnabled(!m_opening);
    m_appStore->setEnabled(!m_opening);
    if (m_opening) {
        // This can run inside the click of the very row being cleared, by way of launch(); the row
        // calls a copy of its action, so emptying the stored one here does not destroy the
        // callable in use.
        m_email->setAction({});
        m_phone->setAction({});
    } else {
        m_email->setAction([this] { launch(QStringLiteral("mailto:") + m_emailAddress); });
        m_phone->setAction([this] { launch(QStringLiteral("tel:") + m_phoneNumber); });
    }
}

void AboutScreen::launch(const QString &link)
{
    if (m_opening)
        return;
    // The flag is set and shown before the request goes out, so the order holds even if the
    // callback runs before openExternalUrl() returns. Set afterwards, it would overwrite the
    // callback's reset and leave the links disabled.
    m_opening = true;
    render();
    openExternalUrl(link, this, [this](bool opened) {
        if (!opened)
            PosMessageBar::show(this, QStringLiteral("تعذر فتح الرابط"));
        // Reached on success and failure alike, so a link that did not open can be tried again;
        // only the message depends on the outcome.
        m_opening = false;
        render();
    });
}

void AboutScreen::copyVersion()
{
    // The clipboard gets the constant as it is. Direction handling is applied only to the text
    // shown in the message, where the version stands inside an Arabic sentence.
    QGuiApplication::clipboard()->setText(versionCopied);
    PosMessageBar::show(this,
                        QStringLiteral("تم نسخ رقم الإصدار: ") + posIsolateLtr(versionCopied));
}
