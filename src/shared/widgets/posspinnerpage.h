#pragma once

#include <QWidget>

class PosSpinner;

// A page that shows only a spinner in its middle: the loading state of a page, a card or a
// dialog, usually one page of a stack.
class PosSpinnerPage : public QWidget
{
public:
    // Shows `spinner` (the page takes it), or a spinner of its own without one.
    explicit PosSpinnerPage(PosSpinner *spinner = nullptr, QWidget *parent = nullptr);

    PosSpinner *spinner() const { return m_spinner; }

private:
    PosSpinner *m_spinner;
};
