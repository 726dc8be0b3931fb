# The Debian packages the build needs, installed once: sourced by the scripts.
ZAV_PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libboost-filesystem-dev libboost-regex-dev libboost-date-time-dev
  libboost-thread-dev libboost-locale-dev libboost-system-dev
  libexpat1-dev libsqlite3-dev
)
# mold links the test programs in a quarter of the toolchain linker's time.
ZAV_PACKAGES+=(mold)

zav_install_packages() {
  local missing=()
  for p in "${ZAV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
# The GDI's raster (FreeType, cairo, the bundled sans-serif face) and, for the
# windowed tests, wxWidgets on GTK 3 with a virtual X server.
ZAV_PACKAGES+=(libfreetype-dev libcairo2-dev fonts-liberation2 libwxgtk3.2-dev xvfb xauth)
# The windowed tests run once more under a window manager (openbox, found
# ready by xprop) and fail on GTK's own warnings (GLib's log handlers).
ZAV_PACKAGES+=(openbox x11-utils libglib2.0-dev)
# The harness's leak check makes a font pattern of its own (fontconfig's
# headers; cairo's development files bring them too).
ZAV_PACKAGES+=(libfontconfig-dev)
# The dialog tests run under xfwm4 too (Xfce's window manager, which passes
# the focus on itself and judges activations by their time); it runs in a
# D-Bus session of its own (dbus-run-session).
ZAV_PACKAGES+=(xfwm4 dbus dbus-x11)
# The windowed tests run once more in a Wayland session (weston, headless or
# nested in Xvfb, with XWayland), as on the default desktops of GNOME and KDE.
ZAV_PACKAGES+=(weston xwayland)
# And under metacity (GNOME Flashback's, which also judges activations by
# their time and keeps the keyboard where the user typed last).
ZAV_PACKAGES+=(metacity)
# And under fluxbox (which lists frame-extents requests and never answers
# them).
ZAV_PACKAGES+=(fluxbox)
# The user's clicks and keys in those tests reach the X server through XTest;
# under weston they are seen arriving through XInput2.
ZAV_PACKAGES+=(libxtst-dev libxi-dev)
# PROJ: the reference the geodesy benchmarks compare against (bench/ only).
ZAV_PACKAGES+=(libproj-dev)
# The window backend reads the screen back and waits on the X server (Xlib);
# the windowed tests read window shapes back (XShape); a refused connection
# is asked again with the authority file's cookie (Xau).
ZAV_PACKAGES+=(libx11-dev libxext-dev libxau-dev)
ZAV_PACKAGES+=(libgeographiclib-dev)
# MD5 digests of WKT texts come from OpenSSL's libcrypto.
ZAV_PACKAGES+=(libssl-dev)
