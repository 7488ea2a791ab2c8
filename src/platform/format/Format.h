#pragma once
// The formats module in one include: settings, numbers, dates and times, text.

#include "platform/format/ConversionError.h"
#include "platform/format/DateFormat.h"
#include "platform/format/FormatSettings.h"
#include "platform/format/NumberFormat.h"
#include "platform/format/Text.h"
