#!/usr/bin/env bash
# `kelvaron missing.kvr` under a real X server with a window manager (openbox):
# the box that says the file cannot be opened is the topmost window and the
# splash is gone, so the user sees the question instead of a splash that seems
# to hang. Exit 77 (skipped) without xvfb-run or openbox.
set -uo pipefail
program=$1
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan-system-libraries.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
for tool in xvfb-run openbox xprop xwininfo; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 77; }
done

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME/Orvantis" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '[KELVAR]\nEnableAutoUpdate=0\n' > "$XDG_CONFIG_HOME/Orvantis/Kelvaron.conf"
export KELVARON_PROGRAM=$program KELVARON_MISSING=$work/missing.kvr QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled:

# Runs inside the X server: the window manager, then the program, then a look
# at the stacking order once the box is there.
cat > "$work/inside.sh" <<'INSIDE'
set -u
work=$1
  openbox --sm-disable > "$work/openbox.log" 2>&1 &
  wm=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  "$KELVARON_PROGRAM" "$KELVARON_MISSING" > "$work/program.log" 2>&1 &
  app=$!
  # The window manager stacks a new window a moment after it is mapped, so the
  # look is taken again until it settles; with the splash kept on top it never does.
  verdict="FAIL: no message box appeared"
  for _ in $(seq 600); do
    sleep 0.1
    stack=$(xprop -root _NET_CLIENT_LIST_STACKING 2> /dev/null | sed -n 's/.*# //p' | tr -d ',')
    dialog="" top="" splash_up=""
    for w in $stack; do
      type=$(xprop -id "$w" _NET_WM_WINDOW_TYPE 2> /dev/null)
      viewable=$(xwininfo -id "$w" 2> /dev/null | grep -c IsViewable)
      [ "$viewable" -eq 1 ] || continue
      case $type in
        *SPLASH*) splash_up=$w ;;
        *DIALOG*) dialog=$w ;;
      esac
      top=$w
    done
    [ -n "$dialog" ] || continue
    if [ -n "$splash_up" ]; then
      verdict="FAIL: the splash is still shown with the box"
    elif [ "$top" != "$dialog" ]; then
      verdict="FAIL: the box is not the topmost window"
    else
      verdict="ok: the box is on top and the splash is gone"
      break
    fi
  done
  kill "$app" 2> /dev/null
  wait "$app" 2> /dev/null
  kill "$wm" 2> /dev/null
  echo "$verdict"
  [ "${verdict#ok}" != "$verdict" ]
INSIDE
timeout 170 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inside.sh" "$work"
status=$?
[ "$status" -eq 0 ] || { cat "$work/program.log"; exit 1; }
