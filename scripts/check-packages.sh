#!/usr/bin/env bash
# Checks that scripts/packages.txt names every Debian package that the build and
# the tests use, so that a fresh machine, which gets only that list and its
# dependencies, builds and tests the same as this one.
#   scripts/check-packages.sh BUILD_DIR...
# Files used, gathered from each build folder:
#   - the files its configure step reads, runs or checks for (a repeated
#     configure, traced with strace; the folder's cache keeps its options),
#   - the headers in Ninja's dependency records,
#   - the tools and libraries its link commands name, and the files the compiler
#     driver adds to them (start files, sanitizer and fuzzer run-times),
#   - the shared libraries of the programs and libraries built there and in data/,
#   - the files that a traced test run opened or ran (BUILD_DIR/tests-*.trace,
#     written by scripts/setup.sh): fonts, GL drivers, OpenAL, the X server.
# A package counts as present when the list names it, when it is a dependency
# (Depends/Pre-Depends, followed through, as installed here) of a listed
# package, or when Debian marks it essential or required.
# Fontconfig's configuration files are left out: every program that uses
# fontconfig reads those of every installed font package, needed or not; so
# are the fonts the X server opens for a client's core font, and those that
# fontconfig reads to rebuild its cache of a changed font folder.
# The check's own test gives it the files used, or a traced run, and the list:
#   scripts/check-packages.sh --files FILE_LIST | --trace TRACE_FILE [--list PACKAGE_LIST]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
LIST="$ROOT/scripts/packages.txt"
LIST_NAME=scripts/packages.txt
FILE_LIST=""
TRACE=""
while [ $# -gt 0 ]; do
  case "$1" in
    --files) FILE_LIST=$(realpath "$2"); shift 2 ;;
    --trace) TRACE=$(realpath "$2"); shift 2 ;;
    --list) LIST=$(realpath "$2"); LIST_NAME=$2; shift 2 ;;
    *) break ;;
  esac
done
BUILD_DIRS=()
for DIR in "$@"; do BUILD_DIRS+=("$(cd "$DIR" && pwd)"); done
cd "$ROOT"
[ $# -gt 0 ] || [ -n "$FILE_LIST" ] || [ -n "$TRACE" ] ||
  { echo "usage: $0 BUILD_DIR... | --files FILE_LIST | --trace TRACE_FILE [--list PACKAGE_LIST]" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Absolute paths quoted in strace output (traced with -z: calls that succeeded).
traced_paths() {  # traced_paths TRACE_FILE
  grep -oE '"/[^"]*"' "$1" | tr -d '"' || true
}

# A trace less the fonts that no test needed:
# - those the X server opened: asked for a core font (SDL's own message box asks
#   for one), the server opens the installed font on its font path that matches
#   best, whichever package brought it;
# - those fontconfig read to rebuild its cache: a program that finds a font
#   folder changed since its cache was written (a font package installed while
#   the tests ran) writes the cache anew, reads the folder (opened as a
#   directory) and every font in it. The fonts of a folder that a process
#   rebuilt the cache of are left out for that process (one it loads itself
#   is counted by the next run, whose cache is fresh).
without_unneeded_fonts() {  # without_unneeded_fonts TRACE_FILE
  awk 'function font(Line) { return match(Line, /"\/usr\/share\/fonts\/[^"]*"/) ? substr(Line, RSTART + 1, RLENGTH - 2) : "" }
       FNR == NR {
         if ($2 ~ /^execve\("\/usr\/bin\/X/) Server[$1] = 1
         if ($0 ~ /\/fontconfig\/[^"]*\.cache-[^"]*", [^)]*O_CREAT/) Rebuilt[$1] = 1
         if ($0 ~ /O_DIRECTORY/ && font($0) != "") Scanned[$1, font($0)] = 1
         next
       }
       { F = font($0); Folder = F; sub(/\/[^\/]*$/, "", Folder) }
       F == "" || !($1 in Server || ($1 in Rebuilt && ($1, Folder) in Scanned))' "$1" "$1"
}

touch "$WORK/paths"
if [ -n "$FILE_LIST" ]; then cp "$FILE_LIST" "$WORK/paths"; fi
if [ -n "$TRACE" ]; then traced_paths <(without_unneeded_fonts "$TRACE") >> "$WORK/paths"; fi
for DIR in "${BUILD_DIRS[@]}"; do
  strace -f -qq -z -e trace=%file -o "$WORK/configure.trace" cmake -S "$ROOT" -B "$DIR" >/dev/null
  # What it read and ran. Files it only looked for are used when a package's
  # CMake configuration requires them (its imported targets' files, such as
  # FLTK's fluid); other searches find optional things.
  grep -E '^[0-9]+ +(openat|execve)\(' "$WORK/configure.trace" > "$WORK/configure.read" || true
  traced_paths "$WORK/configure.read"
  traced_paths "$WORK/configure.read" | grep -E '\.cmake$' | sort -u | xargs -r -d '\n' cat 2>/dev/null |
    grep -oiE '_import_check_files_for_[A-Za-z0-9_]+ .*' | grep -oE '/[^/" ]+"' | tr -d '"/' | sort -u > "$WORK/required" || true
  traced_paths "$WORK/configure.trace" | awk -F/ 'FILENAME == ARGV[1] { Required[$0] = 1; next } $NF in Required' "$WORK/required" -
  grep -E '^CMAKE_(C_COMPILER|CXX_COMPILER|MAKE_PROGRAM|COMMAND):[A-Z]+=/' "$DIR/CMakeCache.txt" | cut -d= -f2-
  ninja -C "$DIR" -t deps | grep -E '^ +/' | tr -d ' '
  # Link commands, ": && COMPILER ... && :" (archiving runs several commands
  # there and is left out). The compiler driver, asked with -###, only shows the
  # linker command, with the files it adds of its own.
  ninja -C "$DIR" -t commands | grep -E '^: && ' > "$WORK/commands" || true
  tr ' ' '\n' < "$WORK/commands" | grep -E '^/usr/' || true
  sed -e 's/^: && //' -e 's/ && :$//' "$WORK/commands" | grep -v ' && ' | grep -v ' -c ' > "$WORK/links" || true
  while read -r LINK; do
    (cd "$DIR" && eval "$LINK -###" 2>&1) | tr ' ' '\n' | tr -d '"' | grep -E '^/' || true
  done < "$WORK/links"
  for TRACED in "$DIR"/tests-*.trace; do
    [ -f "$TRACED" ] && traced_paths <(without_unneeded_fonts "$TRACED")
  done
  find "$DIR" "$ROOT/data" -path '*/CMakeFiles' -prune -o -type f \( -perm -u+x -o -name '*.so' \) -print |
    while read -r ELF; do ldd "$ELF" 2>/dev/null | grep -oE '=> /[^ ]+' | cut -c4- || true; done
done >> "$WORK/paths"

# Keep the regular files outside the project and outside the machine's own
# state: configuration under /etc, fontconfig's configuration of the installed
# fonts, message translations and cursor themes are read when present, not
# needed. /lib, /bin... are written in their /usr form.
sort -u "$WORK/paths" | sed -E 's#^/(bin|sbin|lib|lib32|lib64|libx32)/#/usr/\1/#' | sort -u |
  grep -vE "^($ROOT|/tmp|/proc|/sys|/dev|/run|/var|/etc|/root|/home|/usr/share/fontconfig|/usr/share/locale|/usr/lib/locale|/usr/share/icons)(/|$)" |
  xargs -r -d '\n' sh -c 'for F; do [ -f "$F" ] && echo "$F"; done; true' - > "$WORK/named" || true
# Each used file as named and as its link target: a development package owns
# libfoo.so, its library package the target; update-alternatives' links
# belong to no package.
xargs -r -d '\n' realpath -e < "$WORK/named" | sed -E 's#^/(bin|sbin|lib|lib32|lib64|libx32)/#/usr/\1/#' |
  paste "$WORK/named" - > "$WORK/used"
tr '\t' '\n' < "$WORK/used" | sort -u > "$WORK/files"
sed -nE 's#^/usr/(bin|sbin|lib|lib32|lib64|libx32)/#/\1/#p' "$WORK/files" > "$WORK/unmerged"
FILES=$(wc -l < "$WORK/used")

# Owners: "pkg[:arch][, pkg...]: /path"; diversion lines name no owner.
{ xargs -r -a <(cat "$WORK/files" "$WORK/unmerged") dpkg-query -S 2>/dev/null || true; } | { grep -v '^diversion by ' || true; } |
  awk -F': ' '{ P = $2; sub("^/(bin|sbin|lib|lib32|lib64|libx32)/", "/usr/&", P); sub("^/usr//", "/usr/", P)
                n = split($1, O, ", "); for (i = 1; i <= n; i++) { sub(":.*", "", O[i]); print P "\t" O[i] } }' |
  sort -u > "$WORK/owners"

# Packages present by the list: the listed ones, their dependencies followed
# through (the first installed alternative of each, a virtual package's
# installed providers), and Debian's essential and required packages.
dpkg-query -W -f='${Package}\t${db:Status-Status}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
  awk -F'\t' -v LIST="$LIST" '
    $2 == "installed" {
      Installed[$1] = 1; Deps[$1] = $6
      if ($3 == "yes" || $4 == "required") Queue[++Tail] = $1
      n = split($5, V, ", *"); for (i = 1; i <= n; i++) { sub(" .*", "", V[i]); if (V[i] != "") Providers[V[i]] = Providers[V[i]] " " $1 }
    }
    END {
      while ((getline Line < LIST) > 0) {
        sub("#.*", "", Line); n = split(Line, L, " "); for (i = 1; i <= n; i++) Queue[++Tail] = L[i]
      }
      for (Head = 1; Head <= Tail; Head++) {
        Name = Queue[Head]
        if (Name in Present) continue
        Present[Name] = 1
        n = split(Deps[Name], D, ", *")
        for (i = 1; i <= n; i++) {
          m = split(D[i], Alt, " *[|] *"); Pick = ""
          for (j = 1; j <= m && Pick == ""; j++) {
            sub(" .*", "", Alt[j]); sub(":.*", "", Alt[j])
            if (Alt[j] in Installed) Pick = Alt[j]
            else if (Alt[j] in Providers) Pick = Providers[Alt[j]]
          }
          k = split(Pick, Q, " "); for (j = 1; j <= k; j++) Queue[++Tail] = Q[j]
        }
      }
      for (Name in Present) if (Name in Installed) print Name
    }' | sort -u > "$WORK/present"

# A file is covered when one of its owners is present. A file is judged by the
# owners of its name, or of its link target when no package owns the name; a
# file that no package owns is the machine's own (caches) and is not asked about.
awk -F'\t' 'FILENAME == ARGV[1] { Present[$1] = 1; next }
            FILENAME == ARGV[2] { Owners[$1] = Owners[$1] " " $2; next }
            { F = ($1 in Owners) ? $1 : $2
              if (!(F in Owners)) next
              n = split(Owners[F], O, " "); Covered = 0
              for (i = 1; i <= n; i++) if (O[i] in Present) Covered = 1
              if (!Covered) print O[1] "\t" $1 }' \
  "$WORK/present" "$WORK/owners" "$WORK/used" | sort -u > "$WORK/missing"
PACKAGES=$(cut -f2 "$WORK/owners" | sort -u | wc -l)
echo "Package check: $FILES files used, owned by $PACKAGES packages; $(wc -l < "$WORK/present") packages present by $LIST_NAME."
if [ -s "$WORK/missing" ]; then
  echo "Packages used by the build or the tests but missing from $LIST_NAME (and from its dependencies):" >&2
  awk -F'\t' '$1 != Last { if (Last != "") print "  " Last "  (e.g. " Example ", " Count " files)"; Last = $1; Example = $2; Count = 0 }
              { Count++ } END { print "  " Last "  (e.g. " Example ", " Count " files)" }' "$WORK/missing" >&2
  exit 1
fi
echo "Package check: every package used is in $LIST_NAME or a dependency of it."
