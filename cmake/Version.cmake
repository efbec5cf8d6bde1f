# The version as the version block writes it, major.minor.revision with the
# minor in two digits and the revision in four: 1.0.0.2 reads "1.00.0002".
function(vantorix_version_text out)
  set(minor 0${PROJECT_VERSION_MINOR})
  string(LENGTH "${minor}" length)
  math(EXPR from "${length} - 2")
  string(SUBSTRING "${minor}" ${from} 2 minor)
  set(revision 000${PROJECT_VERSION_TWEAK})
  string(LENGTH "${revision}" length)
  math(EXPR from "${length} - 4")
  string(SUBSTRING "${revision}" ${from} 4 revision)
  set(${out} "${PROJECT_VERSION_MAJOR}.${minor}.${revision}" PARENT_SCOPE)
endfunction()
