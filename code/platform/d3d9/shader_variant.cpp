#include "d3d9/shader_variant.h"

namespace PortD3D9
{
std::vector<MOJOSHADER_swizzle> MakeBgraSwizzles(const ShaderVariant& i_variant)
{
    std::vector<MOJOSHADER_swizzle> swizzles;
    for (const auto& input : i_variant.bgraInputs)
    {
        MOJOSHADER_swizzle swizzle = {};
        swizzle.usage = input.first;
        swizzle.index = static_cast<unsigned int>(input.second);
        swizzle.swizzles[0] = 2;
        swizzle.swizzles[1] = 1;
        swizzle.swizzles[2] = 0;
        swizzle.swizzles[3] = 3;
        swizzles.push_back(swizzle);
    }
    return swizzles;
}
}
