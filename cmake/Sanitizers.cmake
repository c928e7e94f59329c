# AddressSanitizer and UndefinedBehaviorSanitizer for everything the build
# compiles and links; the first report ends the program, so that no test passes
# over one. The frame pointers give the reports whole call stacks.
set(CIALO_SANITIZERS -fsanitize=address,undefined)
add_compile_options(${CIALO_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(${CIALO_SANITIZERS})
