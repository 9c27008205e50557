# The drivers the device is tested on besides the suite's own (Mesa's llvmpipe with OpenGL 4.5,
# whose swap keeps the back buffer), each Mesa's emulation of a driver players have. Source it
# from bash; every function takes a driver's name.
#
#   gl33      OpenGL 3.3 without GL_ARB_clip_control and GL_ARB_viewport_array (older GPUs,
#             single-board computers, virtual machines)
#   es30      OpenGL ES 3.0 through EGL, without the ES extensions WebGL 2 lacks (boards whose
#             drivers offer only ES, and the browser)
#   softpipe  Mesa's other software rasteriser
#   discard   llvmpipe with a swap that leaves the back buffer magenta, as page-flipping drivers
#             leave it undefined (tests/drivers/discarding_swap.cpp, preloaded)
#
# The suite's own driver is pinned too (llvmpipe), so "the normal frame" means the same thing on
# every machine.

DRIVERS=(gl33 es30 softpipe discard)

# What llvmpipe's ES 3.0 has that WebGL 2 does not. Mesa cannot take BGRA away
# (GL_EXT_texture_format_BGRA8888, GL_EXT_read_format_bgra, GL_MESA_bgra) nor border clamping
# (GL_EXT_texture_border_clamp, GL_OES_texture_border_clamp): the device uses neither on an ES
# context.
DRIVER_ES_MISSING_EXTENSIONS="-GL_EXT_clip_control -GL_EXT_draw_elements_base_vertex \
-GL_OES_draw_elements_base_vertex -GL_EXT_texture_compression_s3tc -GL_EXT_texture_compression_s3tc_srgb \
-GL_EXT_texture_compression_dxt1 -GL_ANGLE_texture_compression_dxt3 -GL_ANGLE_texture_compression_dxt5 \
-GL_EXT_texture_mirror_clamp_to_edge"

# driver_environment NAME PROBE_LIBRARY: the driver's environment, one VAR=VALUE a line.
# PROBE_LIBRARY is the discarding swap's shared object (used by "discard" alone).
driver_environment() {
    case "$1" in
        llvmpipe)
            echo "GALLIUM_DRIVER=llvmpipe"
            ;;
        gl33)
            echo "GALLIUM_DRIVER=llvmpipe"
            echo "MESA_GL_VERSION_OVERRIDE=3.3"
            echo "MESA_GLSL_VERSION_OVERRIDE=330"
            echo "MESA_EXTENSION_OVERRIDE=-GL_ARB_clip_control -GL_ARB_viewport_array"
            ;;
        es30)
            echo "GALLIUM_DRIVER=llvmpipe"
            echo "BRAX_GL_CONTEXT=es"
            # On X11 SDL makes GL contexts through GLX, which has no ES profile here: EGL has.
            echo "SDL_VIDEO_X11_FORCE_EGL=1"
            echo "MESA_GLES_VERSION_OVERRIDE=3.0"
            echo "MESA_EXTENSION_OVERRIDE=$DRIVER_ES_MISSING_EXTENSIONS"
            ;;
        softpipe)
            echo "GALLIUM_DRIVER=softpipe"
            ;;
        discard)
            echo "GALLIUM_DRIVER=llvmpipe"
            # After what is preloaded already: the sanitizers' build preloads Mesa's driver,
            # which must come first.
            echo "LD_PRELOAD=${LD_PRELOAD:+$LD_PRELOAD }$2"
            ;;
        *)
            echo "unknown driver '$1'" >&2
            return 1
            ;;
    esac
}

# driver_expected_context NAME: a pattern the context the probe makes must match, as
# "version | renderer" (tests/drivers/gl_probe.cpp), so that an emulation Mesa ignored is seen.
driver_expected_context() {
    case "$1" in
        llvmpipe | discard) echo "^4\\.[0-9].* \\| llvmpipe" ;;
        gl33) echo "^3\\.3 .* \\| llvmpipe" ;;
        es30) echo "^OpenGL ES 3\\.0 .* \\| llvmpipe" ;;
        softpipe) echo "^[34]\\.[0-9].* \\| softpipe" ;;
    esac
}

# driver_excluded_cases NAME: the device cases that cannot give Direct3D's pixels on the driver,
# one "GTEST_PATTERN CAUSE" a line.
driver_excluded_cases() {
    case "$1" in
        softpipe)
            local ties="softpipe breaks ties on pixel centres by its own rule, the same in every \
orientation, where llvmpipe follows GL's window orientation, which the device turns into \
Direct3D's top-left rule: edges and viewport borders that run exactly through pixel centres move \
by one pixel"
            echo "RasterisationTest.RectanglesCoverTheCentresFromTheirTopLeftUpToTheirBottomRight $ties"
            echo "RasterisationTest.TrianglesFollowTheTopLeftRuleOnEveryKindOfEdge $ties"
            echo "RasterisationTest.TrianglesSharingAnEdgeThroughCentresCoverEachPixelOnce $ties"
            echo "RasterisationTest.ViewportPlacesTheFullClipSpaceOnItsOwnPixels $ties"
            echo "RasterisationTest.EveryWayOfWritingThePositionKeepsTopAndClockwise $ties"
            # Measured: on softpipe the offscreen back buffer's vPos.y and dsy come out turned
            # round, where llvmpipe gives Direct3D's on both back buffers.
            local turned="softpipe gives the pixel shader's window position and y derivative turned \
round on the offscreen back buffer (lower-left clip origin), where llvmpipe and the window path \
give Direct3D's"
            echo "BackBufferPathTest.VPosReadsTheSameOnBothPaths $turned"
            echo "BackBufferPathTest.DsyReadsTheSameOnBothPaths $turned"
            ;;
    esac
}

# driver_frame_budget NAME: how far the first frame of the level may be from the normal one
# (llvmpipe's, taken in the same case): "MOST_OVER_1 MOST_OVER_64 CAUSE", the most
# pixels that may differ by more than 1 and by more than 64 in a channel.
driver_frame_budget() {
    case "$1" in
        gl33 | es30)
            # Measured: 0 and 0 on both.
            echo "0 0 the same rasteriser as the normal frame and the same viewport path (whole-pixel \
glViewport with the half-pixel offset in the vertex shader, on every driver); what stands in for \
the features it lacks (the depth range in the vertex shader; on ES the alpha test in the pixel \
shader and R, G, B, A uploads) changes no pixel"
            ;;
        discard)
            echo "0 0 the same driver as the normal frame: only what the swap leaves behind differs"
            ;;
        softpipe)
            # Measured: 13,944 and 221.
            echo "14600 330 softpipe samples textures with its own filtering arithmetic: most of \
the floor's minified, mip-mapped pixels and the player's are off by 2 to 16, and by more where \
the grout's texels meet the bricks'; and it breaks ties on pixel centres by its own rule, so the \
logo's left and right edges, which run through pixel centres, move by one pixel"
            ;;
    esac
}
