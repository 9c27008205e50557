ps_3_0
// Sprite fragment shader: the texel, alpha included.
// constant g_color_sampler s0 1 object sampler2d 1x1

dcl_texcoord0 v0.xy
dcl_2d s0

texld r0, v0, s0
mov oC0, r0
