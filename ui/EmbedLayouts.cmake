# Form files built into the binary.
#
# zorv_embed_layouts(TARGET target SYMBOL name OUTPUT file.cpp FILES a.dfm ...)
# adds to target a generated source holding the bytes of every file, named by
# its unit (the file name without .dfm) and its form, as the table zorv_layout::<name>.
# zorv_embed_files(TARGET target SYMBOL name OUTPUT file.cpp BASE dir FILES a.png ...)
# does the same for files of any kind, named by their path under BASE
# ("menu/07-align-palette-hidden.png"), as the table zorv_embed::<name>
# (ui/EmbeddedFiles.h).
# The source is regenerated at build time whenever a file changes, by this
# same script in -P mode; nothing is read from disk when the program runs.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)

  # The bytes of file as a C array kBytes<index>, appended to the variable body.
  function(zorv_embed_bytes file index)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # 24 bytes a line (CMake's regular expressions have no {n}).
    string(REPEAT "0x..," 24 line)
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    set(body "${body}// ${file}\nconst unsigned char kBytes${index}[] = {\n    ${bytes}0x00};\n"
        PARENT_SCOPE)
    set(size ${size} PARENT_SCOPE)
  endfunction()

  string(REPLACE "|" ";" files "${FILES}")
  set(body "")
  set(entries "")
  set(units "")
  set(index 0)
  foreach(file IN LISTS files)
    if(KIND STREQUAL "files")
      file(RELATIVE_PATH name "${BASE}" "${file}")
      zorv_embed_bytes("${file}" ${index})
      string(APPEND entries "    {\"${name}\", kBytes${index}, ${size}},\n")
      math(EXPR index "${index} + 1")
      continue()
    endif()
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
    zorv_embed_bytes("${file}" ${index})
    string(APPEND entries "    {\"${unit}\", \"${form}\", kBytes${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  if(KIND STREQUAL "files")
    set(header "ui/EmbeddedFiles.h")
    set(space "zorv_embed")
    set(item "TEmbeddedFile")
    set(empty "{nullptr, nullptr, 0}")
  else()
    set(header "ui/EmbeddedLayouts.h")
    set(space "zorv_layout")
    set(item "TEmbeddedLayout")
    set(empty "{nullptr, nullptr, nullptr, 0}")
  endif()
  if(index EQUAL 0)
    set(entries "    ${empty},\n")
  endif()
  set(text "// Generated from the files below; edit those, not this file.\n")
  string(APPEND text "#include \"${header}\"\n\nnamespace ${space} {\n\nnamespace {\n\n")
  string(APPEND text "${body}\nconst ${item} kItems[] = {\n${entries}};\n\n}  // namespace\n\n")
  string(APPEND text "extern const ${item}Table ${SYMBOL};\n")
  string(APPEND text "const ${item}Table ${SYMBOL} = {kItems, ${index}};\n\n}  // namespace ${space}\n")
  # Only a changed text touches the file, so an unchanged input rebuilds nothing.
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

# The rule that writes OUTPUT from FILES, and the target's wait for it.
function(zorv_embed_rule target symbol output kind base files)
  list(SORT files)
  string(REPLACE ";" "|" joined "${files}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} "-DFILES=${joined}" -DSYMBOL=${symbol} -DOUTPUT=${output}
            -DKIND=${kind} "-DBASE=${base}" -P ${ZORV_EMBED_LAYOUTS_SCRIPT}
    DEPENDS ${files} ${ZORV_EMBED_LAYOUTS_SCRIPT}
    COMMENT "Building in the ${kind} of ${target}"
    VERBATIM)
  # The rule lives in this folder while the target may be defined elsewhere:
  # a custom target here makes the target wait for the generated file.
  add_custom_target(${target}_${symbol} DEPENDS ${output})
  add_dependencies(${target} ${target}_${symbol})
  target_sources(${target} PRIVATE ${output})
endfunction()

function(zorv_embed_layouts)
  cmake_parse_arguments(E "" "TARGET;SYMBOL;OUTPUT" "FILES" ${ARGN})
  zorv_embed_rule(${E_TARGET} ${E_SYMBOL} ${E_OUTPUT} layouts "" "${E_FILES}")
endfunction()

function(zorv_embed_files)
  cmake_parse_arguments(E "" "TARGET;SYMBOL;OUTPUT;BASE" "FILES" ${ARGN})
  zorv_embed_rule(${E_TARGET} ${E_SYMBOL} ${E_OUTPUT} files "${E_BASE}" "${E_FILES}")
endfunction()
