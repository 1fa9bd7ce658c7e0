/*
 * Registers two pictures of the theme: a page that gathers the styled pieces, and the compact
 * sign-in window. Small helpers make the labels, buttons and cards, and mark them with the
 * posVariant property, which carries the wanted look, while fonts and shadows are taken from
 * PosTheme directly. The two registrations at the end only store builder functions, so the widgets
 * are created when a builder is called and not during static initialisation.
 */
#include "snapshotcatalog.h"

#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/window/poswindow.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The property is set while the label is being built, before it is first shown, so styling that
// reads it when the widget is polished already finds it. Changing it on a visible label would need
// a repolish.
QLabel *text(const QString &content, QFont font, QWidget *parent, bool muted = false)
{
    auto *label = new QLabel(content, parent);
    label->setFont(font);
    if (muted)
        label->setProperty("posVariant", QStringLiteral("muted"));
    return label;
}

// A null variant leaves posVariant unset, which is how the main action buttons here ask for the
// default look. The variant has to be Latin-1 text because of fromLatin1.
QPushButton *button(const QString &label, const char *variant, QWidget *parent)
{
    auto *result = new QPushButton(label, parent);
    if (variant)
        result->setProperty("posVariant", QString::fromLatin1(variant));
    return result;
}

// The frame takes ownership of the effect, and a widget holds one graphics effect at a time, so
// setting another on a card would delete this shadow. The effect is drawn from the frame together
// with its children, so whatever is put inside the card is rendered through it too.
QFrame *card(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("posVariant", QStringLiteral("card"));
    const PosShadow shadow = PosTheme::shadowSm();
    auto *effect = new QGraphicsDropShadowEffect(frame);
    effect->setColor(shadow.color);
    effect->setOffset(shadow.offset);
    effect->setBlurRadius(shadow.blur);
    frame->setGraphicsEffect(effect);
    return frame;
}

// Focus is asked for from a zero timer because the builder is still running and the page is not on
// screen yet. By the time the event loop fires it, window() gives the window the widget really
// ended up in. That window is activated first, since a field only shows its focused look in an
// active window.
void focusLater(QWidget *widget)
{
    QTimer::singleShot(0, widget, [widget] {
        widget->window()->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
    });
}

// Every piece the theme styles, on one page.
QWidget *samplePage(SnapshotContext &)
{
    using S = PosTheme::TextStyle;
    auto *page = new QWidget;
    // The compact window below uses the same object name, so a style rule written for that name
    // reaches both pages.
    page->setObjectName(QStringLiteral("posWindow"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);

    layout->addWidget(text(QStringLiteral("عنوان الصفحة"),
                           PosTheme::font(S::titleLarge, PosTheme::titleWeight),
                           page));
    layout->addWidget(
        text(QStringLiteral("عنوان فرعي للقسم"), PosTheme::font(S::titleMedium), page));
    layout->addWidget(text(QStringLiteral("نص عادي يشرح ما في الصفحة للمستخدم."),
                           PosTheme::font(S::bodyMedium),
                           page));
    layout->addWidget(
        text(QStringLiteral("نص ثانوي أصغر"), PosTheme::font(S::bodySmall), page, true));

    auto *divider = new QFrame(page);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(button(QStringLiteral("إتمام البيع"), nullptr, page));
    buttons->addWidget(button(QStringLiteral("تعديل"), "outlined", page));
    buttons->addWidget(button(QStringLiteral("إلغاء"), "text", page));
    auto *disabled = button(QStringLiteral("غير متاح"), nullptr, page);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addStretch();
    layout->addLayout(buttons);

    auto *fields = new QGridLayout;
    auto *focused = new QLineEdit(page);
    focused->setPlaceholderText(QStringLiteral("ابحث عن منتج"));
    // This field has both text and focus, so its placeholder stays hidden; the idle field next to
    // it is empty and shows its own. Together they cover the two looks.
    focused->setText(QStringLiteral("باراسيتامول"));
    auto *idle = new QLineEdit(page);
    idle->setPlaceholderText(QStringLiteral("رقم الهاتف"));
    fields->addWidget(focused, 0, 0);
    fields->addWidget(idle, 0, 1);
    layout->addLayout(fields);
    focusLater(focused);

    auto *chips = new QHBoxLayout;
    for (const auto &[label, selected] : {std::pair{QStringLiteral("الكل"), true},
                                          std::pair{QStringLiteral("أدوية"), false},
                                          std::pair{QStringLiteral("مستحضرات"), false}}) {
        // The chips are not put in a button group, so checking one does not clear the others. The
        // picture relies on the pairs above marking exactly one as selected.
        auto *chip = button(label, "chip", page);
        chip->setCheckable(true);
        chip->setChecked(selected);
        chips->addWidget(chip);
    }
    chips->addStretch();
    layout->addLayout(chips);

    auto *sample = card(page);
    auto *cardLayout = new QVBoxLayout(sample);
    cardLayout->setContentsMargins(18, 14, 18, 16);
    cardLayout->addWidget(
        text(QStringLiteral("مبيعات اليوم"), PosTheme::font(S::titleSmall, QFont::Bold), sample));
    cardLayout->addWidget(
        text(PosMoney::formatWhole(1250000), PosTheme::font(22, QFont::ExtraBold), sample));
    auto *progress = new QProgressBar(sample);
    // A new progress bar runs from 0 to 100, so 64 fills it to 64 percent.
    progress->setValue(64);
    cardLayout->addWidget(progress);
    layout->addWidget(sample);
    // The stretch takes up the spare height, which keeps the pieces packed at the top at their
    // natural size.
    layout->addStretch();
    return page;
}

// The compact window of the splash and the lock screen, with a sign-in card.
QWidget *compactWindow(SnapshotContext &)
{
    using S = PosTheme::TextStyle;
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("posWindow"));
    PosWindow::showCompactAuth(window);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(28, 40, 28, 28);
    layout->setSpacing(14);

    auto *logo = new QLabel(window);
    // Only the height is fixed at 72; the width follows from the image's proportions. If the
    // resource cannot be loaded the pixmap is null and the label stays blank.
    logo->setPixmap(QPixmap(QStringLiteral(":/assets/images/logo.png"))
                        .scaledToHeight(72, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    auto *title = text(QStringLiteral("لونيث للكاشير"), PosTheme::font(26, QFont::Black), window);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *hint = text(QStringLiteral("اختر الدور ثم أدخل الرمز السري"),
                      PosTheme::font(S::bodyMedium),
                      window,
                      true);
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);

    auto *form = card(window);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(18, 18, 18, 18);
    formLayout->setSpacing(12);
    auto *roles = new QHBoxLayout;
    for (const auto &[label, selected] : {std::pair{QStringLiteral("كاشير"), true},
                                          std::pair{QStringLiteral("مالك أو مدير"), false}}) {
        auto *chip = button(label, "chip", form);
        chip->setCheckable(true);
        chip->setChecked(selected);
        roles->addWidget(chip);
    }
    formLayout->addLayout(roles);
    auto *pin = new QLineEdit(form);
    // Password mode masks typed characters only, so the placeholder is still readable while the
    // field is empty.
    pin->setEchoMode(QLineEdit::Password);
    pin->setPlaceholderText(QStringLiteral("الرمز السري"));
    formLayout->addWidget(pin);
    formLayout->addWidget(button(QStringLiteral("دخول"), nullptr, form));
    formLayout->addWidget(button(QStringLiteral("إعدادات الاتصال"), "outlined", form));
    layout->addWidget(form);
    layout->addStretch();
    return window;
}

// No settle value is given here or in the entry below, so both use the default of SnapshotEntry.
const SnapshotRegistration sample{SnapshotEntry{
    QStringLiteral("theme-sample"),
    QSize(720, 640),
    samplePage,
}};

// The size is PosWindow's own constant, so the picture follows the compact window if that size
// changes.
const SnapshotRegistration compact{SnapshotEntry{
    QStringLiteral("theme-compact-window"),
    PosWindow::compactSize,
    compactWindow,
}};

} // namespace
