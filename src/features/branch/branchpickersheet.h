#pragma once

#include <QDialog>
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

// The sheet that rises from the bottom of the window to choose the branch scope. Built from
// the scope as it stands when opened; deletes itself once closed. `chosen` carries nothing
// when it was dismissed (or the tapped record has no usable id).
class BranchPickerSheet : public QDialog
{
    Q_OBJECT

public:
    BranchPickerSheet(BranchProvider *branches, QWidget *parent = nullptr);

    // The selectable lines, in order: "كل الفروع" first when offered, then one per branch.
    QList<BranchPickerEntry *> entries() const { return m_entries; }

    void done(int result) override;

signals:
    void chosen(const std::optional<BranchPickerChoice> &choice);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    BranchPickerEntry *addEntry(BranchPickerEntry *entry, std::optional<BranchPickerChoice> choice);
    void placeAtBottom();

    QList<BranchPickerEntry *> m_entries;
    std::optional<BranchPickerChoice> m_choice;
};
