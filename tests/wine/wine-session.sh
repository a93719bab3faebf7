#!/bin/sh
# Starts or ends the Wine session that the Windows tests share:
#   wine-session.sh start|stop WINESERVER WINEBOOT
# WINEPREFIX comes from the environment. No display is used.
set -u
action=$1 wineserver=$2 wineboot=$3
export WINEDEBUG=-all
unset DISPLAY WAYLAND_DISPLAY

case "$action" in
start)
    mkdir -p "$WINEPREFIX" || exit 1
    # A persistent server first, so the prefix set-up and every test talk
    # to the same one instead of each start racing to spawn its own. Its
    # streams go nowhere: the server outlives this script and would keep
    # ctest waiting on the output pipe. It fails when a server for the
    # prefix runs already, which serves as well.
    "$wineserver" -p </dev/null >/dev/null 2>&1
    # No Mono or Gecko: their installers would wait for a dialog.
    WINEDLLOVERRIDES="mscoree,mshtml=" "$wineboot" --init </dev/null >/dev/null 2>&1 ||
        WINEDLLOVERRIDES="mscoree,mshtml=" "$wineboot" --init </dev/null >/dev/null 2>&1
    ;;
stop)
    "$wineserver" -k 2>/dev/null
    exit 0
    ;;
*)
    echo "usage: wine-session.sh start|stop WINESERVER WINEBOOT" >&2
    exit 64
    ;;
esac
