#pragma once
// The component's money type, Currency, lives with its other value types in charges/Valores.h.
#include "charges/Valores.h"
