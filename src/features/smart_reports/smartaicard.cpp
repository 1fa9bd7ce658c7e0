/*
 * Shows one of four faces of the AI analysis: a spinner, an error with a retry button, a prompt,
 * or the summary with its lists. The constructor picks the state from its arguments and builds
 * just the widgets of that face; paintEvent later uses the same state to choose the background.
 * The card never changes state by itself: its buttons emit signals, and a new state needs a new
 * card. Server text goes through posText and, for the summary and the lists, through the number
 * isolation before it is shown.
 */
#include "features/smart_reports/smartaicard.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconlabel.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QLabel *iconLabel(const QString &ligature, const PosTint &tint, int size, QWidget *owner)
{
    auto *label = new PosIconLabel(ligature, tint, size, owner);
    label->setFixedSize(size, size);
    return label;
}

// The label is created without a parent and gets the card as its owner once its layout belongs to
// the card, so each label made here must be put into such a layout.
QLabel *textLabel(const QString &text, const QFont &font, bool muted = false)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText); // the summary and insights are the server's words
    label->setFont(font);
    label->setWordWrap(true);
    if (muted)
        label->setProperty("posVariant", QStringLiteral("muted"));
    return label;
}

QLabel *aiTitle()
{
    return textLabel(QStringLiteral("الملخص الذكي"), PosTextStyles::cairo(16, 800));
}

// Signed numbers and percentages kept whole inside the Arabic line ("-3.2%" would otherwise
// show its sign and its percent on the wrong sides).
QString withIsolatedNumbers(const QString &text)
{
    // Matches an optional sign, a digit, then further digits, commas and dots, and an optional
    // percent sign, so "-3.2%" and "1,250" are each one run. Without the Unicode option \d covers
    // only 0 to 9, so Arabic-Indic digits are left as they are.
    static const QRegularExpression number(QStringLiteral(R"([-+]?\d[\d,.]*%?)"));
    QString out;
    qsizetype last = 0;
    // Copies the text between matches unchanged and wraps each match. For "a 5% b" the first pass
    // adds "a " and the isolated "5%" and sets last to 4; the tail " b" is added after the loop.
    // Text without a number comes back unchanged.
    for (const QRegularExpressionMatch &match : number.globalMatch(text)) {
        out += text.mid(last, match.capturedStart() - last) + posIsolateLtr(match.captured());
        last = match.capturedEnd();
    }
    return out + text.mid(last);
}

// The entries of a list value, each as text; none when it is not a non-empty list.
QStringList lines(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &entry : value.toArray())
        out.append(posText(entry).value_or(QString()));
    return out;
}

} // namespace

// The order of the tests decides when several arguments are set: with loading true, an old error
// or summary is ignored. The error and summary states are chosen only when their optional holds a
// value, which is what allows the branches below to dereference it.
SmartAiCard::SmartAiCard(bool loading,
                         const std::optional<QString> &error,
                         const std::optional<QJsonObject> &summary,
                         QWidget *parent)
    : QWidget(parent)
    , m_state(loading   ? State::loading
              : error   ? State::error
              : summary ? State::summary
                        : State::prompt)
{
    setObjectName(QStringLiteral("smartAiCard"));
    auto *effect = new PosElevationEffect(this);
    effect->setShadow(PosTheme::shadowSm());
    // Must equal the corner radius used in paintEvent, or the shadow would not follow the card's
    // corners.
    effect->setRadius(18);
    setGraphicsEffect(effect);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    switch (m_state) {
    case State::loading: {
        auto *spinner = new PosSpinner;
        spinner->setColor(PosTheme::colors().brandText);
        // The spinner is given a fixed colour, so it must be set again when the theme changes.
        PosTheme::whenChanged(spinner,
                              [spinner] { spinner->setColor(PosTheme::colors().brandText); });
        column->addWidget(spinner, 0, Qt::AlignCenter);
        // The margins take 32 of these 88 pixels, which leaves at least 56 for the spinner.
        setMinimumHeight(88);
        break;
    }
    case State::error: {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(iconLabel(QStringLiteral("error_outline"), &PosColors::accent, 24, this),
                       0,
                       Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            textLabel(QStringLiteral("تعذر إنشاء التحليل الذكي حالياً."), PosTextStyles::body(800)));
        texts->addWidget(textLabel(*error, PosTextStyles::smallBody(), true));
        // The stretch gives the texts the width left by the icon and the button, so a long error
        // wraps inside its own column.
        row->addLayout(texts, 1);
        auto *retry = new PosTextButton(QStringLiteral("إعادة"));
        retry->setObjectName(QStringLiteral("smartAiRetry"));
        connect(retry, &PosTextButton::clicked, this, &SmartAiCard::retryRequested);
        row->addWidget(retry, 0, Qt::AlignVCenter);
        column->addLayout(row);
        break;
    }
    case State::prompt: {
        column->addWidget(aiTitle());
        column->addWidget(
            textLabel(QStringLiteral("التقارير الحتمية جاهزة. اطلب التحليل الذكي عند الحاجة فقط."),
                      PosTextStyles::body(),
                      true));
        auto *generate = new PosFilledButton(QStringLiteral("تحليل التقرير بالذكاء الاصطناعي"),
                                             QStringLiteral("auto_awesome"));
        generate->setObjectName(QStringLiteral("smartAiGenerate"));
        connect(generate, &PosFilledButton::clicked, this, &SmartAiCard::generateRequested);
        column->addWidget(generate, 0, Qt::AlignLeading);
        break;
    }
    case State::summary: {
        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        header->addWidget(
            iconLabel(QStringLiteral("auto_awesome"), &PosColors::brandText, 22, this));
        header->addWidget(aiTitle(), 1);
        auto *again = new PosTextButton(QStringLiteral("إعادة التحليل"));
        again->setObjectName(QStringLiteral("smartAiAgain"));
        // Asking again emits the same signal as the first request in the prompt state; only the
        // error state has a signal of its own.
        connect(again, &PosTextButton::clicked, this, &SmartAiCard::generateRequested);
        header->addWidget(again);
        column->addLayout(header);
        auto *text = textLabel(withIsolatedNumbers(summaryText(*summary)), PosTextStyles::body());
        text->setObjectName(QStringLiteral("smartAiText"));
        column->addWidget(text);
        // An empty list adds nothing, not even its title, so a heading never stands alone. The
        // captures by reference are fine because the lambda is called only within this case.
        const auto addList = [&](const QString &title, const QStringList &entries) {
            if (entries.isEmpty())
                return;
            column->addWidget(textLabel(title, PosTextStyles::body(800)));
            for (const QString &entry : entries)
                column->addWidget(textLabel(QStringLiteral("• ") + withIsolatedNumbers(entry),
                                            PosTextStyles::body()));
        };
        addList(QStringLiteral("رؤى"), lines(summary->value(QStringLiteral("insights"))));
        addList(QStringLiteral("توصيات"), lines(summary->value(QStringLiteral("recommendations"))));
        break;
    }
    }
}

// `message` is used only when `summary` is missing or null. An empty `summary` counts as present,
// so {"summary": "", "message": "x"} gives the placeholder.
QString SmartAiCard::summaryText(const QJsonObject &summary)
{
    QJsonValue text = summary.value(QStringLiteral("summary"));
    if (text.isUndefined() || text.isNull())
        text = summary.value(QStringLiteral("message"));
    const QString shown = posText(text).value_or(QString());
    return shown.isEmpty() ? noTextYet : shown;
}

void SmartAiCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is one pixel wide and centred on its path, so the half-pixel inset keeps it
    // whole inside the widget: at a width of 100 the path runs from 0.5 to 99.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The card colour of the mode, pale green (or its dark counterpart) under a summary.
    const PosColors &colors = PosTheme::colors();
    painter.setPen(QPen(colors.cardOutline, 1));
    painter.setBrush(m_state == State::summary ? colors.greenTint : colors.card);
    painter.drawRoundedRect(box, 18, 18);
}
