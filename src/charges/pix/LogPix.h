#pragma once
// The PIX routines' log category, "zorla.pix": warnings (on by default) for every request the PSP refused or
// did not answer and for every title left without PIX because of it, info (off by default) for what went
// well after a second try.

#include <QLoggingCategory>

namespace zorla {

Q_DECLARE_LOGGING_CATEGORY(lcPix)

}  // namespace zorla
