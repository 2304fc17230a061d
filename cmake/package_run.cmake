# Read by CPack before it makes each package (CPACK_PROJECT_CONFIG_FILE).

# Every time stamp in the packages is the time of the last commit (see cmake/reproducible.cmake),
# unless the caller's environment names another.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "" AND NOT CPACK_KVIRLIND_SOURCE_DATE_EPOCH STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_KVIRLIND_SOURCE_DATE_EPOCH}")
endif()

# The Windows ZIP holds one folder kvirlind-<version>-<system> (the installer takes the files
# themselves, and CPack warns when the setting is on for it).
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
