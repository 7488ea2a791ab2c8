/*
 * Keeps the one shared FormatSettings, built with its defaults when first asked for.
 */
#include "platform/format/FormatSettings.h"

namespace zorla::fmt {

FormatSettings& formatSettings()
{
    static FormatSettings settings;
    return settings;
}

}  // namespace zorla::fmt
