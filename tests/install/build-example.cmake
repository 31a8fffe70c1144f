# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the example driver as a project of its own, against
# the plugin headers only, from an empty build folder.
file(REMOVE_RECURSE ${BINARY_DIR})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
            -DK5206_PLUGIN_API_DIR=${PLUGIN_API_DIR} -DK5206_QT_VERSION=${QT_VERSION}
            -DCMAKE_BUILD_TYPE=Release
    RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
    message(FATAL_ERROR "the example driver does not configure on its own")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
    message(FATAL_ERROR "the example driver does not build on its own")
endif()
if(NOT EXISTS ${BINARY_DIR}/demodriver.so AND NOT EXISTS ${BINARY_DIR}/demodriver.dll)
    message(FATAL_ERROR "the example driver built no plugin")
endif()
