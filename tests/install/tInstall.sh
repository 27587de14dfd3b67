#!/usr/bin/env bash
# Installs the build into a scratch root the way a package does (DESTDIR,
# prefix /usr) and checks what the program and the desktop need there.
#
#   tInstall.sh BUILD_DIR SOURCE_DIR VERSION BINDIR PROGDIR
#
# BINDIR and PROGDIR are the binary and program folders, below the prefix
# unless absolute. INKORA_CMAKE names the cmake to install with.
set -uo pipefail

build=$1 src=$2 version=$3 bindir=$4 progdir=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
prefix=$root/usr
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

if ! DESTDIR="$root" "${INKORA_CMAKE:-cmake}" --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi

under() { case $1 in /*) echo "$root$1" ;; *) echo "$prefix/$1" ;; esac; }
progdir=$(under "$progdir") bindir=$(under "$bindir")
# The launchers: relative symlinks to the real programs, which start through
# them without a display.
run() {  # run PROGRAM ARGS...
  local program=$1; shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bindir/$program" "$@" 2>"$work/stderr"
}
for program in inkora inkora-player; do
  prog=$progdir/$program launcher=$bindir/$program
  [ -x "$prog" ] || fail "$prog is not an executable"
  if [ -L "$launcher" ]; then
    case "$(readlink "$launcher")" in /*) fail "$launcher points to an absolute path" ;; esac
    [ "$(realpath "$launcher")" = "$(realpath "$prog")" ] || fail "$launcher does not lead to $prog"
  else
    fail "$launcher is not a symlink"
  fi
  out=$(run "$program" --version) || fail "$program --version failed: $(cat "$work/stderr")"
  [ "$out" = "$program $version" ] || fail "$program --version printed \"$out\", not \"$program $version\""
done
extra=$(find "$bindir" -mindepth 1 ! -name inkora ! -name inkora-player)
[ -z "$extra" ] || fail "unexpected files in $bindir: $extra"
if help=$(run inkora --help); then
  grep -q -- "--export-notes" <<<"$help" || fail "inkora --help lacks its options: $help"
else
  fail "inkora --help failed: $help $(cat "$work/stderr")"
fi
if help=$(run inkora-player --help); then
  grep -q -- "--frame" <<<"$help" || fail "inkora-player --help lacks its options: $help"
else
  fail "inkora-player --help failed: $help $(cat "$work/stderr")"
fi

# What the program reads beside itself: every language file, paper picture
# and catalogue the build has, unchanged.
same() {  # same SOURCE INSTALLED
  if [ ! -f "$2" ]; then fail "missing $2"
  elif ! cmp -s "$1" "$2"; then fail "$2 differs from $1"; fi
}
count=0
for f in "$src"/resources/Language/*.lng; do same "$f" "$progdir/Language/${f##*/}"; count=$((count + 1)); done
[ "$count" -ge 7 ] || fail "only $count language files in the sources"
count=0
for f in "$build"/Paper/*.gif; do same "$f" "$progdir/Paper/${f##*/}"; count=$((count + 1)); done
[ "$count" -ge 6 ] || fail "only $count paper pictures in the build"
count=0
for f in "$build"/inkora.[A-Z]*; do same "$f" "$progdir/${f##*/}"; count=$((count + 1)); done
[ -f "$progdir/inkora.ENU" ] || fail "the English catalogue inkora.ENU is missing"
[ "$count" -ge 8 ] || fail "only $count catalogues in the build"
# The screen recorder library the program loads from beside itself, with its
# two entry points.
recscreen=$progdir/libRecScreen.so
if [ -f "$recscreen" ]; then
  for entry in StartEnc EndEnc; do
    nm -D --defined-only "$recscreen" | grep -qw "$entry" || fail "$recscreen does not export $entry"
  done
else
  fail "missing $recscreen"
fi
for folder in "Audio Profiles" "Video Profiles"; do
  count=0
  for f in "$src/resources/profiles/$folder"/*.prx; do same "$f" "$progdir/$folder/${f##*/}"; count=$((count + 1)); done
  [ "$count" -ge 2 ] || fail "only $count profiles in $folder"
done

# The launcher entries: valid, and naming what is installed. Projects open
# on the board and lecture contents in the player, each type with one program.
mime_types=
for program in inkora inkora-player; do
  desktop=$prefix/share/applications/$program.desktop
  if [ ! -f "$desktop" ]; then fail "missing $desktop"; continue; fi
  desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ "$exec_name" = "$program" ] || fail "Exec starts \"$exec_name\", not the installed $program"
  grep -qx 'Icon=inkora' "$desktop" || fail "the launcher $program does not use the inkora icon"
  claimed=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' ' ')
  case $program in
    inkora) expected="application/x-inkora-project " ;;
    inkora-player) expected="application/x-inkora-contents " ;;
  esac
  [ "$claimed" = "$expected" ] || fail "$program claims \"$claimed\", not \"$expected\""
  mime_types="$mime_types $claimed"
done

# The file types: well-formed, accepted by update-mime-database, and each
# type the launcher claims is declared, as a zip archive.
mime_xml=$prefix/share/mime/packages/inkora.xml
if [ -f "$mime_xml" ]; then
  xmllint --noout "$mime_xml" || fail "xmllint $mime_xml"
  mkdir -p "$work/mime/packages"
  cp "$mime_xml" "$work/mime/packages/"
  # In XDG_DATA_HOME it is on the search path, so any output is a complaint.
  if XDG_DATA_HOME=$work update-mime-database "$work/mime" >"$work/mime.log" 2>&1 &&
     ! grep -q . "$work/mime.log"; then
    grep -qx '50:application/x-inkora-project:\*\.ikp' "$work/mime/globs2" || fail "*.ikp is not an Inkora project"
    grep -qx '50:application/x-inkora-contents:\*\.ikt' "$work/mime/globs2" || fail "*.ikt is not Inkora contents"
    for t in $mime_types; do
      grep -qx "$t application/zip" "$work/mime/subclasses" || fail "$t is not declared as a zip archive"
    done
  else
    fail "update-mime-database rejects $mime_xml: $(cat "$work/mime.log")"
  fi
else
  fail "missing $mime_xml"
fi

# The icons: the scalable picture and PNGs of the right size, for the program
# and for each file type.
png_size() {  # width and height from the IHDR chunk
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }'
}
hicolor=$prefix/share/icons/hicolor
for entry in apps/inkora $(for t in $mime_types; do echo "mimetypes/${t//\//-}"; done); do
  context=${entry%%/*} name=${entry#*/}
  svg=$hicolor/scalable/$context/$name.svg
  if [ -f "$svg" ]; then xmllint --noout "$svg" || fail "xmllint $svg"; else fail "missing $svg"; fi
  for size in 48 128 256; do
    png=$hicolor/${size}x${size}/$context/$name.png
    if [ ! -f "$png" ]; then fail "missing $png"; continue; fi
    [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
    [ "$(png_size "$png")" = "$size $size" ] || fail "$png is $(png_size "$png"), not $size x $size"
  done
done

[ $status -eq 0 ] && echo "install tree complete"
exit $status
