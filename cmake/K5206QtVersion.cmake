# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt major version to build with: 5 (the default, as Debian packages the
# program) or 6. Sets K5206_QT_MIN_VERSION, the oldest release of it that
# builds the program.
set(K5206_QT_VERSION 5 CACHE STRING "Qt major version to build with: 5 or 6")
set_property(CACHE K5206_QT_VERSION PROPERTY STRINGS 5 6)
if(K5206_QT_VERSION STREQUAL "5")
    set(K5206_QT_MIN_VERSION 5.15)
elseif(K5206_QT_VERSION STREQUAL "6")
    set(K5206_QT_MIN_VERSION 6.2)
else()
    message(FATAL_ERROR "K5206_QT_VERSION is 5 or 6, not '${K5206_QT_VERSION}'")
endif()
