// The baseline of the start-up benchmark: a bare Qt Widgets program that shows one empty
// window and ends as soon as that window has been painted for the first time.

#include <QApplication>
#include <QWidget>

namespace {

class FirstPaintQuits : public QWidget {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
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
