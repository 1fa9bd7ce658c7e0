/*
 * Keeps a list of keys and their chips in step with one current key, laid out either on wrapping
 * lines or in a strip that scrolls sideways. The constructor picks the layout, setChoices()
 * rebuilds the chips in it, and place() puts in both chips and extra widgets. A tap emits the key
 * without storing it, so the selection moves only through setCurrent(), and applyCurrent() writes
 * the checked state of the chips from the stored key.
 */
#include "shared/widgets/poschoicechips.h"

#include "shared/widgets/poschip.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posflowlayout.h"

#include <QHBoxLayout>
#include <QScrollArea>

PosChoiceChips::PosChoiceChips(Flow flow, int gap, QWidget *parent)
    : QWidget(parent)
    , m_flow(flow)
{
    if (flow == Flow::wrap) {
        auto *layout = new PosFlowLayout(this, gap);
        layout->setContentsMargins(0, 0, 0, 0);
        m_chips = layout;
        return;
    }
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    // This stretch must stay the last item of the row: it packs the chips at the leading edge, and
    // place() inserts in front of it.
    row->addStretch(1);
    scroll->setWidget(strip);
    outer->addWidget(scroll);
    m_chips = row;
    setFixedHeight(PosChip::minimumHeight + 12);
}

void PosChoiceChips::setChoices(const QList<Choice> &choices)
{
    // The owner may set the choices again from the tap of one of them.
    for (const auto &entry : std::as_const(m_entries))
        PosDispose::widget(entry.second);
    m_entries.clear();
    for (const auto &[key, label] : choices) {
        auto *chip = new PosChip(label);
        chip->setCheckable(true);
        chip->setObjectName(QStringLiteral("chip-") + key);
        connect(chip, &PosChip::clicked, this, [this, key] {
            // The owner decides what is selected; the tap's own toggle is undone.
            applyCurrent();
            emit chosen(key);
        });
        m_entries.append({key, chip});
        place(chip);
    }
    // The extra widgets stay after the chips.
    for (QWidget *extra : std::as_const(m_extras)) {
        // removeWidget() only takes the widget out of the layout, it is not deleted; placing it
        // again moves it behind the new chips.
        m_chips->removeWidget(extra);
        place(extra);
    }
    // The new chips start unchecked. A current key that is not among the choices checks none of
    // them but stays stored, so a later list that offers it shows it selected again.
    applyCurrent();
}

void PosChoiceChips::addWidget(QWidget *widget)
{
    m_extras.append(widget);
    place(widget);
}

void PosChoiceChips::place(QWidget *widget)
{
    if (m_flow == Flow::scroll) {
        auto *row = static_cast<QHBoxLayout *>(m_chips);
        // With two chips the row counts 3 items, so the new widget goes in at index 2 and pushes
        // the stretch to 3.
        row->insertWidget(row->count() - 1, widget);
    } else {
        m_chips->addWidget(widget);
    }
}

QStringList PosChoiceChips::keys() const
{
    QStringList keys;
    for (const auto &entry : m_entries)
        keys.append(entry.first);
    return keys;
}

void PosChoiceChips::setCurrent(const QString &key)
{
    m_current = key;
    applyCurrent();
}

PosChip *PosChoiceChips::chip(const QString &key) const
{
    for (const auto &[entryKey, chip] : m_entries) {
        if (entryKey == key)
            return chip;
    }
    return nullptr;
}

void PosChoiceChips::applyCurrent()
{
    // setChecked() emits toggled() but not clicked(), so this never comes back as a tap.
    for (const auto &[key, chip] : std::as_const(m_entries))
        chip->setChecked(key == m_current);
}
