# The rotator link of the tracking window.
target_sources(orvane_lib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/rotator_link.h
  ${CMAKE_CURRENT_LIST_DIR}/rotator_link.cpp)
