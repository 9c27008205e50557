// The GLSL rewrite that gives dsy Direct3D's sign on both homes of the back
// buffer (d3d9/derivative_flip.h): where the lines go, and what is left alone.
#include "d3d9/derivative_flip.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Compares the output of WithDerivativeYFlipped with complete expected sources, one table row at a
// time. The rewrite adds a vposFlip uniform and a macro that multiplies dFdy by its x; the rows
// cover a source without dFdy, one that has the uniform already and one with a precision line.
struct RewriteCase
{
    const char* what;
    const char* source;
    const char* expected;
};

// The macro names itself in its own body: the preprocessor doesn't expand that inner dFdy again,
// so it stays the built-in function. In the third row the macro may stand above the uniform, since
// vposFlip is looked up where dFdy is used.
const RewriteCase kRewriteCases[] = {
    {"a shader without dFdy is left as it is", "#version 120\nvoid main()\n{\n\tgl_FragColor = dFdx(v);\n}\n",
        "#version 120\nvoid main()\n{\n\tgl_FragColor = dFdx(v);\n}\n"},
    {"the uniform is declared after the version line", "#version 120\nvoid main()\n{\n\tgl_FragColor = dFdy(v);\n}\n",
        "#version 120\nuniform vec2 vposFlip;\n#define dFdy(portValue) (dFdy(portValue) * vposFlip.x)\nvoid "
        "main()\n{\n\tgl_FragColor = dFdy(v);\n}\n"},
    {"a shader reading vPos declares the uniform already",
        "#version 120\nuniform vec2 vposFlip;\nvoid main()\n{\n\tgl_FragColor = dFdy(v);\n}\n",
        "#version 120\n#define dFdy(portValue) (dFdy(portValue) * vposFlip.x)\nuniform vec2 vposFlip;\nvoid "
        "main()\n{\n\tgl_FragColor = dFdy(v);\n}\n"},
    {"on ES, after the float precision",
        "#version 100\nprecision mediump float;\nvoid main()\n{\n\tgl_FragColor = dFdy(v);\n}\n",
        "#version 100\nprecision mediump float;\nuniform vec2 vposFlip;\n#define dFdy(portValue) (dFdy(portValue) * "
        "vposFlip.x)\nvoid main()\n{\n\tgl_FragColor = dFdy(v);\n}\n"},
};

TEST(DerivativeFlipTest, TheFactorIsAddedOnlyWhereDfdyIsCalled)
{
    for (const RewriteCase& c : kRewriteCases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PortD3D9::WithDerivativeYFlipped(c.source), c.expected);
    }
}
}
