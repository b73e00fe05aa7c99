# Sourced by the sanitizer scripts: configures a clang tree of its own
# (RelWithDebInfo, ccache when there is one) with one switch on, and builds
# the given targets there.
# usage: clang_tree ROOT BUILD_DIR -DSWITCH=ON TARGET...
clang_tree() {
  local root=$1 build=$2 switch=$3
  shift 3
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    "$switch" "${launcher[@]}" >/dev/null
  cmake --build "$build" --target "$@" -j"$(nproc)"
}
