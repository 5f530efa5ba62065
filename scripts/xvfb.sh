# Sourced: xvfb_start starts Xvfb on a display number the server picks itself
# (-displayfd: it binds the first free one and then writes its number, so two
# runs never race for one) and exports DISPLAY; xvfb_stop ends it.
xvfb_start() {
  local fd n=
  exec {fd}< <(exec Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>&1 >/dev/null 2>&1)
  XVFB_PID=$!
  # The number arrives once the server accepts connections.
  read -r -t 20 -u "$fd" n
  exec {fd}<&-
  if [[ ! "$n" =~ ^[0-9]+$ ]]; then
    xvfb_stop
    return 1
  fi
  export DISPLAY=":$n"
}
xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}
