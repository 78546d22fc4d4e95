# The time and version the package is made with, so that the same sources give the same bytes.
#
# QUOTEWELL_SOURCE_DATE_EPOCH: the environment's SOURCE_DATE_EPOCH when set (the convention of
# reproducible builds), else the time of the last commit, else the time CHANGELOG.md was last
# changed. Every file in the package carries it, and the change log's unreleased entry its date.
#
# QUOTEWELL_PACKAGE_VERSION: the program's version (PROJECT_VERSION, the one --version and the
# manual page give) for a release. While CHANGELOG.md has an "Unreleased" section, the package
# holds changes made since that release and is a snapshot: the version gets "+dev" and the
# date and time of the source date, which sort after the release and before the next.
set(changelog_md ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_md})

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(QUOTEWELL_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  set(QUOTEWELL_SOURCE_DATE_EPOCH "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
      OUTPUT_VARIABLE QUOTEWELL_SOURCE_DATE_EPOCH
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    # A new commit moves HEAD, and the next build configures again to take its time.
    execute_process(
      COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} rev-parse --path-format=absolute
              --git-path HEAD --git-path logs/HEAD
      OUTPUT_VARIABLE head_files
      OUTPUT_STRIP_TRAILING_WHITESPACE
      ERROR_QUIET)
    string(REPLACE "\n" ";" head_files "${head_files}")
    foreach(head_file IN LISTS head_files)
      if(EXISTS "${head_file}")
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${head_file}")
      endif()
    endforeach()
  endif()
  if(NOT QUOTEWELL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    file(TIMESTAMP ${changelog_md} QUOTEWELL_SOURCE_DATE_EPOCH "%s" UTC)
  endif()
endif()
if(NOT QUOTEWELL_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: ${QUOTEWELL_SOURCE_DATE_EPOCH}")
endif()

file(STRINGS ${changelog_md} unreleased REGEX "^## Unreleased")
if(unreleased)
  # string(TIMESTAMP) gives the time of SOURCE_DATE_EPOCH when it is set.
  set(had_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${QUOTEWELL_SOURCE_DATE_EPOCH})
  string(TIMESTAMP snapshot "%Y%m%d.%H%M" UTC)
  if(had_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${had_epoch}")
  endif()
  set(QUOTEWELL_PACKAGE_VERSION "${PROJECT_VERSION}+dev${snapshot}")
else()
  set(QUOTEWELL_PACKAGE_VERSION "${PROJECT_VERSION}")
endif()
