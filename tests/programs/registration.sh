#!/usr/bin/env bash
# A program registers its document type with the desktop (.desktop entry, MIME
# package, icon) only when nobody but the user and root could replace it: the
# entry outlives the run, and a double-click on a document would run whatever
# lies at that path later. Scalmark is started from a copy in a folder of the
# user's, where it is registered and the entry names that copy, and from
# copies in a shared temporary folder and in a folder of the user's below one,
# where nothing is written and it starts all the same. The folders are made
# here, so the outcome does not depend on where the build lies.
#
# Argument: the program.
set -u
umask 022
program=$(readlink -f "$1")
work=$(mktemp -d)
safe=
cleanup() { rm -rf "$work"; [ -z "$safe" ] || rm -rf "$safe"; }
trap cleanup EXIT

# Whether nobody but the user and root may change the folder or any above it.
kept_from_others() {
  local path owner mode
  path=$(readlink -f "$1") || return 1
  while :; do
    read -r owner mode < <(stat -c '%u %a' "$path") || return 1
    [ "$owner" = "$(id -u)" ] || [ "$owner" = 0 ] || return 1
    (( 8#$mode & 8#022 )) && return 1
    [ "$path" = / ] && return 0
    path=$(dirname "$path")
  done
}

# A folder of the user's: beside the program, or in the home folder when the
# build lies below a folder others may write to (a checkout under /tmp).
for candidate in "$(dirname "$program")" "${HOME:-}"; do
  if [ -n "$candidate" ] && kept_from_others "$candidate"; then
    safe=$(mktemp -d "$(readlink -f "$candidate")/registration-XXXXXX") && break
  fi
done
if [ -z "$safe" ]; then
  echo "SKIP: neither the program's folder nor the home folder is kept from other users"
  exit 77
fi
mkdir "$safe/mine"
cp "$program" "$safe/mine/Scalmark"
chmod 755 "$safe/mine/Scalmark"
# The same file in folders others may write to, made inside the user's own.
mkdir -p "$safe/shared/mine"
chmod 1777 "$safe/shared"

failed=0
fail() { echo "FAIL ($1): $2"; failed=1; }

# start name folder: the copy of Scalmark in the folder, with the case's own
# profile, data and work folders, closes its window at once.
start() {
  local name=$1 folder=$2 case=$work/$1
  mkdir -p "$case/drive"
  printf 'close\n' > "$case/drive/Scalmark.drive"
  [ -e "$folder/Scalmark" ] || ln "$safe/mine/Scalmark" "$folder/Scalmark" 2> /dev/null ||
    cp -p "$safe/mine/Scalmark" "$folder/Scalmark"
  (
    cd "$work" || exit 1
    XDG_CONFIG_HOME="$case/config" XDG_DATA_HOME="$case/data" DEXTREL_WORK_DIR="$case/work" \
      GYO_DRIVE="$case/drive" GYO_DRIVE_TIMEOUT=60 timeout 120 "$folder/Scalmark" > "$case/out.log" 2>&1
  )
  local rc=$?
  if [ $rc -ne 0 ]; then
    fail "$name" "Scalmark ended with status $rc"
    cat "$case/out.log"; cat "$case/drive/Scalmark.failed" 2> /dev/null
    return 1
  fi
}
entries=(applications/quenvale-scalmark.desktop mime/packages/quenvale-dextrel-document.xml
         icons/hicolor/scalable/apps/quenvale-scalmark.svg)

if start mine "$safe/mine"; then
  for entry in "${entries[@]}"; do
    [ -s "$work/mine/data/$entry" ] || fail mine "$entry was not written"
  done
  desktop=$work/mine/data/applications/quenvale-scalmark.desktop
  [ ! -e "$desktop" ] || grep -qxF "Exec=\"$safe/mine/Scalmark\" %f" "$desktop" ||
    fail mine "the entry does not run the copy: $(cat "$desktop")"
fi

for c in "shared:$safe/shared" "below-shared:$safe/shared/mine"; do
  name=${c%%:*}
  if start "$name" "${c#*:}"; then
    for entry in "${entries[@]}"; do
      [ ! -e "$work/$name/data/$entry" ] ||
        fail "$name" "$entry was written for a program others could replace (${c#*:}/Scalmark)"
    done
  fi
done
[ $failed -eq 0 ] && echo "registered from a folder of the user's only"
exit $failed
