#!/bin/sh
# Writes a short manual page (gzip-compressed, reproducible) for a command from its --help text.
# usage: manpage.sh NAME SUMMARY VERSION OUTPUT.gz HELP-NAME COMMAND [ARGS...]
# HELP-NAME is the name the help text uses for the command; the page calls it NAME instead.
set -eu
name="$1" summary="$2" version="$3" output="$4" helpname="$5"
shift 5
help="$("$@" --help)"
upper="$(echo "$name" | tr '[:lower:]' '[:upper:]')"
{
    printf '.TH %s 1 "" "Rizoz Manager %s" "User Commands"\n' "$upper" "$version"
    printf '.SH NAME\n%s \\- %s\n' "$name" "$summary"
    printf '.SH DESCRIPTION\n.nf\n'
    # Lines starting with a dot or quote would be read as requests; backslashes as escapes.
    printf '%s\n' "$help" | sed -e "s/$helpname/$name/g" -e 's/\\/\\e/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
    printf '.fi\n.SH SEE ALSO\n.BR rizoz-manager (1)\n'
} | gzip -9n > "$output"
