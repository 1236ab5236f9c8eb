# The Debian package (tarn_<version>_<arch>.deb) of what `cmake --install` installs, made by CPack's DEB
# generator in a Release build (scripts/package). Its library dependencies are the ones dpkg-shlibdeps
# finds in the programs, so the package fits the Debian release it is built on.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarn)
set(CPACK_PACKAGE_VENDOR "The Tarn developers")
set(CPACK_PACKAGE_CONTACT "The Tarn developers <support@tarn.oskelo.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop Git client")
# Lines of the extended description stay within the 80 columns that package tools show.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tarn opens local Git repositories as tabs and shows each one's branches, tags,"
    "remotes, stashes, submodules and worktrees beside its history, drawn as a"
    "commit list with the branch graph. It reads repositories itself and changes"
    "them only by running git.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION vcs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarn.oskelo.com/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tarn changes repositories by running /usr/bin/git; the library dependencies found above are added to it.
# The web engine's helper process, which the shared-library dependencies do not bring along.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "git, libqt6webenginecore6-bin")
# A second start hands its folders to the running Tarn over the session bus; on Wayland desktops Qt draws
# natively only with its Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "default-dbus-session-bus | dbus-session-bus, qt6-wayland")
# The keychain that answers credential prompts is the session's Secret Service; git runs git-lfs and
# git-flow for the LFS and git-flow items; signed commits and tags go through GnuPG.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring, git-lfs, git-flow, gnupg")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
