// The component's "now" and "today": the clock of the library's application object, which tests fix. Kept
// apart from Valores.cpp so that the value types stand on Qt Core alone.
#include "charges/Valores.h"
#include "platform/ui/LibraryApp.h"

namespace zorla {

TDateTime agora()
{
    return paraTDateTime(ui::LibraryApp::instance().now());
}

TDateTime hoje()
{
    return parteData(agora());
}

}  // namespace zorla
