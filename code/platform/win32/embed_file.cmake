# Writes the bytes of INPUT into OUTPUT as a C++ array named ARRAY in
# namespace PortWin32, with its byte count in SIZE. Run with cmake -P:
#   -DINPUT=file -DOUTPUT=file.cpp -DARRAY=name -DSIZE=name
if(EXISTS "${INPUT}")
    file(READ "${INPUT}" hex HEX)
else()
    set(hex "")
endif()
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} at build time; do not edit.\n"
"#include <cstddef>\n\n"
"namespace PortWin32\n{\n"
"extern const unsigned char ${ARRAY}[];\n"
"extern const std::size_t ${SIZE};\n"
"// One byte more than the file, so that an empty file still makes an array.\n"
"const unsigned char ${ARRAY}[] = {\n    ${bytes}0x00};\n"
"const std::size_t ${SIZE} = ${byteCount};\n"
"}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
