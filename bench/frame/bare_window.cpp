// The baseline of the start-up benchmark: a bare Qt Widgets program that shows one empty
// window and ends as soon as that window has been painted for the first time (with
// BARE_WINDOW_STAYS=1 it stays until it is closed or terminated, for the memory benchmark).
// With BARE_WINDOW_LIKE_MAIN=1 the window has the main window's size and shows one line of
// text in the program's font: what that size and a first text cost any program, for comparison.

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace {

class FirstPaintQuits : public QWidget {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !qEnvironmentVariableIsSet("BARE_WINDOW_STAYS"))
            QCoreApplication::quit();
        return QWidget::event(e);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaintQuits window;
    if (qEnvironmentVariableIntValue("BARE_WINDOW_LIKE_MAIN") == 1) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(11);
        app.setFont(font);
        window.resize(1064, 823);
        auto* line = new QLabel(QStringLiteral("Количество символов"), &window);
        line->move(8, 8);
    } else {
        window.resize(640, 480);
    }
    window.show();
    return app.exec();
}
