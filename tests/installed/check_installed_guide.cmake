# cmake --install of the guide component into a folder of its own: the
# operator's guide in both languages (every page the program's windows open,
# the list of shared/help_pages.cpp), the screenshots and the developer
# documents land in <prefix>/share/doc/orvane/, where the installed program
# reads them.
#   cmake -DBUILD=<build dir> -DSOURCE=<source dir> -DPREFIX=<empty folder> -P check_installed_guide.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --component guide
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install --component guide failed (${status})")
endif()
set(doc ${PREFIX}/share/doc/orvane)
set(missing)
foreach(language en es)
  foreach(page index tracking rotators radio wsjtx passes windows planner stations sun)
    if(NOT EXISTS ${doc}/guide/${language}/${page}.md)
      list(APPEND missing guide/${language}/${page}.md)
    endif()
  endforeach()
endforeach()
foreach(page architecture.md reliability.md reference/http.md)
  if(NOT EXISTS ${doc}/${page})
    list(APPEND missing ${page})
  endif()
endforeach()
# Every screenshot of the source tree, and nothing else of docs/ (no scripts).
file(GLOB shots RELATIVE ${SOURCE}/docs ${SOURCE}/docs/screenshots/*.png)
foreach(shot IN LISTS shots)
  if(NOT EXISTS ${doc}/${shot})
    list(APPEND missing ${shot})
  endif()
endforeach()
file(GLOB_RECURSE scripts ${doc}/*.sh)
file(REMOVE_RECURSE ${PREFIX})
if(missing)
  message(FATAL_ERROR "not installed under share/doc/orvane: ${missing}")
endif()
if(scripts)
  message(FATAL_ERROR "installed but not documentation: ${scripts}")
endif()
message(STATUS "the guide, its screenshots and the developer documents are installed")
