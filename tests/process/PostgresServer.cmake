# The kit's private PostgreSQL server on its own (no display, no QTest), so
# that the benchmarks start their server the way the tests do.
include_guard(GLOBAL)
add_library(cyl_pgserver STATIC ${CMAKE_CURRENT_LIST_DIR}/PostgresServer.cpp ${CMAKE_CURRENT_LIST_DIR}/Wait.cpp)
target_link_libraries(cyl_pgserver PUBLIC Qt6::Core Qt6::Sql)
target_include_directories(cyl_pgserver PUBLIC ${CMAKE_CURRENT_LIST_DIR})
