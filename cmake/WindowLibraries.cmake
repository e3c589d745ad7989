# The window libraries link only the window-system layer and the domain
# libraries; one that links another window library (or the flow that joins
# them) would let one window reach into another, so the build refuses it.
set(CYL_WINDOW_LIBRARY_MAY_LINK cyl_ui cyl_keying cyl_store cyl_reports)

function(cyl_check_window_libraries)
  foreach(lib IN LISTS ARGN)
    if(NOT TARGET ${lib})
      message(FATAL_ERROR "${lib} is not a library")
    endif()
    get_target_property(type ${lib} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${lib} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(usage ${lib} INTERFACE_LINK_LIBRARIES)
    if(usage)
      list(APPEND links ${usage})
    endif()
    foreach(l IN LISTS links)
      # A private link of a static library shows as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(l MATCHES "^cyl_" AND NOT l IN_LIST CYL_WINDOW_LIBRARY_MAY_LINK)
        message(FATAL_ERROR "Window library ${lib} must not link ${l}: windows reach one another "
                            "through the navigator (src/flow)")
      endif()
    endforeach()
  endforeach()
endfunction()
