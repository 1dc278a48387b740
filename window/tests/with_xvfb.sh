#!/usr/bin/env bash
# Runs COMMAND under a private Xvfb server of 1024x768 on a display of its
# own, and exits with its status.
#   with_xvfb.sh COMMAND [ARG...]
set -euo pipefail
source "$(dirname "$0")/../../scripts/x_session.sh"
under_xvfb "$0" "$@"
exec "$@"
