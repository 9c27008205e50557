ps_3_0
// Debug-line fragment shader: the vertex colour.

dcl_color v0

mov oC0, v0
