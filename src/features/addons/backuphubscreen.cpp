/*
 * Shows a store's backups in a dialog, creates new ones under a passphrase and restores a chosen
 * one. reload() fetches the overview and then the list, stores both and calls render(), which
 * turns the state fields into what the widgets show. create() and restore() share m_busy, held
 * from the request until the reload after a success, or until the failure, so the two can't
 * overlap. Selecting a card just records its id; restore() needs that id and a ticked
 * confirmation. The passphrases stay in their fields until their request succeeds or the hub
 * closes.
 */
#include "features/addons/backuphubscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posnum.h"
#include "core/utils/postext.h"
#include "features/addons/addonhubparts.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posoutlinedcard.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/posswitch.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// One saved backup; a click selects it. The selected one is tinted light blue with a check.
class BackupCard : public PosOutlinedCard
{
public:
    // The selection is fixed for the card's lifetime: the check mark is built here and the tint
    // follows m_selected, so render() makes new cards when the choice changes.
    BackupCard(const QJsonObject &backup, bool selected, std::function<void()> onSelect)
        : m_selected(selected)
        , m_onSelect(std::move(onSelect))
    {
        setObjectName(QStringLiteral("backupCard"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(14, 10, 14, 10);
        row->setSpacing(12);
        auto *icon = new QLabel(this);
        icon->setPixmap(PosIcons::pixmap(
            QStringLiteral("inventory_2"), PosTheme::colors().secondary, 24, devicePixelRatioF()));
        row->addWidget(icon);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new QLabel(BackupHubScreen::backupTitle(backup), this);
        title->setFont(PosTheme::font(14, QFont::Bold));
        auto *details = new QLabel(BackupHubScreen::backupDetails(backup), this);
        details->setFont(PosTheme::font(12));
        details->setProperty("posVariant", QStringLiteral("muted"));
        texts->addWidget(title);
        texts->addWidget(details);
        row->addLayout(texts, 1);
        if (selected) {
            auto *check = new QLabel(this);
            check->setObjectName(QStringLiteral("backupSelected"));
            check->setPixmap(PosIcons::pixmap(QStringLiteral("check_circle"),
                                              PosTheme::colors().secondary,
                                              22,
                                              devicePixelRatioF()));
            row->addWidget(check);
        }
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        PosOutlinedCard::paintEvent(event);
        if (!m_selected)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the outline on pixel centres and inside the widget. The tint
        // goes over the base card's painting, while the child labels are painted later and keep
        // their colours.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius(), radius());
        painter.fillPath(shape, PosTheme::withOpacity(PosTheme::colors().secondary, 0.12));
        painter.setPen(QPen(PosTheme::colors().secondary, 1.2));
        painter.drawPath(shape);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The release must land on the card, so dragging off it before letting go cancels the
        // choice.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onSelect();
    }

private:
    bool m_selected;
    std::function<void()> m_onSelect;
};

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    return line;
}

} // namespace

BackupHubScreen::BackupHubScreen(QWidget *window, PosApi *api)
    : PosPanelDialog(window, QStringLiteral("backup"), QStringLiteral("النسخ الاحتياطي"), hubSize)
    , m_api(api)
    , m_stack(new QStackedWidget(card()))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_completed(new QLabel)
    , m_createPassphrase(new PosSecretEdit)
    , m_include(new PosSwitch(QStringLiteral("تضمين بيانات الإضافات (بريد/واتساب/ذكاء اصطناعي)")))
    , m_create(new PosFilledButton(QStringLiteral("إنشاء نسخة احتياطية"), QStringLiteral("backup")))
    , m_list(new QVBoxLayout)
    , m_noBackups(new QLabel(QStringLiteral("لا توجد نسخ بعد")))
    , m_restorePassphrase(new PosSecretEdit)
    , m_confirm(new QCheckBox(QStringLiteral("أؤكد استبدال بيانات هذا المتجر بالنسخة المختارة")))
    , m_restore(new PosOutlinedButton(QStringLiteral("استعادة النسخة"), QStringLiteral("restore")))
{
    setObjectName(QStringLiteral("backupHub"));
    setSubtitle(QStringLiteral("نسخة خاصة بهذا المتجر فقط — ليست نسخة لقاعدة البيانات كاملة"));
    setHeaderTint(PosTint(&PosColors::accent));
    setWindowMargin(24);

    // The pages go in as spinner, error, content. showLoadState() is given the stack and the error
    // label but no page numbers, so keep this order.
    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    m_errorLabel->setObjectName(QStringLiteral("backupError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    // An error message that contains tags is shown as written instead of being read as rich text.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_stack->addWidget(m_errorLabel);

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(10);
    m_completed->setObjectName(QStringLiteral("backupCompleted"));
    m_completed->setFont(PosTheme::font(14, QFont::Bold));
    column->addWidget(m_completed);
    column->addWidget(AddonHubParts::heading(QStringLiteral("إنشاء نسخة جديدة")));
    auto *createCaption = new QLabel(QStringLiteral("كلمة مرور تشفير النسخة"));
    createCaption->setProperty("posVariant", QStringLiteral("muted"));
    column->addWidget(createCaption);
    m_createPassphrase->setObjectName(QStringLiteral("backupCreatePassphrase"));
    m_createPassphrase->setMinimumHeight(44);
    column->addWidget(m_createPassphrase);
    m_include->setObjectName(QStringLiteral("backupIncludePlugins"));
    m_include->setDescription(QStringLiteral("كلمات السر تُحجب دائماً"));
    m_include->setChecked(true);
    column->addWidget(m_include);
    m_create->setObjectName(QStringLiteral("backupCreate"));
    column->addWidget(m_create);
    column->addWidget(divider());
    column->addWidget(AddonHubParts::heading(QStringLiteral("النسخ المحفوظة")));
    m_list->setSpacing(8);
    m_noBackups->setProperty("posVariant", QStringLiteral("muted"));
    m_noBackups->setObjectName(QStringLiteral("backupNone"));
    column->addLayout(m_list);
    column->addWidget(m_noBackups);
    column->addWidget(divider());
    column->addWidget(AddonHubParts::heading(QStringLiteral("استعادة (لنفس المتجر فقط)")));
    auto *restoreCaption = new QLabel(QStringLiteral("كلمة مرور النسخة"));
    restoreCaption->setProperty("posVariant", QStringLiteral("muted"));
    column->addWidget(restoreCaption);
    m_restorePassphrase->setObjectName(QStringLiteral("backupRestorePassphrase"));
    m_restorePassphrase->setMinimumHeight(44);
    column->addWidget(m_restorePassphrase);
    m_confirm->setObjectName(QStringLiteral("backupConfirmRestore"));
    column->addWidget(m_confirm);
    m_restore->setObjectName(QStringLiteral("backupRestore"));
    column->addWidget(m_restore);
    column->addStretch(1);

    QScrollArea *scroll = scrollable(content);
    m_stack->addWidget(scroll);
    body()->addWidget(m_stack, 1);

    connect(m_create, &QAbstractButton::clicked, this, &BackupHubScreen::create);
    connect(m_restore, &QAbstractButton::clicked, this, &BackupHubScreen::restore);
    // The passphrases go with the hub, whichever way it closes.
    connect(this, &PosModalOverlay::finished, this, &BackupHubScreen::clearPassphrases);
    // The cards' icons are coloured pixmaps made when a card is built, so a theme change needs a
    // full render() to replace them.
    PosTheme::whenChanged(this, [this] { render(); });
    render();
    load();
}

BackupHubScreen::~BackupHubScreen()
{
    // The overlay answers once more as it goes; by then this part of the object is gone.
    disconnect(this, &PosModalOverlay::finished, this, nullptr);
    // The fields still exist here, as child widgets are deleted later, by QWidget's own
    // destructor.
    clearPassphrases();
}

int BackupHubScreen::completedBackups() const
{
    // Until a load has succeeded there is no overview, and the count is read from an empty object.
    const QJsonObject stats
        = m_overview.value_or(QJsonObject()).value(QLatin1String("stats")).toObject();
    return int(posInt(stats.value(QLatin1String("completed_backups"))));
}

// The size is cut to whole units by integer division: 1536 bytes show as 1 KB and 1000 bytes as 0
// KB.
QString BackupHubScreen::backupTitle(const QJsonObject &backup)
{
    return QStringLiteral("نسخة #") + posText(backup.value(QLatin1String("id"))).value_or(QString())
           + QStringLiteral(" · ")
           + QString::number(posInt(backup.value(QLatin1String("rows_count"))))
           + QStringLiteral(" صف · ")
           + QString::number(posInt(backup.value(QLatin1String("size_bytes"))) / 1024)
           + QStringLiteral(" KB");
}

QString BackupHubScreen::backupDetails(const QJsonObject &backup)
{
    return posText(backup.value(QLatin1String("created_at"))).value_or(QString())
           + QStringLiteral("\nالجداول: ")
           + QString::number(posInt(backup.value(QLatin1String("tables_count"))));
}

void BackupHubScreen::load()
{
    reload({});
}

// Asks for the list once the overview has answered, and stores both together at the end, so a
// failure in either call leaves the earlier data in place and shows the error. `done` runs after
// success and failure alike: create() and restore() use it to release m_busy, which would
// otherwise stay set and lock the buttons.
void BackupHubScreen::reload(std::function<void()> done)
{
    m_loading = true;
    m_error.clear();
    render();
    const auto failed = [this, done](const PosApiError &error) {
        m_error = PosErrorText::ofMessageFirst(error);
        m_loading = false;
        render();
        if (done)
            done();
    };
    m_api->backupOverview().then(
        this,
        PosAccept::asIs(),
        [this, done, failed](const QJsonObject &overviewAnswer) {
            m_api->backupList().then(
                this,
                PosAccept::asIs(),
                [this, done, overviewAnswer](const QJsonObject &listAnswer) {
                    m_overview = PosAnswer(overviewAnswer).dataObject().value_or(QJsonObject());
                    // Just an explicit false turns the switch off: a missing value, or one that is
                    // not a boolean, such as 0, leaves it on.
                    const QJsonValue include = m_overview->value(QLatin1String("settings"))
                                                   .toObject()
                                                   .value(QLatin1String("include_plugin_data"));
                    // Every load puts the switch back to the store's default.
                    m_include->setChecked(!(include.isBool() && !include.toBool()));
                    // Entries that are not objects are dropped. An answer without an items array
                    // gives an empty list, shown as no backups rather than as an error.
                    QList<QJsonObject> rows;
                    const QJsonValue data = PosAnswer(listAnswer).data();
                    for (const QJsonValue &row :
                         data.toObject().value(QLatin1String("items")).toArray()) {
                        if (row.isObject())
                            rows.append(row.toObject());
                    }
                    m_backups = rows;
                    m_loading = false;
                    render();
                    if (done)
                        done();
                },
                failed);
        },
        failed);
}

// The id is kept rather than the row, so the choice survives a reload that replaces the rows. The
// cards are all rebuilt, the clicked one included.
void BackupHubScreen::select(qint64 backupId)
{
    m_selected = backupId;
    render();
}

// Asks for a new backup. After a success m_busy stays set through the reload, so the message comes
// once the list has been fetched again. After a failure there is no reload, and the passphrase
// stays in its field for another try.
void BackupHubScreen::create()
{
    if (m_busy)
        return;
    // Trimmed before the length check, so spaces at the ends don't count: five letters between
    // four spaces are 5. restore() trims too; if the two differed, a passphrase typed with a
    // trailing space would not match.
    const QString passphrase = m_createPassphrase->text().trimmed();
    if (passphrase.size() < minimumPassphrase) {
        PosMessageBar::show(this, QStringLiteral("كلمة المرور 8 أحرف على الأقل"));
        return;
    }
    m_busy = true;
    render();
    const PosJsonObject body{{QStringLiteral("passphrase"), passphrase},
                             {QStringLiteral("include_plugin_data"), m_include->isChecked()}};
    m_api->backupCreate(body).then(
        this,
        // A refusal the server answers with success but status false is no backup; an answer
        // without a status still counts, as the server may send none.
        PosAccept::unlessRefused(QStringLiteral("تعذر إنشاء النسخة")),
        [this](const QJsonObject &) {
            // The cast holds because the constructor creates this field as a PosSecretEdit. The
            // wipe comes before the reload, since the backup exists even if the reload fails.
            static_cast<PosSecretEdit *>(m_createPassphrase)->wipe();
            reload([this] { finishWork(QStringLiteral("تم إنشاء نسخة احتياطية لمتجرك فقط")); });
        },
        [this](const PosApiError &error) { finishWork(PosErrorText::ofMessageFirst(error)); });
}

void BackupHubScreen::restore()
{
    if (m_busy)
        return;
    if (!m_selected) {
        PosMessageBar::show(this, QStringLiteral("اختر نسخة للاستعادة"));
        return;
    }
    if (!m_confirm->isChecked()) {
        PosMessageBar::show(this, QStringLiteral("يجب تأكيد استبدال بيانات المتجر"));
        return;
    }
    m_busy = true;
    render();
    // The checks above have returned unless a backup is chosen and the box is ticked, so
    // m_selected holds a value and confirm can be a constant.
    const PosJsonObject body{{QStringLiteral("backup_id"), *m_selected},
                             {QStringLiteral("passphrase"), m_restorePassphrase->text().trimmed()},
                             {QStringLiteral("confirm"), true}};
    m_api->backupRestore(body).then(
        this,
        PosAccept::unlessRefused(QStringLiteral("تعذرت الاستعادة")),
        [this](const QJsonObject &) {
            static_cast<PosSecretEdit *>(m_restorePassphrase)->wipe();
            // The next restore needs a fresh confirmation. After a failure the tick and the
            // passphrase stay for another try.
            m_confirm->setChecked(false);
            reload([this] { finishWork(QStringLiteral("تمت الاستعادة بنجاح")); });
        },
        [this](const PosApiError &error) { finishWork(PosErrorText::ofMessageFirst(error)); });
}

// The common end of create() and restore(), for success and failure. m_busy is cleared before
// render(), which reads it to enable the buttons and give the create button its normal caption
// back.
void BackupHubScreen::finishWork(const QString &message)
{
    m_busy = false;
    render();
    PosMessageBar::show(this, message);
}

// Runs when the hub closes and again from the destructor, so it must also work on fields that are
// already empty.
void BackupHubScreen::clearPassphrases()
{
    static_cast<PosSecretEdit *>(m_createPassphrase)->wipe();
    static_cast<PosSecretEdit *>(m_restorePassphrase)->wipe();
}

// Brings the widgets in line with the state fields. It sends no request and leaves those fields as
// they are, so it can be repeated after any change. The colours are set here because the theme may
// change while the hub is open.
void BackupHubScreen::render()
{
    m_spinner->setColor(PosTheme::colors().accent);
    AddonHubParts::showLoadState(m_stack, m_errorLabel, m_loading, m_error);
    m_completed->setText(QStringLiteral("النسخ المكتملة: ") + QString::number(completedBackups()));
    m_include->setEnabled(!m_busy);
    m_confirm->setEnabled(!m_busy);
    m_create->setEnabled(!m_busy);
    m_create->setText(m_busy ? QStringLiteral("جاري العمل...")
                             : QStringLiteral("إنشاء نسخة احتياطية"));
    m_create->setFillColor(PosTheme::colors().brand);
    m_restore->setEnabled(!m_busy);

    // The old cards go first; otherwise each render() would add another set below them.
    PosDispose::layoutItems(m_list);
    for (const QJsonObject &backup : std::as_const(m_backups)) {
        const qint64 id = posInt(backup.value(QLatin1String("id")));
        // An empty selection equals no id, so no card is marked before a choice. The queued call
        // has the hub as its context, so Qt drops it if the hub is destroyed first; the id is
        // copied because the loop's row is gone by the time of a click.
        m_list->addWidget(new BackupCard(backup, m_selected == id, [this, id] {
            // A click lands inside the card that select() replaces: run it after the event.
            QMetaObject::invokeMethod(
                this, [this, id] { select(id); }, Qt::QueuedConnection);
        }));
    }
    m_noBackups->setVisible(m_backups.isEmpty());
}
