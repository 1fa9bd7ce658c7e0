/*
 * Lists message templates as cards and edits a chosen one in a dialog. render() passes the state's
 * templates to the model, and the delegate draws each as a card. A click on the card or on its
 * action takes the same queued path into editTemplate(), which builds the dialog from a copy of
 * the row. Confirming sends the text and the switch to the state's updateTemplate() under the
 * row's event_type. The state's closed flag is checked both before opening and before saving.
 */
#include "features/addons/whatsapptemplatestab.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/addons/whatsappcardlist.h"
#include "features/addons/whatsapphubstate.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posswitch.h"

#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QVBoxLayout>

WhatsAppTemplatesTab::WhatsAppTemplatesTab(WhatsAppHubState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_list(WhatsAppCardList::create(QStringLiteral("whatsappTemplates")))
    , m_model(new PosRowModel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_list);
    // The same field that editTemplate() sends as the key on saving.
    m_model->setKeyField(QStringLiteral("event_type"));
    m_list->setModel(m_model);
    auto *cards = new PosCardDelegate(m_list, [](const QJsonObject &row) {
        PosCard card;
        card.title.text = PosRow::text(row.value(QLatin1String("event_label")));
        card.title.font = PosTheme::font(14, QFont::Bold);
        PosCard::Text text
            = WhatsAppCardList::smallLine(PosRow::text(row.value(QLatin1String("body"))));
        // Keeps a long body from stretching its card; the full text is in the dialog.
        text.maxLines = 2;
        card.lines.append(text);
        // Only a JSON true counts as active; a missing value, 1 or "true" reads as stopped. The
        // dialog's switch uses the same test, so card and dialog agree.
        const bool active = row.value(QLatin1String("is_active")) == QJsonValue(true);
        // The action shows the current state and is no toggle: clicking it opens the editor, as a
        // click on the card does.
        card.action = active ? QStringLiteral("مفعّل") : QStringLiteral("متوقف");
        card.actionIcon = active ? QStringLiteral("check_circle") : QStringLiteral("pause_circle");
        card.actionColor = active ? PosTint(&PosColors::brand) : PosTint(&PosColors::muted);
        card.clickable = true;
        return card;
    });
    m_list->setItemDelegate(cards);
    // Shared by both click signals. The row is copied at once because the index may be stale when
    // the queued call runs, and queueing lets the delegate finish with the click before a dialog
    // opens.
    const auto openTemplate = [this](const QModelIndex &index) {
        const QJsonObject row = m_model->row(index.row());
        QMetaObject::invokeMethod(
            this, [this, row] { editTemplate(row); }, Qt::QueuedConnection);
    };
    connect(cards, &PosCardDelegate::cardClicked, this, openTemplate);
    connect(cards, &PosCardDelegate::actionClicked, this, openTemplate);
    connect(m_state, &WhatsAppHubState::changed, this, &WhatsAppTemplatesTab::render);
    render();
}

QString WhatsAppTemplatesTab::variablesLine(const QStringList &variables)
{
    // The names "name" and "total" give "{name}  {total}"; an empty list leaves the caption alone.
    QStringList braced;
    for (const QString &name : variables)
        braced.append(QLatin1Char('{') + name + QLatin1Char('}'));
    return QStringLiteral("المتغيرات: ") + braced.join(QStringLiteral("  "));
}

void WhatsAppTemplatesTab::editTemplate(const QJsonObject &templ)
{
    // The call arrives queued, so the hub may have closed since the click.
    if (m_state->isClosed())
        return;
    auto *dialog = new PosDialog(
        window(),
        posText(templ.value(QLatin1String("event_label"))).value_or(QStringLiteral("قالب")));
    dialog->setObjectName(QStringLiteral("whatsappTemplateDialog"));
    dialog->setContentWidth(480);
    auto *variables = new QLabel(variablesLine(m_state->variables()));
    variables->setObjectName(QStringLiteral("whatsappTemplateVariables"));
    variables->setTextFormat(Qt::PlainText);
    variables->setWordWrap(true);
    variables->setFont(PosTheme::font(12));
    variables->setProperty("posVariant", QStringLiteral("muted"));
    dialog->body()->addWidget(variables);
    auto *text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("whatsappTemplateBody"));
    text->setPlainText(PosRow::text(templ.value(QLatin1String("body"))));
    // Room for eight lines plus 16 pixels: a line spacing of 20 gives 176.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 8 + 16);
    dialog->body()->addWidget(new PosFormField(QStringLiteral("نص الرسالة"), text, nullptr));
    auto *active = new PosSwitch(QStringLiteral("مفعّل"));
    active->setObjectName(QStringLiteral("whatsappTemplateActive"));
    active->setChecked(templ.value(QLatin1String("is_active")) == QJsonValue(true));
    dialog->body()->addWidget(active);
    dialog->addCancelButton(QStringLiteral("إلغاء"));
    dialog->addConfirmButton(QStringLiteral("حفظ"), QStringLiteral("save"));
    // Read now and captured by value, so a reload while the dialog is open cannot change which
    // template is saved.
    const QString key = PosRow::text(templ.value(QLatin1String("event_type")));
    // The handler reads the editor and the switch through plain pointers to widgets in the dialog,
    // so it has to run while the dialog still exists. With this tab as the context object, nothing
    // is saved once the tab is gone.
    connect(dialog,
            &PosModalOverlay::finished,
            this,
            [this, key, text, active](PosModalOverlay::Result result) {
                // Any result but yes drops the edits. The closed flag is asked again because the
                // hub can close while the dialog is open.
                if (result == PosModalOverlay::Result::yes && !m_state->isClosed())
                    m_state->updateTemplate(key, text->toPlainText(), active->isChecked());
            });
    dialog->open();
}

void WhatsAppTemplatesTab::render()
{
    m_model->setRows(m_state->templates());
}
