#pragma once

#include "shared/widgets/posmodaloverlay.h"

#include <QList>

#include <optional>

class BranchPickerEntry;
class BranchProvider;

// What the picker hands back: the all-branches view, or one branch by id.
struct BranchPickerChoice
{
    bool allBranches = false;
    qint64 branchId = 0;

    static BranchPickerChoice all() { return {true, 0}; }
    static BranchPickerChoice branch(qint64 id) { return {false, id}; }
};

// The sheet that rises from the bottom of the window, over a dimmed window, to choose the
// branch scope. Built from the scope as it stands when opened; deletes itself once closed.
// `chosen` carries nothing when it was dismissed (a tap outside, Escape) or the tapped record
// has no usable id.
class BranchPickerSheet : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int transitionMs = 250;
    static constexpr qreal barrierOpacity = 0.54;
    static constexpr int radius = 22;
    static constexpr int maximumWidth = 560;

    // Covers `window` once opened.
    BranchPickerSheet(BranchProvider *branches, QWidget *window);

    // The selectable lines, in order: "كل الفروع" first when offered, then one per branch.
    QList<BranchPickerEntry *> entries() const { return m_entries; }

signals:
    // Once, as the sheet closes.
    void chosen(const std::optional<BranchPickerChoice> &choice);

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;

private:
    BranchPickerEntry *addEntry(BranchPickerEntry *entry, std::optional<BranchPickerChoice> choice);
    QRect restingPlace(const QSize &windowSize) const;

    QWidget *m_sheet;
    QList<BranchPickerEntry *> m_entries;
    std::optional<BranchPickerChoice> m_choice;
    qreal m_progress = 0;
};
