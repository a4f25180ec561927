# Writes OUT, a C++ source that holds the files of the page (FILES, a ;-list of paths) as byte
# arrays with FindWebFile; run at build time, so an edited page needs no configure.
set(body "")
set(table "")
set(n 0)
foreach(path ${FILES})
  get_filename_component(name ${path} NAME)
  get_filename_component(ext ${path} EXT)
  if(ext STREQUAL ".html")
    set(type "text/html; charset=utf-8")
  elseif(ext STREQUAL ".js")
    set(type "text/javascript; charset=utf-8")
  elseif(ext STREQUAL ".css")
    set(type "text/css; charset=utf-8")
  else()
    message(FATAL_ERROR "${path}: no content type for ${ext}")
  endif()
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" chars)
  math(EXPR size "${chars} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(APPEND body "const char file${n}[] = {${bytes} 0};\n")
  string(APPEND table "    {\"${name}\", \"${type}\", file${n}, ${size}},\n")
  math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUT}.tmp "// Made by Embed.cmake from tools/labelhost/serve/web; do not edit.\n"
  "#include \"labelhost/serve/WebFiles.h\"\n\nnamespace ru380labels::labelhost::serve {\nnamespace {\n${body}"
  "const WebFile files[] = {\n${table}};\n}  // namespace\n\n"
  "const WebFile* FindWebFile(const std::string& name) {\n"
  "    for (const auto& f : files)\n        if (name == f.name) return &f;\n    return nullptr;\n}\n\n"
  "}  // namespace ru380labels::labelhost::serve\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
