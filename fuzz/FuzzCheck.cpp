/*
 * Holds the single list that registrations fill.
 */
#include "FuzzCheck.h"

namespace zorla::fuzz {

std::vector<Target>& targets()
{
    // Built on first call, so initialisation order across files cannot matter.
    static std::vector<Target> all;
    return all;
}

}  // namespace zorla::fuzz
