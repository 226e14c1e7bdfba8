# The Debian packages, made by CPack (scripts/package.sh runs it):
#   ostrell         the desktop program and ostrell-cli, with the desktop files
#   ostrell-devsim  the device simulator, a test and demonstration tool
#   ostrell-agent   the site agent with its systemd unit (where it is built)
# Library dependencies come from dpkg-shlibdeps; only what the programs may
# load or run at run time is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ostrell)
set(CPACK_PACKAGE_VENDOR Brenmoor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${OSTRELL_PACKAGE_MAINTAINER})

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ostrell devsim)
if(TARGET ostrell-agent)
    list(APPEND CPACK_COMPONENTS_ALL agent)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Directories 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_OSTRELL_PACKAGE_NAME ostrell)
# Nothing is loaded at run time that dpkg-shlibdeps cannot see but optional
# parts: Qt's own Chinese translation labels the standard buttons; Qt's
# Wayland plugin lets the window run natively on Wayland (XWayland serves
# otherwise; the xcb plugin comes with libqt6gui6). The neighbour-cache flush
# talks to the kernel itself and needs no program.
set(CPACK_DEBIAN_OSTRELL_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_OSTRELL_PACKAGE_SUGGESTS "qt6-wayland, ostrell-devsim")
set(CPACK_DEBIAN_OSTRELL_DESCRIPTION
    "find network appliances and change their network settings
Ostrell finds network appliances such as cameras on the local network segment
by a UDP broadcast search, lists them with their name, model, serial number,
firmware, addresses, MAC address and ports, and changes their network settings:
new addresses for one device, a run of consecutive addresses for many, DHCP,
factory reset and reboot.

The package holds the desktop program (Simplified Chinese and English) and
ostrell-cli, which does the same from scripts.")

set(CPACK_DEBIAN_DEVSIM_PACKAGE_NAME ostrell-devsim)
set(CPACK_DEBIAN_DEVSIM_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_DEVSIM_DESCRIPTION
    "simulated network appliances for trying and testing Ostrell
ostrell-devsim answers Ostrell's searches and commands as a fleet of simulated
devices, including devices that answer wrongly, so that Ostrell and
ostrell-cli can be tried and tested without hardware.

It is a test and demonstration tool: it runs only inside a network namespace
made for the purpose and refuses to answer on the machine's own network.")

set(CPACK_DEBIAN_AGENT_PACKAGE_NAME ostrell-agent)
set(CPACK_DEBIAN_AGENT_PACKAGE_SUGGESTS "mosquitto, openssl")
set(CPACK_DEBIAN_AGENT_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/agent/postinst ${CMAKE_CURRENT_LIST_DIR}/agent/prerm
    ${CMAKE_CURRENT_LIST_DIR}/agent/postrm)
set(CPACK_DEBIAN_AGENT_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_AGENT_DESCRIPTION
    "watch a network segment's appliances for Ostrell's sites over MQTT
ostrell-agent runs on each site's network segment: it finds the segment's
network appliances with Ostrell's search, publishes them on an MQTT broker
(Mosquitto, TLS with client certificates) and carries out the set, batch,
reset and reboot commands that Ostrell's consoles send it, with every rule the
command-line tool applies.

The package holds the program and a sandboxed systemd unit,
ostrell-agent@.service, run once per site config in /etc/ostrell.")

include(CPack)
