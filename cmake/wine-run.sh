#!/usr/bin/env bash
# Runs a Windows console program under wine with a private prefix:
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# The prefix is made once, under a lock, so that tests started together do
# not each try to create it; it is a copy of a prefix booted once beside it
# (wineprefix-template), as a boot takes seconds and a copy a fraction of one.
# No display is needed; programs with windows set WINE_KEEP_DISPLAY=1 to show
# them on $DISPLAY. BREVORA_WINE_DPI sets the prefix's resolution (LogPixels)
# when it is made; 96 when unset.
set -euo pipefail

prefix=$1
shift
wine=${BREVORA_WINE:-}
if [[ -z "$wine" ]]; then
  for candidate in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$candidate" >/dev/null; then
      wine=$(command -v "$candidate")
      break
    fi
  done
fi
[[ -n "$wine" ]] || { echo "wine64 is not installed (scripts/deps installs it)" >&2; exit 127; }

export WINEPREFIX=$prefix
export WINEDEBUG=-all
# No Mono or Gecko installer prompts, and no menu entries and icons for the
# host desktop made of the prefix's Start-menu shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [[ -z "${WINE_KEEP_DISPLAY:-}" ]]; then
  unset DISPLAY
fi
unset WAYLAND_DISPLAY

wineserver=$(dirname "$wine")/wineserver
[[ -x "$wineserver" ]] || wineserver=wineserver
template=$(dirname "$prefix")/wineprefix-template
mkdir -p "$(dirname "$prefix")"
(
  flock 9
  if [[ ! -f "$prefix/system.reg" ]]; then
    (
      flock 8
      if [[ ! -f "$template/system.reg" ]]; then
        rm -rf "$template"
        WINEPREFIX=$template "$wine" wineboot --init >/dev/null 2>&1
        WINEPREFIX=$template "$wineserver" --wait 2>/dev/null || true
        # Wine's own faces (MS Sans Serif, Tahoma: Debian package fonts-wine)
        # where its programs look for them; elsewhere every face falls back
        # to one sans.
        fonts=$template/drive_c/windows/Fonts
        if [[ -d /usr/share/wine/fonts && -d "$fonts" ]]; then
          ln -sf /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
        fi
      fi
    ) 8>"$template.lock"
    rm -rf "$prefix"
    cp -a "$template" "$prefix"
    if [[ -n "${BREVORA_WINE_DPI:-}" ]]; then
      for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
        "$wine" reg add "$key" /v LogPixels /t REG_DWORD /d "$BREVORA_WINE_DPI" /f >/dev/null 2>&1
      done
      "$wineserver" --wait 2>/dev/null || true
    fi
  fi
) 9>"$prefix.lock"

exec "$wine" "$@"
