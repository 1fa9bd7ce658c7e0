/*
 * Builds the WhatsApp connection tab: the link's status, the QR code to scan, the link's buttons
 * and the sending preferences. The widgets are made once, and render() then fills, shows and hides
 * them from the state after each change of the state or theme. Button presses, the phone text and
 * the switches go to the state, whose changed() brings the result back. The preference switches
 * are the exception to the fixed set, as they are rebuilt when the list of events changes.
 */
#include "features/addons/whatsappconnectiontab.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/addons/addonhubparts.h"
#include "features/addons/whatsapphubstate.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posflowlayout.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posoutlinedcard.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/posswitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// One width for all captions, so that the values line up in a column.
constexpr int infoLabelWidth = 110;

// Statuses not named here, an empty one included, get the blue-grey.
QColor statusColor(const QString &status)
{
    if (status == QLatin1String("connected"))
        return PosTheme::colors().brand;
    if (status == QLatin1String("waiting_qr"))
        return PosTheme::colors().accent;
    if (status == QLatin1String("logged_out") || status == QLatin1String("expired"))
        return PosTheme::colors().danger;
    return PosTheme::colors().blueGrey;
}

// Takes over the value label, which the caller goes on using to set the text. The row itself has
// no parent until it is put in a layout.
QWidget *infoRow(const QString &label, QLabel *value)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto *caption = new QLabel(label, row);
    caption->setFixedWidth(infoLabelWidth);
    caption->setProperty("posVariant", QStringLiteral("muted"));
    line->addWidget(caption);
    value->setParent(row);
    value->setFont(PosTheme::font(14, QFont::Bold));
    value->setTextFormat(Qt::PlainText);
    line->addWidget(value, 1);
    return row;
}

} // namespace

// m_phone is null until addPreferences() has run, so the cards are built before the connections
// and before the first render().
WhatsAppConnectionTab::WhatsAppConnectionTab(WhatsAppHubState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_statusDot(new QLabel)
    , m_statusLabel(new QLabel)
    , m_infoRows(new QWidget)
    , m_lastError(new QLabel)
    , m_qrBlock(new QWidget)
    , m_qrImage(new QLabel)
    , m_connect(
          new PosFilledButton(QStringLiteral("ربط واتساب"), QStringLiteral("qr_code_scanner")))
    , m_newQr(new PosOutlinedButton(QStringLiteral("توليد QR جديد"), QStringLiteral("refresh")))
    , m_reconnect(new PosOutlinedButton(QStringLiteral("إعادة الاتصال"), QStringLiteral("sync")))
    , m_disconnect(new PosOutlinedButton(QStringLiteral("قطع الاتصال"), QStringLiteral("link_off")))
    , m_phone(nullptr)
    , m_switches(new QVBoxLayout)
    , m_savePreferences(
          new PosFilledButton(QStringLiteral("حفظ التفضيلات"), QStringLiteral("save")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(14);
    column->addWidget(statusCard());
    column->addWidget(qrBlock());
    column->addWidget(actions());
    addPreferences(column);
    column->addStretch(1);

    // This button and the next make the same call and differ only in the flag. The lambdas also
    // keep the button's own checked value from being passed as that flag.
    connect(m_connect, &QAbstractButton::clicked, this, [this] { m_state->connectLink(false); });
    connect(m_newQr, &QAbstractButton::clicked, this, [this] { m_state->connectLink(true); });
    connect(m_reconnect, &QAbstractButton::clicked, m_state, &WhatsAppHubState::reconnectLink);
    connect(m_disconnect, &QAbstractButton::clicked, this, &WhatsAppConnectionTab::askDisconnect);
    connect(m_savePreferences, &QAbstractButton::clicked, m_state, &WhatsAppHubState::saveToggles);
    // The state tells apart the user's text from its own by comparing it with what it holds.
    connect(m_phone, &QLineEdit::textChanged, m_state, &WhatsAppHubState::setOwnerPhone);
    connect(m_state, &WhatsAppHubState::changed, this, &WhatsAppConnectionTab::render);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
}

// Also fills m_infoValues, in the order of the captions below. render() pairs these labels with
// its keys by position, so the two lists have to be changed together.
QWidget *WhatsAppConnectionTab::statusCard()
{
    auto *statusCard = new PosOutlinedCard;
    auto *statusColumn = new QVBoxLayout(statusCard);
    statusColumn->setContentsMargins(16, 14, 16, 14);
    statusColumn->setSpacing(8);
    statusColumn->addWidget(AddonHubParts::heading(QStringLiteral("اتصال واتساب")));
    auto *statusLine = new QHBoxLayout;
    statusLine->setSpacing(8);
    statusLine->addWidget(m_statusDot);
    m_statusLabel->setObjectName(QStringLiteral("whatsappStatus"));
    m_statusLabel->setFont(PosTheme::font(15, QFont::Bold));
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusLine->addWidget(m_statusLabel, 1);
    statusColumn->addLayout(statusLine);
    auto *infoColumn = new QVBoxLayout(m_infoRows);
    infoColumn->setContentsMargins(0, 4, 0, 0);
    infoColumn->setSpacing(2);
    for (const char *label : {"الرقم المتصل", "الاسم", "متصل منذ", "آخر نشاط"}) {
        auto *value = new QLabel;
        // The size is taken before the label is appended, so the names run from whatsappInfo0 to
        // whatsappInfo3.
        value->setObjectName(QStringLiteral("whatsappInfo%1").arg(m_infoValues.size()));
        m_infoValues.append(value);
        infoColumn->addWidget(infoRow(QString::fromUtf8(label), value));
    }
    statusColumn->addWidget(m_infoRows);
    m_lastError->setObjectName(QStringLiteral("whatsappLastError"));
    m_lastError->setTextFormat(Qt::PlainText);
    m_lastError->setWordWrap(true);
    QPalette red = m_lastError->palette();
    red.setColor(QPalette::WindowText, PosTheme::colors().danger);
    m_lastError->setPalette(red);
    statusColumn->addWidget(m_lastError);
    return statusCard;
}

// The block is always built; render() shows it only while there is a code to scan.
QWidget *WhatsAppConnectionTab::qrBlock()
{
    m_qrBlock->setObjectName(QStringLiteral("whatsappQr"));
    auto *qrColumn = new QVBoxLayout(m_qrBlock);
    qrColumn->setSpacing(10);
    auto *instruction = new QLabel(QStringLiteral("افتح واتساب ← الأجهزة المرتبطة ← ربط جهاز"));
    instruction->setFont(PosTheme::font(14, QFont::Bold));
    instruction->setAlignment(Qt::AlignCenter);
    qrColumn->addWidget(instruction);
    m_qrImage->setObjectName(QStringLiteral("whatsappQrImage"));
    m_qrImage->setAlignment(Qt::AlignCenter);
    auto *frame = new PosSurface(m_qrImage, QMargins(12, 12, 12, 12));
    qrColumn->addWidget(frame, 0, Qt::AlignCenter);
    auto *note = new QLabel(QStringLiteral("ينتهي الرمز تلقائياً — اضغط توليد QR جديد إن لزم"));
    note->setProperty("posVariant", QStringLiteral("muted"));
    note->setAlignment(Qt::AlignCenter);
    qrColumn->addWidget(note);
    return m_qrBlock;
}

QWidget *WhatsAppConnectionTab::actions()
{
    auto *buttons = new QWidget;
    auto *flow = new PosFlowLayout(buttons, 10);
    // The casts give the list one element type, since the buttons are of different classes.
    for (QWidget *button : {static_cast<QWidget *>(m_connect),
                            static_cast<QWidget *>(m_newQr),
                            static_cast<QWidget *>(m_reconnect),
                            static_cast<QWidget *>(m_disconnect)})
        flow->addWidget(button);
    m_connect->setObjectName(QStringLiteral("whatsappConnect"));
    m_newQr->setObjectName(QStringLiteral("whatsappNewQr"));
    m_reconnect->setObjectName(QStringLiteral("whatsappReconnect"));
    m_disconnect->setObjectName(QStringLiteral("whatsappDisconnect"));
    return buttons;
}

// The switch layout is placed empty, between the phone field and the save button, and
// rebuildSwitches() fills it there.
void WhatsAppConnectionTab::addPreferences(QVBoxLayout *column)
{
    column->addWidget(AddonHubParts::heading(QStringLiteral("تفضيلات الإرسال")));
    auto *phone = new PosFormField(QStringLiteral("هاتف صاحب المتجر (للتقارير)"));
    m_phone = phone->lineEdit();
    m_phone->setObjectName(QStringLiteral("whatsappOwnerPhone"));
    column->addWidget(phone);
    m_switches->setSpacing(2);
    column->addLayout(m_switches);
    m_savePreferences->setObjectName(QStringLiteral("whatsappSavePreferences"));
    column->addWidget(m_savePreferences);
}

// Returns null for a code that has no switch.
PosSwitch *WhatsAppConnectionTab::toggleSwitch(const QString &code) const
{
    return m_switchByCode.value(code);
}

// Takes the image out of a data URL, or returns nothing if any step fails.
// "data:image/png;base64,QUJD" has its last comma at 21, so "QUJD" is decoded; those three bytes
// are no picture, and the result is empty. Text without a comma gives -1 + 1 = 0 and is decoded
// whole.
std::optional<QImage> WhatsAppConnectionTab::qrImage(const QString &dataUrl)
{
    const QByteArray base64 = dataUrl.mid(dataUrl.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
    // Decoding stops at the first character that is not Base64, where the default would skip it
    // and go on with damaged bytes.
    const auto decoded
        = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    QImage image;
    // No format is named, so it is found from the bytes and not from the URL's type.
    if (!image.loadFromData(decoded.decoded))
        return std::nullopt;
    return image;
}

// Does nothing while another request runs. The answer comes later, when the hub may have closed,
// so that is checked again before the link is cut.
void WhatsAppConnectionTab::askDisconnect()
{
    if (m_state->isBusy())
        return;
    PosConfirmDialog::ask(this,
                          QStringLiteral("قطع الاتصال؟"),
                          QStringLiteral("سيحتاج المسح مجدداً لرمز QR للربط مرة أخرى."),
                          QStringLiteral("قطع الاتصال"),
                          this,
                          [this](bool confirmed) {
                              if (confirmed && !m_state->isClosed())
                                  m_state->disconnectLink();
                          });
}

// Rebuilds the switches only when the events differ from those shown, then sets each to the
// state's value. A click on a switch can lead back here through setToggle() and changed(), and
// rebuilding every time would replace the very switch whose click is being handled.
void WhatsAppConnectionTab::rebuildSwitches()
{
    const QList<std::pair<QString, QString>> &events = m_state->eventTypes();
    QStringList codes;
    // Code and label are compared together and in order, so a changed label or a new order also
    // rebuilds the switches.
    for (const auto &event : events)
        codes.append(event.first + QLatin1Char('\n') + event.second);
    if (codes != m_switchCodes) {
        m_switchCodes = codes;
        PosDispose::layoutItems(m_switches);
        // The map holds plain pointers, so it is emptied along with the layout, or lookups would
        // find switches that have been disposed of.
        m_switchByCode.clear();
        for (const auto &[code, label] : events) {
            auto *toggle = new PosSwitch(label);
            toggle->setObjectName(QStringLiteral("whatsappToggle-") + code);
            // clicked: only the user's turns count as edits, not the form being refilled.
            connect(toggle, &QAbstractButton::clicked, this, [this, code](bool on) {
                m_state->setToggle(code, on);
            });
            m_switches->addWidget(toggle);
            m_switchByCode.insert(code, toggle);
        }
    }
    // A toggle whose event has no switch is passed over. setChecked() does not emit clicked, so
    // this refill does not return to the state as an edit.
    for (const auto &[code, on] : m_state->toggles()) {
        if (PosSwitch *toggle = m_switchByCode.value(code))
            toggle->setChecked(on);
    }
}

// Works out the whole tab from the status. "connected" and "waiting_qr" have their own sets of
// widgets, and every other status is treated as not linked.
void WhatsAppConnectionTab::render()
{
    const PosColors &colors = PosTheme::colors();
    const QJsonObject &session = m_state->session();
    const QString current = m_state->status();
    const bool connected = current == QLatin1String("connected");
    const bool waiting = current == QLatin1String("waiting_qr");
    const QColor tone = statusColor(current);
    m_statusDot->setPixmap(AddonHubParts::statusDot(tone, devicePixelRatioF()));
    QPalette palette = m_statusLabel->palette();
    palette.setColor(QPalette::WindowText, tone);
    m_statusLabel->setPalette(palette);
    // The server's own label is preferred, with the bare status code as the fallback.
    m_statusLabel->setText(PosRow::text(session.value(QLatin1String("status_label")), current));
    m_infoRows->setVisible(connected);
    // One key for each caption of statusCard(), in the same order; the loop below runs over the
    // labels and uses their index here.
    const char *infoKeys[] = {"phone_number", "display_name", "last_connected_at", "last_seen_at"};
    for (int i = 0; i < m_infoValues.size(); ++i)
        m_infoValues.at(i)->setText(posIsolateLtrRuns(
            PosRow::text(session.value(QLatin1String(infoKeys[i])), QStringLiteral("—"))));
    const QString lastError = PosRow::text(session.value(QLatin1String("last_error")));
    m_lastError->setText(lastError);
    m_lastError->setVisible(!lastError.isEmpty());

    const QString qr = PosRow::text(session.value(QLatin1String("qr")));
    // The code shows only while waiting, so one left in the session after linking stays hidden.
    // The text also has to be an image data URL.
    const bool showQr = waiting && qr.startsWith(QLatin1String("data:image"));
    m_qrBlock->setVisible(showQr);
    if (showQr) {
        if (const std::optional<QImage> image = qrImage(qr)) {
            m_qrImage->setText(QString());
            // Lifts the fixed size that the failure branch may have set, so that the label can
            // grow to the picture.
            m_qrImage->setMinimumSize(0, 0);
            m_qrImage->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            m_qrImage->setPixmap(QPixmap::fromImage(*image));
        } else {
            m_qrImage->setPixmap(QPixmap());
            // A fixed square keeps the frame at a steady size when it holds only the message.
            m_qrImage->setFixedSize(qrBoxSide, qrBoxSide);
            m_qrImage->setText(QStringLiteral("تعذر عرض QR"));
        }
    }

    // Connected shows the new QR and disconnect buttons; waiting shows connect and new QR; every
    // other status shows connect and reconnect.
    m_connect->setVisible(!connected);
    // Only the caption changes while waiting; the button still makes the same call.
    m_connect->setText(waiting ? QStringLiteral("تحديث QR") : QStringLiteral("ربط واتساب"));
    m_connect->setFillColor(colors.brand);
    m_newQr->setVisible(waiting || connected);
    m_reconnect->setVisible(!connected && !waiting);
    m_disconnect->setVisible(connected);
    // All five are disabled while the state is busy, so that a second request cannot be started
    // from here.
    for (QWidget *button : {static_cast<QWidget *>(m_connect),
                            static_cast<QWidget *>(m_newQr),
                            static_cast<QWidget *>(m_reconnect),
                            static_cast<QWidget *>(m_disconnect),
                            static_cast<QWidget *>(m_savePreferences)})
        button->setEnabled(!m_state->isBusy());
    m_savePreferences->setFillColor(colors.brand);

    // Setting an equal text would move the cursor to the end while the user types.
    if (m_phone->text() != m_state->ownerPhone())
        m_phone->setText(m_state->ownerPhone());
    rebuildSwitches();
}
