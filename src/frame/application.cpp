#include "frame/application.h"

#include "widgets/appearance.h"
#include "widgets/failurebox.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace vb {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setUpApplication(*this);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool result = false;
    runGuarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

FontConfigurationReading::FontConfigurationReading()
{
    try {
        thread_ = std::jthread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread: fontconfig reads its configuration when Qt first needs it.
    }
}

void FontConfigurationReading::finish()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace vb
