#include "frame/application.h"
#include "frame/tform1.h"
#include "frame/windowset.h"
#include "widgets/windowlook.h"

#include <QEvent>

namespace {

// A measuring aid for the start-up benchmark (bench/frame/startup.sh): with
// VERBALON_QUIT_AFTER_SHOW=1 the program ends as soon as the main window is first painted.
class QuitOnFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint || e->type() == QEvent::Expose)
            QCoreApplication::quit();
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

int main(int argc, char** argv)
{
    vb::Application app(argc, argv);
    vb::createWindowSet();
    QuitOnFirstPaint quitOnFirstPaint;
    if (qEnvironmentVariableIntValue("VERBALON_QUIT_AFTER_SHOW") == 1)
        Form1->installEventFilter(&quitOnFirstPaint);
    vb::showWindow(Form1);
    const int code = app.exec();
    vb::destroyWindowSet();
    return code;
}
