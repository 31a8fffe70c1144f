#!/bin/sh
# Starts the K5206 program installed beside this launcher, under ../lib/k5206.
# The program finds its driver plugins in its own folder's Lib, so it is run
# from there rather than through a link.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/k5206/k5206" "$@"
