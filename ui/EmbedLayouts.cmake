# Form files built into the binary.
#
# zorv_embed_layouts(TARGET target SYMBOL name OUTPUT file.cpp FILES a.dfm ...)
# adds to target a generated source holding the bytes of every file, named by
# its unit (the file name without .dfm) and its form, as the table zorv_layout::<name>.
# The source is regenerated at build time whenever a file changes, by this
# same script in -P mode; nothing is read from disk when the program runs.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  string(REPLACE "|" ";" files "${FILES}")
  set(body "")
  set(entries "")
  set(units "")
  set(index 0)
  foreach(file IN LISTS files)
    get_filename_component(unit "${file}" NAME_WLE)
    string(TOUPPER "${unit}" unit_upper)
    if(unit_upper IN_LIST units)
      message(FATAL_ERROR "${file}: a layout for unit ${unit} is already built in")
    endif()
    list(APPEND units "${unit_upper}")
    # The form's name from the header line of a text form file ("" for a binary one).
    set(form "")
    file(STRINGS "${file}" header LIMIT_COUNT 1)
    if(header MATCHES "^[ \t]*(object|inherited|inline)[ \t]+([A-Za-z0-9_]+)[ \t]*:")
      set(form "${CMAKE_MATCH_2}")
    endif()
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
    string(APPEND body "// ${file}\nconst unsigned char kBytes${index}[] = {\n    ${bytes}0x00};\n")
    string(APPEND entries "    {\"${unit}\", \"${form}\", kBytes${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(index EQUAL 0)
    set(entries "    {nullptr, nullptr, nullptr, 0},\n")
  endif()
  set(text "// Generated from the form files below; edit those, not this file.\n")
  string(APPEND text "#include \"ui/EmbeddedLayouts.h\"\n\nnamespace zorv_layout {\n\nnamespace {\n\n")
  string(APPEND text "${body}\nconst TEmbeddedLayout kItems[] = {\n${entries}};\n\n}  // namespace\n\n")
  string(APPEND text "extern const TEmbeddedLayoutTable ${SYMBOL};\n")
  string(APPEND text "const TEmbeddedLayoutTable ${SYMBOL} = {kItems, ${index}};\n\n}  // namespace zorv_layout\n")
  # Only a changed text touches the file, so an unchanged layout rebuilds nothing.
  set(old "")
  if(EXISTS "${OUTPUT}")
    file(READ "${OUTPUT}" old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE "${OUTPUT}" "${text}")
  endif()
  return()
endif()

set(ZORV_EMBED_LAYOUTS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(zorv_embed_layouts)
  cmake_parse_arguments(E "" "TARGET;SYMBOL;OUTPUT" "FILES" ${ARGN})
  list(SORT E_FILES)
  string(REPLACE ";" "|" joined "${E_FILES}")
  add_custom_command(
    OUTPUT ${E_OUTPUT}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${joined}" -DSYMBOL=${E_SYMBOL} -DOUTPUT=${E_OUTPUT}
            -P ${ZORV_EMBED_LAYOUTS_SCRIPT}
    DEPENDS ${E_FILES} ${ZORV_EMBED_LAYOUTS_SCRIPT}
    COMMENT "Building in the layouts of ${E_TARGET}"
    VERBATIM)
  # The rule lives in this folder while the target may be defined elsewhere:
  # a custom target here makes the target wait for the generated file.
  add_custom_target(${E_TARGET}_${E_SYMBOL} DEPENDS ${E_OUTPUT})
  add_dependencies(${E_TARGET} ${E_TARGET}_${E_SYMBOL})
  target_sources(${E_TARGET} PRIVATE ${E_OUTPUT})
endfunction()
