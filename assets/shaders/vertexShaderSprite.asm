vs_3_0
// Sprite vertex shader: the position is already in normalised device
// coordinates; z = 0 and w = 1.

def c0, 0, 0, 0, 1

dcl_position v0
dcl_texcoord v1

dcl_position o0
dcl_texcoord0 o1.xy

mov o0.xy, v0
mov o0.zw, c0
mov o1.xy, v1
