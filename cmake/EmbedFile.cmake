# Writes a C++ source that defines a file's bytes as a character array, so that a program carries
# the file and needs no copy of it beside it.
#   cmake -DINPUT=<file> -DOUTPUT=<source> -DNAMESPACE=<ns> -DSYMBOL=<name> -P EmbedFile.cmake
# The source defines `extern const char SYMBOL[]` (the bytes and a closing NUL) and
# `extern const std::size_t SYMBOLSize` (the bytes without it) in NAMESPACE.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
# Twenty bytes a line keeps the source readable in a diff of the generated file.
string(REGEX REPLACE "(('\\\\x..',){20})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by cmake/EmbedFile.cmake: do not edit.
#include <cstddef>

namespace ${NAMESPACE} {
extern const char ${SYMBOL}[] = {
    ${bytes}'\\0'};
extern const std::size_t ${SYMBOL}Size = ${size};
}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
