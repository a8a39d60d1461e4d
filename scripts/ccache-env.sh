# Sourced by the build scripts. ccache (installed by install-deps.sh) keys
# objects on paths relative to this checkout, so a second clone on the same
# machine reuses the first one's objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
