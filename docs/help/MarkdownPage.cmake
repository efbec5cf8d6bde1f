# Renders one Markdown document of docs/ as a static page beside the help page,
# so that the page can link to it wherever it is published and the document
# stays the one source. It knows what those documents use: headings,
# paragraphs with `code` and 10^n, pipe tables, indented and fenced code
# blocks, and images on a line of their own.

function(vantorix_markdown_block_end html_var mode_var)
  set(html "${${html_var}}")
  if(${mode_var} STREQUAL "p")
    string(APPEND html "</p>\n")
  elseif(${mode_var} STREQUAL "code" OR ${mode_var} STREQUAL "fence")
    string(APPEND html "</code></pre>\n")
  elseif(${mode_var} STREQUAL "table")
    string(APPEND html "</tbody></table></div>\n")
  endif()
  set(${html_var} "${html}" PARENT_SCOPE)
  set(${mode_var} "" PARENT_SCOPE)
endfunction()

function(vantorix_markdown_inline text_var)
  set(text "${${text_var}}")
  string(REGEX REPLACE "`([^`]*)`" "<code>\\1</code>" text "${text}")
  string(REGEX REPLACE "10\\^([0-9]+)" "10<sup>\\1</sup>" text "${text}")
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# The cells of one table row, without the outer bars.
function(vantorix_markdown_cells row out_var)
  string(REGEX REPLACE "^\\|(.*)\\|$" "\\1" row "${row}")
  string(REPLACE "|" ";" cells "${row}")
  set(trimmed "")
  foreach(cell IN LISTS cells)
    string(STRIP "${cell}" cell)
    list(APPEND trimmed "${cell}")
  endforeach()
  set(${out_var} "${trimmed}" PARENT_SCOPE)
endfunction()

# CMake's list separator and the characters that change how a list splits,
# as @char<code>@ while the text is a list of lines (TO), and back (BACK).
function(vantorix_markdown_shield text_var direction)
  set(text "${${text_var}}")
  foreach(code IN ITEMS 92 59 91 93)
    string(ASCII ${code} char)
    if(direction STREQUAL "TO")
      string(REPLACE "${char}" "@char${code}@" text "${text}")
    else()
      string(REPLACE "@char${code}@" "${char}" text "${text}")
    endif()
  endforeach()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# One table row of th or td cells, each with its column's alignment class.
function(vantorix_markdown_row out_var tag cells classes)
  set(row "<tr>")
  foreach(cell class IN ZIP_LISTS cells classes)
    string(REPLACE "@none@" "" class "${class}")
    vantorix_markdown_inline(cell)
    string(APPEND row "<${tag}${class}>${cell}</${tag}>")
  endforeach()
  set(${out_var} "${row}</tr>" PARENT_SCOPE)
endfunction()

function(vantorix_markdown_page source destination back_link back_text)
  file(READ "${source}" text)
  # HTML's special characters, then the text as a list of lines.
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  vantorix_markdown_shield(text TO)
  string(REPLACE "\n" ";" lines "${text}")

  set(title "")
  set(body "")
  set(mode "")
  foreach(line IN LISTS lines)
    if(mode STREQUAL "fence")
      if(line MATCHES "^```")
        vantorix_markdown_block_end(body mode)
      else()
        string(APPEND body "${line}\n")
      endif()
    elseif(line MATCHES "^```")
      vantorix_markdown_block_end(body mode)
      string(APPEND body "<pre><code>")
      set(mode "fence")
    elseif(line STREQUAL "")
      vantorix_markdown_block_end(body mode)
    elseif(line MATCHES "^    (.*)$" AND NOT mode STREQUAL "p")
      if(NOT mode STREQUAL "code")
        vantorix_markdown_block_end(body mode)
        string(APPEND body "<pre><code>")
        set(mode "code")
      endif()
      string(APPEND body "${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^(#+) (.*)$")
      vantorix_markdown_block_end(body mode)
      string(LENGTH "${CMAKE_MATCH_1}" level)
      set(heading "${CMAKE_MATCH_2}")
      vantorix_markdown_inline(heading)
      if(level EQUAL 1 AND title STREQUAL "")
        set(title "${heading}")  # the page's banner shows it
      else()
        string(APPEND body "<h${level}>${heading}</h${level}>\n")
      endif()
    elseif(line MATCHES "^!@char91@(.*)@char93@\\((.*)\\)$")
      vantorix_markdown_block_end(body mode)
      string(APPEND body "<figure><img src=\"${CMAKE_MATCH_2}\" alt=\"${CMAKE_MATCH_1}\"></figure>\n")
    elseif(line MATCHES "^\\|")
      vantorix_markdown_cells("${line}" cells)
      if(NOT mode STREQUAL "table")
        vantorix_markdown_block_end(body mode)
        set(mode "table")
        set(header "${cells}")
      elseif(DEFINED header)
        # The delimiter row: a colon on the right aligns the column right.
        set(classes "")
        foreach(cell IN LISTS cells)
          if(cell MATCHES ":$")
            list(APPEND classes " class=\"number\"")
          else()
            list(APPEND classes "@none@")
          endif()
        endforeach()
        vantorix_markdown_row(row th "${header}" "${classes}")
        string(APPEND body "<div class=\"scroll\"><table><thead>${row}</thead><tbody>\n")
        unset(header)
      else()
        vantorix_markdown_row(row td "${cells}" "${classes}")
        string(APPEND body "${row}\n")
      endif()
    else()
      if(NOT mode STREQUAL "p")
        vantorix_markdown_block_end(body mode)
        string(APPEND body "<p>")
        set(mode "p")
      else()
        string(APPEND body "\n")
      endif()
      vantorix_markdown_inline(line)
      string(APPEND body "${line}")
    endif()
  endforeach()
  vantorix_markdown_block_end(body mode)

  set(page "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>Vantorix: ${title}</title>
<link rel=\"stylesheet\" href=\"help.css\">
</head>
<body>
<header class=\"banner\">
<p class=\"product\"><a href=\"${back_link}\">${back_text}</a></p>
<h1>${title}</h1>
</header>
<main>
${body}</main>
<footer>
<p>Vantorix ${PROJECT_VERSION}</p>
</footer>
</body>
</html>
")
  vantorix_markdown_shield(page BACK)
  # Written only when it changes, so that nothing rebuilds for nothing.
  set(old "")
  if(EXISTS "${destination}")
    file(READ "${destination}" old)
  endif()
  if(NOT old STREQUAL page)
    file(WRITE "${destination}" "${page}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
