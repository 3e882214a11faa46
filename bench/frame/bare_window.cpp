// The baseline of the start-up benchmark: a bare Qt Widgets program that shows one empty
// window and ends as soon as that window has been painted for the first time (with
// BARE_WINDOW_STAYS=1 it stays until it is closed or terminated, for the memory benchmark).

#include <QApplication>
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
    window.resize(640, 480);
    window.show();
    return app.exec();
}
