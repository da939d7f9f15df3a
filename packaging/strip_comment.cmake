# Runs in CPack after the files are staged: drops the .comment section from the staged
# program (CPack's own strip keeps it).
file(GLOB_RECURSE staged_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/led-matrix")
foreach(program IN LISTS staged_programs)
    execute_process(COMMAND objcopy --remove-section=.comment "${program}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "objcopy failed on ${program}")
    endif()
endforeach()
