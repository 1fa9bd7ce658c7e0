#pragma once

#include <QLabel>

class BranchProvider;
class BranchProvider;

// The strip under the top bar that says where the user works. Hidden, so it takes no room,
// until the branches are loaded with the store's multi-branch setting on.
class BranchActiveBanner : public QLabel
{
    Q_OBJECT

public:
    explicit BranchActiveBanner(BranchProvider *branches, QWidget *parent = nullptr);

private:
    void render();

    BranchProvider *m_branches;
};
