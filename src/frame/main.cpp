#include "frame/application.h"
#include "frame/tform1.h"
#include "frame/windowset.h"

int main(int argc, char** argv)
{
    vb::Application app(argc, argv);
    vb::createWindowSet();
    vb::showWindow(Form1);
    const int code = app.exec();
    vb::destroyWindowSet();
    return code;
}
