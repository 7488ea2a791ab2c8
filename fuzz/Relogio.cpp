// The boleto component's clock in the fuzz programs, which have no application object: the system's.
#include "charges/Valores.h"
#include "platform/DateTime.h"

namespace zorla {

TDateTime agora()
{
    return paraTDateTime(currentDateTime());
}

TDateTime hoje()
{
    return parteData(agora());
}

}  // namespace zorla
