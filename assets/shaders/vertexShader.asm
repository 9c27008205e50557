vs_3_0
// Material vertex shader: places a mesh vertex on the screen and hands its
// colour, texture coordinates and world-space tangent frame (normal, tangent,
// binormal) to the fragment shader. The matrices are row-major D3DX matrices
// used with row vectors (p * M); declared as column matrices, SetMatrix stores
// them transposed so that each register holds one column and dp4 gives one
// output component.
// constant g_transform_modelToWorld c0 4 matrix_columns float 4x4
// constant g_transform_worldToView c4 4 matrix_columns float 4x4
// constant g_transform_viewToScreen c8 4 matrix_columns float 4x4

def c12, 1, 0, 0, 0

dcl_position v0
dcl_color v1
dcl_texcoord v2
dcl_normal v3
dcl_tangent v4
dcl_binormal v5

dcl_position o0
dcl_color o1
dcl_texcoord0 o2.xy
dcl_texcoord1 o3.xyz
dcl_texcoord2 o4.xyz
dcl_texcoord3 o5.xyz

// The position is a float3 in the vertex record: make w exactly 1.
mov r0.xyz, v0
mov r0.w, c12.x

// model -> world
dp4 r1.x, r0, c0
dp4 r1.y, r0, c1
dp4 r1.z, r0, c2
dp4 r1.w, r0, c3
// world -> view
dp4 r2.x, r1, c4
dp4 r2.y, r1, c5
dp4 r2.z, r1, c6
dp4 r2.w, r1, c7
// view -> screen
dp4 o0.x, r2, c8
dp4 o0.y, r2, c9
dp4 o0.z, r2, c10
dp4 o0.w, r2, c11

mov o1, v1
mov o2.xy, v2

// Directions only turn with the model (no translation); the fragment shader
// normalises them after interpolation.
dp3 o3.x, v3, c0
dp3 o3.y, v3, c1
dp3 o3.z, v3, c2
dp3 o4.x, v4, c0
dp3 o4.y, v4, c1
dp3 o4.z, v4, c2
dp3 o5.x, v5, c0
dp3 o5.y, v5, c1
dp3 o5.z, v5, c2
