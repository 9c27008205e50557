vs_3_0
// Debug-line vertex shader: world-space position to the screen (same matrix
// convention as the material shader), colour passed on.
// constant g_transform_worldToView c4 4 matrix_columns float 4x4
// constant g_transform_viewToScreen c8 4 matrix_columns float 4x4

def c12, 1, 0, 0, 0

dcl_position v0
dcl_color v1

dcl_position o0
dcl_color o1

mov r0.xyz, v0
mov r0.w, c12.x
dp4 r1.x, r0, c4
dp4 r1.y, r0, c5
dp4 r1.z, r0, c6
dp4 r1.w, r0, c7
dp4 o0.x, r1, c8
dp4 o0.y, r1, c9
dp4 o0.z, r1, c10
dp4 o0.w, r1, c11
mov o1, v1
