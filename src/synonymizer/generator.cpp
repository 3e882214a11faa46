#include "synonymizer/generator.h"

namespace vb::syn {

Generator& programGenerator()
{
    static Generator generator;
    return generator;
}

} // namespace vb::syn
