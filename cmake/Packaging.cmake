# The Debian package: cpack -G DEB in the build folder makes velmora_<version>_<arch>.deb.
# Its dependencies come from dpkg-shlibdeps; the platform plugin for Wayland sessions is
# recommended (without it Qt uses XWayland).
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT "The Velmora developers <developers@velmora.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://velmora.org/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "menstrual calendar with cycle forecast, diary and reminders")
set(CPACK_PACKAGE_DESCRIPTION "Velmora keeps track of the menstrual cycle on a month calendar, works out the cycle
statistics and forecasts the coming menstruations, fertile days and ovulation. Beside
the calendar it holds a diary, an events reminder with alarms, one picture per day and
twenty notebooks. velmora-cli reads and writes the same data from the command line.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
