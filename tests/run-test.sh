#!/bin/sh
# Runs one test program with a fresh, empty HOME, removed afterwards, so that
# no test reads or writes the user's own data folder.
home=$(mktemp -d "${TMPDIR:-/tmp}/quelda-test-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT INT TERM
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/.runtime" "$@"
