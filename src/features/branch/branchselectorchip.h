#pragma once

#include <QAbstractButton>
#include <QString>

#include <optional>

class BranchProvider;
class BranchProvider;
struct BranchPickerChoice;

// The top bar's pill that names the current branch (or all branches) and opens the branch
// picker. Hidden, so it takes no room, until the branches are loaded with the store's
// multi-branch setting on.
class BranchSelectorChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit BranchSelectorChip(BranchProvider *branches, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    // Whether a tap opens the picker: several branches, or someone who may view them all.
    bool reactsToTap() const { return m_reacts; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void openPicker();
    void apply(const std::optional<BranchPickerChoice> &choice);

    BranchProvider *m_branches;
    QString m_label;
    bool m_reacts = false;
};
