ps_3_0
// Material fragment shader:
//   colour = texel * vertex colour * g_colorModifier
//            * (g_light_ambient + g_light_directional_color * saturate(dot(n, -direction)))
//   alpha  = the texel's alpha
// n is the world-space normal bent by the normal map (tangent space: x along
// the tangent, y along the binormal, z along the normal; stored as 0..1).
// constant g_colorModifier c0 1 vector float 1x3 default 1 1 1
// constant g_light_ambient c1 1 vector float 1x3
// constant g_light_directional_color c2 1 vector float 1x3
// constant g_light_directional_direction c3 1 vector float 1x3
// constant g_color_sampler s0 1 object sampler2d 1x1
// constant g_normal_sampler s1 1 object sampler2d 1x1

def c4, 2, -1, 0, 1

dcl_color v0
dcl_texcoord0 v1.xy
dcl_texcoord1 v2.xyz
dcl_texcoord2 v3.xyz
dcl_texcoord3 v4.xyz
dcl_2d s0
dcl_2d s1

texld r0, v1, s0
texld r1, v1, s1
mad r1.xyz, r1, c4.x, c4.y

// Tangent frame, renormalised after interpolation.
nrm r2.xyz, v2
nrm r3.xyz, v3
nrm r4.xyz, v4
mul r5.xyz, r3, r1.x
mad r5.xyz, r4, r1.y, r5
mad r5.xyz, r2, r1.z, r5
nrm r6.xyz, r5

// Ambient plus the directional light's share.
dp3_sat r7.x, r6, -c3
mul r8.xyz, c2, r7.x
add r8.xyz, r8, c1

mul r0.xyz, r0, v0
mul r0.xyz, r0, c0
mul r0.xyz, r0, r8
mov oC0, r0
