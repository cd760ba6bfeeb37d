#!/bin/sh
# Runs one test program with a fresh, empty HOME, removed afterwards, so that
# no test reads or writes the user's own data folder.
# Qt's test library sets QT_QTESTLIB_RUNNING once the application object has started
# threads that read the environment (the font configuration's among them); a variable added
# then moves the environment under their feet. Set beforehand, it is only overwritten.
home=$(mktemp -d "${TMPDIR:-/tmp}/quelda-test-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT INT TERM
QT_QTESTLIB_RUNNING=1 HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/.runtime" "$@"
