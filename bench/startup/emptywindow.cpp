// The baselines: an empty Qt Widgets program that shows one 480 × 640 window and reports its
// first frame the same way the application does. With --arabic-label the window shows one
// Arabic label in the bundled Cairo, so the baseline pays for font loading and shaping as the
// application's splash must.
#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class Window final : public QWidget
{
public:
    explicit Window(bool arabicLabel)
    {
        if (!arabicLabel)
            return;
        QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Cairo_400Regular.ttf"));
        setLayoutDirection(Qt::RightToLeft);
        auto *label = new QLabel(QStringLiteral("لونيث للكاشير"));
        label->setFont(QFont(QStringLiteral("Cairo"), 18));
        label->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [] {
                std::fputs("first-frame\n", stdout);
                std::fflush(stdout);
                // Left on screen for a probe watching the display from outside, which ends it.
                if (qgetenv("LUNETH_BENCH_FIRST_FRAME") != "stay")
                    QCoreApplication::quit();
            });
        }
        return QWidget::event(event);
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    const bool arabicLabel = argc > 1 && std::strcmp(argv[1], "--arabic-label") == 0;
    QApplication app(argc, argv);
    Window window(arabicLabel);
    window.resize(480, 640);
    window.show();
    return QApplication::exec();
}
