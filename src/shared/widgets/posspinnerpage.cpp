/*
 * Centres one spinner in a layout, which makes the page its parent and so its owner.
 */
#include "shared/widgets/posspinnerpage.h"

#include "shared/widgets/posspinner.h"

#include <QVBoxLayout>

PosSpinnerPage::PosSpinnerPage(PosSpinner *spinner, QWidget *parent)
    : QWidget(parent)
    , m_spinner(spinner ? spinner : new PosSpinner)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_spinner, 0, Qt::AlignCenter);
}
