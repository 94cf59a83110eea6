#!/usr/bin/env bash
# Installs the DXT benchmark's corpus (the textures of Debian's extremetuxracer-data) when it is
# missing and runs bench_dxt over it: bench/dxt_corpus.sh BUILD_DIR [bench_dxt arguments...].
# PELVANOX_DXT_CORPUS names another folder of PNG pictures; OpenMP is held to one thread so that
# libsquish runs on one core, as our encoder does.
set -euo pipefail
build=${1:?usage: bench/dxt_corpus.sh BUILD_DIR [bench_dxt arguments...]}
shift
corpus=${PELVANOX_DXT_CORPUS:-/usr/share/games/etr}
if [ -z "${PELVANOX_DXT_CORPUS:-}" ] && ! dpkg-query -W -f='${Status}' extremetuxracer-data 2>/dev/null | grep -q "install ok installed"; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends extremetuxracer-data
fi
OMP_NUM_THREADS=1 PELVANOX_DXT_CORPUS=$corpus exec "$build/bench/bench_dxt" "$@"
