# Warning flags for Mervane's own targets. They go on each target rather than
# on the directory so that a host building Mervane inside its own tree, or a
# third-party target added here, keeps its own warning policy.
function(mervane_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # Not a warning, but every target of ours shares it: route times and
  # weights must round the same everywhere, so no multiply-add is fused.
  target_compile_options(${target} PRIVATE -ffp-contract=off)
  if(MERVANE_WERROR)
    # GCC 12's -Wrestrict misfires inside libstdc++'s string code at -O3.
    target_compile_options(${target} PRIVATE -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-error=restrict>)
  endif()
endfunction()
